/*
 * Draws the small pictures of the group windows in code. The public functions bring their index
 * into range and ask once() for the picture, which runs the drawing lambda on the first request
 * and hands back the stored pixmap afterwards. Strips, row scales and buttons share the helpers at
 * the top, and a button adds its own symbol through a callback. Sizes are given in twips and
 * converted to pixels when the picture is drawn.
 */
#include "editor/groups/GroupPictures.h"

#include "platform/ui/Units.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

namespace editor::GroupPictures {
namespace {

const QColor kOrange(250, 160, 28);
const QColor kDark(100, 100, 100);
const QColor kBorder(82, 99, 131);

// At least one pixel each way: a pixmap of zero size is null and cannot be painted on.
QPixmap canvas(int widthTwips, int heightTwips, const QColor& fill = Qt::transparent) {
    QPixmap p(std::max(1, platform::twips(widthTwips)), std::max(1, platform::twips(heightTwips)));
    p.fill(fill);
    return p;
}

// A picture made once per name: the same QPixmap (and cache key) every time it is asked for. The
// meter tick asks for some on every call, so the name is a plain key and the lookup allocates nothing.
QPixmap once(const char* name, int index, const std::function<QPixmap()>& draw) {
    // The key compares the name's address, not its letters. Each name must therefore come from a
    // single literal at a single call site, and pictures that differ must differ in name or index.
    static std::map<std::pair<const char*, int>, QPixmap> store;
    const auto key = std::make_pair(name, index);
    auto it = store.find(key);
    if (it == store.end()) it = store.emplace(key, draw()).first;
    return it->second;
}

// One meter column of a strip background: green, orange near the top, red at 0 dB and above.
void drawColumn(QPainter& painter, int leftTwips, int topTwips, int heightTwips) {
    const double x = platform::twips(leftTwips), w = std::max(2, platform::twips(45));
    const double top = platform::twips(topTwips), h = platform::twips(heightTwips);
    // The three fills overlap from the same top edge, so their order matters. Of 1530 twips the
    // orange takes the top 122 and the red then covers the top 46 of those.
    painter.fillRect(QRectF(x, top, w, h), QColor(40, 200, 60));
    painter.fillRect(QRectF(x, top, w, h * 0.08), QColor(250, 150, 30));
    painter.fillRect(QRectF(x, top, w, h * 0.03), QColor(230, 30, 30));
}

QPixmap strip(int index) {
    QPixmap p = canvas(1050, 3960, QColor(16, 16, 16));
    QPainter painter(&p);
    // The fader's slot.
    painter.fillRect(QRectF(platform::twips(280), platform::twips(600), std::max(2, platform::twips(45)),
                            platform::twips(2860)),
                     QColor(60, 60, 60));
    // Index 0 keeps the three columns; the bridged and SUB strips leave out one column each, at a
    // different place.
    std::vector<int> lefts{570, 700, 810};
    if (index == 1) lefts = {570, 810};
    if (index == 2) lefts = {570, 700};
    // Top 1590 and height 1530 are also the resting place and size of the cover in GroupMeters,
    // which hides the column when there is no level. Change them together.
    for (int left : lefts) drawColumn(painter, left, 1590, 1530);
    return p;
}

QPixmap rowScale(int index) {
    QPixmap p = canvas(620, 270);
    QPainter painter(&p);
    painter.setPen(QColor(90, 90, 90));
    const std::vector<int> tops = index == 1 ? std::vector<int>{45, 225} : std::vector<int>{45, 135, 225};
    // The outline is drawn one pixel beyond the rectangle's width, so the width is reduced by one
    // to keep the right edge inside the picture.
    for (int top : tops) painter.drawRect(QRectF(0, platform::twips(top), p.width() - 1, std::max(2, platform::twips(45))));
    return p;
}

QPixmap button(const QColor& fill, const QColor& border, const std::function<void(QPainter&, QRectF)>& mark) {
    QPixmap p = canvas(300, 300);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels; without it antialiasing
    // would smear the line over two.
    const QRectF box(0.5, 0.5, p.width() - 1, p.height() - 1);
    painter.setPen(border);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 3, 3);
    // The mark is painted last, over the filled box, and inherits the antialiasing. An empty
    // function leaves a plain button.
    if (mark) mark(painter, box);
    return p;
}

}  // namespace

QPixmap ImageFader(int index) {
    // An index out of range falls back to picture 0 rather than to the nearest one: 3 gives 0, not
    // 2.
    const size_t i = size_t(index >= 0 && index < 3 ? index : 0);
    return once("fader", int(i), [i] { return strip(int(i)); });
}

QPixmap ImageFaderMaster() {
    return once("master", 0, [] {
        QPixmap p = canvas(1050, 3960, QColor(16, 16, 16));
        QPainter painter(&p);
        painter.fillRect(QRectF(platform::twips(280), platform::twips(600), std::max(2, platform::twips(45)),
                                platform::twips(2860)),
                         QColor(60, 60, 60));
        return p;
    });
}

