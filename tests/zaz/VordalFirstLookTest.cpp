// The room-EQ program as a user first sees it, started in this process the way the program
// starts (its folder, the editor's start file, the link): the intro page reads in order with no
// line behind a picture, every toolbar button shows its picture, the empty plots show their axes
// with labels apart, nothing is cut at the smallest size, and a restore returns to the normal size.
#include "common/DeviceImageLayout.h"
#include "common/ZazStartFile.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "tests/support/RawLinkPeer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WindowFace.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/WindowLayout.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/ParamColumns.h"
#include "zaz/widgets/UCVerticalPic.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <optional>

namespace {

using zaz::FrmWizZunfeld;
namespace SF = common::ZazStartFile;
namespace L = zaz::ZazLink;
namespace M = zaz::ZazMain;

const std::vector<uint8_t> kToken(16, 0x3C);

class FirstLook : public ::testing::Test {
protected:
    void SetUp() override {
        L::reset();
        M::reset();
        zaz::resetWindowHooks();
        zaz::ModZAZPlotCalcolate::reset();
        zaz::ModZAZAsio::reset();
        folderBefore = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("Bin"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE), QDir(dir.path()).filePath("SarnixLanguagesZaz.ini")));
        zaz::windowHooks().ZazMode = [this](FrmWizZunfeld&) { return zazMode; };
    }
    void TearDown() override {
        stop();
        QDir::setCurrent(folderBefore);
        L::reset();
        M::reset();
        zaz::resetWindowHooks();
        zaz::ModZAZAsio::reset();
        zaz::installLangLookup({});
    }

    // The editor's start file for unit 7's ROOM EQ section, then the program's own start.
    FrmWizZunfeld& start(int16_t language) {
        editor = std::make_unique<testsupport::RawLinkServer>(kToken.size() + 1);
        SF::Contents c;
        c.Device = 7;
        c.ZazKind = 3;
        c.Port = editor->port();
        c.LanguageFlag = language;
        c.Record.IsOnline = -1;
        c.Record.Address = "192.168.1.20";
        c.Record.Interface = 2;
        c.Record.Kind = 5;
        c.Record.Name = "KITCHEN         ";
        c.Image = common::makeDeviceImage(common::InfoBlockBytes{}, common::SatParamBytes{});
        c.Token = kToken;
        QFile file(QDir(dir.path()).filePath(QStringLiteral("Bin/") + SF::kFileName));
        const std::vector<uint8_t> bytes = SF::encode(c);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        file.close();
        const auto failure = M::Main({QStringLiteral("7"), QStringLiteral("1")}, QDir(dir.path()).filePath("Bin"));
        EXPECT_FALSE(failure.has_value());
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<FrmWizZunfeld*>(top); w && w->isVisible()) window = w;
        EXPECT_FALSE(window.isNull());
        QCoreApplication::processEvents();
        return *window;
    }
    // The window closed as the user closes it, the program's end left out; the editor gone.
    void stop() {
        zaz::windowHooks().EndProgram = [] {};
        if (window) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        editor.reset();
        L::reset();
    }
    // The window at the smallest size it takes.
    void smallest(FrmWizZunfeld& w) {
        w.showNormal();
        w.resize(1, 1);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    QString folderBefore;
    std::unique_ptr<testsupport::RawLinkServer> editor;
    QPointer<FrmWizZunfeld> window;
    int32_t zazMode = 0;
};

QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QRect textRect(const QLabel* label);

// What a control shows, in window pixels, as far as its parents let it through: a one-line label
// its text, any other control its whole box.
QRect shownPart(const QWidget* w) {
    QRect part = inWindow(w);
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap())
        part &= textRect(label);
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) part &= inWindow(p);
    return part;
}

std::vector<QWidget*> shownWidgets(QWidget* window) {
    std::vector<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && !w->isWindow()) shown.push_back(w);
    return shown;
}

