/*
 * Builds child widgets at places given in twips, and updates existing ones only where something
 * differs. The make functions set the object name and geometry and leave ownership to the parent.
 * The update functions accept a null widget and do nothing then, so they can be called on every
 * refresh without needless repaints. Two of them also pick a font size that lets the text fit.
 */
#include "platform/ui/Layout.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QTextDocument>

#include <cmath>

namespace platform {

// indexed("Label1", 0) gives "Label1(0)".
QString indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

// A child made after its parent is already on screen stays hidden until it is shown; this holds
// for the other make functions too.
QFrame* makeFrame(QWidget* parent, const QString& name, int l, int t, int w, int h, bool framed) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(twipsRect(l, t, w, h));
    // Left unset, not set to false, when the frame is plain.
    if (framed) frame->setProperty("framed", true);
    return frame;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h,
                  Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(twipsRect(l, t, w, h));
    label->setAlignment(align);
    return label;
}

QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
    QLabel* label = makeLabel(parent, name, text, l, t, w, h, Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

ClickableLabel* makeClickLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
    auto* label = new ClickableLabel(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setGeometry(twipsRect(l, t, w, h));
    label->setAlignment(Qt::AlignCenter);
    label->setTransparent(true);
    label->setHandCursor(true);
    return label;
}

Shape* makeShape(QWidget* parent, const QString& name, int l, int t, int w, int h, bool on) {
    auto* shape = new Shape(parent);
    shape->setObjectName(name);
    shape->setGeometry(twipsRect(l, t, w, h));
    showSwitchLook(shape, on);
    return shape;
}

ClickableImage* makeImage(QWidget* parent, const QString& name, const QPixmap& picture, int l, int t, int w, int h) {
    auto* image = new ClickableImage(parent);
    image->setObjectName(name);
    image->setGeometry(twipsRect(l, t, w, h));
    image->setPicture(picture);
    image->setHandCursor(true);
    return image;
}

QLineEdit* makeEntry(QWidget* parent, const QString& name, int l, int t, int w, int h, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(twipsRect(l, t, w, h));
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

int titleBarWidth(const QString& title) {
    // A window without a title shows the program's name there ("Vordal"), cut to "V..." when the
    // window is only as wide as an empty title.
    const QString shown = title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
    QFont face = QApplication::font();
    face.setBold(true);
    // A bold face 1.2 times the application's size stands for the title bar's: 10 points are
    // measured as 12.
    face.setPointSizeF(face.pointSizeF() * 1.2);
    constexpr int kIconAndButtons = 110;  // icon, close button and the margins around them
    return QFontMetrics(face).horizontalAdvance(shown) + kIconAndButtons;
}

// Call it once the children and the title are in place. A window 300 wide whose title needs 360
// moves its children right by 30 and becomes 360 wide, so the content stays centred. A second call
// with the same title finds nothing to add.
void widenForTitle(QWidget* window) {
    const int needed = titleBarWidth(window->windowTitle());
    const int added = needed - window->width();
    if (added <= 0) return;
    for (QObject* child : window->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->move(widget->pos() + QPoint(added / 2, 0));
    window->setFixedWidth(needed);
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label && label->text() != text) label->setText(text);
}

// setText on a line edit moves the cursor to the end and clears the selection and the undo
// history, so equal text must not be set again.
void setTextIfChanged(QLineEdit* box, const QString& text) {
    if (box && box->text() != text) box->setText(text);
}

void setTextShrunkToFit(QLabel* label, const QString& text, double points) {
    if (!label) return;
    QFont face = label->font();
    const int room = label->contentsRect().width();
    // Starts from the full size on each call, so a shorter text grows back. From 8 points it tries
    // 8, 7.5 and so on down to 5.5; if none fits, 5 is used without measuring.
    for (face.setPointSizeF(points); face.pointSizeF() > 5; face.setPointSizeF(face.pointSizeF() - 0.5))
        if (QFontMetrics(face).boundingRect(text).width() <= room) break;
    if (label->font() != face) label->setFont(face);
    setTextIfChanged(label, text);
}

void setTextShrunkToFit(QLineEdit* box, const QString& text, double points) {
    if (!box) return;
    // Where the box draws its text: inside its frame and text margins, 2 pixels in from each side;
    // it scrolls the text away from its start as soon as the text and 1 pixel more do not fit.
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins margins = box->textMargins();
    // A box 60 pixels wide with a frame of 2 and no text margins leaves 60 - 4 - 4 - 1 = 51.
    const int room = box->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 4 - 1;
    QFont face = box->font();
    for (face.setPointSizeF(points); face.pointSizeF() > 5; face.setPointSizeF(face.pointSizeF() - 0.5))
        if (std::ceil(QFontMetricsF(face).horizontalAdvance(text)) <= room) break;
    if (box->font() != face) box->setFont(face);
    setTextIfChanged(box, text);
}

void setEnabledIfChanged(QWidget* widget, bool enabled) {
    if (widget && widget->isEnabled() != enabled) widget->setEnabled(enabled);
}

void setVisibleIfChanged(QWidget* widget, bool visible) {
    // isVisibleTo tells whether the widget would show once its parent does. isVisible is false for
    // all children of a window not yet shown, which would make this skip hiding them.
    if (widget && widget->isVisibleTo(widget->parentWidget()) != visible) widget->setVisible(visible);
}

QString plainToolTip(const QString& text) {
    // A tool tip guesses its format from the text, so text that looks like markup is escaped to
    // show as written. The normal white space mode lets long lines wrap.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void moveIfChanged(QWidget* widget, int leftTwips, int topTwips) {
    if (!widget) return;
    const QPoint at(twips(leftTwips), twips(topTwips));
    // Compared in pixels, so twips values that convert to the same pixel cause no move.
    if (widget->pos() != at) widget->move(at);
}

void setPixmapIfChanged(QLabel* label, const QPixmap& picture) {
    // The cache key tells whether both share the same pixmap data, without comparing pixels.
    // Copies share a key; an equal picture loaded separately has its own and is set again.
    if (label && label->pixmap().cacheKey() != picture.cacheKey()) label->setPixmap(picture);
}

}  // namespace platform
