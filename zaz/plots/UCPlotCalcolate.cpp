/*
 * Wraps the plot model in a Qt widget: input goes to the model, and sync() then copies the model's
 * state onto the child widgets. Pointer moves that start a drag are collected by one timer, so a
 * burst of them leads to one redraw. The curves are rendered into an image when the model's draw
 * counter changes, and the picture area paints that image when its present counter changes. Cursor
 * events raised by the model leave as signals of the widget. Code that changes the model has to
 * end in sync(), or the screen stays behind.
 */
#include "zaz/plots/UCPlotCalcolate.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/Units.h"
#include "zaz/plots/UCSelTrace.h"
#include "zaz/plots/cursors/CursorWidgets.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/frmImages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <span>

namespace zaz::plots {

namespace {

namespace Tables = zaz::ModZAZPlotCalcolate;

constexpr uint32_t kLabelColour = 0x00C0C0C0;
constexpr double kRangeBoxPoints = 8;  // the limit boxes' face, before it shrinks to fit
constexpr uint32_t kControlBackColour = 0x00404040;

// Rounds to the nearest pixel, with halves going to the even neighbour in the default rounding
// mode: 2.5 gives 2 and 3.5 gives 4.
int px(double value) { return int(std::lrint(value)); }
QRect rectOf(const Place& place) {
    return QRect(px(place.left), px(place.top), px(place.width), px(place.height));
}

// Written only on change, so an unchanged redraw moves, relayouts and repaints nothing.
void apply(QWidget* widget, const Place& place) {
    const QRect rect = rectOf(place);
    if (widget->geometry() != rect) widget->setGeometry(rect);
    // Visibility is asked relative to the parent, because isVisible() is false for each child
    // while the window itself is hidden and would make this call setVisible again on each pass.
    if (widget->isVisibleTo(widget->parentWidget()) != place.visible) widget->setVisible(place.visible);
}

void apply(QLabel* label, const Caption& caption) {
    apply(static_cast<QWidget*>(label), caption.place);
    const QString text = QString::fromStdString(caption.text);
    if (label->text() != text) label->setText(text);
}

// Labels draw with the WindowText role and edit fields with Text, so both are set and the helper
// does not depend on the kind of widget.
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

// The new widget belongs to its parent, which deletes it. Position and size are in pixels and the
// tip is read as Latin-1. The template parameter lets the plot type's picture and caption use the
// same helper with other label classes.
template <typename Label = platform::ClickableImage>
Label* toolImage(QWidget* parent, int left, int top, int width, int height, const char* tip = nullptr) {
    auto* image = new Label(parent);
    image->setGeometry(left, top, width, height);
    if (tip) image->setToolTip(QString::fromLatin1(tip));
    return image;
}

// Pixmaps are compared by cache key, which copies of one pixmap share, so no pixels are read.
// Place and visibility are not touched here: the buttons stay where buildToolbar put them.
void apply(platform::ClickableImage* image, const ToolButton& button, frmImages::Tool pictures) {
    const QPixmap& picture = pictureStore().Picture(pictures, button.picture);
    if (image->picture().cacheKey() != picture.cacheKey()) image->setPicture(picture);
    if (image->isEnabled() != button.enabled) image->setEnabled(button.enabled);
    const QString tip = QString::fromStdString(button.tip);
    if (image->toolTip() != tip) image->setToolTip(tip);
}

int16_t buttonMask(Qt::MouseButtons buttons) { return mouseButtonMask(buttons); }
int16_t shiftMask(Qt::KeyboardModifiers keys) { return mouseShiftMask(keys); }


// One set of settings and one popup menu serve the plot widgets of the whole process. The menu is
// held as a plain pointer and is not deleted here, so whoever installs it has to keep it alive or
// install null before it goes.
CalcPlotSettings g_settings;
QMenu* g_menuPopUp = nullptr;
std::function<void(int16_t)> g_menuItemClick;

}  // namespace

CalcPlotSettings& calcPlotSettings() { return g_settings; }
void installMenuPopUp(QMenu* menu, std::function<void(int16_t)> itemClick) {
    g_menuPopUp = menu;
    g_menuItemClick = std::move(itemClick);
}
QMenu* menuPopUp() { return g_menuPopUp; }

// The grid is drawn first and the curves follow in list order, so a later curve covers an earlier
// one where they cross. Pens of width 0 are Qt's cosmetic pens, one pixel wide whatever the
// transformation.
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
        // Any width of 2 or more is drawn with the three offsets, so a width of 3 looks the same
        // as 2.
        const std::span<const QPoint> offsets = curve.width >= 2 ? std::span<const QPoint>(kTwoWide)
                                                                 : std::span<const QPoint>(kOneWide);
        const std::vector<CurvePoint>& source = curve.curve.points;
        // The buffer is shared by the curves and keeps its capacity, so a shorter curve after a
        // longer one allocates nothing.
        points.resize(source.size());
        for (const QPoint& offset : offsets) {
            for (size_t i = 0; i < points.size(); ++i)
                points[i] = QPoint(source[i].x + offset.x(), source[i].y + offset.y());
            uint32_t start = 0;
            // Each entry is the index just past a run, and the gap between two runs is left
            // undrawn. Ends {3, 4, 9} draw points 0 to 2, skip the lone point 3 and draw 4 to 8.
            // Points after the last end are not drawn.
            for (uint32_t end : curve.curve.runEnds) {
                if (end - start >= 2) painter.drawPolyline(points.data() + start, int(end - start));
                start = end;
            }
        }
    }
}

PlotPictureArea::PlotPictureArea(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image) {
    // Tells Qt not to clear the background before painting, which avoids flicker but obliges
    // paintEvent to cover the full area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPictureArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    // The area paints itself whole: before the first drawing, or beyond a smaller picture, it
    // shows the plot's black ground rather than whatever the window held there.
    for (const QRect& uncovered : QRegion(rect()) - QRegion(m_image.rect())) painter.fillRect(uncovered, Qt::black);
}

