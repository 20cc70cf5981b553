// The graph of the FIR import windows and the controls of its view: view buttons, phase mode,
// axis, range, latency, threshold and the read-out under the pointer.
#include "editor/firimport/FormExternalFIRPhase.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/ScaleLabelWidgets.h"
#include "editor/sat/FrmOutXoverModeGraph.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace editor::firimport {

namespace {

using platform::twipsRect;

// The hex value in the note is in blue, green, red order: 0x277FFF splits into blue 27, green 7F
// and red FF, so QColor takes FF, 7F, 27. kCurveBgr below keeps that packed order, which is why
// 0x0000FF is red there.
const QColor kChosen(0xFF, 0x7F, 0x27);  // &H277FFF&
const QColor kOther(0xC0, 0xC0, 0xC0);
constexpr uint32_t kCurveBgr = 0x0000FF;  // red

// The early return compares WindowText alone and relies on the three roles being set together
// here. It spares widgets that already have the colour a palette change, which matters because a
// view click recolours all three buttons and units whether or not they changed.
void setForeColor(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    if (p.color(QPalette::WindowText) == colour) return;
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

QFrame* blackFrame(QWidget* parent, const char* name, int l, int t, int w, int h) {
    QFrame* frame = platform::makeFrame(parent, QString::fromLatin1(name), l, t, w, h, false);
    platform::setBackColor(frame, 0x000000);
    return frame;
}

// The box sits at 270 twips from the top of its frame, just below the 240-twip caption that
// buildGraph puts there. The order of the items matters, because the click handlers store the
// current index itself in the view.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setEditable(editable);
    box->setGeometry(twipsRect(60, 270, 2160, 330));
    return box;
}

// The flag counts as set at -1, not at 1. setGraphSelectionsAtLoad raises it while it fills the
// controls, and the click and slider handlers return early as long as it is up.
bool suppressed() { return globals().SuppressControlEvents == -1; }

// Mouse on the threshold text and on the graph, in twips, handed to the window's handlers.
class GraphMouse : public QObject {
public:
    // The window is the QObject parent, so the filter is deleted with it and m_window stays valid
    // for the filter's life. Only TextThrPhase is watched; the picture's mouse events reach the
    // window through the signals connected in wireGraph.
    explicit GraphMouse(FormExternalFIRPhase* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window->TextThrPhase) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
            // The pointer position arrives in pixels and is cut to a whole pixel before it becomes
            // twips, the unit in which DragLastY is kept. Moves can arrive without a pressed
            // button, so the move handler checks the drag flag itself.
            const float y = float(platform::toTwips(int(static_cast<QMouseEvent*>(event)->position().y())));
            if (type == QEvent::MouseButtonPress) m_window->TextThrPhase_MouseDown(y);
            else m_window->TextThrPhase_MouseMove(y);
        } else if (type == QEvent::MouseButtonRelease) {
            m_window->TextThrPhase_MouseUp();
        }
        // Returning false lets the line edit handle the same event too, so clicking into the text
        // to type a threshold still works while the drag is tracked.
        return false;
    }

private:
    FormExternalFIRPhase* m_window;
};

}  // namespace