// A label's text as drawn: its width and one line's height, placed by the label's alignment.
QRect textRect(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const int width = metrics.horizontalAdvance(label->text()), height = metrics.height();
    const QRect box = inWindow(label);
    const Qt::Alignment a = label->alignment();
    const int x = a & Qt::AlignRight ? box.right() + 1 - width : a & Qt::AlignHCenter ? box.center().x() - width / 2 : box.left();
    return QRect(x, box.center().y() - height / 2, width, height);
}

bool uniform(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

}  // namespace

TEST_F(FirstLook, TheIntroPageReadsInOrderWithNoTextBehindThePictures) {
    struct Case {
        int16_t language;
        int32_t mode;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", mode " << c.mode);
        zazMode = c.mode;
        FrmWizZunfeld& w = start(c.language);
        w.ArrangeIntroPage();  // as the ZAZ MODE choice does
        smallest(w);
        ASSERT_EQ(w.CurrentPage, 0);
        // Each heading directly above its own paragraph, below the one before.
        const std::vector<std::pair<int, std::vector<int>>> views{{10, {2, 3, 4}}, {11, {5, 6, 7}}, {12, {8, 9}}};
        int previous = 1;
        for (const auto& [heading, paragraph] : views) {
            const QRect h = inWindow(w.Label9[size_t(heading)]);
            EXPECT_GT(h.top(), inWindow(w.Label9[size_t(previous)]).bottom()) << heading;
            for (int line : paragraph) EXPECT_LT(h.bottom(), inWindow(w.Label9[size_t(line)]).top()) << heading << " " << line;
            EXPECT_LE(inWindow(w.Label9[size_t(paragraph.front())]).top() - h.bottom(), h.height()) << heading;
            previous = paragraph.back();
        }
        // Every text whole and clear of the pictures.
        std::vector<QRect> pictures;
        for (QLabel* picture : w.ImageGeo)
            if (picture->isVisible()) pictures.push_back(inWindow(picture));
        EXPECT_EQ(pictures.size(), c.mode == 1 ? 2u : 0u);
        int texts = 0;
        for (QLabel* label : w.FramePages[0]->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            if (std::find(w.ImageGeo.begin(), w.ImageGeo.end(), label) != w.ImageGeo.end()) continue;
            ++texts;
            SCOPED_TRACE(label->objectName().toStdString());
            const QRect box = inWindow(label);
            for (const QRect& picture : pictures) EXPECT_FALSE(box.intersects(picture));
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else {
                EXPECT_LE(label->sizeHint().width(), label->width());
            }
        }
        EXPECT_GE(texts, c.mode == 1 ? 21 : 15);
        stop();
    }
}

TEST_F(FirstLook, EveryToolbarButtonShowsAPictureOfItsOwn) {
    FrmWizZunfeld& w = start(0);
    QTest::mouseClick(w.UCBtnSelPage[2], Qt::LeftButton);  // the ZAZ page shows the session box and upload
    ASSERT_EQ(w.CurrentPage, 2);
    EXPECT_EQ(w.ImageBtn[0], nullptr);
    EXPECT_EQ(w.ImageBtn[5], nullptr);
    std::vector<QImage> seen;
    std::vector<platform::ClickableLabel*> buttons;
    for (int i : {1, 2, 3, 4, 6, 7}) buttons.push_back(w.ImageBtn[size_t(i)]);
    for (platform::ClickableLabel* view : w.ImagePlotView) buttons.push_back(view);
    for (platform::ClickableLabel* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isVisible());
        EXPECT_FALSE(button->pixmap().isNull());
        EXPECT_FALSE(button->toolTip().isEmpty());
        const QImage shown = button->grab().toImage();
        EXPECT_FALSE(uniform(shown));
        const QImage picture = button->pixmap().toImage();
        if (!button->hasScaledContents()) {
            EXPECT_EQ(picture.size(), button->size());
        }
        for (const QImage& other : seen) EXPECT_NE(picture, other);
        seen.push_back(picture);
    }
}

