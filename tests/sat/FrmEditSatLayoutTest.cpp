#include "tests/sat/SatWindowFixture.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatCaptions.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/WidgetOverlaps.h"
#include "tests/support/WindowFace.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>

using namespace editor;

namespace {

using testsupport::pathOf;
using testsupport::rectText;

// Every control the user can see, each checked against the rectangle of the control it sits in.
std::vector<std::string> controlsOutsideTheirParent(QWidget* window) {
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        const QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            out.push_back(pathOf(w, window) + " at " + rectText(w->geometry()) + " in " + rectText(parent->rect()));
    }
    return out;
}

// Where a caption's text lands inside its label, as the label draws it.
QRect textRect(const QLabel* label) {
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    return label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
}

bool paintsSomething(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    return !label || !label->text().isEmpty() || !label->pixmap().isNull() || !label->styleSheet().isEmpty();
}

// Captions cut by their own label, or hidden under a control stacked above them.
std::vector<std::string> captionsCutOrCovered(QWidget* window) {
    std::vector<std::string> out;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        const QRect text = textRect(label);
        if (!label->contentsRect().contains(text))
            out.push_back(pathOf(label, window) + " \"" + label->text().toStdString() + "\" needs " + rectText(text) +
                          " in " + rectText(label->contentsRect()));
        const QRect placed = text.translated(label->pos());
        const QObjectList& siblings = label->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings[i]);
            if (!above || !above->isVisibleTo(window) || !paintsSomething(above)) continue;
            const auto* caption = qobject_cast<const QLabel*>(above);
            const bool text = caption && !caption->text().trimmed().isEmpty() && caption->pixmap().isNull();
            if ((text ? textRect(caption).translated(caption->pos()) : above->geometry()).intersects(placed))
                out.push_back(pathOf(label, window) + " \"" + label->text().toStdString() + "\" under " +
                              pathOf(above, window));
        }
    }
    return out;
}

// What keeps the user from reading `label` whole where it stands, or nothing: it is hidden, drawn
// over, or cut by its own box.
std::string unseen(const QLabel* label, QWidget* window, const std::vector<std::string>& offenders) {
    if (!label->isVisibleTo(window)) return "hidden";
    if (testsupport::hiddenUnderAnother(label, window)) return "under another control";
    const std::string path = pathOf(label, window) + " \"";
    for (const std::string& o : offenders)
        if (o.find(path) != std::string::npos) return o;
    return {};
}

QString grabFolder() {
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("grabs"));
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

// The titles and column heads of each page's sections, and the second source's caption on a unit
// that has one, each read whole where the user looks for it, in English and in Chinese. Each page
// is grabbed to grabs/ for a look by eye.
TEST_F(SatWindows, EachPageShowsItsSectionTitlesAndHeadsWhole) {
    const std::vector<const char*> heads{"Shape", "Gain [dB]", "Frequency [Hz]", "Q Factor"};
    const auto with = [&heads](std::vector<const char*> texts) {
        texts.insert(texts.end(), heads.begin(), heads.end());
        return texts;
    };
    const std::map<int16_t, std::vector<const char*>> captions{
        {0, with({"PEQ", "RMS COMPRESSOR", "HIGH PASS FILTER"})},
        {1, with({"PEQ", "RMS COMPRESSOR", "PEAK LIMITER"})},
        {2, with({"PEQ", "RMS COMPRESSOR", "PEAK LIMITER"})},
        {3, {"IIR"}},
        {4, with({"PEQ"})},
    };
    int16_t slot = 0;
    for (int16_t language : {0, 1}) {
        for (uint8_t kind : {0, 7}) {
            ++slot;
            globals().LanguageFlag = language;
            addSat(slot, kind);
            Devices::record(slot).ModelVariant = 1;  // a second source, DANTE
            ViewStates::SetUserLevel(slot, 1);
            FrmEditSat* w = open(slot);
            ASSERT_NE(w, nullptr);
            std::set<std::string> tableSeen;
            for (const auto& [page, texts] : captions) {
                SCOPED_TRACE("language " + std::to_string(language) + " kind " + std::to_string(kind) + " page " +
                             std::to_string(page));
                w->SetPageTab(slot, page);
                if (kind == 0) {
                    const QString grab = QStringLiteral("sat-%1-page%2.png").arg(language).arg(page);
                    EXPECT_TRUE(w->grab().save(QDir(grabFolder()).filePath(grab)));
                }
                std::vector<std::string> offenders = captionsCutOrCovered(w);
                for (std::string& cut : testsupport::textsCut(w)) offenders.push_back(cut);
                QWidget* shown = page == 0 ? w->FrameInp : page == 3 ? w->FrameInpGeq : page == 4 ? w->FramePreXover : w->FrameOut;
                for (const char* text : texts) {
                    std::vector<std::string> why;
                    for (const QLabel* label : shown->findChildren<QLabel*>())
                        if (label->text() == QString::fromUtf8(text) && label->isVisibleTo(w))
                            why.push_back(unseen(label, w, offenders));
                    EXPECT_TRUE(std::count(why.begin(), why.end(), std::string()) > 0)
                        << "\"" << text << "\" not seen whole" << (why.empty() ? ": no such caption" : ": " + why[0]);
                }
                ASSERT_NE(w->Label1[13], nullptr);
                EXPECT_EQ(unseen(w->Label1[13], w, offenders), "");
                EXPECT_EQ(w->Label1[13]->text(), "Gain [dB]");
                for (const EditSatCaptions::Caption& c : EditSatCaptions::kCaptions) {
                    const auto* label = w->findChild<QLabel*>(QString::fromLatin1(c.name));
                    ASSERT_NE(label, nullptr) << c.name;
                    if (label->isVisibleTo(w) && label->text() == QString::fromUtf8(c.text) && unseen(label, w, offenders).empty())
                        tableSeen.insert(c.name);
                }
            }
            for (const EditSatCaptions::Caption& c : EditSatCaptions::kCaptions)
                EXPECT_TRUE(tableSeen.count(c.name)) << c.name << " \"" << c.text << "\" is seen whole on no page";
            w->ImgWinClose_Click();
        }
    }
    // Without a second source its caption goes with it.
    Devices::record(1).ModelVariant = 0;
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    w->InitGUI(1);
    EXPECT_FALSE(w->Label1[13]->isVisibleTo(w));
}