// Creates the widgets without connecting or selecting anything. It has to run before wireGraph and
// setGraphSelectionsAtLoad, which both use these pointers unchecked. Parents come before their
// children: Frame10, then the picture, then the read-out label that lies on the picture.
void FormExternalFIRPhase::buildGraph() {
    using platform::indexed;
    Frame10 = blackFrame(this, "Frame10(0)", 180, 960, 13455, 6420);
    Picture1 = new XoverGraph::XoverGraphPicture(Frame10);
    Picture1->setObjectName(QStringLiteral("Picture1(0)"));
    Picture1->setGeometry(twipsRect(360, 240, int(FirGraphModel::kWidth), int(FirGraphModel::kHeight)));
    LblFreqGain = platform::makeLabel(Picture1, QStringLiteral("LblFreqGain"), QString(), 120, 120, 2400, 240);
    setForeColor(LblFreqGain, kChosen);
    LblFreqGain->hide();
    // The labels start where the graph's model lays them out; every drawing moves them from there.
    for (const graphs::ScaleLabels::Label& laid : m_graph.labels.labels()) {
        const bool freq = laid.name.rfind("LblFreqGraph", 0) == 0;
        // The array index is taken from the label's name: "LblFreqGraph(12)" gives 12, because
        // stoi stops at the closing parenthesis. The names in the graph's model must therefore
        // keep the form name(index), with an index that fits the member arrays.
        const int index = std::stoi(laid.name.substr(laid.name.find('(') + 1));
        // Amplitude labels form two groups. Those with an index below 10 are right-aligned and 345
        // twips wide, the others left-aligned and 480 wide; frequency labels are left-aligned and
        // 900 wide.
        QLabel* label = platform::makeLabel(Frame10, QString::fromStdString(laid.name), QString::fromStdString(laid.caption),
                                            int(laid.left), int(laid.top), freq ? 900 : (index < 10 ? 345 : 480), 240,
                                            freq ? Qt::AlignLeft | Qt::AlignTop : (index < 10 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        QFont small = label->font();
        small.setPointSize(7);
        label->setFont(small);
        setForeColor(label, kOther);
        (freq ? LblFreqGraph[size_t(index)] : LblAmpGraph[size_t(index)]) = label;
    }

    FrameModeView = blackFrame(this, "FrameModeView", 10140, 300, 3600, 600);
    const char* views[] = {"Mag", "Phase", "Group Delay"};
    const char* units[] = {"dB/Hz", "Deg/Hz", "ms/Hz"};
    // Each button starts where the one before it ends: 0 + 960 = 960, 960 + 1140 = 2100, and 2100
    // + 1500 = 3600, the width of the frame. A changed width has to be carried into the later
    // lefts and the frame.
    const int lefts[] = {0, 960, 2100}, widths[] = {960, 1140, 1500};
    for (int i = 0; i < 3; ++i) {
        // The three buttons share FrameModeView as parent, which makes Qt treat them as one
        // exclusive group. Moving one to another parent would let two be checked at once.
        OptionGraph[size_t(i)] = new QRadioButton(QString::fromLatin1(views[i]), FrameModeView);
        OptionGraph[size_t(i)]->setObjectName(indexed("OptionGraph", i));
        OptionGraph[size_t(i)]->setGeometry(twipsRect(lefts[i], 0, widths[i], 300));
        LabelUnit[size_t(i)] = platform::makeLabel(FrameModeView, indexed("LabelUnit", i), QString::fromLatin1(units[i]),
                                                   lefts[i] + 240, 330, widths[i] - 240, 240);
    }

    FrameModePhase = blackFrame(this, "FrameModePhase", 180, 7500, 2280, 660);
    FrameScaleX = blackFrame(this, "FrameScaleX", 2580, 7500, 2280, 660);
    FrameZoomY = blackFrame(this, "FrameZoomY", 5040, 7500, 2280, 660);
    FrameModeLatency = blackFrame(this, "FrameModeLatency", 7800, 7500, 3000, 660);
    const std::pair<QFrame*, const char*> captions[] = {{FrameModePhase, "Phase"}, {FrameScaleX, "Scale X"}, {FrameZoomY, "Scale Y"}};
    for (const auto& [frame, caption] : captions)
        setForeColor(platform::makeLabel(frame, QString(), QString::fromLatin1(caption), 60, 0, 2160, 240), kOther);
    // Index 0 is Wrapped and index 1 Unwrapped. The Scale Y frame is shown for any index but 0, so
    // reordering these entries would turn that rule round.
    ComboModePhase = combo(FrameModePhase, "ComboModePhase", {QStringLiteral("Wrapped"), QStringLiteral("Unwrapped")}, false);
    ComboScaleX = combo(FrameScaleX, "ComboScaleX", {QStringLiteral("Linear"), QStringLiteral("Logarthm")}, false);
    QStringList ranges;
    for (const char* name : XoverGraph::PhaseRangeNames) ranges << QString::fromLatin1(name);
    ComboZoomY = combo(FrameZoomY, "ComboZoomY", ranges, true);
    // A text typed into the box chooses nothing: only the three ranges of the list count.
    ComboZoomY->setInsertPolicy(QComboBox::NoInsert);
    CheckModeLatency = new QCheckBox(QStringLiteral("Remove FIR Latency"), FrameModeLatency);
    CheckModeLatency->setObjectName(QStringLiteral("CheckModeLatency"));
    CheckModeLatency->setGeometry(twipsRect(60, 270, 2880, 330));
    setForeColor(CheckModeLatency, QColor(0xFF, 0, 0));

    FrameThrPhase = blackFrame(this, "FrameThrPhase", 8220, 120, 1500, 780);
    ShapeThrPhase = platform::makeShape(FrameThrPhase, QStringLiteral("ShapeThrPhase"), 120, 30, 1260, 420);
    TextThrPhase = platform::makeEntry(FrameThrPhase, QStringLiteral("TextThrPhase"), 180, 75, 1140, 330, QStringLiteral("-30"));
    TextThrPhase->setFrame(false);
    TextThrPhase->setAutoFillBackground(false);
    TextThrPhase->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: #C0C0C0; }"));
    setForeColor(platform::makeLabel(FrameThrPhase, QString(), QStringLiteral("Thr [dBfs]"), 120, 480, 1260, 240, Qt::AlignCenter),
                 kOther);
    // The slider is a child of the window and not of FrameThrPhase, so hiding that frame does not
    // hide it. It holds the threshold's position even while the text is out of view, and its range
    // limits whatever value is set on it.
    SliderThrPhase = new QSlider(Qt::Horizontal, this);
    SliderThrPhase->setObjectName(QStringLiteral("SliderThrPhase"));
    SliderThrPhase->setRange(0, graphs::kThresholdSliderMax);
    SliderThrPhase->setGeometry(twipsRect(14400, 120, 1200, 300));
}

// The clicked and activated signals come from the user's action only, not from setChecked or
// setCurrentIndex. The slider's valueChanged also fires when code sets the value, which is why the
// methods that set it block its signals first.
void FormExternalFIRPhase::wireGraph() {
    for (int i = 0; i < 3; ++i)
        connect(OptionGraph[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionGraph_Click(int16_t(i)); });
    connect(ComboModePhase, &QComboBox::activated, this, [this] { ComboModePhase_Click(); });
    connect(ComboScaleX, &QComboBox::activated, this, [this] { ComboScaleX_Click(); });
    connect(ComboZoomY, &QComboBox::activated, this, [this] { ComboZoomY_Click(); });
    connect(CheckModeLatency, &QCheckBox::clicked, this, [this] { CheckModeLatency_Click(); });
    connect(SliderThrPhase, &QSlider::valueChanged, this, [this] { SliderThrPhase_Change(); });
    connect(Picture1, &XoverGraph::XoverGraphPicture::mouseDown, this, &FormExternalFIRPhase::Picture1_MouseDown);
    connect(Picture1, &XoverGraph::XoverGraphPicture::mouseMove, this, &FormExternalFIRPhase::Picture1_MouseMove);
    connect(Picture1, &XoverGraph::XoverGraphPicture::mouseUp, this, &FormExternalFIRPhase::Picture1_MouseUp);
    TextThrPhase->installEventFilter(new GraphMouse(this));
    // TextThrPhase_KeyPress changes the lambda's own copy of the key through a reference, and the
    // result is handed back to the filter. An accepted Enter goes back as 0 instead of 13, a
    // refused key as '?', and a decimal mark as the locale's separator.
    new platform::KeyFilter(
        TextThrPhase,
        [this](int16_t key) {
            TextThrPhase_KeyPress(key);
            return key == 13 ? int16_t(0) : key;
        },
        [] {});
}

// Puts the controls and the view into the same starting state: magnitude, logarithmic axis, last
// range, wrapped phase, latency kept. It draws nothing itself, so the graph shows this state only
// after a RedrawGraph.
void FormExternalFIRPhase::setGraphSelectionsAtLoad() {
    {
        platform::FlagScope filling(globals().SuppressControlEvents, -1);
        view.ModeView = 0;
        for (int i = 0; i < 3; ++i) {
            setForeColor(OptionGraph[size_t(i)], i == 0 ? kChosen : kOther);
            setForeColor(LabelUnit[size_t(i)], i == 0 ? kChosen : kOther);
        }
        OptionGraph[0]->setChecked(true);
        // Matches what showViewFrames gives for ModeView 0, where none of these five frames is
        // visible.
        for (QFrame* frame : {FrameScaleX, FrameThrPhase, FrameModePhase, FrameModeLatency, FrameZoomY}) frame->hide();
        ComboScaleX->setCurrentIndex(1);
        ComboZoomY->setCurrentIndex(2);
        ComboModePhase->setCurrentIndex(0);
        // The view is read back from the boxes rather than set to the same constants, so the two
        // cannot start out different.
        view.ScaleX = int16_t(ComboScaleX->currentIndex());
        view.ZoomY = int16_t(ComboZoomY->currentIndex());
        view.ModePhase = int16_t(ComboModePhase->currentIndex());
        view.RemoveLatency = 0;
        CheckModeLatency->setChecked(false);
        LblFreqGain->hide();
        QSignalBlocker quiet(SliderThrPhase);
        SliderThrPhase->setValue(graphs::kThresholdSliderMax);
    }
    // The slider's signal was blocked above, so the threshold text and PhaseThreshold have to be
    // brought into line with the new position here.
    UpdatePhaseThreshold();
}

// The graph's model works first: it lays out the grid, the curve runs and the label changes from
// the view and the data. Only then are the label writes applied to the frame and the lines and
// points copied to the picture. PhaseThreshold must be up to date before the call.
void FormExternalFIRPhase::RedrawGraph() {
    const FirGraphData data{m_model.FirShown.magnitudeDb, m_model.GroupDelay.delayMs, &m_model.PhaseCurves};
    m_graph.RedrawGraph(view, data, PhaseThreshold);
    graphs::applyLabelWrites(Frame10, m_graph.labels, m_graph.labels.takeWrites());
    std::vector<XoverGraph::Line> lines;
    lines.reserve(m_graph.gridLines.size());
    for (const graphs::PlotLine& l : m_graph.gridLines) lines.push_back({l.x1, l.y1, l.x2, l.y2});
    // All runs go into one trace, so a curve broken into several pieces is still drawn in one
    // colour, with the gaps between the pieces kept.
    XoverGraph::XoverGraphPicture::Trace curve{{}, kCurveBgr};
    curve.runs.reserve(m_graph.curves.size());
    for (const graphs::PlotCurve& run : m_graph.curves) curve.runs.push_back(run.points);
    Picture1->setPlot(std::move(lines), {std::move(curve)});
}

// Used by the view controls, where one click causes one drawing. The threshold's slider, drag and
// Enter call RedrawGraph directly, so the pointer does not change at every step of a drag.
void FormExternalFIRPhase::repaintWithWaitPointer() {
    platform::setPointerCode(this, 11);
    RedrawGraph();
    platform::setPointerCode(this, 0);
}

// Magnitude (0) shows none of the frames, group delay (2) the threshold alone. Phase (1) shows
// threshold, axis, phase mode and latency, and adds the range only when the phase is unwrapped.
void FormExternalFIRPhase::showViewFrames() {
    const bool phase = view.ModeView == 1;
    platform::setVisibleIfChanged(FrameThrPhase, view.ModeView == 1 || view.ModeView == 2);
    platform::setVisibleIfChanged(FrameScaleX, phase);
    platform::setVisibleIfChanged(FrameModePhase, phase);
    platform::setVisibleIfChanged(FrameModeLatency, phase);
    platform::setVisibleIfChanged(FrameZoomY, phase && view.ModePhase != 0);
}

void FormExternalFIRPhase::OptionGraph_Click(int16_t index) {
    if (suppressed() || index < 0 || index > 2) return;
    // ModeView is stored first because both showViewFrames and the drawing read it.
    view.ModeView = index;
    for (int i = 0; i < 3; ++i) {
        setForeColor(OptionGraph[size_t(i)], i == index ? kChosen : kOther);
        setForeColor(LabelUnit[size_t(i)], i == index ? kChosen : kOther);
    }
    showViewFrames();
    repaintWithWaitPointer();
}

// The view mode needs no check for the range frame: this box lies in FrameModePhase, which is
// visible in the phase view only.
void FormExternalFIRPhase::ComboModePhase_Click() {
    if (suppressed()) return;
    view.ModePhase = int16_t(ComboModePhase->currentIndex());
    platform::setVisibleIfChanged(FrameZoomY, view.ModePhase != 0);
    repaintWithWaitPointer();
}

void FormExternalFIRPhase::ComboZoomY_Click() {
    // An editable box can report -1 when no entry is current. The range chosen last then stays in
    // force and nothing is redrawn.
    if (suppressed() || ComboZoomY->currentIndex() < 0 || ComboZoomY->currentIndex() > 2) return;
    view.ZoomY = int16_t(ComboZoomY->currentIndex());
    repaintWithWaitPointer();
}

void FormExternalFIRPhase::ComboScaleX_Click() {
    if (suppressed()) return;
    view.ScaleX = int16_t(ComboScaleX->currentIndex());
    repaintWithWaitPointer();
}

void FormExternalFIRPhase::CheckModeLatency_Click() {
    if (suppressed()) return;
    // RemoveLatency is 1 or 0, unlike the drag and suppress flags here, which use -1 for set.
    view.RemoveLatency = CheckModeLatency->isChecked() ? 1 : 0;
    repaintWithWaitPointer();
}

// Turns the slider's position into the threshold, its text and the PhaseThreshold that RedrawGraph
// uses, so callers move the slider first and draw afterwards. The text is repainted at once, so
// the new number appears before the drawing that follows.
void FormExternalFIRPhase::UpdatePhaseThreshold() {
    const int threshold = graphs::thresholdOfSlider(SliderThrPhase->value());
    TextThrPhase->setText(QString::number(threshold));
    TextThrPhase->repaint();
    PhaseThreshold = threshold;
}

void FormExternalFIRPhase::SliderThrPhase_Change() {
    if (suppressed()) return;
    UpdatePhaseThreshold();
    RedrawGraph();
}

// An output window keeps its own drag flag, while any other uses the DragActive of the shared edit
// state. Press, move and release must all go through this method, or they could act on different
// flags.
int16_t& FormExternalFIRPhase::thresholdDragFlag() {
    return m_model.isOutput() ? ThrDragActive : EditState::state().DragActive;
}

void FormExternalFIRPhase::TextThrPhase_MouseDown(float y) {
    thresholdDragFlag() = -1;
    // The press position is the starting point of the drag, so the first move is measured from
    // here and not from where an earlier drag ended.
    DragLastY = y;
}

void FormExternalFIRPhase::TextThrPhase_MouseMove(float y) {
    if (thresholdDragFlag() != -1) return;
    const int position = SliderThrPhase->value();
    const int next = graphs::thresholdDragStep(position, DragLastY, y);
    // The position is kept even if this move was too small for a step. Each move is thus measured
    // from the one before it, not from the press.
    DragLastY = y;
    if (next == position) return;
    {
        // One repaint a step: the slider's own notification would repaint a second time.
        QSignalBlocker quiet(SliderThrPhase);
        SliderThrPhase->setValue(next);
    }
    UpdatePhaseThreshold();
    RedrawGraph();
}

void FormExternalFIRPhase::TextThrPhase_MouseUp() { thresholdDragFlag() = 0; }

// The text takes effect on Enter only; until then keys are just passed, replaced or refused. Enter
// leaves the switch and goes on to the conversion below, while the other cases return inside it.
void FormExternalFIRPhase::TextThrPhase_KeyPress(int16_t& keyAscii) {
    const auto refuse = [&keyAscii] {
        platform::showMessage(QString::fromUtf8(tr2("  Incorrect value", "  错误的值")),
                              QString::fromUtf8(tr2("Warning", "警告")));
        keyAscii = '?';
    };
    switch (graphs::classifyThresholdKey(keyAscii)) {
    case graphs::ThresholdKey::Pass: return;
    case graphs::ThresholdKey::DecimalMark:
        keyAscii = int16_t(platform::Locale::decimalSeparator().unicode());
        return;
    case graphs::ThresholdKey::Refused: refuse(); return;
    case graphs::ThresholdKey::Enter: break;
    }
    // Text that is not a number gets the same warning as a refused key, and the slider and
    // PhaseThreshold keep their values.
    const std::optional<double> typed = platform::Locale::numberOf(TextThrPhase->text());
    if (!typed) {
        refuse();
        return;
    }
    {
        QSignalBlocker quiet(SliderThrPhase);
        SliderThrPhase->setValue(graphs::thresholdSliderOfTyped(*typed));
    }
    // Writes the text again from the slider, so the box ends up showing the threshold really in
    // use, which can differ from the number typed.
    UpdatePhaseThreshold();
    RedrawGraph();
}

// Starts the read-out: the label is raised above the picture's other children and resized to its
// text, whose length changes with the values. The view is passed along because the read-out
// depends on what is being shown. Moves update it until Picture1_MouseUp clears CursorActive.
void FormExternalFIRPhase::Picture1_MouseDown(int x, int y) {
    LblFreqGain->show();
    LblFreqGain->raise();
    LblFreqGain->setText(m_graph.GetCursorReadout(view, x, y));
    LblFreqGain->adjustSize();
    CursorActive = -1;
    Picture1->setCursor(Qt::CrossCursor);
}

void FormExternalFIRPhase::Picture1_MouseMove(int x, int y) {
    if (CursorActive != -1) return;
    LblFreqGain->setText(m_graph.GetCursorReadout(view, x, y));
    LblFreqGain->adjustSize();
}

void FormExternalFIRPhase::Picture1_MouseUp() {
    CursorActive = 0;
    LblFreqGain->hide();
    Picture1->unsetCursor();
}

}  // namespace editor::firimport
