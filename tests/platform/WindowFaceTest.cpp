// The face checks the window tests share: each finds the fault planted in an otherwise sound
// window, and a sound window gives nothing.
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCCombo.h"
#include "tests/support/WindowFace.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTabBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::FaceRules;

// A window of sound controls: a label, a box, a combo, a titled group, a skinned combo face,
// an image button with its picture, a scroll area holding a control scrolled out of sight.
std::unique_ptr<QWidget> soundWindow() {
    auto window = std::make_unique<QWidget>();
    window->resize(600, 400);
    auto* label = new QLabel(QStringLiteral("Gain"), window.get());
    label->setGeometry(10, 10, 120, 24);
    auto* box = new QLineEdit(QStringLiteral("1265.31"), window.get());
    box->setObjectName(QStringLiteral("Box"));
    box->setGeometry(10, 40, 120, 24);
    auto* combo = new QComboBox(window.get());
    combo->addItem(QStringLiteral("IN.A"));
    combo->setGeometry(10, 70, 160, 26);
    auto* group = new QGroupBox(QStringLiteral("DEVICE"), window.get());
    group->setGeometry(200, 10, 200, 100);
    auto* face = new platform::UCCombo(window.get());
    face->setObjectName(QStringLiteral("Face"));
    face->Initialize(QStringLiteral("Session1"), 10, QString(), 0x181818, 0xC0C0C0, true, 345, 2265);
    face->move(10, 120);
    auto* image = new platform::ClickableLabel(window.get());
    image->setObjectName(QStringLiteral("ImageBtn(1)"));
    image->setGeometry(200, 120, 24, 24);
    QPixmap picture(24, 24);
    picture.fill(Qt::black);
    QPainter(&picture).fillRect(4, 4, 16, 16, Qt::white);
    image->setPixmap(picture);
    auto* area = new QScrollArea(window.get());
    area->setGeometry(300, 150, 200, 100);
    auto* content = new QWidget;
    content->resize(180, 600);
    (new QLabel(QStringLiteral("far down"), content))->setGeometry(0, 550, 100, 20);
    area->setWidget(content);
    return window;
}

// A control named and placed in its panel.
template <class Control>
Control* plant(Control* control, const char* name, QRect at) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(at);
    return control;
}

FaceRules rules() {
    FaceRules r;
    r.imageButton = testsupport::controlsNamed({QStringLiteral("ImageBtn")});
    return r;
}

TEST(WindowFace, ASoundWindowShowsNothingWrong) {
    const auto window = soundWindow();
    window->show();
    for (const std::string& finding : testsupport::faceFindings(window.get(), rules())) ADD_FAILURE() << finding;
}