// Each SAT kind, each page, both graph views, with an administrator so that every page shows:
// a control that runs past its frame or the window is cut on the screen.
TEST_F(SatWindows, EveryVisibleControlLiesInsideItsParent) {
    int16_t slot = 0;
    for (uint8_t kind : {0, 3, 4, 5, 6, 7, 8}) {
        ++slot;
        addSat(slot, kind);
        ViewStates::SetUserLevel(slot, 1);
        FrmEditSat* w = open(slot);
        ASSERT_NE(w, nullptr);
        for (int16_t page : {0, 1, 2, 3, 4}) {
            w->SetPageTab(slot, page);
            // Views and the AUTO switches, which give the makeup field its longest caption.
            for (int view : {0, 1, 2}) {
                if (view < 2) w->OptionGraph_Click(int16_t(view));
                else if (page == 0) w->LabelAutoCmp_Click(0), w->LabelAutoCmp_Click(2);
                else if (page == 1 || page == 2) w->LabelAutoCmpOut_Click(0), w->LabelAutoCmpOut_Click(2);
                SCOPED_TRACE("kind " + std::to_string(kind) + " page " + std::to_string(page) + " view " +
                             std::to_string(view));
                for (const std::string& offender : controlsOutsideTheirParent(w)) ADD_FAILURE() << offender;
                for (const std::string& offender : captionsCutOrCovered(w)) ADD_FAILURE() << offender;
                for (const std::string& offender : testsupport::overlappingSiblings(w)) ADD_FAILURE() << offender;
            }
        }
        w->ImgWinClose_Click();
    }
}

// Section captions, graph scales, status texts and meter captions that name no colour of their
// own are drawn in the window's light caption colour, readable on its dark ground.
TEST_F(SatWindows, CaptionsWithoutAColourOfTheirOwnAreLight) {
    addSat(1, 0);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    const QImage picture = w->grab().toImage();
    for (const char* name : {"LabelInputSourceTitle", "LabelNoiseTitle", "LabelCmpTitle0", "LabelGateTitle",
                             "LabelLoudnessTitle", "LabelShiftY(3)", "LblAmpGraph(0)", "LblFreqGraph(2)", "Label8(0)",
                             "LabelTempC", "Label7(1)", "Label10(22)", "LabelCmpField(1)"}) {
        SCOPED_TRACE(name);
        const QLabel* label = w->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->isVisibleTo(w));
        const QRect place(label->mapTo(w, QPoint(0, 0)), label->size());
        int brightest = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x) brightest = std::max(brightest, qGray(picture.pixel(x, y)));
        EXPECT_GE(brightest, 150);
    }
}
// The input and output curve switches share places over the plot: on either side, a click where
// the user sees a switch reaches that switch, not a hidden one of the other side.
TEST_F(SatWindows, CurveSwitchesTakeTheClicksWhereTheyAreSeen) {
    addSat(1, 4);
    ViewStates::SetUserLevel(1, 1);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    graphs::SatGraphSettings* curves = graphs::graphSettings(1);
    ASSERT_NE(curves, nullptr);
    // As the window system delivers a press: to the topmost control under the pointer.
    const auto clickWhereSeen = [w](int button) {
        QWidget* caption = w->LabelView[size_t(button)];
        const QPoint at = caption->mapTo(w, caption->rect().center());
        QWidget* hit = w->childAt(at);
        EXPECT_EQ(hit, caption) << (hit ? hit->objectName().toStdString() : "nothing");
        if (hit) QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(w, at));
    };
    struct Case { int16_t page; int button; int16_t* flag; };
    for (const Case& c : {Case{1, 0, &curves->SatOutputCurveFlags[1]}, Case{1, 1, &curves->SatOutputCurveFlags[2]},
                          Case{0, 5, &curves->SatInputCurveFlags[1]}, Case{0, 6, &curves->SatInputCurveFlags[2]}}) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " switch " + std::to_string(c.button));
        w->SetPageTab(1, c.page);
        const int16_t before = *c.flag;
        clickWhereSeen(c.button);
        EXPECT_EQ(*c.flag, 1 - before);
    }
}
