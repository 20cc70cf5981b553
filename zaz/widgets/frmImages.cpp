#include "zaz/widgets/frmImages.h"

#include "zaz/widgets/skin/SkinPictures.h"

#include <QPainter>
#include <QtCore/qglobal.h>

#include <algorithm>
#include <cmath>

// The pictures live in this library's resource, which a static library registers by hand.
static void registerPictures() { Q_INIT_RESOURCE(images); }

namespace zaz {

namespace {

enum class Look { Normal, Lit, Disabled };

// A tool's face: its ground, a frame, and a mark drawn in the look's colour.
template <typename Mark>
QPixmap toolPicture(Look look, Mark&& mark, int width = 22, int height = 22) {
    QPixmap picture(width, height);
    const QColor ground = look == Look::Lit ? QColor(80, 80, 80) : look == Look::Disabled ? QColor(56, 56, 56)
                                                                                          : QColor(64, 64, 64);
    const QColor ink = look == Look::Lit ? QColor(250, 160, 28) : look == Look::Disabled ? QColor(96, 96, 96)
                                                                                         : QColor(192, 192, 192);
    picture.fill(ground);
    QPainter painter(&picture);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.setPen(QPen(ink, 1.5));
    painter.setRenderHint(QPainter::Antialiasing);
    mark(painter, ink);
    return picture;
}

auto caption(const char* text, int pixelSize = 8) {
    return [text, pixelSize](QPainter& painter, const QColor& ink) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(pixelSize);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, 0, 22, 22), Qt::AlignCenter, QString::fromLatin1(text));
    };
}

// A double-headed arrow across the face, upright for the Y axis.
auto arrow(bool upright) {
    return [upright](QPainter& painter, const QColor&) {
        const auto at = [upright](double along, double across) {
            return upright ? QPointF(11 + across, along) : QPointF(along, 11 + across);
        };
        painter.drawLine(at(4, 0), at(18, 0));
        for (double end : {4.0, 18.0}) {
            const double back = end < 11 ? end + 4 : end - 4;
            painter.drawLine(at(end, 0), at(back, -4));
            painter.drawLine(at(end, 0), at(back, 4));
        }
    };
}

// The zoom box: two edges and the span between them.
void boxMark(QPainter& painter, const QColor&) {
    painter.drawLine(QPointF(5, 6), QPointF(17, 6));
    painter.drawLine(QPointF(5, 16), QPointF(17, 16));
    painter.drawLine(QPointF(11, 8), QPointF(11, 14));
}

template <typename Mark>
std::vector<QPixmap> threeLooks(Mark mark) {
    return {toolPicture(Look::Normal, mark), toolPicture(Look::Lit, mark), toolPicture(Look::Disabled, mark)};
}

std::vector<QPixmap> limitBoxGrounds() {
    const auto ground = [](QColor colour) {
        QPixmap picture(51, 22);
        picture.fill(QColor(64, 64, 64));
        QPainter painter(&picture);
        painter.fillRect(QRect(4, 4, 43, 14), colour);
        return picture;
    };
    const QPixmap normal = ground(QColor(46, 69, 101)), disabled = ground(QColor(56, 56, 56));
    return {normal, normal, normal, disabled, disabled};
}

// A check box: a frame, ticked or empty.
QPixmap checkPicture(bool ticked) {
    QPixmap picture(13, 13);
    picture.fill(QColor(32, 32, 32));
    QPainter painter(&picture);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(1, 1, 10, 10);
    if (ticked) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(250, 160, 28), 2));
        painter.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(5.5, 9), QPointF(9.5, 3.5)}));
    }
    return picture;
}

// A small triangle: pointing up while the panel is open, down once it is closed.
QPixmap foldPicture(bool closed) {
    QPixmap picture(12, 12);
    picture.fill(QColor(64, 64, 64));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 192, 192));
    painter.drawPolygon(closed ? QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)})
                               : QPolygonF({QPointF(2, 8), QPointF(10, 8), QPointF(6, 3)}));
    return picture;
}

// A view button: one, two or three plots stacked, lit in orange when chosen.
QPixmap plotViewPicture(int plots, bool lit) {
    QPixmap picture(33, 33);
    picture.fill(QColor(24, 24, 24));
    QPainter painter(&picture);
    const QColor ink = lit ? QColor(250, 160, 28) : QColor(128, 128, 128);
    const int gap = 2, height = (27 - gap * (plots - 1)) / plots;
    for (int i = 0; i < plots; ++i) painter.fillRect(QRect(3, 3 + i * (height + gap), 27, height), ink);
    return picture;
}