// Press, move and release share one callback, which tells them apart by the event's type. Without
// a callback the event is dropped.
void PlotPictureArea::mousePressEvent(QMouseEvent* event) {
    if (onMouse) onMouse(*event);
}
void PlotPictureArea::mouseMoveEvent(QMouseEvent* event) {
    if (onMouse) onMouse(*event);
}
void PlotPictureArea::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouse) onMouse(*event);
}

SideScaleFrame::SideScaleFrame(const SideScale& scale, const float& pixelsPerTwipY, QWidget* parent)
    : QWidget(parent), m_scale(scale), m_pixelsPerTwipY(pixelsPerTwipY) {}

void SideScaleFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), platform::bgrColor(0x00808080));
    const double k = m_pixelsPerTwipY;  // twips of the frame's contents to pixels
    // Heights on this frame are twips and are multiplied by k, while horizontal distances are
    // plain pixels counted from the right edge. With k = 1/15, a mark at 1500 twips lands on pixel
    // 100. Below shapeHeight the grey ground stays visible.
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

namespace {

// The colour lists a family's plots are recoloured from; the measure plots take theirs with the curve.
std::optional<Tables::Family> colourFamilyOf(PlotFamily family) {
    // Measure plots give no family, so InitPlot registers no colour hook for them.
    switch (family) {
    case PlotFamily::Calculate: return Tables::Family::Calculate;
    case PlotFamily::Listen: return Tables::Family::Listen;
    case PlotFamily::Verify: return Tables::Family::Verify;
    case PlotFamily::Measure: break;
    }
    return std::nullopt;
}

}  // namespace

UCPlotCalcolate::UCPlotCalcolate(PlotFamily family, QWidget* parent) : QWidget(parent), m_model(family) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(kControlBackColour));
    setPalette(palette);
    // The widget is still hidden, so Qt holds the resize event back until it is shown. That
    // matters because resizeEvent ends in sync(), which needs the children created below. It is
    // also why the size is handed to the model explicitly at the end of this constructor.
    resize(1084, 341);

    // Created before the selector, the side scales and the cursors, because those are its children
    // and take their coordinates relative to the picture.
    Pic = new PlotPictureArea(m_image, this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setMouseTracking(true);  // the read-out follows the pointer with no button held
    Pic->onMouse = [this](QMouseEvent& event) { picMouse(event); };
    m_timer1 = platform::tickSource().makeTimer([this] { Timer1_Timer(); });
    for (QLabel*& label : LabelY) label = axisLabel(this, Qt::AlignRight);
    buildToolbar();

    // The callbacks follow the widget's usual pattern: the model handles the click, then sync()
    // shows the result. The return value of the model's handlers is not used here.
    UCSelTrace1 = new UCSelTrace(m_model.SelTrace, Pic);
    UCSelTrace1->hide();
    UCSelTrace1->LabelTrace_Click = [this](int16_t index) { m_model.UCSelTrace1_LabelTraceClick(index), sync(); };
    UCSelTrace1->ImgSingleView_Click = [this](int16_t index) { m_model.UCSelTrace1_ImgSingleViewClick(index), sync(); };
    UCSelTrace1->ImageEdit_Click = [this] { m_model.UCSelTrace1_Fold(), sync(); };
    UCSelTrace1->Label1_DblClick = UCSelTrace1->ImageEdit_Click;
    FrameScaleInternal = new SideScaleFrame(m_model.FrameScaleInternal, m_model.PixelsPerTwipY, Pic);
    FrameScaleInternal->setObjectName(QStringLiteral("FrameScaleInternal"));
    FrameScaleZAZ = new SideScaleFrame(m_model.FrameScaleZAZ, m_model.PixelsPerTwipY, Pic);
    FrameScaleZAZ->setObjectName(QStringLiteral("FrameScaleZAZ"));
    buildCursors();
    wireCursorEvents();
    // The first layout needs the control's size, and the first sync() needs both the layout and
    // the complete set of children, so these three calls come last and in this order.
    m_model.setControlSize(width(), height());
    m_model.ArrangePlot();
    sync();
}

UCPlotCalcolate::~UCPlotCalcolate() {
    // Removes the callback that captured this widget, which the colour table could otherwise call
    // after its destruction. InitPlot stores an index just where colourFamilyOf yields a family,
    // so the optional holds a value here.
    if (m_colourHookIndex >= 0)
        Tables::removeRefreshColorCurve(*colourFamilyOf(m_model.family()), m_colourHookIndex, this);
}

