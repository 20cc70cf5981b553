/*
 * Builds the External IR window and draws its magnitude and phase graphs. On opening, the slot's
 * stored response is drawn; a load or a new smoothing goes through ModImportFdt, and
 * showSmoothedImport draws the smoothed curves held in its state. Window and import share that
 * state: the window pointer, the slot, the smoothing index and the pending flag. A timer started
 * by the load button polls the pending flag and blinks CONFIRM, whose click stores the response
 * and closes the window. A graph has to be cleared before a curve is added, because clearing also
 * works out the scale that the curve is drawn with.
 */
#include "editor/firimport/FrmImportFdt.h"

#include "editor/devicemodel/ValueTables.h"
#include "editor/editwindow/BarPictures.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firimport/ModImportFdt.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/graphs/ScaleLabelWidgets.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <initializer_list>

namespace editor::firimport {
namespace {

// Shape colours are &H00BBGGRR.
constexpr uint32_t kConfirmBorder = 0x836352, kConfirmFill = 0x646464, kConfirmLit = 0x1CA0FA;
constexpr int kGraphFrameWidth = 13635;  // twips, each graph's frame

// The scales' small face, whose longest values ("+180", "-120") fit the room beside the graph.
void smallFace(QLabel* label) {
    QFont face = label->font();
    face.setPointSize(7);
    label->setFont(face);
}

}  // namespace

// Qt fills the widget with the palette's Window colour before paintEvent runs, so the painting
// code draws only lines and curves on black.
ExtIrPicture::ExtIrPicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

// Replaces the grid and drops the curves together, so no curve is left standing on a grid with
// another scale. update() only schedules a paint, so a clear followed by addCurve in the same
// handler normally shows as one repaint.
void ExtIrPicture::clear(std::vector<graphs::PlotLine> gridLines) {
    m_lines = std::move(gridLines);
    m_curves.clear();
    update();
}

void ExtIrPicture::addCurve(graphs::PlotCurve curve) {
    m_curves.push_back(std::move(curve));
    update();
}

// Draws from the stored lines and curves, so the picture can be restored whenever Qt asks for it
// without computing the response again. The stored coordinates are in twips and are scaled by
// kTwipsPerPixel.
void ExtIrPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    graphs::paintPlot(painter, m_lines, m_curves, platform::kTwipsPerPixel);
}

FrmImportFdt::FrmImportFdt(int16_t device, int16_t slot, QWidget* parent)
    : QDialog(parent), m_device(device), m_slot(slot) {
    // The order matters: buildWindow makes one widget for each label laid out here, and Form_Load
    // draws into the pictures that buildWindow creates. The window is entered in the shared state
    // only once its widgets exist.
    LayExtIrLabels(m_labels);
    buildWindow();
    ModImportFdt::state().Window = this;
    Form_Load();
}

FrmImportFdt::~FrmImportFdt() {
    auto& s = ModImportFdt::state();
    // The pointer is cleared only if it still names this window, so closing one window does not
    // unhook another that has registered since.
    if (s.Window == this) s.Window = nullptr;
}

// The slot is put into the shared state before the window is built. exec() returns when the dialog
// closes, and the destructor of the local window then clears the shared pointer.
void FrmImportFdt::showModal(int16_t device, int16_t slot, QWidget* parent) {
    ModImportFdt::state().ExtIrSlot = slot;
    FrmImportFdt window(device, slot, parent);
    window.exec();
}