// A toolbar button: the toolbar's ground, a rounded frame, and its mark drawn on a 33-unit grid
// scaled to the button, light grey with the orange of a lit control for the part that acts.
template <typename Mark>
QPixmap toolbarPicture(int width, int height, Mark&& mark) {
    QPixmap picture(width, height);
    picture.fill(QColor(24, 24, 24));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(72, 72, 72), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 3, 3);
    painter.scale(width / 33.0, height / 33.0);
    const QColor ink(192, 192, 192), accent(250, 160, 28);
    mark(painter, QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
         QPen(accent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return picture;
}

void folder(QPainter& painter, double top) {
    painter.drawPolygon(QPolygonF({QPointF(6, top), QPointF(13, top), QPointF(15, top + 3), QPointF(27, top + 3),
                                   QPointF(27, top + 14), QPointF(6, top + 14)}));
}

// An arrow along x = 16.5 from `from` to `to`, its head at `to`.
void arrow(QPainter& painter, double from, double to) {
    const double back = to < from ? to + 4.5 : to - 4.5;
    painter.drawLine(QPointF(16.5, from), QPointF(16.5, to));
    painter.drawLine(QPointF(16.5, to), QPointF(12, back));
    painter.drawLine(QPointF(16.5, to), QPointF(21, back));
}

void disk(QPainter& painter, const QPen& ink, const QPen& accent) {
    painter.setPen(ink);
    painter.drawPolygon(QPolygonF({QPointF(7, 7), QPointF(23, 7), QPointF(26, 10), QPointF(26, 26), QPointF(7, 26)}));
    painter.drawRect(QRectF(11, 7, 10, 6));
    painter.setPen(accent);
    painter.drawRect(QRectF(11, 18, 11, 8));
}

// A sheet with a folded corner and an impulse response drawn on it, its left edge at `left`.
void irSheet(QPainter& painter, double left, const QPen& ink) {
    painter.setPen(ink);
    painter.drawPolygon(QPolygonF({QPointF(left, 5), QPointF(left + 10, 5), QPointF(left + 15, 10), QPointF(left + 15, 28),
                                   QPointF(left, 28)}));
    painter.drawPolyline(QPolygonF({QPointF(left + 2.5, 20), QPointF(left + 5.5, 20), QPointF(left + 7, 9),
                                    QPointF(left + 8.5, 24), QPointF(left + 10, 18), QPointF(left + 12.5, 20)}));
}

// A level arrow along y = 16.5 from `from` to `to`, its head at `to`.
void levelArrow(QPainter& painter, double from, double to) {
    const double back = to < from ? to + 4.5 : to - 4.5;
    painter.drawLine(QPointF(from, 16.5), QPointF(to, 16.5));
    painter.drawLine(QPointF(to, 16.5), QPointF(back, 12));
    painter.drawLine(QPointF(to, 16.5), QPointF(back, 21));
}

std::vector<QPixmap> toolbarPictures() {
    std::vector<QPixmap> pictures(8);
    // 1: the correction kept in the session: the session's list, a new entry arrives at its foot.
    pictures[1] = toolbarPicture(23, 23, [](QPainter& p, const QPen& ink, const QPen& accent) {
        p.setPen(ink);
        for (double y : {7.0, 13.5}) p.drawLine(QPointF(15, y), QPointF(28, y));
        p.setPen(accent);
        p.drawRect(QRectF(15, 19, 13, 6));
        p.drawLine(QPointF(4, 22), QPointF(11, 22));
        p.drawLine(QPointF(11, 22), QPointF(7.5, 18.5));
        p.drawLine(QPointF(11, 22), QPointF(7.5, 25.5));
    });
    // 2: the correction sent into the unit: an arrow down onto a rack processor, its display and
    // lamps on the front.
    pictures[2] = toolbarPicture(33, 33, [](QPainter& p, const QPen& ink, const QPen& accent) {
        p.setPen(ink);
        p.drawRect(QRectF(3, 19, 27, 10));
        p.drawRect(QRectF(7, 22, 8, 4));
        for (double x : {19.0, 22.5, 26.0}) p.drawEllipse(QPointF(x, 24), 0.9, 0.9);
        p.setPen(accent);
        arrow(p, 3, 15);
    });
    // 3: a new session: a folder and a plus.
    pictures[3] = toolbarPicture(25, 23, [](QPainter& p, const QPen& ink, const QPen& accent) {
        p.setPen(ink);
        folder(p, 9);
        p.setPen(accent);
        p.drawLine(QPointF(16.5, 13), QPointF(16.5, 21));
        p.drawLine(QPointF(12.5, 17), QPointF(20.5, 17));
    });
    // 4: the settings of the trace colours: a wheel of teeth round a coloured hub.
    pictures[4] = toolbarPicture(33, 33, [](QPainter& p, const QPen& ink, const QPen& accent) {
        QPen teeth = ink;
        teeth.setWidthF(3.2);
        teeth.setCapStyle(Qt::FlatCap);
        p.setPen(teeth);
        const QPointF centre(16.5, 16.5);
        for (int k = 0; k < 8; ++k) {
            const double angle = k * 3.14159265358979 / 4;
            const QPointF along(std::cos(angle), std::sin(angle));
            p.drawLine(centre + along * 7.5, centre + along * 11.5);
        }
        p.setPen(ink);
        p.drawEllipse(centre, 8, 8);
        p.setPen(accent);
        p.drawEllipse(centre, 3.5, 3.5);
    });
    // 6: the project saved: a disk.
    pictures[6] = toolbarPicture(33, 33, [](QPainter& p, const QPen& ink, const QPen& accent) { disk(p, ink, accent); });
    // 7: a project opened: a folder whose front flap falls open.
    pictures[7] = toolbarPicture(34, 33, [](QPainter& p, const QPen& ink, const QPen& accent) {
        p.setPen(ink);
        p.drawPolyline(QPolygonF({QPointF(8, 25), QPointF(5, 25), QPointF(5, 8), QPointF(12, 8), QPointF(14, 11),
                                  QPointF(25, 11), QPointF(25, 15)}));
        p.setPen(accent);
        p.drawPolygon(QPolygonF({QPointF(9, 15), QPointF(29, 15), QPointF(25, 25), QPointF(5, 25)}));
    });
    return pictures;
}

// The IR page's import and export: the response's sheet, an arrow into it or out of it.
std::vector<QPixmap> irFilePictures() {
    return {toolbarPicture(33, 33,
                           [](QPainter& p, const QPen& ink, const QPen& accent) {
                               irSheet(p, 15, ink);
                               p.setPen(accent);
                               levelArrow(p, 2, 13);
                           }),
            toolbarPicture(33, 33, [](QPainter& p, const QPen& ink, const QPen& accent) {
                irSheet(p, 3, ink);
                p.setPen(accent);
                levelArrow(p, 20, 31);
            })};
}

}  // namespace