// Places the tools in fixed pixels with a gap of 2 between neighbours: a button of 22 at 42 is
// followed by one at 66, and the limit picture of 51 at 186 by the next at 239. Pictures, tips and
// enabled states mostly arrive later through syncTools.
void UCPlotCalcolate::buildToolbar() {
    const auto named = [](platform::ClickableImage* image, const QString& name) {
        image->setObjectName(name);
        image->setHandCursor(true);
        return image;
    };
    for (int i = 0; i < 2; ++i) {
        const int16_t index = int16_t(i);
        // A copy for the lambda to capture by value; the loop counter is gone by the time a click
        // arrives.
        ImageLinLog[size_t(i)] = named(toolImage(this, 42 + 24 * i, 2, 22, 22), QStringLiteral("ImageLinLog(%1)").arg(i));
        connect(ImageLinLog[size_t(i)], &platform::ClickableLabel::clicked, this, [this, index] { ImageLinLog_Click(index); });
    }
    ImageToOriginal = named(toolImage(this, 90, 2, 22, 22), QStringLiteral("ImageToOriginal"));
    connect(ImageToOriginal, &platform::ClickableLabel::clicked, this, [this] { ImageToOriginal_Click(); });
    ImageZoom = named(toolImage(this, 114, 2, 22, 22), QStringLiteral("ImageZoom"));
    connect(ImageZoom, &platform::ClickableLabel::clicked, this, [this] { ImageZoom_Click(); });
    // The indices run against the order on screen: 1 stands on the left at 138 and 0 to its right
    // at 162. The model is addressed by index, not by place.
    ImageZoomX[1] = named(toolImage(this, 138, 2, 22, 22), QStringLiteral("ImageZoomX(1)"));
    ImageZoomX[0] = named(toolImage(this, 162, 2, 22, 22), QStringLiteral("ImageZoomX(0)"));
    for (int i = 0; i < 2; ++i) {
        const int16_t index = int16_t(i);
        // These buttons report press and release separately, so the model knows how long one is
        // held.
        connect(ImageZoomX[size_t(i)], &platform::ClickableLabel::pressed, this, [this, index] { ImageZoomX_MouseDown(index); });
        connect(ImageZoomX[size_t(i)], &platform::ClickableLabel::released, this, [this, index] { ImageZoomX_MouseUp(index); });
    }
    // Backgrounds for the two limit boxes. They are created first so that the boxes stack above
    // them, and each box is inset by 4 pixels on both sides: 186 + 4 = 190, and 190 + 43 + 4 =
    // 237.
    Image1[0] = named(toolImage(this, 186, 2, 51, 22), QStringLiteral("Image1(0)"));
    Image1[1] = named(toolImage(this, 239, 2, 51, 22), QStringLiteral("Image1(1)"));
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = new QLineEdit(this);
        Text1[size_t(i)] = box;
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        box->setGeometry(i == 0 ? 190 : 243, 6, 43, 13);
        box->setFrame(false);
        box->setFont(platform::sansSerifFont(kRangeBoxPoints, false));
        box->setAlignment(Qt::AlignCenter);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, platform::bgrColor(0x0065452E));
        palette.setColor(QPalette::Text, platform::bgrColor(kLabelColour));
        box->setPalette(palette);
        // Lets eventFilter see key presses before the box does and notice when the box loses the
        // focus, without a subclass of QLineEdit.
        box->installEventFilter(this);
    }
    ImageUndoRedo[0] = named(toolImage(this, 292, 2, 22, 22), QStringLiteral("ImageUndoRedo(0)"));
    ImageUndoRedo[1] = named(toolImage(this, 316, 2, 22, 22), QStringLiteral("ImageUndoRedo(1)"));
    for (int i = 0; i < 2; ++i) {
        const int16_t index = int16_t(i);
        connect(ImageUndoRedo[size_t(i)], &platform::ClickableLabel::pressed, this, [this, index] { ImageUndoRedo_MouseDown(index); });
        connect(ImageUndoRedo[size_t(i)], &platform::ClickableLabel::released, this, [this] { ImageUndoRedo_MouseUp(); });
    }
    ImageAdapt = named(toolImage(this, 340, 2, 22, 22), QStringLiteral("ImageAdapt"));
    connect(ImageAdapt, &platform::ClickableLabel::pressed, this, [this] { ImageAdapt_MouseDown(); });
    connect(ImageAdapt, &platform::ClickableLabel::released, this, [this] { ImageAdapt_MouseUp(); });
    ImageShift = named(toolImage(this, 364, 2, 22, 22), QStringLiteral("ImageShift"));
    connect(ImageShift, &platform::ClickableLabel::clicked, this, [this] { ImageShift_Click(); });
    if (m_model.family() == PlotFamily::Listen) {
        // The strip fitted to a plot type leaves it as the form gives it.
        ImageSelAudio = named(toolImage(this, 408, 2, 22, 22, "Y Shift"), QStringLiteral("ImageSelAudio"));
        // Set once here, because syncTools leaves this button out.
        ImageSelAudio->setPicture(pictureStore().Picture(frmImages::Tool::ImageSelAudio, 0));
    }
    ImagePlotType = toolImage<QLabel>(this, 468, 2, 174, 22, "Select Plot type");
    // Lies over the picture made just before it, and its transparent ground lets that picture
    // show. The later sibling is on top, so this label receives the click.
    LabelPlotType = toolImage<platform::ClickableLabel>(this, 470, 4, 172, 21, "Select Plot type");
    LabelPlotType->setObjectName(QStringLiteral("LabelPlotType"));
    LabelPlotType->setTransparent(true);
    connect(LabelPlotType, &platform::ClickableLabel::clicked, this, [this] { LabelPlotType_Click(); });

    LabelPlotTypeFix = new QLabel(this);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    LabelPlotTypeFix->setFont(captionFont);
    LabelPlotTypeFix->setAlignment(Qt::AlignCenter);
    setTextColour(LabelPlotTypeFix, kAccentColour);
    LabelPlotTypeFix->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Goes beneath its siblings, so that tools which share its space stay visible and clickable.
    LabelPlotTypeFix->lower();

    LabelShowAxis = new QLabel(this);
    LabelShowAxis->setObjectName(QStringLiteral("LabelShowAxis"));
    LabelShowAxis->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelShowAxis->setFont(captionFont);
    setTextColour(LabelShowAxis, 0x0000C000);
    // The x is provisional: syncLabels aligns the label with the picture's right edge and keeps
    // the y of 4 given here.
    LabelShowAxis->move(1004, 4);
    LabelShowAxis->hide();
}

// Connects one cursor widget's mouse signals to the model, which identifies the cursor by family
// and index. Press and release are shown at once. A move just starts the timer, and Timer1_Timer
// does the work and the sync().
template <typename Widget>
void UCPlotCalcolate::wireCursorMouse(Widget* cursor, CursorFamily family, int16_t index) {
    connect(cursor, &CursorMouse::mMouseDown, this, [this, family, index](int16_t b, int16_t k, float x, float y) {
        m_model.CursorMouseDown(family, index, b, k, x, y);
        sync();
    });
    connect(cursor, &CursorMouse::mMouseMove, this, [this, family, index](int16_t b, int16_t k, float x, float y) {
        // The model has to be asked first: it then receives each position even while the timer is
        // running. With the two conditions swapped, moves during a running tick would be lost and
        // the drag would lag behind the pointer.
        if (m_model.CursorMouseMove(family, index, b, k, x, y) && !m_timer1->isActive())
            m_timer1->start(g_settings.dragTickMs);
    });
    connect(cursor, &CursorMouse::mMouseUp, this, [this, family, index](int16_t b, int16_t k, float x, float y) {
        m_model.CursorMouseUp(family, index, b, k, x, y);
        sync();
    });
}

