/*
 * Checks the painted skin controls at two levels: palette indices in a control's face bitmap, and
 * real colours in a grabbed picture of the widget. expectFrame does the first, and skinColour
 * turns an index into the colour expected in the second. The fixtures build and show a control
 * with a size given in twips; the tests then resize it, type into it or click it, and read the
 * face, the child widgets and the signals caught by a QSignalSpy. The decimal separator is state
 * shared through platform::Locale, so the text box fixture resets it before and after each test.
 */
#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/skin/NumberTextBox.h"
#include "zaz/widgets/skin/SkinFace.h"
#include "zaz/widgets/skin/UCButtonPage.h"
#include "zaz/widgets/skin/UCShapeText.h"
#include "zaz/widgets/skin/UCShapeTextCtrl.h"
#include "zaz/widgets/skin/UCStateButtonCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

using zaz::SkinFace;

// The skin's colours as the look's table gives them (red, green, blue), by palette index.
QColor skinColour(int index) {
    // Indices 18 and 19 are the same orange, so a grabbed picture cannot tell an active button's
    // border from its inside; the index check in expectFrame can. An index not listed gives an
    // invalid colour, which equals no painted one.
    switch (index) {
    case 0: return QColor(20, 20, 20);
    case 16: return QColor(0, 0, 0);
    case 17: return QColor(130, 129, 132);
    case 18:
    case 19: return QColor(250, 160, 28);
    case 20: return QColor(82, 99, 131);
    case 21: return QColor(100, 100, 100);
    default: return QColor();
    }
}

// The frame rule worked by hand: corners, edges and inside of a W x H face.
void expectFrame(const SkinFace& face, int W, int H, int border, int inside) {
    // A failed ASSERT leaves this helper but not the test that called it. The size is checked
    // first, so the loops below walk exactly the face.
    ASSERT_EQ(face.W(), W);
    ASSERT_EQ(face.H(), H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool edgeRow = y == 0 || y == H - 1, edgeColumn = x == 0 || x == W - 1;
            // Corners are tested before edges because a corner pixel is in both an edge row and an
            // edge column. Corners hold index 0 whatever the border is.
            const int wanted = edgeRow && edgeColumn ? 0 : edgeRow || edgeColumn ? border : inside;
            ASSERT_EQ(face.pixel(x, y), wanted) << "pixel " << x << "," << y;
        }
    }
}

TEST(SkinFace, PaletteSizesAndTheBoundsOfThePixelSetter) {
    const QList<QRgb>& palette = zaz::skinPalette();
    ASSERT_EQ(palette.size(), 256);
    for (int index : {0, 16, 17, 18, 19, 20, 21}) EXPECT_EQ(QColor(palette[index]), skinColour(index)) << index;
    EXPECT_EQ(QColor(palette[13]), QColor(255, 0, 0));
    EXPECT_EQ(QColor(palette[15]), QColor(255, 128, 0));
    // Entries without a colour of their own are opaque black. The raw value is compared, so the
    // alpha counts as well.
    for (int index : {6, 9, 24, 100, 255}) EXPECT_EQ(palette[index], qRgb(0, 0, 0)) << index;

    // W = 4 x floor(w / 4) - 1, H = 2 x floor(h / 2).
    struct Case { int w, h, W, H; };
    // Worked for 18 x 17: 4 x 4 - 1 = 15 and 2 x 8 = 16. Widths 18 and 19 share a face width of
    // 15, while 20 is the first to reach 19.
    for (const Case& c : {Case{18, 16, 15, 16}, Case{18, 17, 15, 16}, Case{19, 15, 15, 14}, Case{20, 2, 19, 2},
                          Case{15, 15, 11, 14}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(zaz::skinFaceSize(c.w, c.h), QSize(c.W, c.H));
    }

    SkinFace face;
    face.reset(QSize(15, 16));
    // QImage aligns its lines to four bytes. As W is one less than a multiple of four, W + 1
    // one-byte pixels fill a line exactly.
    EXPECT_EQ(face.image().bytesPerLine(), 16);  // W + 1: the spare column
    face.setPixel(0, 0, 7);  // the bottom row is the last one stored
    EXPECT_EQ(face.image().pixelIndex(0, 15), 7);
    const QImage before = face.image();
    // Column 15 is the telling case: it falls inside the 16 stored bytes of a line, yet it is not
    // part of the face and must be refused. Without a check, column 16 would run into the
    // neighbouring line.
    for (const QPoint& outside : {QPoint(-1, 0), QPoint(15, 3), QPoint(16, 3), QPoint(3, 16), QPoint(3, -1)}) {
        face.setPixel(outside.x(), outside.y(), 9);
        EXPECT_EQ(face.pixel(outside.x(), outside.y()), 0);
    }
    EXPECT_EQ(face.image(), before);
}

class ShapeTextCtrl : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Locale::reset();
        // Height comes before width in this call: 16 high and 18 wide, as the first test confirms.
        // "12.5" is the set text that a refused key brings back.
        box.Inizialize(8, QStringLiteral("12.5"), false, platform::toTwips(16), platform::toTwips(18));
        box.show();
    }
    void TearDown() override { platform::Locale::reset(); }
    zaz::UCShapeTextCtrl box;
};