frmImages::frmImages() {
    registerPictures();
    m_icon = QPixmap(QStringLiteral(":/zaz/icon.xpm"));
    for (int i = 0; i < kProcessingFrames; ++i)
        m_processing[size_t(i)] = QPixmap(QStringLiteral(":/zaz/processing%1.xpm").arg(i));
    const auto set = [this](Tool tool, std::vector<QPixmap> pictures) { m_tools[size_t(tool)] = std::move(pictures); };
    set(Tool::ImageLog, threeLooks(caption("LOG")));
    set(Tool::ImageLin, threeLooks(caption("LIN")));
    set(Tool::ImageToOriginal, threeLooks(caption("1:1")));
    set(Tool::ImageZoom, threeLooks(boxMark));
    set(Tool::ImageShift, {toolPicture(Look::Normal, arrow(true)), toolPicture(Look::Lit, arrow(true)),
                           toolPicture(Look::Normal, arrow(false)), toolPicture(Look::Lit, arrow(false)),
                           toolPicture(Look::Disabled, arrow(true))});
    set(Tool::ImageZoomMeno, threeLooks(caption("-", 14)));
    set(Tool::ImageZoomPiu, threeLooks(caption("+", 14)));
    set(Tool::ImageAdapt, threeLooks(caption("ALL")));
    set(Tool::ImageUndo, threeLooks(caption("<", 12)));
    set(Tool::ImageRedo, threeLooks(caption(">", 12)));
    set(Tool::ImageText, limitBoxGrounds());
    set(Tool::ImageSelAudio, {toolPicture(Look::Normal, caption("I", 12))});
    set(Tool::ImgCheck, {checkPicture(false), checkPicture(true)});
    set(Tool::ImageEdit, {foldPicture(false), foldPicture(true)});
    set(Tool::ImgPlotOn, {plotViewPicture(1, true), plotViewPicture(2, true), plotViewPicture(3, true)});
    set(Tool::ImgPlotOff, {plotViewPicture(1, false), plotViewPicture(2, false), plotViewPicture(3, false)});
    set(Tool::ImageBtn, toolbarPictures());
    set(Tool::ImageBtnIr, irFilePictures());
    m_skin = {thumbPictures(), ledPictures(), routingPictures()};
}

const QPixmap& frmImages::ImageProcessing(int index) const {
    return m_processing[size_t(std::clamp(index, 0, kProcessingFrames - 1))];
}

namespace {
const QPixmap& element(const std::vector<QPixmap>& pictures, int index) {
    return pictures[index >= 0 && size_t(index) < pictures.size() ? size_t(index) : 0];
}
}  // namespace

const QPixmap& frmImages::Picture(Tool tool, int index) const { return element(m_tools[size_t(tool)], index); }

const QPixmap& frmImages::Picture(Skin skin, int index) const { return element(m_skin[size_t(skin)], index); }

const frmImages& pictureStore() {
    static const frmImages store;
    return store;
}

}  // namespace zaz