// Creation order is stacking order within the picture, so moving a group up or down in this
// function changes which cursor covers which and which one gets the mouse.
void UCPlotCalcolate::buildCursors() {
    const auto name = [](const char* array, size_t i) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i);
    };
    // Fills one array through the given factory. Each widget gets an object name such as
    // UCLabelSmooth(0) and starts hidden, until syncCursors finds its place marked visible.
    const auto make = [&](auto& group, const char* array, auto create) {
        for (size_t i = 0; i < group.size(); ++i) {
            group[i] = create();
            group[i]->setObjectName(name(array, i));
            group[i]->hide();
        }
    };
    const auto line = [this] { return new UCverticalLine(Pic); };
    make(UCLabelSmooth, "UCLabelSmooth", line);
    make(UCLabelSmoothPhase, "UCLabelSmoothPhase", line);
    make(UCLabelCorrMagn, "UCLabelCorrMagn", line);
    make(UCLabelCorrPhase, "UCLabelCorrPhase", line);
    make(UCLabelDragWindow, "UCLabelDragWindow", line);
    const auto point = [this] { return new UCCursor(Pic); };
    make(UCLabelCorrCur, "UCLabelCorrCur", point);
    make(UCLabelCorrCurPhase, "UCLabelCorrCurPhase", point);
    // The marks below their grips, the grips taking the mouse.
    make(ShapeTarget, "ShapeTarget", [this] { return new CursorMark(false, Pic); });
    make(ShapeTargetPost, "ShapeTargetPost", [this] { return new CursorMark(true, Pic); });
    make(ShapeSeg, "ShapeSeg", [this] { return new CursorMark(false, Pic); });
    LineSeg = new SegmentLine(Pic);
    LineSeg->setObjectName(QStringLiteral("LineSeg"));
    LineSeg->hide();
    const auto grip = [this] { return new CursorGrip(Pic); };
    make(LabelTarget, "LabelTarget", grip);
    make(LabelTargetPost, "LabelTargetPost", grip);
    make(LabelSeg, "LabelSeg", grip);
    // Colours that stay fixed: syncCursors recolours the target marks but just moves the segment
    // marks.
    for (size_t i = 0; i < 2; ++i) ShapeSeg[i]->setColours(0x0000FFFF, 0x0000FFFF);
    for (int16_t i = 0; i < 2; ++i) {
        wireCursorMouse(UCLabelSmooth[size_t(i)], CursorFamily::SmoothMagn, i);
        wireCursorMouse(UCLabelSmoothPhase[size_t(i)], CursorFamily::SmoothPhase, i);
        wireCursorMouse(UCLabelCorrMagn[size_t(i)], CursorFamily::CorrMagn, i);
        wireCursorMouse(UCLabelCorrPhase[size_t(i)], CursorFamily::CorrPhase, i);
        wireCursorMouse(UCLabelDragWindow[size_t(i)], CursorFamily::DragWindow, i);
        wireCursorMouse(LabelSeg[size_t(i)], CursorFamily::Segment, i);
    }
    for (int16_t i = 0; i < 10; ++i) {
        wireCursorMouse(UCLabelCorrCur[size_t(i)], CursorFamily::CorrCur, i);
        wireCursorMouse(UCLabelCorrCurPhase[size_t(i)], CursorFamily::CorrCurPhase, i);
        wireCursorMouse(LabelTarget[size_t(i)], CursorFamily::Target, i);
        wireCursorMouse(LabelTargetPost[size_t(i)], CursorFamily::TargetPost, i);
        // Handles the two sets of ten points alike, the flag telling the model whether the
        // magnitude or the phase set lost the focus.
        for (auto [points, family] : {std::pair{&UCLabelCorrCur, false}, std::pair{&UCLabelCorrCurPhase, true}}) {
            const bool phase = family;  // a structured binding is not captured by every compiler we build with
            connect((*points)[size_t(i)], &UCCursor::LostFocus, this, [this, phase, i] {
                m_model.ZazCorrCurLostFocus(phase, i);
                sync();
            });
        }
    }
    make(LineAreaSelect, "LineAreaSelect", [this] { return new QWidget(Pic); });
    for (QWidget* line : LineAreaSelect) {
        // These strips are drawn under the pointer while an area is being selected. Without this
        // attribute they would take the mouse from the picture and interrupt the drag.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, platform::bgrColor(0x00FFC0FF));
        line->setPalette(palette);
    }
}

// The model's events leave as the plot's signals.
void UCPlotCalcolate::wireCursorEvents() {
    // The model knows no Qt signals, so it calls these functions instead. They run inside the
    // model's own method, before the sync() that follows it, so a directly connected receiver can
    // find the model already changed while the widgets still show the previous state.
    CursorEvents& e = m_model.events;
    e.UpdateIrCutWindow = [this](float a, float b) { emit UpdateIrCutWindow(a, b); };
    e.SendPEQ = [this](int16_t i, double f, double g) { emit SendPEQ(i, f, g); };
    e.SendPEQPost = [this](int16_t i, double f, double g) { emit SendPEQPost(i, f, g); };
    e.SendPEQSelected = [this](int16_t i) { emit SendPEQSelected(i); };
    e.SendPEQSelectedPost = [this](int16_t i) { emit SendPEQSelectedPost(i); };
    e.SendZazCorrCurSelected = [this](int16_t i) { emit SendZazCorrCurSelected(i); };
    e.SendZazCorrCurPhaseSelected = [this](int16_t i) { emit SendZazCorrCurPhaseSelected(i); };
    e.SendZazCorrCurVal = [this](int16_t i, double f, double g) { emit SendZazCorrCurVal(i, f, g); };
    e.SendZazCorrCurPhaseVal = [this](int16_t i, double f, double g) { emit SendZazCorrCurPhaseVal(i, f, g); };
    e.SendSmoothVal = [this](int16_t i, double f, double g) { emit SendSmoothVal(i, f, g); };
    e.SendSmoothPhaseVal = [this](int16_t i, double f, double g) { emit SendSmoothPhaseVal(i, f, g); };
    e.SendCorrMagnVal = [this](int16_t i, double f, double g) { emit SendCorrMagnVal(i, f, g); };
    e.SendCorrPhaseVal = [this](int16_t i, double f, double g) { emit SendCorrPhaseVal(i, f, g); };
    e.SendFocusToTargetPEQ = [this](int16_t i) { emit SendFocusToTargetPEQ(i); };
    e.SendFocusToTargetPEQPost = [this](int16_t i) { emit SendFocusToTargetPEQPost(i); };
    e.SendFocusToGridSmoothMagn = [this](int16_t i) { emit SendFocusToGridSmoothMagn(i); };
    e.SendFocusToGridSmoothPhase = [this](int16_t i) { emit SendFocusToGridSmoothPhase(i); };
    e.SendFocusToCorrMagn = [this](int16_t i) { emit SendFocusToCorrMagn(i); };
    e.SendFocusToCorrPhase = [this](int16_t i) { emit SendFocusToCorrPhase(i); };
    e.SendFocusToZazCorrCur = [this](int16_t i) { emit SendFocusToZazCorrCur(i); };
    e.SendFocusToZazCorrCurPhase = [this](int16_t i) { emit SendFocusToZazCorrCurPhase(i); };
    e.CursorSegChanged = [this](int16_t i, const std::string& a, const std::string& b, const std::string& c) {
        emit CursorSegChanged(i, QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(c));
    };
    e.SendFocusToGridSeg = [this](int16_t i) { emit SendFocusToGridSeg(i); };
    e.ZazCorrCurLostFocus = [this](int16_t family, int16_t i) { emit ZazCorrCurLostFocus(family, i); };
}