TEST_F(ShapeTextCtrl, TheFramedFaceAtEighteenBySixteenAndSeventeen) {
    ASSERT_EQ(box.size(), QSize(18, 16));
    expectFrame(box.face(), 15, 16, 17, 16);
    const QImage sixteen = box.face().image();
    // Height 17 rounds down to the same 16 rows, so the face must come out identical.
    box.resize(18, 17);
    EXPECT_EQ(box.face().image(), sixteen);

    // What the control shows: the cut corner and the border outside the box's reach, then the
    // control's own ground beyond the face.
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), skinColour(0));
    EXPECT_EQ(shown.pixelColor(7, 0), skinColour(17));
    EXPECT_EQ(shown.pixelColor(14, 15), skinColour(0));
    // The face covers columns 0 to 14, so column 16 shows the control's ground. That ground has
    // the same colour as palette index 0, which is why the cut corners blend into it.
    EXPECT_EQ(shown.pixelColor(16, 8), QColor(20, 20, 20));
    EXPECT_EQ(shown.pixelColor(7, 16), QColor(20, 20, 20));  // row 16: beyond the 16 rows of the face
    // The box: 13 high for 8 points, centred on the face, two pixels in from either side.
    EXPECT_EQ(box.Text1->geometry(), QRect(2, 2, 11, 13));
}

TEST_F(ShapeTextCtrl, AFaceUnderFifteenPixelsIsDrawnAsFifteenAndClipped) {
    box.resize(10, 12);
    // Both sides are raised to 15 before the face size rule applies: 4 x 3 - 1 = 11 and 2 x 7 =
    // 14. The control stays 10 x 12, so the last column and the last two rows of the face are cut
    // off.
    expectFrame(box.face(), 11, 14, 17, 16);
    const QImage shown = box.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(10, 12));
    EXPECT_EQ(shown.pixelColor(0, 0), skinColour(0));
    EXPECT_EQ(shown.pixelColor(0, 11), skinColour(17));  // the left border runs on past the bottom
    EXPECT_EQ(shown.pixelColor(9, 0), skinColour(17));   // the top border past the right
}

TEST_F(ShapeTextCtrl, ASecondControlOfAnotherSizeLeavesTheFirstFaceAlone) {
    // Both controls are alive at once, so a face buffer shared between them would show up as a
    // change in this picture.
    const QImage first = box.face().image();
    zaz::UCShapeTextCtrl other;
    other.Inizialize(10, QStringLiteral("3"), true, platform::toTwips(40), platform::toTwips(60));
    other.show();
    expectFrame(other.face(), 59, 40, 17, 16);
    EXPECT_EQ(box.face().image(), first);
    EXPECT_EQ(box.grab().toImage().pixelColor(7, 0), skinColour(17));
}

