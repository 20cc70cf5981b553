/*
 * Joins a number box, a painted track and a KnobFader into one vertical value control. SlVal holds
 * the value, and the fader's hidden slider holds it upside down as a position; setHidden converts
 * one way without a signal, fromHidden converts back and reports. A resize or Inizialize asks
 * m_redraw for a new face, and drawFace then lays out the box, paints the track and its marks, and
 * passes the thumb's travel on to the fader. Text from the box goes straight to the owner as
 * TextKeyPress and does not move the thumb.
 */
#include "zaz/widgets/skin/UCSliderCtrl.h"

#include "platform/base/Rounding.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/frmImages.h"
#include "zaz/widgets/skin/UCShapeText.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace zaz {

namespace {

// A half goes to the even neighbour: 18.5 gives 18 and 19.5 gives 20.
int whole(double value) { return int(platform::roundHalfEven(value)); }

}  // namespace

UCSliderCtrl::UCSliderCtrl(QWidget* parent)
    : QWidget(parent), m_redraw(this, 0, [this](QSize inner) { drawFace(inner); }) {
    platform::setBackColor(this, 0x141414);
    // Created before the box and the LED so that they stack above it; placeThumb stretches the
    // fader over the whole control.
    Fader = new platform::KnobFader(this);
    // The groove is painted by drawFace as part of the face.
    Fader->setGrooveVisible(false);
    const frmImages& pictures = pictureStore();
    Fader->setPictures({pictures.Picture(frmImages::Skin::ImageThumb_0, 0),
                        pictures.Picture(frmImages::Skin::ImageThumb_0, 4),
                        pictures.Picture(frmImages::Skin::ImageThumb_0, 5)});
    Fader->Knob->setObjectName(QStringLiteral("ThumbSl"));
    Fader->Slider->setObjectName(QStringLiteral("Slider1"));
    Fader->Slider->setInvertedControls(true);  // Up moves the thumb up: to a lower position
    setFocusProxy(Fader->Knob);
    UCShapeTextCtrl1 = new UCShapeText(this);
    UCShapeTextCtrl1->setObjectName(QStringLiteral("UCShapeTextCtrl1"));
    connect(UCShapeTextCtrl1, &UCShapeText::TextEntered, this, &UCSliderCtrl::TextKeyPress);
    ImageLedLim = new platform::ClickableImage(this);
    ImageLedLim->setObjectName(QStringLiteral("ImageLedLim"));
    LedColor(0);
    ImageLedLim->hide();

    connect(Fader, &platform::KnobFader::knobDragged, this, [this](int position) { fromHidden(position); });
    connect(Fader->Slider, &QSlider::valueChanged, this, [this](int position) {
        Fader->placeKnob();
        fromHidden(position);
    });
    // setHidden keeps the slider silent, so the reset is reported here, once, by hand.
    connect(Fader->Knob, &platform::ClickableLabel::doubleClicked, this, [this] {
        if (!m_resetOnDoubleClick) return;
        SlVal = m_resetValue;
        setHidden(SlVal);
        emit SliderValueChanged(SlVal);
    });
    platform::setTwipsGeometry(this, QRectF(0, 0, 690, 2925));
}

void UCSliderCtrl::Inizialize(int16_t tSlMax, int16_t tSlMin, int16_t tSlVal, bool tEnabled, float tHeight,
                              float tWidth, int16_t tFontSize, const QString& tText, bool tDecimal, bool ftDoubleClick,
                              int16_t tValDoubleClick) {
    // Redraws are held back while the box and the control change size, because drawFace reads
    // both. It then runs with the new sizes, range and value together.
    m_redraw.hold(true);
    UCShapeTextCtrl1->Inizialize(tFontSize, tText, tDecimal, 255, tWidth);
    valueText = UCShapeTextCtrl1->valText;
    eEnabled = tEnabled;
    m_max = tSlMax;
    // Keeps the range from turning negative: a maximum of 10 with a minimum of 20 becomes 10 to
    // 10, a single position.
    m_min = std::min(tSlMin, tSlMax);
    SlVal = tSlVal;
    m_resetOnDoubleClick = ftDoubleClick;
    m_resetValue = tValDoubleClick;
    platform::setTwipsGeometry(this, QRectF(platform::twipsGeometry(this).topLeft(), QSizeF(tWidth, tHeight)));
    m_redraw.hold(false);
    m_redraw.request();
    // Set after the redraw is asked for, as it is placeThumb that gives the slider its range, and
    // a QSlider clamps a position outside the range it has.
    setHidden(SlVal);
    UCShapeTextCtrl1->Enabled(eEnabled);
    ImageLedLim->move(35, 24);
    ImageLedLim->hide();
    Enabled(eEnabled);
}

void UCSliderCtrl::LedVisible(bool tvisible) { ImageLedLim->setVisible(tvisible); }

