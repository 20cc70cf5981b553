// The question before a correction would replace a crossover FIR: its layout, its answers and
// its "Don't ask me again" line, shown alone and modally.
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"
#include "zaz/app/FrmWarning.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazMain.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace M = zaz::ModZAZDevice;

// Shared setup for the warning window's tests. The device state, the main state and the installed
// language lookup are global, so they are put back before and after each test; otherwise an answer
// or a "don't ask" mark left by one test would reach the next.
class Warning : public ::testing::Test {
protected:
    void SetUp() override {
        M::reset();
        zaz::ZazMain::reset();
        // Must come before a test builds its window, as the expected texts are looked up in the
        // same table; index 0 is the English one here.
        zaz::installLanguageTable(zaz::LoadLanguageFile(NAXO_ZAZ_LANGUAGE_FILE), 0);
    }
    void TearDown() override {
        M::reset();
        zaz::ZazMain::reset();
        zaz::installLangLookup({});
    }
    // Looks the key up at the moment of the call, so the result follows the table installed last.
    static QString text(const char* key) { return QString::fromStdString(zaz::GetLangString(key)); }
};

TEST_F(Warning, PlacesItsLinesAndButtonsInTwips) {
    zaz::FrmWarning w;
    EXPECT_EQ(w.size(), QSize(platform::twips(5430), platform::twips(2790)));
    EXPECT_EQ(w.windowTitle(), text("StrSTORE"));
    // One expected widget: its position in twips, converted when compared, and its text, which
    // stays empty for widgets that are not labels.
    struct Place {
        QWidget* widget;
        int left, top;
        QString text;
    };
    const Place places[] = {
        {w.Label1[0], 120, 180, text("StrMsgWarning_3")},
        {w.Label1[3], 120, 570, text("StrMsgWarning_5")},
        {w.Label1[1], 120, 930, text("StrMsgWarning_1")},
        {w.Label1[2], 420, 1980, "Don't ask me again"},
        {w.Check1, 120, 1980, QString()},
        {w.FrameBtn[0], 4380, 1410, QString()},
        {w.FrameBtn[1], 120, 1410, QString()},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.widget->objectName().toStdString());
        EXPECT_EQ(p.widget->pos(), QPoint(platform::twips(p.left), platform::twips(p.top)));
        if (auto* label = qobject_cast<QLabel*>(p.widget)) {
            // Checked first, because two empty strings would also compare equal.
            EXPECT_FALSE(label->text().isEmpty());
            EXPECT_EQ(label->text(), p.text);
        }
    }
    EXPECT_EQ(w.Check1->size(), QSize(platform::twips(225), platform::twips(225)));
    for (size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(w.ShapeBtn[b]->size(), QSize(platform::twips(795), platform::twips(315)));
        EXPECT_EQ(w.ShapeBtn[b]->fillColor(), 0x646464u);
        EXPECT_EQ(w.ShapeBtn[b]->borderColor(), 0x836352u);
        // The label that takes the clicks covers exactly the drawn button.
        EXPECT_EQ(w.LabelBtn[b]->geometry(), w.ShapeBtn[b]->geometry());
    }
    EXPECT_EQ(w.LabelBtnFix[0]->text(), "YES");
    EXPECT_EQ(w.LabelBtnFix[1]->text(), "NO");

    // Flag and table are both switched before the second window is constructed.
    zaz::ZazMain::state().LanguageFlag = 1;
    zaz::installLanguageTable(zaz::LoadLanguageFile(NAXO_ZAZ_LANGUAGE_FILE), 1);
    zaz::FrmWarning chinese;
    EXPECT_EQ(chinese.LabelBtnFix[0]->text(), QStringLiteral("好的"));
    EXPECT_EQ(chinese.LabelBtnFix[1]->text(), QStringLiteral("取消"));
    EXPECT_EQ(chinese.Label1[2]->text(), text("StrMsgWarning_2"));
    EXPECT_NE(chinese.Label1[2]->text(), "Don't ask me again");
}

TEST_F(Warning, EachAnswerOfTheModalWindow) {
    struct Case {
        const char* what;
        std::function<void(zaz::FrmWarning&)> act;
        int32_t answer;
    };
    const Case cases[] = {
        {"YES", [](zaz::FrmWarning& w) { QTest::mouseClick(w.LabelBtn[0], Qt::LeftButton); }, 6},
        {"NO", [](zaz::FrmWarning& w) { QTest::mouseClick(w.LabelBtn[1], Qt::LeftButton); }, 7},
        {"closed", [](zaz::FrmWarning& w) { w.close(); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also clears the 6 left by the YES case, so each case starts from the same answer.
        M::state().WarningAnswer = 7;  // as the upload presets it
        bool driven = false;
        // Queued before ask(), which blocks while the modal window is open; the zero timer fires
        // inside that window's event loop. Capturing by reference works because ask() returns
        // before `c` and `driven` go out of scope. A failed ASSERT_NE leaves only the lambda, so
        // `driven` stays false and is checked afterwards.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<zaz::FrmWarning*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            driven = true;
            c.act(*w);
        });
        zaz::FrmWarning::ask();
        EXPECT_TRUE(driven);
        EXPECT_EQ(M::state().WarningAnswer, c.answer);
    }
}

TEST_F(Warning, DontAskAgainFollowsTheLineAndTheBox) {
    zaz::FrmWarning w;
    w.show();
    // Reads the palette anew on each call, so it shows the colour after the latest click.
    const auto labelColour = [&] { return platform::toBgr(w.Label1[2]->palette().color(QPalette::WindowText)); };
    EXPECT_EQ(labelColour(), 0xC0C0C0u);
    QTest::mouseClick(w.Label1[2], Qt::LeftButton);
    EXPECT_EQ(M::state().DontAskAgain, 1);
    EXPECT_TRUE(w.Check1->isChecked());
    EXPECT_EQ(labelColour(), 0x1CA0FAu);
    // The same line toggles: the second click takes the mark from 1 back to 0, with box and colour
    // following.
    QTest::mouseClick(w.Label1[2], Qt::LeftButton);
    EXPECT_EQ(M::state().DontAskAgain, 0);
    EXPECT_FALSE(w.Check1->isChecked());
    EXPECT_EQ(labelColour(), 0xC0C0C0u);

    w.Check1->click();
    EXPECT_EQ(M::state().DontAskAgain, 1);
    EXPECT_EQ(labelColour(), 0x1CA0FAu);
    // The other lines are text only.
    for (size_t i : {0u, 1u, 3u}) QTest::mouseClick(w.Label1[i], Qt::LeftButton);
    // The mark was 1 before these three clicks; had each toggled it, it would have ended at 0.
    EXPECT_EQ(M::state().DontAskAgain, 1);
}

}  // namespace