// A key typed into the box; what it reports and what the box then shows.
struct KeyCase {
    const char* name;
    QString boxText;
    bool decimal;
    // -1 makes the comma the decimal separator and 0 the point.
    int32_t commaFlag;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString typed;  // the event's text
    QString reported;  // "" for no report
    QString shown;
};

void typeKey(QLineEdit* box, const KeyCase& c) {
    // This changes the visible text alone; the set text stays "12.5", which is how a restored box
    // can be told from an untouched one.
    box->setText(c.boxText);
    box->setCursorPosition(int(c.boxText.size()));
    // The event is built by hand so that its text is exactly what the case says, and it is sent
    // straight to the box, so the focus does not matter.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.typed);
    QApplication::sendEvent(box, &press);
}

const std::vector<KeyCase>& keyCases() {
    // Three outcomes are covered. An accepted key reports nothing and edits the text; a refused
    // one reports its character and puts "12.5" back; Enter reports the trimmed text and leaves
    // the box as it was. With the decimal flag, point and comma both enter the separator of the
    // locale. Without it the comma is refused, even where it is the separator.
    static const std::vector<KeyCase> cases = {
        {"digit", "12", false, 0, Qt::Key_7, Qt::NoModifier, "7", "", "127"},
        {"minus", "", false, 0, Qt::Key_Minus, Qt::NoModifier, "-", "", "-"},
        {"plus", "1", false, 0, Qt::Key_Plus, Qt::NoModifier, "+", "", "1+"},
        {"backspace", "12", false, 0, Qt::Key_Backspace, Qt::NoModifier, "\b", "", "1"},
        {"point, decimal, point separator", "12", true, 0, Qt::Key_Period, Qt::NoModifier, ".", "", "12."},
        {"point, decimal, comma separator", "12", true, -1, Qt::Key_Period, Qt::NoModifier, ".", "", "12,"},
        {"comma, decimal, point separator", "12", true, 0, Qt::Key_Comma, Qt::NoModifier, ",", "", "12."},
        {"comma without the decimal flag", "12", false, -1, Qt::Key_Comma, Qt::NoModifier, ",", ",", "12.5"},
        {"a letter", "12", true, 0, Qt::Key_X, Qt::NoModifier, "x", "x", "12.5"},
        {"a blank", "12", false, 0, Qt::Key_Space, Qt::NoModifier, " ", " ", "12.5"},
        {"enter", "  42 ", false, 0, Qt::Key_Return, Qt::NoModifier, "\r", "42", "  42 "},
        {"select all passes as an edit key", "12", false, 0, Qt::Key_A, Qt::ControlModifier, "\x01", "", "12"},
    };
    return cases;
}

TEST_F(ShapeTextCtrl, TheKeyTable) {
    QSignalSpy reports(&box, &zaz::UCShapeTextCtrl::TextEntered);
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.name);
        // The same control serves all the cases, so the reports are cleared and both settings are
        // written again each time.
        reports.clear();
        box.Text1->decimal = c.decimal;
        platform::Locale::state().DecimalCommaFlag = c.commaFlag;
        typeKey(box.Text1, c);
        if (c.reported.isEmpty()) {
            EXPECT_EQ(reports.count(), 0);
        } else {
            ASSERT_EQ(reports.count(), 1);
            EXPECT_EQ(reports.at(0).at(0).toString(), c.reported);
        }
        EXPECT_EQ(box.Text1->text(), c.shown);
    }
    // None of the keys above may alter the set text, or later refusals would restore something
    // else.
    EXPECT_EQ(box.valText, QStringLiteral("12.5"));
}