void UCSliderCtrl::LedColor(int16_t nled) {
    const QPixmap& led = pictureStore().Picture(frmImages::Skin::ImageClip, nled);
    ImageLedLim->resize(led.size());
    ImageLedLim->setPicture(led);
}

void UCSliderCtrl::Enabled(bool tEnable) {
    eEnabled = tEnable;
    // The slider and the box get the state themselves as well as through the parent. A child
    // disabled by its own call stays disabled when only its parent is enabled again, so both
    // directions must pass through here.
    Fader->Slider->setEnabled(tEnable);
    setEnabled(tEnable);
    UCShapeTextCtrl1->Enabled(tEnable);
    Fader->setKnobLook(tEnable);
}

void UCSliderCtrl::Text(const QString& tText) {
    UCShapeTextCtrl1->Text(tText);
    valueText = UCShapeTextCtrl1->valText;
}

void UCSliderCtrl::Value(int16_t fValue, const QString& tText) {
    SlVal = fValue;
    setHidden(SlVal);
    UCShapeTextCtrl1->Text(tText);
    valueText = tText;
}

// The hidden slider counts from 1 at the top: position = maximum + 1 - value. A minimum other
// than 0 shortens the range rather than moving its start, so every value keeps a position.
void UCSliderCtrl::setHidden(int16_t value) {
    // With the slider muted, its valueChanged handler does not run: nothing is reported to the
    // owner, and the knob has to be placed by the call below.
    const QSignalBlocker quiet(Fader->Slider);
    // With a maximum of 30, value 30 is position 1 and value 0 is position 31.
    Fader->Slider->setValue(m_max + 1 - value);
    Fader->placeKnob();
}

// The reverse of setHidden: with a maximum of 30, position 11 gives 20. The box's text is left
// alone, so the owner answers the signal with Text or Value.
void UCSliderCtrl::fromHidden(int position) {
    SlVal = int16_t(m_max + 1 - position);
    emit SliderValueChanged(SlVal);
}

void UCSliderCtrl::drawFace(QSize inner) {
    const int boxHeight = UCShapeTextCtrl1->height();
    // A box of 17 pixels puts the track's top at 27; the face gets what height remains.
    const int trackTop = boxHeight + 10;
    const QSize size = skinFaceSize(inner.width(), inner.height() - trackTop);
    m_face.reset(size);
    const int W = size.width(), H = size.height();
    const double faceLeft = inner.width() / 2.0 - W / 2.0;
    m_faceAt = QPoint(whole(faceLeft), trackTop);
    platform::setTwipsGeometry(UCShapeTextCtrl1, QRectF(faceLeft * platform::kTwipsPerPixel, 0, platform::toTwips(W),
                                                        platform::twipsGeometry(UCShapeTextCtrl1).height()));

    const QSize thumb = Fader->Knob->size();
    const int c = whole(W / 2.0 - 2);
    m_face.setPixel(c + 1, H - 3, skin::kInside);
    m_face.setPixel(c + 1, 3, skin::kInside);
    for (int x = c; x <= c + 2; ++x) m_face.column(x, 4, H - 4, skin::kInside);

    const int f = whole(thumb.height() / 2.0);
    // The step is rounded down so that ten of them fit. With H 161 and a thumb 20 high, f is 10
    // and g is floor(141 / 10) = 14, which puts the marks 11, 25 and so on to 151 rows from the
    // top.
    const int g = int(std::floor((whole(H - thumb.height() / 2.0) - f) / 10.0));
    // The marks leave the middle free for the thumb. With W 41 and a thumb 11 wide, n is 8 and l
    // is 29: the left marks run from 3 to 11, the right ones from 29 to 37.
    const int n = whole(W / 2.0 - thumb.width() / 2.0 - 7);
    const int l = whole(W / 2.0 + thumb.width() / 2.0 + 3);
    for (int k = 0; k <= 10; ++k) {
        const int y = H - (f + 1 + k * g);
        m_face.row(3, 3 + n, y, skin::kScaleMark);
        m_face.row(l, l + n, y, skin::kScaleMark);
    }
    ThumbTopMax = whole(thumb.height() / 2.0 + (H - f - 1) - 2);
    ThumbTopMin = trackTop;
    placeThumb();
}

void UCSliderCtrl::placeThumb() {
    // A smaller range clamps the hidden slider's position; that is no move of the user's, and
    // reporting it would overwrite the value being set with the clamped one.
    const QSignalBlocker quiet(Fader->Slider);
    Fader->setGeometry(rect());
    // The count takes in both ends: 0 to 30 makes 31 positions, -10 to 10 makes 21. The travel is
    // measured from the control's top, as the fader fills the control.
    Fader->setTravel(platform::toTwips(ThumbTopMin), platform::toTwips(ThumbTopMax - ThumbTopMin), m_max - m_min + 1);
    Fader->Knob->raise();
}

void UCSliderCtrl::resizeEvent(QResizeEvent*) { m_redraw.request(); }

void UCSliderCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_face.draw(painter, m_faceAt);
}

}  // namespace zaz
