#include "zaz/plots/UCPlotCalcolate.h"

#include "platform/ui/Locale.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <span>

namespace zaz::plots {

namespace {

namespace Tables = zaz::ModZAZPlotCalcolate;

constexpr uint32_t kLabelColour = 0x00C0C0C0;
constexpr uint32_t kControlBackColour = 0x00404040;

int px(double value) { return int(std::lrint(value)); }
QRect rectOf(const Place& place) {
    return QRect(px(place.left), px(place.top), px(place.width), px(place.height));
}

// Written only on change, so an unchanged redraw moves, relayouts and repaints nothing.
void apply(QWidget* widget, const Place& place) {
    const QRect rect = rectOf(place);
    if (widget->geometry() != rect) widget->setGeometry(rect);
    if (widget->isVisibleTo(widget->parentWidget()) != place.visible) widget->setVisible(place.visible);
}

void apply(QLabel* label, const Caption& caption) {
    apply(static_cast<QWidget*>(label), caption.place);
    const QString text = QString::fromStdString(caption.text);
    if (label->text() != text) label->setText(text);
}

void setTextColour(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, platform::bgrColor(bgr));
    palette.setColor(QPalette::Text, platform::bgrColor(bgr));
    widget->setPalette(palette);
}

QLabel* axisLabel(QWidget* parent, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    setTextColour(label, kLabelColour);
    return label;
}

QLabel* toolImage(QWidget* parent, int left, int top, int width, int height, const char* tip) {
    auto* image = new QLabel(parent);
    image->setGeometry(left, top, width, height);
    if (tip) image->setToolTip(QString::fromLatin1(tip));
    return image;
}

QWidget* plainChild(QWidget* parent, const char* name) {
    auto* child = new QWidget(parent);
    child->setObjectName(QString::fromLatin1(name));
    child->hide();
    return child;
}

}  // namespace

void renderPlotPicture(const PlotPicture& picture, QImage& image) {
    image.fill(platform::bgrColor(picture.backColour));
    QPainter painter(&image);
    painter.setPen(QPen(platform::bgrColor(kGridColour), 0));
    for (const PlotLine& line : picture.gridLines)
        painter.drawLine(QLine(px(line.x1), px(line.y1), px(line.x2), px(line.y2)));
    // A two-pixel pen is the one-pixel line drawn again a pixel right and a pixel down: the same
    // pixels a stroked pen covers on the grid, at the cost of plain lines.
    static constexpr QPoint kOneWide[] = {{0, 0}};
    static constexpr QPoint kTwoWide[] = {{0, 0}, {1, 0}, {0, 1}};
    std::vector<QPoint> points;
    for (const PlotPolyline& curve : picture.curves) {
        painter.setPen(QPen(platform::bgrColor(curve.colour), 0));
        const std::span<const QPoint> offsets = curve.width >= 2 ? std::span<const QPoint>(kTwoWide)
                                                                 : std::span<const QPoint>(kOneWide);
        const std::vector<CurvePoint>& source = curve.curve.points;
        points.resize(source.size());
        for (const QPoint& offset : offsets) {
            for (size_t i = 0; i < points.size(); ++i)
                points[i] = QPoint(source[i].x + offset.x(), source[i].y + offset.y());
            uint32_t start = 0;
            for (uint32_t end : curve.curve.runEnds) {
                if (end - start >= 2) painter.drawPolyline(points.data() + start, int(end - start));
                start = end;
            }
        }
    }
}

PlotPictureArea::PlotPictureArea(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPictureArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

SideScaleFrame::SideScaleFrame(const SideScale& scale, const float& pixelsPerTwipY, QWidget* parent)
    : QWidget(parent), m_scale(scale), m_pixelsPerTwipY(pixelsPerTwipY) {}

void SideScaleFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), platform::bgrColor(0x00808080));
    const double k = m_pixelsPerTwipY;  // twips of the frame's contents to pixels
    painter.fillRect(QRectF(0, 0, width(), m_scale.shapeHeight * k), Qt::black);
    // The vertical line stands near the right edge, the ticks reach left from it.
    const double lineX = width() - 4;
    painter.setPen(QPen(platform::bgrColor(m_scale.lineColour), 0));
    painter.drawLine(QLineF(lineX, m_scale.lineY1 * k, lineX, m_scale.lineY2 * k));
    for (double y : m_scale.tickY) painter.drawLine(QLineF(lineX - 4, y * k, lineX, y * k));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(platform::bgrColor(m_scale.textColour));
    for (size_t i = 0; i < 3; ++i) {
        const QRectF box(0, m_scale.labelTop[i] * k, lineX - 1, kSideScaleLabelHeightTwips * k);
        painter.drawText(box, Qt::AlignCenter, QString::fromStdString(m_scale.captions[i]));
    }
}