TEST_F(FirstLook, AnEmptyPlotDrawsItsAxesWithItsLabelsApart) {
    for (int16_t language : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(language);
        FrmWizZunfeld& w = start(language);
        smallest(w);
        QTest::mouseClick(w.UCBtnSelPage[2], Qt::LeftButton);
        int plots = 0;
        for (zaz::plots::UCPlotCalcolate* plot : w.UCPlot1) {
            if (!plot->isVisible()) continue;
            ++plots;
            SCOPED_TRACE(plot->objectName().toStdString());
            EXPECT_FALSE(plot->model().picture.gridLines.empty());
            const std::vector<QLabel*> xLabels = plot->LabelX;
            const std::vector<QLabel*> yLabels(plot->LabelY.begin(), plot->LabelY.end());
            for (const std::vector<QLabel*>* labels : {&xLabels, &yLabels}) {
                std::vector<QRect> texts;
                for (QLabel* label : *labels)
                    if (label->isVisible() && !label->text().isEmpty()) texts.push_back(textRect(label));
                EXPECT_GE(texts.size(), 5u);
                for (size_t a = 0; a < texts.size(); ++a) {
                    EXPECT_TRUE(inWindow(plot).contains(texts[a]));
                    for (size_t b = a + 1; b < texts.size(); ++b) EXPECT_FALSE(texts[a].intersects(texts[b])) << a << " " << b;
                }
            }
        }
        EXPECT_EQ(plots, 3);
        stop();
    }
}

TEST_F(FirstLook, AtTheSmallestSizeEveryControlIsWhole) {
    zazMode = 1;
    FrmWizZunfeld& w = start(0);
    w.ArrangeIntroPage();
    smallest(w);
    EXPECT_EQ(w.size(), w.minimumSize());
    EXPECT_GE(w.width() * 15, zaz::MainWindowLayout::kToolBarMinWidth);
    EXPECT_GE(w.height() * 15, zaz::MainWindowLayout::kPlotsTop + zaz::MainWindowLayout::kPlotMinHeight);
    const QRect whole = w.rect();
    for (int16_t page : {0, 1, 2, 3}) {
        SCOPED_TRACE(page);
        QTest::mouseClick(w.UCBtnSelPage[size_t(page)], Qt::LeftButton);
        ASSERT_EQ(w.CurrentPage, page);
        for (int16_t view : {0, 2}) {
            if (page != 0) QTest::mouseClick(w.ImagePlotView[size_t(view)], Qt::LeftButton);
            int checked = 0;
            for (QWidget* control : shownWidgets(&w)) {
                // The toolbar and the page frames are the ground the controls stand on: the layout
                // sizes them from the window's outer size, frame included, by design.
                if (control == w.FrameToolBar || std::count(w.FramePages.begin(), w.FramePages.end(), control)) continue;
                const QRect part = shownPart(control);
                if (part.isEmpty()) continue;  // scrolled out of its column
                ++checked;
                EXPECT_TRUE(whole.contains(part)) << control->objectName().toStdString() << " at "
                                                  << part.x() << "," << part.y() << " " << part.width() << "x"
                                                  << part.height();
            }
            EXPECT_GT(checked, 20);
        }
    }
}

TEST_F(FirstLook, AMaximisedWindowRestoresToItsNormalSize) {
    FrmWizZunfeld& w = start(0);
    EXPECT_TRUE(w.isMaximized());
    const QSize normal = w.normalGeometry().size();
    EXPECT_GE(normal.width(), w.minimumWidth());
    EXPECT_GE(normal.height(), w.minimumHeight());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        w.showNormal();  // what a double click on the maximised window's title bar does
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isMaximized());
        EXPECT_EQ(w.size(), normal);
        // The page follows: the toolbar spans the window again.
        EXPECT_EQ(w.FrameToolBar->width(), std::max(w.frameGeometry().width(), 1226));
        w.showMaximized();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isMaximized());
    }
}

