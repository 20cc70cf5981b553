/*
 * Gives the inherited UCButton a painted face while the base class keeps the label and the state.
 * Calls that change the state or the caption go to the base's own methods; showStatusLook,
 * Inizialize and a resize ask m_redraw for a new face. drawFace picks the colours from myStatus,
 * and paintEvent only copies the result.
 */
#include "zaz/widgets/skin/UCStateButtonCtrl.h"

#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"

#include <QPainter>

#include <algorithm>

namespace zaz {

UCStateButtonCtrl::UCStateButtonCtrl(QWidget* parent)
    : platform::UCButton(parent), m_redraw(this, 15, [this](QSize inner) { drawFace(inner); }) {
    // The skinned face replaces the drawn one; Shape1 stays as the face's rectangle, on which
    // the caption is centred.
    Shape1->hide();
    // Runs in the body, once m_redraw exists, because it asks for a redraw.
    Inizialize(8, 0, QString(), QString(), 0xC0C0C0, 510, 1260);
}

void UCStateButtonCtrl::Inizialize(int16_t tFontSize, int16_t tActived, const QString& tlabel, const QString& ttoolTip,
                                   uint32_t tLabelColor, float tHeight, float tWidth) {
    // A font size of 6 becomes 8. Passing myEnable keeps the present enabled state through a
    // second initialisation.
    Initialize(tlabel, std::max<int16_t>(tFontSize, 8), ttoolTip, tActived, 0x141414, tLabelColor, myEnable, tHeight,
               tWidth);
    // A hidden control has its new size now but sees the resize only when shown.
    m_redraw.request();
}

void UCStateButtonCtrl::ToolTip(const QString& ttoolTip) { setToolTip(ttoolTip); }

void UCStateButtonCtrl::PrintBtn(int16_t tActived, const QString& tlabel) { eStatus(tActived, tlabel); }

// Passes the present state back in, so only the caption changes.
void UCStateButtonCtrl::eCaption(const QString& tlabel) { eStatus(myStatus, tlabel); }

void UCStateButtonCtrl::Enabled(bool tEnabled) { eEnabled(tEnabled); }

// The argument is not needed: drawFace reads myStatus itself.
void UCStateButtonCtrl::showStatusLook(bool) { m_redraw.request(); }

void UCStateButtonCtrl::drawFace(QSize inner) {
    m_face.reset(skinFaceSize(inner.width(), inner.height()));
    platform::setTwipsGeometry(Shape1, QRectF(0, 0, platform::toTwips(m_face.W()), platform::toTwips(m_face.H())));
    // Has to follow the new geometry of Shape1, or the caption would be centred on the old face.
    centreCaption();
    const bool active = myStatus == 1;
    m_face.frame(active ? skin::kActiveBorder : skin::kInactiveBorder, active ? skin::kActiveInside : skin::kInactiveInside);
}

void UCStateButtonCtrl::resizeEvent(QResizeEvent*) { m_redraw.request(); }

void UCStateButtonCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_face.draw(painter, QPoint(0, 0));
}

}  // namespace zaz