// ---- Cursor procedures the window calls -----------------------------------------------------------

void UCPlotCalcolate::ShowCursor(bool fmode) {
    // An installed hook replaces the model's own procedure rather than adding to it, and gets the
    // model as its first argument. The cursor procedures below follow the same rule, and sync()
    // runs in both cases, so a hook need not refresh the widget.
    if (calcPlotHooks().ShowCursor) calcPlotHooks().ShowCursor(m_model, fmode);
    else m_model.ShowCursor(fmode);
    sync();
}
void UCPlotCalcolate::ShowCursorPost(bool fmode) {
    if (calcPlotHooks().ShowCursorPost) calcPlotHooks().ShowCursorPost(m_model, fmode);
    else m_model.ShowCursorPost(fmode);
    sync();
}
void UCPlotCalcolate::ShowCursorSmooth(bool fmode, int16_t tipeGrid) {
    if (calcPlotHooks().ShowCursorSmooth) calcPlotHooks().ShowCursorSmooth(m_model, fmode, tipeGrid);
    else m_model.ShowCursorSmooth(fmode, tipeGrid);
    sync();
}
void UCPlotCalcolate::SetCursorCorr(int16_t modeSmooth, double CurFreqS, double CurFreqE) {
    if (calcPlotHooks().SetCursorCorr) calcPlotHooks().SetCursorCorr(m_model, modeSmooth, CurFreqS, CurFreqE);
    else m_model.SetCursorCorr(modeSmooth, CurFreqS, CurFreqE);
    sync();
}
void UCPlotCalcolate::SetFocusCorrMagn() {
    if (calcPlotHooks().SetFocusCorrMagn) calcPlotHooks().SetFocusCorrMagn(m_model);
    else m_model.SetFocusCorrMagn();
    sync();
}
void UCPlotCalcolate::SetFocusCorrPhase() {
    if (calcPlotHooks().SetFocusCorrPhase) calcPlotHooks().SetFocusCorrPhase(m_model);
    else m_model.SetFocusCorrPhase();
    sync();
}
void UCPlotCalcolate::ShowCursorZazCorrCur() {
    if (calcPlotHooks().ShowCursorZazCorrCur) calcPlotHooks().ShowCursorZazCorrCur(m_model);
    else m_model.ShowCursorZazCorrCur();
    sync();
}
void UCPlotCalcolate::ShowCursorZazCorrCurPhase() {
    if (calcPlotHooks().ShowCursorZazCorrCurPhase) calcPlotHooks().ShowCursorZazCorrCurPhase(m_model);
    else m_model.ShowCursorZazCorrCurPhase();
    sync();
}

// ---- What the window calls: the model acts, then the widget follows it ---------------------------

void UCPlotCalcolate::set_ucPlotType(int16_t type) { m_model.set_ucPlotType(type), sync(); }
// The one setter in this group without sync(): a change it causes reaches the screen with the next
// call that has one.
void UCPlotCalcolate::set_ucPlotIdx(int16_t index) { m_model.set_ucPlotIdx(index); }
void UCPlotCalcolate::set_ucPlotEnabled(bool enabled) { m_model.set_ucPlotEnabled(enabled), sync(); }
void UCPlotCalcolate::set_ucShowCursor(bool show) { m_model.set_ucShowCursor(show), sync(); }
void UCPlotCalcolate::set_ucShowCursorPost(bool show) { m_model.set_ucShowCursorPost(show), sync(); }
void UCPlotCalcolate::set_ucShowCursorSmooth(bool show) { m_model.set_ucShowCursorSmooth(show), sync(); }

void UCPlotCalcolate::InitPlot(int16_t tPlotIdx, int16_t tplotType, bool tPlotEnabled) {
    if (const std::optional<Tables::Family> colours = colourFamilyOf(m_model.family())) {
        // InitPlot can run again with another index. Going from plot 1 to plot 3, the registration
        // under 1 is removed first, or a colour change for plot 1 would still refresh this widget.
        if (m_colourHookIndex >= 0) Tables::removeRefreshColorCurve(*colours, m_colourHookIndex, this);
        m_colourHookIndex = tPlotIdx;
        Tables::installRefreshColorCurve(*colours, tPlotIdx, this, [this] { RefreshColorCurve(); });
    }
    // sync() sets the separator too, but that comes after the model's InitPlot, which would then
    // work with the earlier one.
    m_model.decimalSeparator = platform::Locale::decimalSeparator().toLatin1();
    m_model.InitPlot(tPlotIdx, tplotType, tPlotEnabled);
    sync();
}

bool UCPlotCalcolate::InitCurve(int16_t nTime, int16_t nMod, int16_t nPhase, int16_t nPhaseUnWr, int16_t nGroupDly) {
    const bool accepted = m_model.InitCurve(nTime, nMod, nPhase, nPhaseUnWr, nGroupDly);
    // Runs whether or not the curve counts were accepted, so the widgets match whatever state the
    // model is left in.
    sync();
    return accepted;
}