UCPlotCalcolate::UCPlotCalcolate(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(kControlBackColour));
    setPalette(palette);
    resize(1084, 341);

    Pic = new PlotPictureArea(m_image, this);
    Pic->setObjectName(QStringLiteral("Pic"));
    for (QLabel*& label : LabelY) label = axisLabel(this, Qt::AlignRight);
    buildToolbar();

    UCSelTrace1 = plainChild(Pic, "UCSelTrace1");
    FrameScaleInternal = new SideScaleFrame(m_model.FrameScaleInternal, m_model.PixelsPerTwipY, Pic);
    FrameScaleInternal->setObjectName(QStringLiteral("FrameScaleInternal"));
    FrameScaleZAZ = new SideScaleFrame(m_model.FrameScaleZAZ, m_model.PixelsPerTwipY, Pic);
    FrameScaleZAZ->setObjectName(QStringLiteral("FrameScaleZAZ"));
    buildCursors();
    m_model.setControlSize(width(), height());
    m_model.ArrangePlot();
    sync();
}

UCPlotCalcolate::~UCPlotCalcolate() {
    if (m_colourHookIndex >= 0)
        Tables::removeRefreshColorCurve(Tables::Family::Calculate, m_colourHookIndex, this);
}

void UCPlotCalcolate::buildToolbar() {
    ImageLinLog[0] = toolImage(this, 42, 2, 22, 22, "X Log");
    ImageLinLog[1] = toolImage(this, 66, 2, 22, 22, "X Lin");
    ImageLinLog[0]->setText(QStringLiteral("LOG"));
    ImageLinLog[1]->setText(QStringLiteral("LIN"));
    for (QLabel* button : ImageLinLog) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(8);
        button->setFont(font);
        button->setAlignment(Qt::AlignCenter);
    }
    ImageToOriginal = toolImage(this, 90, 2, 22, 22, "Y to Original");
    ImageZoom = toolImage(this, 114, 2, 22, 22, "Y Zoom");
    ImageZoomX[1] = toolImage(this, 138, 2, 22, 22, "X Zoom +");
    ImageZoomX[0] = toolImage(this, 162, 2, 22, 22, "X Zoom -");
    Image1[0] = toolImage(this, 186, 2, 51, 22, "Y Shift");
    Image1[1] = toolImage(this, 239, 2, 51, 22, "Y Shift");
    for (int i = 0; i < 2; ++i) {
        Text1[size_t(i)] = new QLineEdit(QStringLiteral("-100.6"), this);
        Text1[size_t(i)]->setGeometry(i == 0 ? 190 : 243, 6, 43, 13);
        Text1[size_t(i)]->setFrame(false);
        Text1[size_t(i)]->setAlignment(Qt::AlignCenter);
        QPalette palette = Text1[size_t(i)]->palette();
        palette.setColor(QPalette::Base, platform::bgrColor(0x0065452E));
        palette.setColor(QPalette::Text, platform::bgrColor(kLabelColour));
        Text1[size_t(i)]->setPalette(palette);
    }
    ImageUndoRedo[0] = toolImage(this, 292, 2, 22, 22, "Undo");
    ImageUndoRedo[1] = toolImage(this, 316, 2, 22, 22, "Redo");
    ImageAdapt = toolImage(this, 340, 2, 22, 22, nullptr);
    ImageShift = toolImage(this, 364, 2, 22, 22, "Y Shift");
    ImagePlotType = toolImage(this, 468, 2, 174, 22, "Select Plot type");
    LabelPlotType = toolImage(this, 470, 4, 172, 21, "Select Plot type");

    LabelPlotTypeFix = new QLabel(this);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    LabelPlotTypeFix->setFont(captionFont);
    LabelPlotTypeFix->setAlignment(Qt::AlignCenter);
    setTextColour(LabelPlotTypeFix, kAccentColour);
    LabelPlotTypeFix->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelPlotTypeFix->lower();

    LabelShowAxis = new QLabel(this);
    LabelShowAxis->setFont(captionFont);
    setTextColour(LabelShowAxis, 0x0000C000);
    LabelShowAxis->move(1004, 4);
    LabelShowAxis->hide();
}

