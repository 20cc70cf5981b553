/*
 * Builds a flat combo face from a rounded shape and a caption, with an arrow added by UCCombo.
 * Initialize sets the look and then calls the virtual layoutFace, which places the parts from the
 * control's size in twips; later resizes and Center go through the same layout. The subclasses
 * supply captionRaise, the caption's offset from the centre.
 */
#include "platform/ui/UCCombo.h"

#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace platform {

namespace {

constexpr double kCaptionLeft = 60;
constexpr double kArrowWidth = 255, kArrowHeight = 135;  // 17 x 9 pixels

QPixmap arrowPicture() {
    QImage image(17, 9, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawPolygon(QPolygon{{0, 0}, {17, 0}, {8, 9}});
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

// Initialize is left to the subclass constructors, because the layout calls captionRaise, which is
// pure virtual at this point.
ComboFace::ComboFace(QWidget* parent, uint32_t borderColor)
    : CaptionFace(parent, QStringLiteral("LabelComboFix"), false) {
    ShapeCombo = new Shape(this, Shape::Kind::RoundedRectangle);
    ShapeCombo->setObjectName(QStringLiteral("ShapeCombo"));
    ShapeCombo->setFillColor(0x000000);
    ShapeCombo->setBorderColor(borderColor);
    LabelComboFix = captionLabel();
    LabelComboFix->raise();
}

void ComboFace::Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip, uint32_t tBackColor,
                           uint32_t tForeColor, bool tEnable, float tHeight, float tWidth) {
    // With the shape already at the new size, a resize event from placing the control below
    // returns early, and the explicit layoutFace does the work.
    setTwipsGeometry(ShapeCombo, QRectF(0, 0, tWidth, tHeight));
    setUp(ttoolTip, tEnable, tBackColor, tForeColor, tFontSize);
    // Each Initialize drops an earlier raise, so Center has to be called again afterwards.
    resetRaise();
    cCaption(tCaption);
    setTwipsGeometry(this, QRectF(twipsGeometry(this).topLeft(), QSizeF(tWidth, tHeight)));
    layoutFace();
}

void ComboFace::layoutFace() {
    const QRectF own = twipsGeometry(this);
    setTwipsGeometry(ShapeCombo, QRectF(0, 0, own.width(), own.height()));
    const QRectF caption = twipsGeometry(LabelComboFix);
    // In a face 255 high, a caption 195 high sits at 30; a raise of 15 moves it to 15.
    setTwipsGeometry(LabelComboFix, QRectF(kCaptionLeft, own.height() / 2 - caption.height() / 2 - captionRaise(),
                                           caption.width(), caption.height()));
}

void ComboFace::resizeEvent(QResizeEvent* event) {
    // Showing the face delivers a resize to the size it already has: that is no resize.
    if (event->size() == ShapeCombo->size()) return;
    layoutFace();
}

UCCombo::UCCombo(QWidget* parent, Variant variant)
    : ComboFace(parent, variant == Variant::Editor ? kEditorBorderColor : kBorderColor), m_variant(variant) {
    ImageArrow = new QLabel(this);
    ImageArrow->setObjectName(QStringLiteral("ImageArrow"));
    ImageArrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageArrow->setPixmap(arrowPicture());
    setTwipsGeometry(ImageArrow, QRectF(0, 0, kArrowWidth, kArrowHeight));
    // Comes after the arrow is created, since Initialize reaches this class's layoutFace, which
    // places ImageArrow.
    Initialize(QStringLiteral("Bypass"), 8, QString(), 0x000000, 0xC0C0C0, true, 255, 2265);
}

void UCCombo::Center(int16_t tCenter) {
    if (m_variant == Variant::Editor) return;
    m_raise = tCenter;
    layoutFace();
}

void UCCombo::MousePointer(int16_t mpointer) { setPointerCode(this, mpointer); }

void UCCombo::layoutFace() {
    // The base goes first because the arrow is placed from the shape's new size.
    ComboFace::layoutFace();
    const QRectF face = twipsGeometry(ShapeCombo);
    // A face of 2265 x 255 puts the arrow at left 1950 and top 60, leaving 60 twips free at its
    // right.
    setTwipsGeometry(ImageArrow, QRectF(face.width() - kArrowWidth - 60, face.height() / 2 - kArrowHeight / 2,
                                        kArrowWidth, kArrowHeight));
}

}  // namespace platform
