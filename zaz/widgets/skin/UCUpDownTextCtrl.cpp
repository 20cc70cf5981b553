/*
 * Shows an owner's number above two painted arrows and leaves the stepping to a hidden UCUpDown.
 * Presses on the transparent labels are passed to the stepper, whose UpDownClick comes back, asks
 * for a redraw and goes on to the owner. The stepper's value and the number in the box are
 * separate: a step does not change valText, so the owner answers with SetValues or Text. The face
 * is rebuilt by drawFace, which also moves the box and the press areas, and m_enabled decides
 * whether the box shows the number or "--".
 */
#include "zaz/widgets/skin/UCUpDownTextCtrl.h"

#include "platform/base/Rounding.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/skin/NumberTextBox.h"

#include <QPainter>

namespace zaz {

namespace {

// A half goes to the even neighbour: 14.5 gives 14 and 73.5 gives 74.
int wholeValue(double value) { return int(platform::roundHalfEven(value)); }

// One painted arrow button: its edge rows and columns in the border colour, the rest inside.
// Rows are counted from the top of the face.
void paintButton(SkinFace& face, int left, int right, int top, int bottom, bool pressed) {
    const uint8_t border = pressed ? skin::kActiveBorder : skin::kInactiveBorder;
    const uint8_t inside = pressed ? skin::kActiveInside : skin::kInactiveInside;
    const int H = face.H();
    for (int r = top; r <= bottom; ++r) {
        const bool edgeRow = r == top || r == bottom;
        // The face counts y from the bottom, hence H - r: on a face 60 high, rows 28 to 59 from
        // the top are y 32 down to 1.
        for (int x = left; x <= right; ++x) face.setPixel(x, H - r, edgeRow || x == left || x == right ? border : inside);
    }
}

}  // namespace

UCUpDownTextCtrl::UCUpDownTextCtrl(QWidget* parent)
    : QWidget(parent), m_redraw(this, 15, [this](QSize inner) { drawFace(inner); }) {
    platform::setBackColor(this, 0x141414);
    Text1 = new NumberTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    connect(Text1, &NumberTextBox::entered, this, &UCUpDownTextCtrl::TextEntered);
    connect(Text1, &NumberTextBox::refused, this, &UCUpDownTextCtrl::TextEntered);
    UpDown = new platform::UCUpDown(this);
    UpDown->hide();
    // Redrawn before the owner hears of the step, so the face it may look at is current.
    connect(UpDown, &platform::UCUpDown::UpDownClick, this, [this](int16_t direction, int16_t value) {
        m_redraw.request();
        emit UpDownClick(direction, value);
    });
    // The index is captured by value, so each label keeps its own arrow number after the loop.
    // Only the left button reaches the stepper.
    for (int16_t i = 0; i < 2; ++i) {
        auto* area = new platform::ClickableLabel(this);
        area->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        area->setTransparent(true);
        connect(area, &platform::ClickableLabel::pressed, this, [this, i](Qt::MouseButton button, QPoint) {
            if (button == Qt::LeftButton) Label1_MouseDown(i);
        });
        connect(area, &platform::ClickableLabel::released, this, [this, i](Qt::MouseButton button, QPoint) {
            if (button == Qt::LeftButton) Label1_MouseUp(i);
        });
        Label1[size_t(i)] = area;
    }
    platform::setTwipsGeometry(this, QRectF(0, 0, 5625, 2280));
    setPointers();
}

UCUpDownTextCtrl::~UCUpDownTextCtrl() = default;

int16_t UCUpDownTextCtrl::UpDownVal() const { return UpDown->UpDownVal; }

void UCUpDownTextCtrl::Inizialize(int16_t tFontSize, double tText, bool tDecimal, float tHeight, float tWidth,
                                  int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled) {
    m_fontSize = Text1->setFontSize(tFontSize);
    setNumber(tText);
    Text1->setText(platform::Locale::numberText(tText));
    Text1->decimal = tDecimal;
    m_enabled = tEnabled;
    UpDown->Inizialize(tUpDownMin, tUpDownMax, tUpDownVal, tEnabled, 0, 0);
    // Set here and not through showBox, which would replace the number of a disabled control with
    // "--".
    Text1->keysActive = tEnabled;
    Text1->setReadOnly(!tEnabled);
    setPointers();
    platform::setTwipsGeometry(this, QRectF(platform::twipsGeometry(this).topLeft(), QSizeF(tWidth, tHeight)));
    m_redraw.request();
}

void UCUpDownTextCtrl::Text(const QString& tText) {
    // Returns before the text is read, so a number given while disabled is dropped, and enabling
    // shows the earlier one again.
    if (!m_enabled) {
        Text1->setText(QStringLiteral("--"));
        return;
    }
    // The box shows the text as given, but restoreText holds the number written out. After a text
    // without a number, a refused key brings the last number back.
    if (const std::optional<double> number = platform::Locale::numberOf(tText)) setNumber(*number);
    Text1->setText(tText);
}

void UCUpDownTextCtrl::Enabled(bool tEnabled) {
    m_enabled = tEnabled;
    UpDown->Enabled(tEnabled);
    setPointers();
    // valText outlives the disabled time: with 5 stored, disabling shows "--" and enabling shows 5
    // again.
    showBox();
    m_redraw.request();  // disabling lets go of a held arrow
}

void UCUpDownTextCtrl::SetValues(int16_t tUpDownVal, const QString& tText) {
    UpDown->SetValues(tUpDownVal);
    // Unlike Text, this takes the number even while disabled; the box keeps "--" and shows the new
    // number once enabled. An enabled box shows the number written out, not tText itself, and a
    // text without a number leaves the last one standing.
    if (const std::optional<double> number = platform::Locale::numberOf(tText)) setNumber(*number);
    showBox();
}

// Sets the number and the text a refused key puts back as a pair; the visible text is left to the
// caller.
void UCUpDownTextCtrl::setNumber(double value) {
    valText = value;
    Text1->restoreText = platform::Locale::numberText(value);
}

void UCUpDownTextCtrl::showBox() {
    Text1->setText(m_enabled ? platform::Locale::numberText(valText) : QStringLiteral("--"));
    Text1->keysActive = m_enabled;
    Text1->setReadOnly(!m_enabled);
}

void UCUpDownTextCtrl::setPointers() {
    for (platform::ClickableLabel* area : Label1) area->setHandCursor(m_enabled);
}

void UCUpDownTextCtrl::Label1_MouseDown(int16_t index) { UpDown->Label1_MouseDown(index); }

void UCUpDownTextCtrl::Label1_MouseUp(int16_t index) {
    UpDown->Label1_MouseUp(index);
    // pressedBox() is read only in drawFace, so the arrow needs a redraw to lose its pressed
    // colours.
    m_redraw.request();
}

void UCUpDownTextCtrl::drawFace(QSize inner) {
    m_face.reset(skinFaceSize(inner.width(), inner.height()));
    const int W = m_face.W(), H = m_face.H();
    const int boxHeight = m_fontSize == 8 ? 13 : 2 * m_fontSize - 4;
    // Centres the box about a third of the way down. On a face 60 high with size 8, the box is 13
    // high and its top is 19.8 - 6.5 = 13.3.
    const double boxTop = H * 0.33 - boxHeight / 2.0;
    platform::setTwipsGeometry(Text1, QRectF(platform::toTwips(2), boxTop * platform::kTwipsPerPixel,
                                             platform::toTwips(W - 4), platform::toTwips(boxHeight)));
    // Painted before the buttons, which would otherwise be covered by the frame's inside.
    m_face.frame(skin::kFrame, skin::kInside);

    // The buttons start 2 pixels below the box and end at H - 1: with the top at 13.3, a is 28 and
    // e is 59 on a face 60 high.
    const int a = wholeValue(boxHeight + boxTop + 2), e = H - 1;
    // On a face 100 wide, the left button takes columns 1 to 49 and the right one 51 to 98, with
    // column 50 left between them.
    const int m = wholeValue(W / 2.0 - 1), s = wholeValue(W / 2.0 + 1), t = W - 2;
    paintButton(m_face, 1, m, a, e, UpDown->pressedBox() == 0);
    paintButton(m_face, s, t, a, e, UpDown->pressedBox() == 1);
    // The press areas are moved with every new face, so that they stay over the painted buttons.
    // Their tops use a directly because widgets count from the top, as a does.
    platform::setTwipsGeometry(Label1[0], QRectF(platform::toTwips(1), platform::toTwips(a), platform::toTwips(m - 1),
                                                 platform::toTwips(e - a)));
    platform::setTwipsGeometry(Label1[1], QRectF(platform::toTwips(s), platform::toTwips(a), platform::toTwips(t - s),
                                                 platform::toTwips(e - a)));

    // The glyphs, rows from the bottom: a tip of one pixel, then three, then a base of five.
    const int q = wholeValue((e - a) / 2.0 - 1);
    // With m 49, d is 23: the tip is at column 23 and the base at 25, so this arrow points left.
    // With a 28 and e 59, q is 14, and the tip sits at row 16, the middle of the base.
    const int d = wholeValue((m - 1) / 2.0 - 1);
    m_face.column(d + 2, q, q + 4, skin::kInside);
    m_face.column(d + 1, q + 1, q + 3, skin::kInside);
    m_face.setPixel(d, q + 2, skin::kInside);
    // The mirror image, shifted by s: with s 51 and t 98, h is 74, the base is at column 74 and
    // the tip at 76, pointing right.
    const int h = wholeValue((t - s) / 2.0 + s - 1);
    m_face.column(h, q, q + 4, skin::kInside);
    m_face.column(h + 1, q + 1, q + 3, skin::kInside);
    m_face.setPixel(h + 2, q + 2, skin::kInside);
}

void UCUpDownTextCtrl::resizeEvent(QResizeEvent*) { m_redraw.request(); }

void UCUpDownTextCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_face.draw(painter, QPoint(0, 0));
}

}  // namespace zaz