void UCPlotCalcolate::AddCurve(int16_t trace, int16_t nTypePlot, int32_t colour) {
    m_model.AddCurve(trace, nTypePlot, colour), sync();
}
void UCPlotCalcolate::AddCurve_Verify(int16_t trace, int16_t nTypePlot) {
    m_model.AddCurve_Verify(trace, nTypePlot), sync();
}
void UCPlotCalcolate::AddCurve_Listen(int16_t trace, int16_t nTypePlot) {
    m_model.AddCurve_Listen(trace, nTypePlot), sync();
}
void UCPlotCalcolate::RefreshColorCurve() { m_model.RefreshColorCurve(), sync(); }
void UCPlotCalcolate::UpdateTraceOrder(int16_t tplotType, int16_t nTraceSel) {
    m_model.UpdateTraceOrder(tplotType, nTraceSel), sync();
}
void UCPlotCalcolate::UpdateTraceList(int16_t tplot, int16_t tsel) { m_model.UpdateTraceList(tplot, tsel), sync(); }
void UCPlotCalcolate::ApplyPlotType() { m_model.ApplyPlotType(), sync(); }
void UCPlotCalcolate::RedrawPlot() { m_model.RedrawPlot(), sync(); }
// Asks Qt to repaint the picture area from the existing image; no curve is rendered again. Several
// requests before the next paint are merged into one.
void UCPlotCalcolate::plotRefresh() { Pic->update(); }
void UCPlotCalcolate::ReInitUndo() { m_model.ReInitUndo(), sync(); }
void UCPlotCalcolate::hideLabelShowAxis() { m_model.hideLabelShowAxis(), sync(); }
bool UCPlotCalcolate::LoaPlotTraces(int16_t n) {
    const bool read = m_model.LoaPlotTraces(n);
    sync();
    return read;
}
void UCPlotCalcolate::ReInitPosTrace(int16_t NCurveTime, int16_t NCurveMod, int16_t NCurvePhase,
                                     int16_t NCurvePhaseUnWr, int16_t NCurveGroupDly) {
    m_model.ReInitPosTrace(NCurveTime, NCurveMod, NCurvePhase, NCurvePhaseUnWr, NCurveGroupDly), sync();
}
void UCPlotCalcolate::MenuPlotType(int16_t type) { m_model.MenuPlotType(type), sync(); }

// Opens the shared menu under the caption and passes on the choice. The model is told of the click
// even when no menu is installed.
void UCPlotCalcolate::LabelPlotType_Click() {
    m_model.LabelPlotType_Click();
    QMenu* menu = g_menuPopUp;
    if (!menu) return;
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* item = items[i];
        // The menu is shared, so its previous user may have left other texts, check marks or
        // hidden items. The first five entries take this plot's type names and the rest are
        // hidden.
        item->setVisible(i < 5);
        item->setCheckable(false);
        item->setChecked(false);
        if (i < 5) item->setText(QString::fromStdString(m_model.plotTypeName(int16_t(i))));
    }
    const QPoint below(LabelPlotType->x(), LabelPlotType->y() + LabelPlotType->height());
    // Blocks until the menu closes and returns null when it is dismissed without a choice.
    QAction* chosen = menu->exec(mapToGlobal(below));
    if (!chosen) return;
    // Hidden items keep their place in the list, so the index of one of the first five entries is
    // the plot type itself.
    const auto index = int16_t(items.indexOf(chosen));
    // An installed handler takes the choice over completely; without one, this plot switches its
    // own type.
    if (g_menuItemClick) g_menuItemClick(index);
    else MenuPlotType(index);
}

// ---- Tool row ------------------------------------------------------------------------------------

void UCPlotCalcolate::ImageLinLog_Click(int16_t index) { m_model.ImageLinLog_Click(index), sync(); }
void UCPlotCalcolate::ImageUndoRedo_MouseDown(int16_t index) { m_model.ImageUndoRedo_MouseDown(index), sync(); }
void UCPlotCalcolate::ImageUndoRedo_MouseUp() { m_model.ImageUndoRedo_MouseUp(), sync(); }
void UCPlotCalcolate::ImageZoom_Click() { m_model.ImageZoom_Click(), sync(); }
void UCPlotCalcolate::ImageShift_Click() { m_model.ImageShift_Click(), sync(); }
void UCPlotCalcolate::ImageZoomX_MouseDown(int16_t index) { m_model.ImageZoomX_MouseDown(index), sync(); }
void UCPlotCalcolate::ImageZoomX_MouseUp(int16_t index) { m_model.ImageZoomX_MouseUp(index), sync(); }
void UCPlotCalcolate::ImageAdapt_MouseDown() { m_model.ImageAdapt_MouseDown(), sync(); }
void UCPlotCalcolate::ImageAdapt_MouseUp() { m_model.ImageAdapt_MouseUp(), sync(); }
void UCPlotCalcolate::ImageToOriginal_Click() { m_model.ImageToOriginal_Click(), sync(); }
void UCPlotCalcolate::Text1_LostFocus(int16_t index) { m_model.Text1_LostFocus(index), sync(); }

bool UCPlotCalcolate::eventFilter(QObject* watched, QEvent* event) {
    for (int16_t i = 0; i < 2; ++i) {
        if (watched != Text1[size_t(i)]) continue;
        // The result decides whether the box sees the key: true swallows it, false lets the box
        // handle it as usual.
        if (event->type() == QEvent::KeyPress) return text1Key(i, static_cast<QKeyEvent&>(*event));
        // Not swallowed: the event goes on to the box, which needs it to hide its caret.
        if (event->type() == QEvent::FocusOut) Text1_LostFocus(i);
    }
    return QWidget::eventFilter(watched, event);
}