void UCPlotCalcolate::buildCursors() {
    const auto make = [this](auto& group, const char* name) {
        for (size_t i = 0; i < group.size(); ++i)
            group[i] = plainChild(Pic, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i).toLatin1().constData());
    };
    make(UCLabelSmooth, "UCLabelSmooth");
    make(UCLabelSmoothPhase, "UCLabelSmoothPhase");
    make(UCLabelCorrMagn, "UCLabelCorrMagn");
    make(UCLabelCorrPhase, "UCLabelCorrPhase");
    make(UCLabelDragWindow, "UCLabelDragWindow");
    make(UCLabelCorrCur, "UCLabelCorrCur");
    make(UCLabelCorrCurPhase, "UCLabelCorrCurPhase");
    make(ShapeTarget, "ShapeTarget");
    make(LabelTarget, "LabelTarget");
    make(ShapeTargetPost, "ShapeTargetPost");
    make(LabelTargetPost, "LabelTargetPost");
    make(ShapeSeg, "ShapeSeg");
    make(LabelSeg, "LabelSeg");
    make(LineAreaSelect, "LineAreaSelect");
    LineSeg = plainChild(Pic, "LineSeg");
}

// ---- What the window calls: the model acts, then the widget follows it ---------------------------

void UCPlotCalcolate::set_ucPlotType(int16_t type) { m_model.set_ucPlotType(type), sync(); }
void UCPlotCalcolate::set_ucPlotIdx(int16_t index) { m_model.set_ucPlotIdx(index); }
void UCPlotCalcolate::set_ucPlotEnabled(bool enabled) { m_model.set_ucPlotEnabled(enabled), sync(); }
void UCPlotCalcolate::set_ucShowCursor(bool show) { m_model.set_ucShowCursor(show), sync(); }
void UCPlotCalcolate::set_ucShowCursorPost(bool show) { m_model.set_ucShowCursorPost(show), sync(); }
void UCPlotCalcolate::set_ucShowCursorSmooth(bool show) { m_model.set_ucShowCursorSmooth(show), sync(); }

void UCPlotCalcolate::InitPlot(int16_t tPlotIdx, int16_t tplotType, bool tPlotEnabled) {
    if (m_colourHookIndex >= 0) Tables::removeRefreshColorCurve(Tables::Family::Calculate, m_colourHookIndex, this);
    m_colourHookIndex = tPlotIdx;
    Tables::installRefreshColorCurve(Tables::Family::Calculate, tPlotIdx, this, [this] { RefreshColorCurve(); });
    m_model.decimalSeparator = platform::Locale::decimalSeparator().toLatin1();
    m_model.InitPlot(tPlotIdx, tplotType, tPlotEnabled);
    sync();
}

bool UCPlotCalcolate::InitCurve(int16_t nTime, int16_t nMod, int16_t nPhase, int16_t nPhaseUnWr, int16_t nGroupDly) {
    const bool accepted = m_model.InitCurve(nTime, nMod, nPhase, nPhaseUnWr, nGroupDly);
    sync();
    return accepted;
}

void UCPlotCalcolate::AddCurve(int16_t trace, int16_t nTypePlot, int32_t colour) {
    m_model.AddCurve(trace, nTypePlot, colour), sync();
}
void UCPlotCalcolate::RefreshColorCurve() { m_model.RefreshColorCurve(), sync(); }
void UCPlotCalcolate::UpdateTraceOrder(int16_t tplotType, int16_t nTraceSel) {
    m_model.UpdateTraceOrder(tplotType, nTraceSel), sync();
}
void UCPlotCalcolate::UpdateTraceList(int16_t tplot, int16_t tsel) { m_model.UpdateTraceList(tplot, tsel), sync(); }
void UCPlotCalcolate::ApplyPlotType() { m_model.ApplyPlotType(), sync(); }
void UCPlotCalcolate::RedrawPlot() { m_model.RedrawPlot(), sync(); }
void UCPlotCalcolate::plotRefresh() { Pic->update(); }

void UCPlotCalcolate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model.setControlSize(width(), height());
    m_model.ArrangePlot();
    sync();
}