void FrmImportFdt::buildWindow() {
    using platform::twipsRect;
    setObjectName(QStringLiteral("FrmImportFdt"));
    // CustomizeWindowHint turns off the default title bar buttons, so the title and the close
    // button are the ones asked for. The size is fixed because the layout below uses absolute
    // positions.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(twipsRect(0, 0, 13800, 12630).size());
    platform::setBackColor(this, 0x404040);

    auto* shape1 = new platform::Shape(this, platform::Shape::Kind::Rectangle);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(twipsRect(60, 90, 13635, 555));
    shape1->setBorderColor(0x808080);
    // The button says what it does: the edit windows' load picture, and its caption beside it
    // (which takes the click too); the SMOOTHING box stands after the caption.
    ImageBtn[0] = platform::makeImage(this, platform::indexed("ImageBtn", 0), BarPictures::barPicture("Load", 435, 405),
                                      150, 180, 435, 405);
    ImageBtn[0]->setToolTip(QStringLiteral("Load External IR"));
    ImageBtn[0]->setHandCursor(true);
    LblBtn[0] = platform::makeClickLabel(this, platform::indexed("LblBtn", 0), QStringLiteral("Load External IR"), 660,
                                         240, 1800, 285);
    LblBtn[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblBtn[0]->setStyleSheet(QStringLiteral("color: #C0C0C0; font-weight: bold;"));
    LblBtn[0]->setToolTip(QStringLiteral("Load External IR"));

    FrameSmoothing = platform::makeFrame(this, QStringLiteral("FrameSmoothing"), 2580, 150, 2385, 435, false);
    platform::setBackColor(FrameSmoothing, 0x141414);
    Label3 = platform::makeLabel(FrameSmoothing, QStringLiteral("Label3"), QStringLiteral("SMOOTHING"), 30, 120, 1125, 195);
    Label3->setStyleSheet(QStringLiteral("color: #808080; font-weight: bold;"));
    Label3->setToolTip(QStringLiteral("Show Cursor"));
    auto* outline = new platform::Shape(FrameSmoothing);
    outline->setObjectName(QStringLiteral("ShapeSmoothing"));
    outline->setGeometry(twipsRect(1290, 60, 945, 315));
    outline->setBorderColor(0x808080);
    auto* line2 = new QFrame(FrameSmoothing);
    line2->setObjectName(QStringLiteral("Line2"));
    line2->setGeometry(twipsRect(1800, 90, 15, 240));
    platform::setBackColor(line2, 0x808080);
    LabelSmoothingFix = platform::makeLabel(FrameSmoothing, QStringLiteral("LabelSmoothingFix"), QStringLiteral("OFF"),
                                            1350, 120, 405, 195, Qt::AlignCenter);
    LabelSmoothingFix->setStyleSheet(QStringLiteral("color: #C0C0C0; background: black;"));
    auto* arrow = platform::makeLabel(FrameSmoothing, QStringLiteral("ImageSmoothing"), QStringLiteral("\u25BC"), 1890,
                                      150, 255, 135, Qt::AlignCenter);
    arrow->setStyleSheet(QStringLiteral("color: #C0C0C0; font-size: 6pt;"));
    // Lies over the value, the divider and the arrow, and is created after them so that it is on
    // top and takes clicks anywhere on the box.
    LabelSmoothing = platform::makeClickLabel(FrameSmoothing, QStringLiteral("LabelSmoothing"), QString(), 1290, 60, 975, 315);
    LabelSmoothing->setTransparent(true);
    LabelSmoothing->setHandCursor(true);
    // The caption gets the width its bold face needs, which may pass the design's 1125 twips; the
    // combo after it and the box's end move on by what it takes.
    Label3->ensurePolished();
    // Works in pixels, after the label has been polished so that the bold face of its style sheet
    // is measured. If the text needs 82 pixels and the label has 75, added is 82 + 1 - 75 = 8; a
    // zero or negative result leaves the layout alone.
    const int added = Label3->fontMetrics().horizontalAdvance(Label3->text()) + 1 - Label3->width();
    if (added > 0) {
        Label3->resize(Label3->width() + added, Label3->height());
        for (QWidget* part : std::initializer_list<QWidget*>{outline, line2, LabelSmoothingFix, arrow, LabelSmoothing})
            part->move(part->x() + added, part->y());
        FrameSmoothing->resize(FrameSmoothing->width() + added, FrameSmoothing->height());
    }

    ShapeCursor = new platform::Shape(this);
    ShapeCursor->setObjectName(QStringLiteral("ShapeCursor"));
    ShapeCursor->setGeometry(twipsRect(12450, 210, 1125, 315));
    ShapeCursor->setFillColor(kConfirmFill);
    ShapeCursor->setBorderColor(kConfirmBorder);
    LabelCursor = platform::makeClickLabel(this, QStringLiteral("LabelCursor"), QStringLiteral("CONFIRM"), 12450, 270, 1125, 195);
    LabelCursor->setTransparent(true);
    LabelCursor->setHandCursor(true);
    LabelCursor->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ShapeCursor->addCaption(LabelCursor);  // black on orange, white on grey as it blinks
    LabelCursor->setToolTip(QStringLiteral("Confirm current IR"));

    // Each graph frame is 5865 twips high: the first ends at 690 + 5865 = 6555, 75 above the
    // second, which ends at 6630 + 5865 = 12495 within the window's 12630.
    buildGraph(0, 690, QStringLiteral("MAGNITUDE"));
    buildGraph(1, 6630, QStringLiteral("PHASE"));

    // The timer is only created here. It starts in ImageBtn_Click, so CONFIRM stays hidden until a
    // load has been tried.
    Timer1 = new QTimer(this);
    connect(ImageBtn[0], &platform::ClickableLabel::clicked, this, [this] { ImageBtn_Click(0); });
    connect(LblBtn[0], &platform::ClickableLabel::clicked, this, [this] { ImageBtn_Click(0); });
    connect(LabelSmoothing, &platform::ClickableLabel::clicked, this, [this] { LabelSmoothing_Click(); });
    connect(LabelCursor, &platform::ClickableLabel::clicked, this, [this] { LabelCursor_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// Makes the frame, title, picture and scale labels of one graph; graph is 0 or 1 and is also the
// index into the member arrays. The label model covers both graphs, so each call picks out its own
// labels.
void FrmImportFdt::buildGraph(int16_t graph, int top, const QString& title) {
    const size_t g = size_t(graph);
    QFrame* frame = platform::makeFrame(this, platform::indexed("Frame10", graph), 60, top, kGraphFrameWidth, 5865, false);
    platform::setBackColor(frame, 0x202020);
    Frame10[g] = frame;
    QLabel* caption = platform::makeLabel(frame, platform::indexed("LabelTitle", graph), title, 480, 60, 3000, 240);
    caption->setStyleSheet(QStringLiteral("color: #C0C0C0; font-weight: bold;"));
    Picture1[g] = new ExtIrPicture(frame);
    Picture1[g]->setObjectName(platform::indexed("Picture1", graph));
    Picture1[g]->setGeometry(platform::twipsRect(int(kExtIrPictureLeft), int(kExtIrPictureTop),
                                                 int(kExtIrPictureWidth), int(kExtIrPictureHeight)));
    // The labels start where the model lays them out; the first drawing moves and captions them.
    const auto mine = [graph](int index) { return index / 20 == graph; };
    for (const graphs::ScaleLabels::Label& laid : m_labels.labels()) {
        const bool freq = laid.name.rfind("LblFreqGraph", 0) == 0;
        const int index = std::stoi(laid.name.substr(laid.name.find('(') + 1));
        // Amplitude labels take twenty indices per graph and frequency labels ten, so a frequency
        // index is doubled before the test. Frequency label 12 becomes 24, and 24 / 20 = 1 puts it
        // in the phase graph, just like amplitude label 24.
        if (!mine(freq ? 2 * index : index)) continue;
        // Within a graph's twenty indices, the second ten are the right scale: 33 % 20 = 13, so
        // label 33 stands to the right of the phase graph.
        const bool right = !freq && index % 20 >= 10;
        // Each label ends with the frame: the last frequency and the right scale stand at its edge.
        const int width = std::min(freq ? 900 : 450, kGraphFrameWidth - int(laid.left));
        // The left scale is right-aligned, the right scale and the frequencies left-aligned. The
        // width is cut at the frame's edge: a frequency label starting at 13000 twips would get
        // min(900, 13635 - 13000) = 635.
        QLabel* label = platform::makeLabel(frame, QString::fromStdString(laid.name), QString::fromStdString(laid.caption),
                                            int(laid.left), int(laid.top), width, int(kExtIrValueLabelHeight),
                                            right || freq ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
        smallFace(label);
        (freq ? LblFreqGraph[size_t(index)] : LblAmpGraph[size_t(index)]) = label;
    }
}

// Draws what the slot holds and sets the import state back to nothing loaded and nothing pending,
// with CONFIRM and the smoothing box hidden. SmoothingIndex is not reset, so the choice made in an
// earlier window is shown again.
void FrmImportFdt::Form_Load() {
    auto& s = ModImportFdt::state();
    InitExternalIrGraph(m_device, m_slot);
    s.ExtIrPending = 0;
    ShapeCursor->hide();
    LabelCursor->hide();
    // The index comes from shared state, so it is limited to 0 to 5 before it reads the table; a 7
    // would show the name of entry 5.
    const size_t index = size_t(std::clamp<int16_t>(s.SmoothingIndex, 0, 5));
    LabelSmoothingFix->setText(QString::fromLatin1(ValueTables::SmoothingNames[index]));
    s.ExtIrLoaded = 0;
    FrameSmoothing->hide();
    const graphs::SatDeviceResponses* r = graphs::deviceResponses(m_device);
    // The tests run from left to right, so the slot array is read only when the device has
    // responses and the slot is in range. Otherwise, or if nothing was imported into the slot, the
    // title carries no name.
    const bool loaded = r && m_slot >= 0 && m_slot < graphs::kExtIrSlots && r->ExternalIrSlots[size_t(m_slot)].Imported == 1;
    setWindowTitle(loaded ? QStringLiteral("External IR: ") + QString::fromStdString(r->ExternalIrSlots[size_t(m_slot)].Name)
                          : QStringLiteral("External IR"));
}

void FrmImportFdt::ImageBtn_Click(int16_t index) {
    if (index != 0) return;
    platform::setPointerCode(ImageBtn[0], 11);
    ModImportFdt::ImportExternalIr();
    platform::setPointerCode(ImageBtn[0], 99);
    // The first tick comes after 100 ms, so CONFIRM appears soon after a good load; Timer1_Timer
    // then slows the timer to 500 ms. It is started whatever the import's outcome, since the tick
    // looks at ExtIrPending itself.
    Timer1->start(100);
}

void FrmImportFdt::LabelSmoothing_Click() {
    // The label's position is relative to FrameSmoothing and the frame's to the window, so their
    // sum is in window coordinates. Adding the label's height opens the menu at its lower left
    // corner, and mapToGlobal turns the point into screen coordinates.
    const QPoint at(LabelSmoothing->x() + FrameSmoothing->x(),
                    LabelSmoothing->y() + FrameSmoothing->y() + LabelSmoothing->height());
    ModImportFdt::hooks().popupSmoothingMenu(ModImportFdt::state().SmoothingIndex, mapToGlobal(at));
}

void FrmImportFdt::SmoothingMenuItemSelected(int16_t index) {
    auto& s = ModImportFdt::state();
    // Choosing the current entry again does nothing, so the smoothing is not computed twice. The
    // range test protects the two table reads below, which use the same index and need names and
    // fractions in the same order.
    if (index == s.SmoothingIndex || index < 0 || index > 5) return;
    platform::setPointerCode(LabelSmoothing, 11);
    s.SmoothingIndex = index;
    LabelSmoothingFix->setText(QString::fromLatin1(ValueTables::SmoothingNames[size_t(index)]));
    ModImportFdt::SmoothExternalIr(ValueTables::SmoothingFractions[size_t(index)]);
    platform::setPointerCode(LabelSmoothing, 99);
}

void FrmImportFdt::LabelCursor_Click() {
    // The response is stored first, so that the edit window's state and graph, refreshed next for
    // the device's current page and channel, can take it into account. accept() comes last and
    // ends the exec() in showModal.
    ModImportFdt::SetExternalIrCursor(m_device, m_slot);
    ModEditSat::ShowExtIrState_SAT(m_device, EditState::editPage(m_device));
    graphs::RefreshGraph(m_device, EditState::editChannel(m_device));
    accept();
}

// While ExtIrPending is -1, each tick swaps the lit and the grey colours and makes sure both parts
// of CONFIRM are visible. At one tick per 500 ms a full blink takes a second, and the first tick
// shows it lit.
void FrmImportFdt::Timer1_Timer() {
    if (ModImportFdt::state().ExtIrPending == -1) {
        m_confirmBlinkOn = !m_confirmBlinkOn;
        ShapeCursor->setBorderColor(m_confirmBlinkOn ? kConfirmLit : kConfirmBorder);
        ShapeCursor->setFillColor(m_confirmBlinkOn ? kConfirmLit : kConfirmFill);
        platform::setVisibleIfChanged(ShapeCursor, true);
        platform::setVisibleIfChanged(LabelCursor, true);
    } else {
        // With nothing pending the button goes back to its resting colours, each written only if
        // it differs, so idle ticks change nothing. Visibility is left as it is.
        if (ShapeCursor->borderColor() != kConfirmBorder) ShapeCursor->setBorderColor(kConfirmBorder);
        if (ShapeCursor->fillColor() != kConfirmFill) ShapeCursor->setFillColor(kConfirmFill);
    }
    Timer1->setInterval(500);
}

void FrmImportFdt::InitExternalIrGraph(int16_t device, int16_t slot) {
    const graphs::SatDeviceResponses* r = graphs::deviceResponses(device);
    // Stands in when the device has no responses or the slot is out of range, so the drawing below
    // needs no special case. It is a local declared before s because s may refer to it until the
    // method ends.
    const graphs::ExternalIrSlot fallback;
    const graphs::ExternalIrSlot& s =
        r && slot >= 0 && slot < graphs::kExtIrSlots ? r->ExternalIrSlots[size_t(slot)] : fallback;
    const ExtIrShown shown = ShownSlotResponse(s.magnitude, s.phaseDegrees);
    const std::vector<double>& grid = graphs::frequencyGrid().frequency;
    // Each graph is cleared just before its curve is drawn, since the clearing sets the scale used
    // for it. Codes 2 and 3 are the stored magnitude and phase, given on the frequency grid and
    // not on the linear one.
    ClearExternalIrGraph(0);
    DrawExternalIrCurve(2, grid, shown.ExtIrShownMagnitude);
    ClearExternalIrGraph(1);
    DrawExternalIrCurve(3, grid, shown.ExtIrShownPhase);
    ModImportFdt::state().ExtIrCurrentName = QString::fromStdString(s.Name);
}

void FrmImportFdt::ClearExternalIrGraph(int16_t graph) {
    if (graph < 0 || graph > 1) return;
    ExtIrPicture* picture = Picture1[size_t(graph)];
    // The picture's size and position are turned from pixels into twips, the unit of the label
    // model. Labels 0 and 20, the first of each graph, supply the label height for all of that
    // graph's scale.
    const ExtIrGrid grid = DrawExtIrGrid(graph, platform::toTwips(picture->width()), platform::toTwips(picture->height()),
                                         m_labels, platform::toTwips(picture->y()),
                                         platform::toTwips(LblAmpGraph[size_t(20 * graph)]->height()));
    // Kept for DrawExternalIrCurve, which places its points with this scale; a curve added before
    // the first clearing would use a default one.
    m_scales[size_t(graph)] = grid.scale;
    picture->clear(grid.lines);
    // The label model spans both graph frames, so its changes are applied from the window and not
    // from a single frame.
    graphs::applyLabelWrites(this, m_labels, m_labels.takeWrites());
}

// The code selects both the curve and its graph: even codes are magnitude, odd ones phase, so 3 %
// 2 = 1 goes to the phase picture. Codes 0 and 1 are the smoothed import, 2 and 3 the stored slot;
// others are ignored. The call inside is qualified because this method hides the free function of
// the same name.
void FrmImportFdt::DrawExternalIrCurve(int16_t code, std::span<const double> frequencies, std::span<const double> values) {
    if (code < 0 || code > 3) return;
    const int16_t graph = int16_t(code % 2);
    Picture1[size_t(graph)]->addCurve(firimport::DrawExternalIrCurve(code, m_scales[size_t(graph)], frequencies, values));
}

// Form_Load hides the box, so smoothing cannot be chosen in the window until this has been called.
void FrmImportFdt::showSmoothingBox() {
    FrameSmoothing->show();
    Label3->raise();
}

// Replaces both graphs with the smoothed import held in the shared state. These values belong to
// the linear grid, unlike a stored slot's, so pairing them with the other grid would put the
// points at wrong frequencies.
void FrmImportFdt::showSmoothedImport() {
    const auto& s = ModImportFdt::state();
    const std::vector<double>& linear = graphs::frequencyGrid().linear;
    ClearExternalIrGraph(0);
    DrawExternalIrCurve(0, linear, s.SmoothedMagnitudeDb);
    ClearExternalIrGraph(1);
    DrawExternalIrCurve(1, linear, s.SmoothedPhaseDegrees);
}

}  // namespace editor::firimport
