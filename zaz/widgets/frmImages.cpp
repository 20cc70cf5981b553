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

// A loudspeaker in its room: the box, the microphone and the floor or ceiling it relates to.
QPixmap speakerPicture(int geometry, bool second) {
    QPixmap picture(400, 255);
    picture.fill(QColor(0, 0, 0));
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(160, 160, 160), 2));
    painter.drawLine(20, 240, 380, 240);  // the floor
    const int boxTop = geometry == 0 ? 30 : geometry == 1 ? 150 : 190;
    const QRect box = geometry == 2 ? QRect(60, boxTop, 90, 50) : QRect(60, boxTop, 60, 90);
    painter.setBrush(QColor(64, 64, 64));
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(250, 160, 28), 2));
    const int micX = second ? 320 : 260;
    painter.drawLine(box.center(), QPoint(micX, box.center().y()));
    painter.drawEllipse(QPoint(micX, box.center().y()), 6, 6);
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

std::vector<QPixmap> toolbarPictures() {
    std::vector<QPixmap> pictures(8);
    // 1: the correction into the session: an arrow down into a tray.
    pictures[1] = toolbarPicture(23, 23, [](QPainter& p, const QPen& ink, const QPen& accent) {
        p.setPen(ink);
        p.drawPolyline(QPolygonF({QPointF(6, 18), QPointF(6, 27), QPointF(27, 27), QPointF(27, 18)}));
        p.setPen(accent);
        arrow(p, 5, 21);
    });
    // 2: the correction into the unit: an arrow down onto a rack unit.
    pictures[2] = toolbarPicture(33, 33, [](QPainter& p, const QPen& ink, const QPen& accent) {
        p.setPen(ink);
        p.drawRoundedRect(QRectF(5, 20, 23, 8), 1.5, 1.5);
        p.drawPoint(QPointF(9, 24));
        p.drawPoint(QPointF(12, 24));
        p.setPen(accent);
        arrow(p, 4, 16);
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
    // 7: a project loaded: an arrow up out of a folder.
    pictures[7] = toolbarPicture(34, 33, [](QPainter& p, const QPen& ink, const QPen& accent) {
        p.setPen(ink);
        folder(p, 14);
        p.setPen(accent);
        arrow(p, 23, 4);
    });
    return pictures;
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
    set(Tool::ImgCheck, {checkPicture(false), checkPicture(true)});
    set(Tool::ImageEdit, {foldPicture(false), foldPicture(true)});
    set(Tool::ImgPlotOn, {plotViewPicture(1, true), plotViewPicture(2, true), plotViewPicture(3, true)});
    set(Tool::ImgPlotOff, {plotViewPicture(1, false), plotViewPicture(2, false), plotViewPicture(3, false)});
    set(Tool::ImgSpeaker, {speakerPicture(0, false), speakerPicture(1, false), speakerPicture(2, false)});
    set(Tool::ImgSpeaker1, {speakerPicture(0, true), speakerPicture(2, true)});
    set(Tool::ImageBtn, toolbarPictures());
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
