#pragma once
#include <QString>
#include <Qt>

class QFrame;
class QLabel;
class QLineEdit;
class QPixmap;
class QWidget;

// Builders of the windows' controls, placed in twips inside their parent and named as the
// windows name them ("Label5(3)" for element 3 of a control array), and the setters that write a
// property only when it changes, so a refresh with nothing new repaints nothing.
namespace platform {

class ClickableImage;
class ClickableLabel;
class Shape;

QString indexed(const char* name, int index);  // "name(index)"

// A frame; a framed one gets the thin rounded border of the edit windows.
QFrame* makeFrame(QWidget* parent, const QString& name, int l, int t, int w, int h, bool framed = true);
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A caption centred and wrapped inside its place.
QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h);
// A transparent click area with its caption centred, the hand pointer over it.
ClickableLabel* makeClickLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h);
// A lamp shape, lit or not.
Shape* makeShape(QWidget* parent, const QString& name, int l, int t, int w, int h, bool on = false);
ClickableImage* makeImage(QWidget* parent, const QString& name, const QPixmap& picture, int l, int t, int w, int h);
// A one-line entry, its text centred.
QLineEdit* makeEntry(QWidget* parent, const QString& name, int l, int t, int w, int h, const QString& text = {});

// The width a title bar needs to show `title` whole beside its icon and close button; an empty
// title is shown as the program's name. The window manager draws it in its own face; this allows
// for a bold one somewhat larger than ours.
int titleBarWidth(const QString& title);
// A small fixed-size window made wide enough for its title: its controls move right by half the
// width added, so the layout stays centred. A window wide enough is left alone.
void widenForTitle(QWidget* window);

// Each writes only when the value differs; a null widget is left alone.
void setTextIfChanged(QLabel* label, const QString& text);
void setTextIfChanged(QLineEdit* box, const QString& text);
// The text in the label's face at `points`, or a smaller size down to 5 points where it would not
// fit the label's width on one line.
void setTextShrunkToFit(QLabel* label, const QString& text, double points);
// The same for a one-line box, whose text would otherwise be scrolled off its start.
void setTextShrunkToFit(QLineEdit* box, const QString& text, double points);
void setEnabledIfChanged(QWidget* widget, bool enabled);
void setVisibleIfChanged(QWidget* widget, bool visible);  // visible within its parent
void moveIfChanged(QWidget* widget, int leftTwips, int topTwips);
// Pictures are compared by their cache key, never by content.
void setPixmapIfChanged(QLabel* label, const QPixmap& picture);
// A tool tip that shows `text` as it is: a text Qt would take for markup (a file named
// "<b>x</b>.txt") comes back escaped, any other unchanged.
QString plainToolTip(const QString& text);

}  // namespace platform