TEST(WindowFace, EachCheckFindsItsFault) {
    struct Case {
        const char* fault;
        std::function<void(QWidget&)> plant;
        const char* finding;  // the start of every finding expected
    };
    const auto child = [](QWidget& w, const char* name) { return w.findChild<QWidget*>(QLatin1String(name)); };
    const Case cases[] = {
        {"a label narrower than its text",
         [](QWidget& w) { plant(new QLabel(QStringLiteral("Please add a session first"), &w), "Hint", {10, 300, 60, 24}); },
         "cut: Hint \"Please add a session first\""},
        {"a box whose number is cut at its start",
         [child](QWidget& w) { child(w, "Box")->resize(40, 24); }, "cut: Box \"1265.31\""},
        {"a combo narrower than its choice",
         [](QWidget& w) {
             plant(new QComboBox(&w), "Choice", {10, 330, 80, 26})->addItem(QStringLiteral("Asio driver of the sound card"));
         },
         "cut: Choice"},
        {"a group narrower than its title",
         [](QWidget& w) { plant(new QGroupBox(QStringLiteral("MICROPHONE TEST OPTIONS"), &w), "Group", {420, 10, 50, 60}); },
         "cut: Group"},
        {"a tab caption elided",
         [](QWidget& w) {
             auto* t = plant(new QTabBar(&w), "Tabs", {10, 360, 90, 30});
             t->setUsesScrollButtons(false);
             t->setElideMode(Qt::ElideRight);
             t->addTab(QStringLiteral("MEASUREMENT"));
             t->addTab(QStringLiteral("CORRECTION"));
         },
         "cut: Tabs"},
        {"a face's caption running under its arrow",
         [](QWidget& w) { static_cast<platform::UCCombo*>(w.findChild<QWidget*>(QStringLiteral("Face")))
                              ->cCaption(QStringLiteral("Please add a session first")); },
         "cut: Face \"Please add a session first\""},
        {"an image button without its picture",
         [](QWidget& w) { static_cast<QLabel*>(w.findChild<QWidget*>(QStringLiteral("ImageBtn(1)")))->setPixmap({}); },
         "no picture: ImageBtn(1)"},
        {"an image button whose picture is blank",
         [](QWidget& w) {
             QPixmap blank(24, 24);
             blank.fill(Qt::black);
             static_cast<QLabel*>(w.findChild<QWidget*>(QStringLiteral("ImageBtn(1)")))->setPixmap(blank);
         },
         "no picture: ImageBtn(1)"},
        {"a control past its panel's edge",
         [](QWidget& w) { plant(new QLineEdit(plant(new QWidget(&w), "Panel", {420, 200, 100, 100})), "Wide", {10, 10, 120, 24}); },
         "outside its panel: Panel/Wide"},
        {"a control past the window's edge",
         [](QWidget& w) { plant(new QLineEdit(QStringLiteral("x"), &w), "Off", {580, 380, 40, 24}); },
         "outside the window: Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto window = soundWindow();
        c.plant(*window);
        window->show();
        const std::vector<std::string> found = testsupport::faceFindings(window.get(), rules());
        EXPECT_FALSE(found.empty());
        for (const std::string& f : found) EXPECT_EQ(f.rfind(c.finding, 0), 0u) << f;
    }
}

// A control a scroller holds may lie partly below it; what the caller names a scroller counts as
// one. One wholly outside its panel is not seen, and not found; nor is a label's box beyond the
// panel when its text is inside.
TEST(WindowFace, AScrolledControlIsNotOutsideItsPanel) {
    const auto window = soundWindow();
    auto* column = new QWidget(window.get());
    column->setObjectName(QStringLiteral("Column"));
    column->setGeometry(420, 200, 100, 100);
    (new QLabel(QStringLiteral("panel"), column))->setGeometry(0, 90, 60, 20);
    (new QLabel(QStringLiteral("closed"), column))->setGeometry(0, 150, 60, 20);
    (new QLabel(QStringLiteral("short"), column))->setGeometry(0, 0, 300, 20);
    window->show();
    EXPECT_EQ(testsupport::controlsOutside(window.get()).size(), 1u);
    EXPECT_TRUE(testsupport::controlsOutside(window.get(), testsupport::controlsNamed({QStringLiteral("Column")})).empty());
}

// What the user does not see of this window is not its fault: a control that another, painting its
// whole ground, is drawn over (a compact layout over a full one), and the controls of a window it
// owns (an edit window of the main window), which are that window's.
TEST(WindowFace, ControlsDrawnOverAndThoseOfAnOwnedWindowAreLeftOut) {
    const auto window = soundWindow();
    auto* under = plant(new QLabel(QStringLiteral("x"), window.get()), "Under", QRect(560, 360, 80, 80));
    auto* cover = new QWidget(window.get());
    cover->setGeometry(540, 340, 60, 60);
    cover->setAutoFillBackground(true);
    auto* owned = new QWidget(window.get(), Qt::Dialog);
    owned->resize(100, 100);
    plant(new QLabel(QStringLiteral("A caption far too long for its place"), owned), "Wide", QRect(10, 10, 40, 20));
    window->show();
    owned->show();
    for (const std::string& finding : testsupport::faceFindings(window.get(), rules())) ADD_FAILURE() << finding;
    EXPECT_TRUE(testsupport::hiddenUnderAnother(under, window.get()));
    EXPECT_FALSE(testsupport::faceFindings(owned, rules()).empty()) << "the owned window's own check finds it";
    cover->hide();
    EXPECT_FALSE(testsupport::faceFindings(window.get(), rules()).empty()) << "uncovered, it is cut";
}

}  // namespace

// A ground the layout sizes from the window's outer size may run under the border; a control it
// holds may not.
TEST(WindowFace, AGroundMayRunPastTheWindowButNotWhatItHolds) {
    const auto window = soundWindow();
    auto* bar = new QWidget(window.get());
    bar->setObjectName(QStringLiteral("Bar"));
    bar->setGeometry(0, 370, 640, 30);
    auto* inner = new QLineEdit(QStringLiteral("1"), bar);
    inner->setGeometry(10, 3, 60, 24);
    window->show();
    EXPECT_EQ(testsupport::controlsOutside(window.get()).size(), 1u);
    const auto grounds = testsupport::controlsNamed({QStringLiteral("Bar")});
    EXPECT_TRUE(testsupport::controlsOutside(window.get(), {}, grounds).empty());
    inner->move(560, 3);
    const std::vector<std::string> found = testsupport::controlsOutside(window.get(), {}, grounds);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rfind("outside the window: Bar/", 0), 0u) << found[0];
}