// Sends a typed key through the model, which can let it pass, replace it, refuse it or take it as
// the command to apply the limit. Returns true when the box must not handle the key itself.
bool UCPlotCalcolate::text1Key(int16_t index, QKeyEvent& event) {
    int16_t key = platform::Locale::keyAsciiOf(event);
    if (key < 0) return false;  // moves of the caret: the box's own
    const int16_t typed = key;
    QLineEdit& box = *Text1[size_t(index)];
    switch (m_model.Text1_KeyPress(index, key)) {
    case LimitKey::Pass:
        // An unchanged key is left to the box. A replaced one is inserted here in its place, and
        // the original is swallowed, or both characters would appear.
        if (key == typed) return false;
        box.insert(QString(QChar(char16_t(key))));
        return true;
    case LimitKey::Refuse:
        // The key is dropped in each family; just those whose description asks for it also show
        // the warning.
        if (describe(m_model.family()).refusedKeyWarns) showWrongValue();
        return true;
    case LimitKey::Apply: break;
    }
    // Either value can be empty when its text is not a number. The model gets both, so it can
    // judge the new limit against the other one, and false from it means that nothing valid was
    // entered.
    const std::optional<double> value = platform::Locale::numberOf(box.text());
    const std::optional<double> other = platform::Locale::numberOf(Text1[size_t(1 - index)]->text());
    if (m_model.Text1_Apply(index, value, other)) sync();
    else showWrongValue();
    return true;
}

void UCPlotCalcolate::showWrongValue() {
    // The message takes the focus from the limit box, so eventFilter can run Text1_LostFocus while
    // the message is still open. Families with a fixed warning show the same English text in each
    // language.
    if (describe(m_model.family()).fixedWarning)
        platform::showMessage(QStringLiteral(" Wrong value"), QStringLiteral("PLOT"), platform::Buttons::Ok,
                              platform::Icon::None);
    else
        platform::showMessage(QString::fromStdString(GetLangString("StrWrongValue")),
                              QString::fromStdString(GetLangString("StrPLOT")), platform::Buttons::Ok,
                              platform::Icon::Warning);
    // Brings the model's current limits back into the boxes in place of the rejected entry.
    m_model.RefreshRangeTexts();
    sync();
}

// ---- Mouse on the picture and the drag timer -----------------------------------------------------

void UCPlotCalcolate::picMouse(QMouseEvent& event) {
    const int16_t shift = shiftMask(event.modifiers());
    const float x = float(event.position().x()), y = float(event.position().y());
    switch (event.type()) {
    // Press and release pass the button that changed, whereas a move passes those held down, since
    // button() is empty for a move event.
    case QEvent::MouseButtonPress: m_model.Pic_MouseDown(buttonMask(event.button()), shift, x, y); break;
    case QEvent::MouseMove:
        // As with the cursors, the model comes first in the condition so that it records each
        // position while the timer runs.
        if (m_model.Pic_MouseMove(buttonMask(event.buttons()), shift, x, y) && !m_timer1->isActive())
            m_timer1->start(g_settings.dragTickMs);
        break;
    case QEvent::MouseButtonRelease: m_model.Pic_MouseUp(buttonMask(event.button()), shift, x, y); break;
    // QWidget by default forwards a double click to mousePressEvent. Its type is not one of the
    // three above, so it ends here without accept() or sync().
    default: return;
    }
    event.accept();
    // Needed on plain moves as well, because the read-out follows the pointer. It stays cheap
    // because unchanged widgets are not written.
    sync();
}

// Enters a drag as a mouse move would. A newer one overwrites the one still waiting, so when the
// timer fires just the latest is processed.
void UCPlotCalcolate::queueDrag(const PendingDrag& pending) {
    m_model.Pending = pending;
    if (!m_timer1->isActive()) m_timer1->start(g_settings.dragTickMs);
}

void UCPlotCalcolate::Timer1_Timer() {
    // Stopped first, which makes each start a single shot; the next move starts it again. Five
    // moves within one tick therefore cause one run, with the last position.
    m_timer1->stop();
    // Copied, so that processing works on fixed values even if the model's pending drag changes
    // meanwhile.
    const PendingDrag pending = m_model.Pending;
    // A drag on the plot itself goes straight to the model. For cursor drags an installed hook
    // comes before the model's own procedure.
    if (pending.kind == kPlotDragKind)
        m_model.ProcessPlotDrag(pending.button, pending.shift, pending.x, pending.y);
    else if (calcPlotHooks().ProcessCursorDrag)
        calcPlotHooks().ProcessCursorDrag(m_model, pending);
    else
        m_model.ProcessCursorDrag(pending);
    sync();
}

void UCPlotCalcolate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // ArrangePlot works from the size stored here, so the two calls cannot change places.
    m_model.setControlSize(width(), height());
    m_model.ArrangePlot();
    sync();
}

// Brings the widgets in line with the model, and can be called at any time because it compares
// before it writes. The picture area is placed first, as syncLabels aligns a label with its edge.
// The counters tell whether the costly steps, rendering and repainting, are needed.
void UCPlotCalcolate::sync() {
    m_model.decimalSeparator = platform::Locale::decimalSeparator().toLatin1();
    apply(Pic, m_model.Pic);
    // Kept in a variable because the stored count is updated below, while the repaint test at the
    // end still needs the answer.
    const bool emptyAxes = m_model.emptyAxesCount != m_renderedEmpty;
    if (m_model.drawCount != m_renderedDraw || emptyAxes) {
        m_renderedDraw = m_model.drawCount;
        m_renderedEmpty = m_model.emptyAxesCount;
        const QSize size(px(m_model.Mapping.PlotWidth), px(m_model.Mapping.PlotHeight));
        // The image is replaced just when the plot's size changes; otherwise rendering reuses its
        // memory. The format has no alpha, which suits a picture that starts with a full fill.
        if (m_image.size() != size) m_image = QImage(size, QImage::Format_RGB32);
        renderPlotPicture(m_model.picture, m_image);
    }
    syncLabels();
    syncTools();
    syncCursors();
    // Drawing and presenting are counted separately. If the draw count alone goes from 7 to 8, the
    // image is rendered anew but no repaint is requested here until the present count moves too.
    if (m_model.presentCount != m_shownPresent || emptyAxes) {
        m_shownPresent = m_model.presentCount;
        plotRefresh();
    }
}