QPixmap ImageMeterG(int index) {
    const size_t i = size_t(index == 1 ? 1 : 0);
    return once("scale", int(i), [i] { return rowScale(int(i)); });
}

QPixmap ImageVuBar() {
    return once("bar", 0, [] {
        QPixmap p = canvas(465, 45);
        QPainter painter(&p);
        const double h = p.height();
        painter.fillRect(QRectF(0, 0, platform::twips(375), h), QColor(40, 200, 60));
        painter.fillRect(QRectF(platform::twips(375), 0, platform::twips(45), h), QColor(250, 150, 30));
        // Full scale is 465 twips, the widest result of GroupMeterBarWidth; on that scale 375 is
        // -4 dB and 420 is -2 dB. The red part takes whatever width is left, so rounding to pixels
        // leaves no gap at the end.
        painter.fillRect(QRectF(platform::twips(420), 0, p.width() - platform::twips(420), h), QColor(230, 30, 30));
        return p;
    });
}

QPixmap ImageMuteGroupOn(int link) {
    // Links count from 0 but are labelled from 1, so link 2 shows "3". Values outside 0 to 2 are
    // clamped, which also bounds the number of stored pictures.
    const size_t i = size_t(std::clamp(link, 0, 2));
    return once("linkOn", int(i), [i] {
        return button(kOrange, kOrange, [i](QPainter& painter, QRectF box) {
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, QString::number(i + 1));
        });
    });
}

QPixmap ImageMuteGroupOff(int link) {
    const size_t i = size_t(std::clamp(link, 0, 2));
    return once("linkOff", int(i), [i] {
        return button(kDark, kBorder, [i](QPainter& painter, QRectF box) {
            painter.setPen(QColor(192, 192, 192));
            painter.drawText(box, Qt::AlignCenter, QString::number(i + 1));
        });
    });
}

QPixmap ImgMuteGrp(int state) {
    const size_t i = size_t(std::clamp(state, 0, 2));
    return once("mute", int(i), [i] {
        // Off grey, muted red, members differing half red.
        const QColor fill = i == 1 ? QColor(220, 30, 30) : kDark;
        return button(fill, kBorder, [i](QPainter& painter, QRectF box) {
            // State 2 starts from the grey button and fills the triangle below the diagonal from
            // top right to bottom left. This comes before the letter, which would otherwise be
            // half covered.
            if (i == 2) {
                QPainterPath half;
                half.moveTo(box.topRight());
                half.lineTo(box.bottomRight());
                half.lineTo(box.bottomLeft());
                half.closeSubpath();
                painter.fillPath(half, QColor(220, 30, 30));
            }
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("M"));
        });
    });
}

QPixmap ImageStatusWindow(int compact) {
    const size_t i = size_t(compact == 1 ? 1 : 0);
    return once("layout", int(i), [i] {
        return button(kDark, kBorder, [i](QPainter& painter, QRectF box) {
            painter.setPen(QPen(Qt::white, 1.5));
            const QPointF c = box.center();
            const double d = box.width() * 0.22;
            // Compact offers to open (a chevron down), full offers to fold (a chevron up).
            const double s = i == 1 ? 1 : -1;
            painter.drawLine(QPointF(c.x() - d, c.y() - s * d / 2), QPointF(c.x(), c.y() + s * d / 2));
            painter.drawLine(QPointF(c.x(), c.y() + s * d / 2), QPointF(c.x() + d, c.y() - s * d / 2));
        });
    });
}

QPixmap ImageSettings() {
    return once("settings", 0, [] {
        return button(kDark, kBorder, [](QPainter& painter, QRectF box) {
            painter.setPen(QPen(Qt::white, 1.5));
            const QPointF c = box.center();
            const double r = box.width() * 0.2;
            painter.drawEllipse(c, r, r);
            // Four angles, 45 degrees apart, are enough for eight teeth because each pass also
            // draws the opposite one.
            for (int k = 0; k < 4; ++k) {
                const double a = k * 3.14159265358979 / 4;
                const QPointF u(std::cos(a), std::sin(a));
                painter.drawLine(c + u * r * 1.3, c + u * r * 1.8);
                painter.drawLine(c - u * r * 1.3, c - u * r * 1.8);
            }
        });
    });
}

QPixmap ImageClose() {
    return once("close", 0, [] {
        return button(kDark, kBorder, [](QPainter& painter, QRectF box) {
            painter.setPen(QPen(Qt::white, 1.5));
            const double d = box.width() * 0.25;
            const QPointF c = box.center();
            painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
            painter.drawLine(c + QPointF(d, -d), c + QPointF(-d, d));
        });
    });
}

}  // namespace editor::GroupPictures