void UCPlotCalcolate::sync() {
    m_model.decimalSeparator = platform::Locale::decimalSeparator().toLatin1();
    apply(Pic, m_model.Pic);
    if (m_model.drawCount != m_renderedDraw) {
        m_renderedDraw = m_model.drawCount;
        const QSize size(px(m_model.Mapping.PlotWidth), px(m_model.Mapping.PlotHeight));
        if (m_image.size() != size) m_image = QImage(size, QImage::Format_RGB32);
        renderPlotPicture(m_model.picture, m_image);
    }
    syncLabels();
    syncCursors();
    if (m_model.presentCount != m_shownPresent) {
        m_shownPresent = m_model.presentCount;
        plotRefresh();
    }
}

void UCPlotCalcolate::syncLabels() {
    while (LabelX.size() < size_t(m_model.labelXCount)) {
        QLabel* label = axisLabel(this, Qt::AlignHCenter);
        label->raise();
        LabelX.push_back(label);
    }
    for (size_t i = 0; i < LabelX.size(); ++i) apply(LabelX[i], m_model.LabelX[i]);
    for (size_t k = 0; k < LabelY.size(); ++k) apply(LabelY[k], m_model.LabelY[k]);
    apply(LabelPlotTypeFix, m_model.LabelPlotTypeFix);
    apply(LabelPlotType, m_model.LabelPlotType);
    apply(ImagePlotType, m_model.ImagePlotType);
    if (LabelShowAxis->isVisibleTo(this) != m_model.LabelShowAxis.visible)
        LabelShowAxis->setVisible(m_model.LabelShowAxis.visible);
    const std::array<bool, 2> lit{m_model.logButtonLit, m_model.linButtonLit};
    for (size_t i = 0; i < 2; ++i) {
        const uint32_t colour = lit[i] ? kAccentColour : 0x00808080;
        if (ImageLinLog[i]->palette().color(QPalette::WindowText) != platform::bgrColor(colour))
            setTextColour(ImageLinLog[i], colour);
    }
}

void UCPlotCalcolate::syncCursors() {
    apply(UCSelTrace1, m_model.UCSelTrace1);
    for (auto [frame, scale] : {std::pair{FrameScaleInternal, &m_model.FrameScaleInternal},
                                std::pair{FrameScaleZAZ, &m_model.FrameScaleZAZ}}) {
        apply(frame, scale->frame);
        frame->update();
    }
    const auto applyAll = [](auto& widgets, const auto& places) {
        for (size_t i = 0; i < widgets.size(); ++i) apply(widgets[i], places[i]);
    };
    applyAll(UCLabelSmooth, m_model.UCLabelSmooth);
    applyAll(UCLabelSmoothPhase, m_model.UCLabelSmoothPhase);
    applyAll(UCLabelCorrMagn, m_model.UCLabelCorrMagn);
    applyAll(UCLabelCorrPhase, m_model.UCLabelCorrPhase);
    applyAll(UCLabelDragWindow, m_model.UCLabelDragWindow);
    applyAll(UCLabelCorrCur, m_model.UCLabelCorrCur);
    applyAll(UCLabelCorrCurPhase, m_model.UCLabelCorrCurPhase);
    applyAll(LabelTarget, m_model.LabelTarget);
    applyAll(LabelTargetPost, m_model.LabelTargetPost);
    applyAll(LabelSeg, m_model.LabelSeg);
    for (size_t i = 0; i < ShapeTarget.size(); ++i) apply(ShapeTarget[i], m_model.ShapeTarget[i].place);
    for (size_t i = 0; i < ShapeTargetPost.size(); ++i) apply(ShapeTargetPost[i], m_model.ShapeTargetPost[i].place);
    for (size_t i = 0; i < ShapeSeg.size(); ++i) apply(ShapeSeg[i], m_model.ShapeSeg[i].place);
    for (size_t i = 0; i < 2; ++i)
        if (LineAreaSelect[i]->isVisibleTo(Pic) != m_model.LineAreaSelectVisible[i])
            LineAreaSelect[i]->setVisible(m_model.LineAreaSelectVisible[i]);
    if (LineSeg->isVisibleTo(Pic) != m_model.LineSegVisible) LineSeg->setVisible(m_model.LineSegVisible);
}

}  // namespace zaz::plots