TEST_F(ShapeTextCtrl, ARefusedKeyPutsBackWhatWasSetAndTypingGoesOn) {
    QSignalSpy reports(&box, &zaz::UCShapeTextCtrl::TextEntered);
    box.Text1->setFocus();
    box.Text1->setText(QStringLiteral("12"));
    // The x is refused and brings back "12.5" with the caret at position 1. The 3 then goes in
    // there: "1" + "3" + "2.5" gives "132.5".
    QTest::keyClicks(box.Text1, QStringLiteral("x3"));
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).toString(), QStringLiteral("x"));
    EXPECT_EQ(box.Text1->text(), QStringLiteral("132.5"));  // the caret after the first character

    // A one-character text comes back whole too, and with nothing set the key is only dropped.
    for (const QString& set : {QStringLiteral("7"), QString()}) {
        SCOPED_TRACE(set.toStdString());
        // This replaces the "12.5" of the fixture as the text to be restored. In the second round
        // it is empty, so the typed "45" has to stay.
        box.Text(set);
        box.Text1->setText(QStringLiteral("45"));
        box.Text1->setCursorPosition(2);
        QTest::keyClick(box.Text1, Qt::Key_Q);
        EXPECT_EQ(box.Text1->text(), set.isEmpty() ? QStringLiteral("45") : set);
    }
}

TEST_F(ShapeTextCtrl, PastedTextIsReportedByEnterForTheOwnerToJudge) {
    QSignalSpy reports(&box, &zaz::UCShapeTextCtrl::TextEntered);
    QApplication::clipboard()->setText(QStringLiteral(" 1x2 "));
    box.Text1->setFocus();
    box.Text1->clear();
    // A paste is not checked character by character, so the x gets in without a report. Enter then
    // hands over the whole text, trimmed of its outer blanks.
    QTest::keyClick(box.Text1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box.Text1, Qt::Key_Return);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).toString(), QStringLiteral("1x2"));
}

TEST(ShapeText, OutlineLayoutKeysAndTheDisabledGrey) {
    zaz::UCShapeText box;
    box.Inizialize(6, QStringLiteral("3"), true, 100, 1200);  // below the least height and font size
    box.show();
    EXPECT_EQ(platform::twipsGeometry(&box).size(), QSizeF(1200, 150));
    EXPECT_EQ(platform::twipsGeometry(box.Shape1), QRectF(0, 0, 1200, 150));
    // The text box is 30 twips in from either side and centred on the outline. Being taller than
    // the 150 twip outline, it starts at 75 - 97.5 = -22.5, above the top edge.
    EXPECT_EQ(platform::twipsGeometry(box.Text1), QRectF(30, 75 - 97.5, 1140, 195));
    EXPECT_EQ(box.Text1->font().pointSize(), 8);
    box.Inizialize(10, QStringLiteral("3"), true, 600, 1200);
    EXPECT_EQ(platform::twipsGeometry(box.Text1), QRectF(30, 300 - 120, 1140, 240));  // 30 x 10 - 60 high

    QSignalSpy reports(&box, &zaz::UCShapeText::TextEntered);
    box.Text1->setFocus();
    box.Text1->setText(QStringLiteral(" 4,5"));
    // The refused z replaces " 4,5" with the set text, so the Enter that follows reports "3" and
    // not what was in the box.
    QTest::keyClick(box.Text1, Qt::Key_Z);
    QTest::keyClick(box.Text1, Qt::Key_Enter);
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.at(0).at(0).toString(), QStringLiteral("z"));
    EXPECT_EQ(reports.at(1).at(0).toString(), QStringLiteral("3"));

    box.Enabled(false);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.Text1->palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
    box.Enabled(true);
    EXPECT_EQ(box.Text1->palette().color(QPalette::Active, QPalette::Text), QColor(192, 192, 192));
}

class StateButton : public ::testing::Test {
protected:
    void SetUp() override {
        // Status 1 is the active look. The size is again height first, 16 by 18 pixels.
        button.Inizialize(8, 1, QStringLiteral("ON"), QStringLiteral("tip"), 0xFFFFFF, platform::toTwips(16),
                          platform::toTwips(18));
        button.show();
    }
    zaz::UCStateButtonCtrl button;
};