namespace {

// A column's tab caption is drawn turned, reading upwards: it must fit the tab's height.
std::optional<testsupport::OwnText> tabCaption(const QWidget* w) {
    const auto* tab = qobject_cast<const zaz::UCVerticalPic*>(w);
    if (!tab || tab->tabCaption.isEmpty()) return std::nullopt;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(-zaz::UCVerticalPic::captionFontHeight(1440.0 / tab->logicalDpiY()));
    font.setBold(true);
    const int needed = int(std::ceil(QFontMetricsF(font).horizontalAdvance(tab->tabCaption)));
    return testsupport::OwnText{tab->tabCaption, needed, tab->height()};
}

}  // namespace

// Every page as the user walks through it, in both languages, at the smallest size and on a
// 1920 x 1080 screen, each column's panels all open, and the LISTEN page once more after its last
// session was deleted: no text cut by its control, no image button without its picture, no
// control cut by the edge of its panel or of the window.
TEST_F(FirstLook, EveryPageShowsEveryControlWholeWithItsPicture) {
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FaceRules rules;
    rules.imageButton = testsupport::controlsNamed(
        {"ImageBtn", "ImageBtnIr", "ImagePlotView", "ImageGeo", "ImageWinOpenMis", "ImageWinOpen", "ImageWinOpenListen"});
    // The columns scroll their panels inside the fixed frame.
    rules.scroller = testsupport::controlsNamed({"FrameParamFixMis", "FrameParamFix", "FrameParamFixListen"});
    // The toolbar and the intro page take the window's outer width, border included, by design.
    rules.ground = testsupport::controlsNamed({"FrameToolBar", "FramePages"});
    rules.ownTexts = {tabCaption};
    struct Step {
        const char* what;
        int16_t page;
        std::function<void(FrmWizZunfeld&)> then;  // what the user does on the page before looking
    };
    const Step steps[] = {
        {"intro", 0, {}},
        {"IR", 1, {}},
        {"ZAZ", 2, {}},
        {"LISTEN", 3, {}},
        {"LISTEN without sessions", 3,
         [&boxes](FrmWizZunfeld& w) {
             boxes.answerNext(platform::Answer::Yes);
             QTest::mouseClick(w.UCBtnSession[0], Qt::LeftButton);
             EXPECT_TRUE(w.sessionNames().empty());
             EXPECT_EQ(w.UCComboSession->MyCaption, zaz::langText("StrAddSession"));
         }},
    };
    struct Case {
        int16_t language;
        QSize size;  // empty: the smallest the window takes
    };
    zazMode = 1;  // the intro page shows the geometry block
    for (const Case& c : {Case{0, {}}, Case{0, {1920, 1080}}, Case{1, {}}, Case{1, {1920, 1080}}}) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", " << c.size.width() << "x" << c.size.height());
        FrmWizZunfeld& w = start(c.language);
        w.ArrangeIntroPage();
        smallest(w);
        if (!c.size.isEmpty()) {
            w.resize(c.size);
            QCoreApplication::processEvents();
        }
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            if (step.page != w.CurrentPage) QTest::mouseClick(w.UCBtnSelPage[size_t(step.page)], Qt::LeftButton);
            ASSERT_EQ(w.CurrentPage, step.page);
            if (step.then) step.then(w);
            // Each closed panel of the page's column opened by its picture, as the user opens it.
            if (step.page > 0) {
                const QString column = step.page == 1 ? "Mis" : step.page == 3 ? "Listen" : "";
                const auto& panels = step.page == 1   ? w.columns().measure.ParamPanels
                                     : step.page == 2 ? w.columns().calculate.ParamPanels
                                                      : w.columns().listen.ParamPanels;
                for (size_t n = 0; n < panels.size(); ++n) {
                    if (panels[n].PanelState != 0) continue;
                    auto* open = w.findChild<QWidget*>(QStringLiteral("ImageWinOpen%1(%2)").arg(column).arg(n));
                    ASSERT_NE(open, nullptr);
                    QTest::mouseClick(open, Qt::LeftButton);
                    EXPECT_NE(panels[n].PanelState, 0) << n;
                }
            }
            QCoreApplication::processEvents();
            for (const std::string& finding : testsupport::faceFindings(&w, rules)) ADD_FAILURE() << finding;
        }
        stop();
    }
}
