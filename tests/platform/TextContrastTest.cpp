// Texts that read on their ground: the shared contrast check finds an unreadable text where the
// window draws it, and a caption bound to its shape takes the ink that reads on each of the
// shape's looks.
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCButton.h"
#include "tests/support/TextContrast.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::contrastRatio;

// Worked from the sRGB luminances: black 0, white 1, #646464 0.1274, #FAA01C 0.4563,
// #D2D2D2 0.6445, #808080 0.2159, #141414 0.0070.
TEST(TextContrast, RatiosOfKnownPairs) {
    struct Case {
        QColor a, b;
        double ratio;
    };
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::black, QColor(0x64, 0x64, 0x64), 3.548},
        {Qt::white, QColor(0x64, 0x64, 0x64), 5.918},
        {QColor(0xD2, 0xD2, 0xD2), QColor(0xFA, 0xA0, 0x1C), 1.370},
        {QColor(0x80, 0x80, 0x80), QColor(0x14, 0x14, 0x14), 4.660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.name().toStdString() + " on " + c.b.name().toStdString());
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.005);
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.005);
    }
}

// A dark window with one text of each kind, all readable; each case spoils one.
std::unique_ptr<QWidget> darkWindow() {
    auto window = std::make_unique<QWidget>();
    window->resize(400, 200);
    platform::setBackColor(window.get(), 0x141414);
    auto* caption = new QLabel(QStringLiteral("GAIN"), window.get());
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setGeometry(10, 10, 100, 24);
    caption->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
    auto* lamp = new platform::Shape(window.get());
    lamp->setObjectName(QStringLiteral("Lamp"));
    lamp->setGeometry(10, 50, 80, 24);
    platform::showSwitchLook(lamp, false);
    auto* onLamp = new platform::ClickableLabel(window.get());
    onLamp->setObjectName(QStringLiteral("OnLamp"));
    onLamp->setText(QStringLiteral("OFF"));
    onLamp->setAlignment(Qt::AlignCenter);
    onLamp->setTransparent(true);
    onLamp->setGeometry(lamp->geometry());
    onLamp->setStyleSheet(QStringLiteral("color: white;"));
    auto* box = new QLineEdit(QStringLiteral("1000"), window.get());
    box->setObjectName(QStringLiteral("Box"));
    box->setGeometry(10, 90, 80, 24);
    box->setStyleSheet(QStringLiteral("color: white; background: black;"));
    auto* tick = new QCheckBox(QStringLiteral("01: PROGRAM"), window.get());
    tick->setObjectName(QStringLiteral("Tick"));
    tick->setGeometry(10, 130, 200, 24);
    tick->setStyleSheet(QStringLiteral("color: rgb(250, 160, 28);"));
    return window;
}

TEST(TextContrast, AReadableWindowShowsNothingAndEachSpoiledTextIsFound) {
    {
        const auto window = darkWindow();
        window->show();
        for (const std::string& t : testsupport::unreadableTexts(window.get())) ADD_FAILURE() << t;
        EXPECT_EQ(testsupport::textsOnGround(window.get()).size(), 4u);
    }
    struct Case {
        const char* fault;
        const char* control;
        const char* sheet;
        const char* finding;
    };
    const Case cases[] = {
        {"a heading as pale as the panel", "Caption", "color: #202020;", "Caption \"GAIN\": #202020 on #141414"},
        {"black on the grey lamp beneath it", "OnLamp", "color: black;", "OnLamp \"OFF\": #000000 on #646464"},
        {"a number as dark as its box", "Box", "color: #101010; background: black;", "Box \"1000\": #101010 on #000000"},
        {"orange on a pale ground", "Tick", "color: rgb(250, 160, 28); background: #EFEFEF;", "Tick \"01: PROGRAM\": #faa01c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto window = darkWindow();
        window->findChild<QWidget*>(QLatin1String(c.control))->setStyleSheet(QLatin1String(c.sheet));
        window->show();
        const std::vector<std::string> found = testsupport::unreadableTexts(window.get());
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].rfind(c.finding, 0), 0u) << found[0];
    }
    // A disabled control is exempt; one drawn over by another is not seen at all.
    const auto window = darkWindow();
    window->findChild<QWidget*>(QStringLiteral("Caption"))->setStyleSheet(QStringLiteral("color: #202020;"));
    window->findChild<QWidget*>(QStringLiteral("Caption"))->setEnabled(false);
    window->findChild<QWidget*>(QStringLiteral("Box"))->setStyleSheet(QStringLiteral("color: #101010; background: black;"));
    auto* cover = new QWidget(window.get());
    cover->setGeometry(0, 85, 120, 34);
    cover->setAutoFillBackground(true);
    window->show();
    EXPECT_TRUE(testsupport::unreadableTexts(window.get()).empty());
}

// The ink that reads on a ground: black on a light one, white on a dark one.
TEST(CaptionInk, BlackOrWhiteByTheGround) {
    struct Case {
        QColor ground;
        QColor ink;
    };
    const Case cases[] = {{QColor(100, 100, 100), Qt::white}, {QColor(250, 160, 28), Qt::black},
                          {QColor(255, 0, 0), Qt::black},     {QColor(64, 64, 64), Qt::white},
                          {QColor(192, 192, 192), Qt::black}, {Qt::black, Qt::white},
                          {Qt::white, Qt::black}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground.name().toStdString());
        EXPECT_EQ(platform::readableInk(c.ground), c.ink);
        EXPECT_GE(contrastRatio(platform::readableInk(c.ground), c.ground), 4.5);
    }
}

// A caption bound to its lamp reads on the lamp's off look and on its on look, keeps its other
// style declarations, and is left alone while the lamp has no fill.
TEST(CaptionInk, ACaptionFollowsItsLampsLook) {
    QWidget window;
    window.resize(200, 60);
    platform::setBackColor(&window, 0x141414);
    auto* lamp = new platform::Shape(&window);
    lamp->setGeometry(10, 10, 100, 30);
    auto* caption = new QLabel(QStringLiteral("FLAT"), &window);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setGeometry(lamp->geometry());
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
    lamp->addCaption(caption);
    window.show();
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        platform::showSwitchLook(lamp, on);
        EXPECT_TRUE(caption->styleSheet().contains(QStringLiteral("font-weight: bold")));
        const auto texts = testsupport::textsOnGround(&window);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].ink, on ? QColor(Qt::black) : QColor(Qt::white));
        EXPECT_GE(texts[0].ratio, 4.5);
    }
    lamp->setTransparentFill();
    EXPECT_EQ(testsupport::textsOnGround(&window)[0].ink, QColor(Qt::white));
}

// A button's owner colours its caption at each Initialize: a bound caption reads all the same.
TEST(CaptionInk, ABoundButtonCaptionOutlivesItsOwnersColour) {
    QWidget window;
    window.resize(200, 60);
    platform::setBackColor(&window, 0x141414);
    auto* button = new platform::UCButton(&window);
    button->Shape1->addCaption(button->Label1Fix);
    button->Initialize(QStringLiteral("FIR"), 8, QString(), 0, 0x141414, 0x000000, true, 315, 1065);
    window.show();
    for (const int16_t status : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(status);
        button->eStatus(status, QStringLiteral("FIR"));
        for (const std::string& t : testsupport::unreadableTexts(&window)) ADD_FAILURE() << t;
    }
}

}  // namespace