void UCPlotCalcolate::syncLabels() {
    // The pool of labels grows on demand and does not shrink. After 12 labels, a plot that needs 8
    // keeps the other four, and their entries in the model have to mark them invisible. A label
    // made after the window is shown starts hidden, and apply() then shows it.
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
    if (m_model.LabelShowAxis.visible) {
        const QString text = QString::fromStdString(m_model.LabelShowAxisText);
        // The label is resized with each new text, because the alignment below uses its width.
        if (LabelShowAxis->text() != text) {
            LabelShowAxis->setText(text);
            LabelShowAxis->adjustSize();
        }
        // Right-aligned on the picture's right edge, whatever the text's width.
        LabelShowAxis->move(Pic->x() + Pic->width() - LabelShowAxis->width(), LabelShowAxis->y());
        LabelShowAxis->raise();
    }
    // Comes after text and position, so the label does not appear for a moment with its previous
    // content.
    if (LabelShowAxis->isVisibleTo(this) != m_model.LabelShowAxis.visible)
        LabelShowAxis->setVisible(m_model.LabelShowAxis.visible);
}

void UCPlotCalcolate::syncTools() {
    using Tool = frmImages::Tool;
    // The picture set is chosen by index here: 0 is the logarithmic button and 1 the linear one,
    // and for ImageZoomX 0 is ImageZoomMeno and 1 is ImageZoomPiu.
    apply(ImageLinLog[0], m_model.ImageLinLogTool[0], Tool::ImageLog);
    apply(ImageLinLog[1], m_model.ImageLinLogTool[1], Tool::ImageLin);
    apply(ImageToOriginal, m_model.ImageToOriginalTool, Tool::ImageToOriginal);
    apply(ImageZoom, m_model.ImageZoomTool, Tool::ImageZoom);
    apply(ImageShift, m_model.ImageShiftTool, Tool::ImageShift);
    apply(ImageZoomX[0], m_model.ImageZoomXTool[0], Tool::ImageZoomMeno);
    apply(ImageZoomX[1], m_model.ImageZoomXTool[1], Tool::ImageZoomPiu);
    apply(ImageAdapt, m_model.ImageAdaptTool, Tool::ImageAdapt);
    apply(ImageUndoRedo[0], m_model.ImageUndoRedoTool[0], Tool::ImageUndo);
    apply(ImageUndoRedo[1], m_model.ImageUndoRedoTool[1], Tool::ImageRedo);
    // The box texts are rewritten just when the model's text count has moved. sync() also runs on
    // pointer moves, and writing each time would wipe out a limit the user is still typing.
    for (size_t i = 0; i < 2; ++i) {
        apply(Image1[i], m_model.Image1Tool[i], Tool::ImageText);
        QLineEdit* box = Text1[i];
        if (box->isVisibleTo(this) != m_model.Text1Visible) box->setVisible(m_model.Text1Visible);
        const QString tip = QString::fromStdString(m_model.Text1Tip[i]);
        if (box->toolTip() != tip) box->setToolTip(tip);
        // A long limit ("1265.31") takes a smaller face rather than losing its first digits.
        if (m_shownRangeTexts != m_model.rangeTextsCount)
            platform::setTextShrunkToFit(box, QString::fromStdString(m_model.Text1Text[i]), kRangeBoxPoints);
    }
    // Stored after the loop, so that both boxes are compared with the old count. Stored inside it,
    // the first box would use up the change and the second would keep its old text.
    m_shownRangeTexts = m_model.rangeTextsCount;
}

void UCPlotCalcolate::syncCursors() {
    apply(UCSelTrace1, m_model.UCSelTrace1);
    // The call above sets the selector's place as a whole; its rows are brought up to date by its
    // own sync().
    UCSelTrace1->sync();
    for (auto [frame, scale] : {std::pair{FrameScaleInternal, &m_model.FrameScaleInternal},
                                std::pair{FrameScaleZAZ, &m_model.FrameScaleZAZ}}) {
        apply(frame, scale->frame);
        // The scale's lines and captions are not compared with what was painted last, so a repaint
        // is requested each time.
        frame->update();
    }
    // Walks the widgets by index, so the model's array needs at least as many entries as the
    // widget array.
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
    const auto applyMarks = [](auto& marks, const auto& shapes) {
        for (size_t i = 0; i < marks.size(); ++i) {
            // Colours come before the place, so a mark that becomes visible already has the right
            // ones.
            marks[i]->setColours(shapes[i].fill, shapes[i].border);
            apply(marks[i], shapes[i].place);
        }
    };
    applyMarks(ShapeTarget, m_model.ShapeTarget);
    applyMarks(ShapeTargetPost, m_model.ShapeTargetPost);
    for (size_t i = 0; i < ShapeSeg.size(); ++i) apply(ShapeSeg[i], m_model.ShapeSeg[i].place);
    for (size_t i = 0; i < 10; ++i) {
        UCLabelCorrCur[i]->FillColor(m_model.CorrCurFill[i]);
        UCLabelCorrCurPhase[i]->FillColor(m_model.CorrCurPhaseFill[i]);
    }
    const PlotLine& seg = m_model.LineSegLine;
    // The ends are set even while the line is hidden, so when the last line of this function shows
    // it, it appears in the right position.
    LineSeg->setEnds(QPointF(seg.x1, seg.y1), QPointF(seg.x2, seg.y2));
    for (size_t i = 0; i < 2; ++i) {
        const PlotLine& line = m_model.LineAreaSelectLine[i];
        // The ends can come in either order, as an area can be dragged left or up, so they are
        // sorted first. A QRect built from two points includes both: a line at x = 100 from y = 60
        // to 20 becomes 1 pixel wide and 41 high, where a width of 0 would show nothing.
        const QRect edge = QRect(QPoint(px(std::min(line.x1, line.x2)), px(std::min(line.y1, line.y2))),
                                 QPoint(px(std::max(line.x1, line.x2)), px(std::max(line.y1, line.y2))));
        if (LineAreaSelect[i]->geometry() != edge) LineAreaSelect[i]->setGeometry(edge);
        if (LineAreaSelect[i]->isVisibleTo(Pic) != m_model.LineAreaSelectVisible[i])
            LineAreaSelect[i]->setVisible(m_model.LineAreaSelectVisible[i]);
    }
    if (LineSeg->isVisibleTo(Pic) != m_model.LineSegVisible) LineSeg->setVisible(m_model.LineSegVisible);
}

}  // namespace zaz::plots