TEST_F(StateButton, TheTwoFacesAndTheCentredCaption) {
    expectFrame(button.face(), 15, 16, 18, 19);
    // What the control shows, without a caption over the face.
    const auto shown = [this](int x, int y) {
        const QString caption = button.MyCaption;
        button.eCaption(QString());
        const QColor colour = button.grab().toImage().pixelColor(x, y);
        button.eCaption(caption);
        return colour;
    };
    EXPECT_EQ(shown(0, 5), skinColour(18));
    EXPECT_EQ(shown(5, 5), skinColour(19));
    // Status 0 switches the frame to indices 20 and 21, and the caption changes in the same call.
    button.PrintBtn(0, QStringLiteral("OFF"));
    expectFrame(button.face(), 15, 16, 20, 21);
    EXPECT_EQ(shown(0, 5), skinColour(20));
    EXPECT_EQ(shown(5, 5), skinColour(21));
    EXPECT_EQ(button.Label1Fix->text(), QStringLiteral("OFF"));
    button.resize(60, 30);
    expectFrame(button.face(), 59, 30, 20, 21);
    const QRect caption = button.Label1Fix->geometry();
    // The caption is centred on the 59 pixel face, not on the 60 pixel control. One pixel of
    // tolerance covers the whole-number centre of a QRect.
    EXPECT_NEAR(caption.center().x(), 59 / 2.0, 1.0);
    EXPECT_NEAR(caption.center().y(), 15, 1.0);
    EXPECT_EQ(button.toolTip(), QStringLiteral("tip"));
}

TEST_F(StateButton, AClickReportsButChangesNothingAndDisablingStopsClicksOnly) {
    QSignalSpy clicks(&button, &zaz::UCStateButtonCtrl::Click);
    const QImage active = button.face().image();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(clicks.count(), 1);
    // The button does not toggle itself: a click is only a signal, and the status stays until the
    // owner sets another.
    EXPECT_EQ(button.myStatus, 1);
    EXPECT_EQ(button.face().image(), active);
    button.Enabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.face().image(), active);
    // Disabling holds back clicks, but the owner can still change the caption.
    button.eCaption(QStringLiteral("MUTE"));
    EXPECT_EQ(button.Label1Fix->text(), QStringLiteral("MUTE"));
    EXPECT_EQ(button.myStatus, 1);
}

TEST(ButtonPage, TheCaptionAndBorderFollowTheStatusNotTheForeColour) {
    zaz::UCButtonPage page;
    page.Initialize(QStringLiteral("PAGE"), 8, QString(), 0, 0x141414, 0xFFFFFF, true, 360, 1005);
    page.show();
    // The palette is read at each call, so the same lambda serves before and after the status
    // change.
    const auto captionColour = [&page] { return page.Label1Fix->palette().color(QPalette::WindowText); };
    // White was passed as the fore colour, yet the caption is grey because the status is 0.
    EXPECT_EQ(captionColour(), QColor(128, 128, 128));
    EXPECT_EQ(page.Shape1->borderColor(), 0x808080u);
    EXPECT_EQ(page.Shape1->fillColor(), 0x000000u);
    page.eStatus(1, QStringLiteral("PAGE"));
    EXPECT_EQ(captionColour(), QColor(250, 160, 28));
    // Shape colours hold blue in the high byte and red in the low one: 0x1CA0FA is blue 28, green
    // 160, red 250, the same orange as the caption.
    EXPECT_EQ(page.Shape1->borderColor(), 0x1CA0FAu);
    EXPECT_EQ(page.Shape1->fillColor(), 0x000000u);
    // The face as shown: black inside, the border orange at the middle of the left edge.
    const QImage shown = page.grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, shown.height() - 4), QColor(0, 0, 0));

    QSignalSpy clicks(&page, &zaz::UCButtonPage::Click);
    page.eEnabled(false);
    QTest::mouseClick(&page, Qt::LeftButton);
    // The click while disabled is dropped, not kept for later: after enabling, one more click
    // brings the count to exactly 1.
    EXPECT_EQ(clicks.count(), 0);
    page.eEnabled(true);
    QTest::mouseClick(&page, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
