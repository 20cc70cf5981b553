/*
 * Runs the modal window in which a ten-band target is edited, keeping each band's text boxes,
 * slider and graph marker in step. A change by the user goes into the working copy and to the
 * designer, whose result arrays RedrawEqTargetGraph then reads back and hands to the picture for
 * painting. GuiFilling and signal blockers mark values that the code sets itself, so that they do
 * not return as edits. The device's record is only read here; closing passes through askClose,
 * which decides whether the working copy replaces it.
 */
#include "editor/firwizard/FrmFIREq.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/EqTargetRecord.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/CaptionCheck.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace editor::firwizard {

namespace G = EqTargetGraph;

namespace {

using platform::twipsRect;
// Colours carry red in the low byte: 0x277FFF is red FF (255), green 7F (127) and blue 27 (39).
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;     // RGB(255,0,0)
constexpr uint32_t kOrange = 0x277FFF;  // RGB(255,127,39)
constexpr const char* kTypeNames[3] = {"Bell", "Hi Shv", "Lo Shv"};
constexpr const char* kViewNames[3] = {"  EQ Target", "  FIR", "  IRxFIR"};
// Band columns of the rows and the sliders, twips from the frames' left edges.
constexpr int kColumnLeft = 500, kColumnWidth = 1140;
constexpr int kPictureLeft = 900, kPictureTop = 480;

// A QPointer turns null by itself when the window is destroyed, so openInstance cannot return a
// dead window.
QPointer<FrmFIREq> g_open;

DeviceImages::FirEqTarget& edit() { return EqTargets::state().EqTargetEdit; }

int16_t currentDevice() { return EditState::state().CurrentDevice; }

// A device outside the range reads the record at the nearest end, so -1 gives record 0.
// kMaxDevices itself counts as a valid index, as it does in showModal.
const DeviceImages::FirEqTarget& record() {
    return DeviceImages::state().FirEqTargets.at(size_t(std::clamp<int16_t>(currentDevice(), 0, kMaxDevices)));
}

QString number(double value) { return platform::Locale::numberText(value); }
std::optional<double> valueOf(const QLineEdit* box) { return platform::Locale::numberOf(box->text()); }

// Q = 0.1 + 0.05 x position, written so that every step reads back exactly.
double qOfPosition(int position) { return (position + 2) / 20.0; }
// The inverse of qOfPosition: Q 0.7 gives 0.6 x 20 = 12, and position 12 gives 14 / 20 = 0.7.
// Rounding is needed because the product may fall just below a whole number, which a plain cast
// would take one step down.
int positionOfQ(double q) { return int(std::lround((q - 0.1) * 20.0)); }

bool bypassed() { return edit().EqBypass == 1; }

// Keeps the result usable as an index into kTypeNames: -1 or 7 becomes 0.
int16_t typeIndex(int16_t type) { return type >= 0 && type <= 2 ? type : 0; }

}  // namespace

// The graph's picture: paints the grid and the curves the window last computed, and hands the
// mouse to the window in twips.
class EqTargetPicture final : public QWidget {
public:
    explicit EqTargetPicture(FrmFIREq& window, QWidget* parent) : QWidget(parent), m_window(window) {
        setObjectName(QStringLiteral("Picture1"));
        // The grid depends only on the fixed picture size, so one build serves all repaints.
        m_grid = G::gridLines();
    }
    // The picture keeps its own copy of the lines, so painting asks neither the designer nor the
    // Curves object. A curve switched off gets an empty list. The index into view is the Curve
    // number, and the order of the three view boxes must match it.
    void setCurves(const G::Curves& curves, const std::array<int16_t, 3>& view) {
        for (size_t c = 0; c < 3; ++c) m_segments[c] = view[c] != 0 ? curves.segments(G::Curve(c)) : std::vector<G::Segment>{};
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        QPen grid(QColor(80, 80, 80), 1);
        // A cosmetic pen stays one pixel wide whatever the scale; otherwise the scaling below
        // would shrink it to a fifteenth.
        grid.setCosmetic(true);
        painter.setPen(grid);
        // Grid lines are in twips and curve segments in pixels, so the scale must apply to the
        // grid alone and is undone before the curves are drawn.
        painter.save();
        painter.scale(1.0 / G::kTwipsPerPixel, 1.0 / G::kTwipsPerPixel);
        for (const G::Line& l : m_grid) painter.drawLine(l.x0, l.y0, l.x1, l.y1);
        painter.restore();
        // The target is drawn last so that it lies on top.
        const QColor colours[3] = {QColor(128, 128, 255), QColor(0, 255, 0), QColor(255, 255, 0)};
        const QPen thick[3] = {QPen(colours[0], 2), QPen(colours[1], 2), QPen(colours[2], 2)};
        const QPen dotted(colours[2], 1, Qt::DotLine);
        for (int c : {G::IrFir, G::Fir, G::Target}) {
            for (const G::Segment& s : m_segments[size_t(c)]) {
                painter.setPen(s.thin ? dotted : thick[c]);
                painter.drawLine(s.x0, s.y0, s.x1, s.y1);
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_window.Picture1_MouseDown(platform::toTwips(e->pos().x()), platform::toTwips(e->pos().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_window.Picture1_MouseMove(platform::toTwips(e->pos().x()), platform::toTwips(e->pos().y()));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_window.Picture1_MouseUp(); }

private:
    FrmFIREq& m_window;
    std::vector<G::Line> m_grid;
    std::array<std::vector<G::Segment>, 3> m_segments;
};

// The order matters: buildWindow creates the controls, Form_Load writes into them, and the
// captions are fitted once they have their texts.
FrmFIREq::FrmFIREq(FirDesigner& designer, QWidget* parent) : QDialog(parent), m_designer(designer) {
    buildWindow();
    g_open = this;
    Form_Load();
    // Captions laid out for a face this machine may lack are fitted to their places.
    platform::fitCaptions(this);
}

FrmFIREq::~FrmFIREq() = default;

FrmFIREq* FrmFIREq::openInstance() { return g_open.data(); }

// A device without a record opens no window. The window lives on the stack: exec() returns after
// it closes, and leaving this function destroys it.
void FrmFIREq::showModal(FirDesigner& designer, QWidget* parent) {
    const int16_t device = currentDevice();
    if (device < 0 || device > kMaxDevices) return;
    FrmFIREq window(designer, parent);
    window.exec();
}

// ---------------------------------------------------------------- controls

void FrmFIREq::buildWindow() {
    // Controls are only created and connected here; Form_Load gives them their values. The Qt
    // parent of a control deletes it, so the window needs no clean-up of its own.
    setObjectName(QStringLiteral("FrmFIREq"));
    setWindowTitle(QStringLiteral("EQ Target"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(twipsRect(0, 0, 14700, 8760).size());
    platform::setBackColor(this, 0x202020);

    // Top bar: the curves shown, the markers, smoothing, bypass, flat and the target files.
    for (int i = 0; i < 3; ++i) {
        ImgViewGraph[size_t(i)] = makeImage(this, indexedName("ImgViewGraph", i), twipsRect(900 + 1500 * i, 150, 240, 240));
        LblViewGraph[size_t(i)] = makeLink(this, indexedName("LblViewGraph", i), QString::fromLatin1(kViewNames[i]),
                                           twipsRect(1140 + 1500 * i, 120, 1200, 300), kGrey);
        // The box and its text work as one switch. The index is captured by value because the loop
        // has long ended when a click arrives.
        for (platform::ClickableLabel* c : {static_cast<platform::ClickableLabel*>(ImgViewGraph[size_t(i)]),
                                            static_cast<platform::ClickableLabel*>(LblViewGraph[size_t(i)])})
            connect(c, &platform::ClickableLabel::clicked, this, [this, i] { ImgViewGraph_Click(int16_t(i)); });
    }
    ImgShowCursor = makeImage(this, QStringLiteral("ImgShowCursor"), twipsRect(5500, 150, 240, 240));
    ImgShowCursor->setToolTip(QStringLiteral("Band cursors"));
    connect(ImgShowCursor, &platform::ClickableLabel::clicked, this, &FrmFIREq::ImgShowCursor_Click);
    makeCaption(this, QStringLiteral("LblSmoothType"), QStringLiteral("Smoothing Type"), twipsRect(6100, 120, 1500, 300), kGrey);
    EqSmoothTypeCombo = new QComboBox(this);
    EqSmoothTypeCombo->setObjectName(QStringLiteral("EqSmoothTypeCombo"));
    EqSmoothTypeCombo->setGeometry(twipsRect(7600, 90, 1800, 330));
    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the
    // window does not come in through here.
    connect(EqSmoothTypeCombo, &QComboBox::activated, this, [this](int) { EqSmoothTypeCombo_Click(); });
    ImgEqByp = makeImage(this, QStringLiteral("ImgEqByp"), twipsRect(9700, 150, 240, 240));
    LblEqByp = makeLink(this, QStringLiteral("LblEqByp"), QStringLiteral(" EQ Bypass"), twipsRect(9940, 120, 1300, 300), kOrange);
    for (platform::ClickableLabel* c : {static_cast<platform::ClickableLabel*>(ImgEqByp), static_cast<platform::ClickableLabel*>(LblEqByp)})
        connect(c, &platform::ClickableLabel::clicked, this, &FrmFIREq::ToggleEqBypass);
    ImgFlatEQ = makeImage(this, QStringLiteral("ImgFlatEQ"), twipsRect(11400, 90, 900, 330));
    ImgFlatEQ->setPicture(captionButtonPicture(60, 22, QStringLiteral("Flat")));
    ImgFlatEQ->setToolTip(QStringLiteral("EQ Flat"));
    connect(ImgFlatEQ, &platform::ClickableLabel::clicked, this, &FrmFIREq::FlatEqTarget);
    const char* files[2] = {"Open EQ target", "Save EQ target"};
    for (int i = 0; i < 2; ++i) {
        ImageBtn[size_t(i)] = makeImage(this, indexedName("ImageBtn", i), twipsRect(12700 + 600 * i, 60, 420, 420));
        ImageBtn[size_t(i)]->setPicture(glyphButtonPicture(28, i == 0 ? Glyph::Open : Glyph::Save));
        ImageBtn[size_t(i)]->setToolTip(QString::fromLatin1(files[i]));
        connect(ImageBtn[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { ImageBtn_Click(int16_t(i)); });
    }

    // The graph with its scales.
    auto* picture = new EqTargetPicture(*this, this);
    // The size is in pixels, unlike the position: three decades at 285 pixels make 855, and 36 dB
    // at 273 / 36 make 273. Curve coordinates therefore fit the widget without scaling.
    picture->setGeometry(platform::twips(kPictureLeft), platform::twips(kPictureTop), 855, 273);
    Picture1 = picture;
    const char* levels[7] = {"+18dB", "+12dB", "+6dB", "0dB", "-6dB", "-12dB", "-18dB"};
    for (int k = 0; k < 7; ++k) {
        // Centres a caption 240 twips high on its grid line. For 0 dB (k = 3) the line is at 480 +
        // 20 + 3 x 4050 / 6 = 2525, so the caption starts at 2405.
        const int top = kPictureTop + 20 + k * (G::kHeightTwips - 40) / 6 - 120;
        makeCaption(this, indexedName("LblLevelLeft", k), QString::fromLatin1(levels[k]), twipsRect(120, top, 720, 240), kGrey);
        makeCaption(this, indexedName("LblLevelRight", k), QString::fromLatin1(levels[k]),
                    twipsRect(kPictureLeft + G::kWidthTwips + 60, top, 720, 240), kGrey);
    }
    const char* freqs[10] = {"20Hz", "50Hz", "100Hz", "200Hz", "500Hz", "1KHz", "2KHz", "5KHz", "10KHz", "20KHz"};
    const int freqHz[10] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    for (int k = 0; k < 10; ++k) {
        // markerLeft lies half a marker left of the frequency, so that half is added back; taking
        // off 300, half of the caption's 600, centres the caption on its frequency line.
        const int x = kPictureLeft + G::markerLeft(freqHz[k]) + G::kMarkerHalfWidthTwips - 300;
        QLabel* l = makeCaption(this, indexedName("LblFreqScale", k), QString::fromLatin1(freqs[k]),
                                twipsRect(x, kPictureTop + G::kHeightTwips + 20, 600, 240), kGrey);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    for (int b = 0; b < 10; ++b) {
        // The markers are children of the picture, so their places count from its corner, as the
        // graph functions do.
        Label5[size_t(b)] = makeLink(Picture1, indexedName("Label5", b), QString::number(b + 1),
                                     twipsRect(0, 0, G::kMarkerSizeTwips, G::kMarkerSizeTwips), 0x000000);
        Label5[size_t(b)]->setStyleSheet(QStringLiteral("color: black; background: rgb(255, 127, 39); font-size: 7px;"));
        Label5[size_t(b)]->setAlignment(Qt::AlignCenter);
        connect(Label5[size_t(b)], &platform::ClickableLabel::pressed, this, [this, b](Qt::MouseButton, QPoint p) {
            Label5_MouseDown(int16_t(b), platform::toTwips(p.x()), platform::toTwips(p.y()));
        });
        connect(Label5[size_t(b)], &platform::ClickableLabel::moved, this, [this, b](Qt::MouseButtons, QPoint p) {
            Label5_MouseMove(int16_t(b), platform::toTwips(p.x()), platform::toTwips(p.y()));
        });
        connect(Label5[size_t(b)], &platform::ClickableLabel::released, this,
                [this, b](Qt::MouseButton, QPoint) { Label5_MouseUp(int16_t(b)); });
    }
    LblFreqGain = makeCaption(Picture1, QStringLiteral("LblFreqGain"), QString(), twipsRect(0, 0, 1800, 240), kWhite);
    LblFreqGain->setStyleSheet(QStringLiteral("color: white; background: rgb(40, 40, 40);"));

    // The band rows.
    FrameEq = new QWidget(this);
    FrameEq->setObjectName(QStringLiteral("FrameEq"));
    FrameEq->setGeometry(twipsRect(kPictureLeft, 4800, G::kWidthTwips, 1560));
    makeCaption(FrameEq, QStringLiteral("LblFrameEq"), QStringLiteral("EQ Filters"), twipsRect(0, 0, 1500, 240), kGrey);
    const char* rows[4] = {"Type", "Gain", "Freq", "Q"};
    for (int r = 0; r < 4; ++r)
        makeCaption(FrameEq, indexedName("LblRow", r), QString::fromLatin1(rows[r]), twipsRect(0, 270 + 300 * r, 480, 270), kGrey);
    // The sliders have a frame of their own, so disabling FrameEq does not reach them and
    // showBypass must disable them separately.
    auto* frameSliders = new QWidget(this);
    frameSliders->setObjectName(QStringLiteral("FrameSliders"));
    frameSliders->setGeometry(twipsRect(kPictureLeft, 6420, G::kWidthTwips, 2280));
    makeCaption(frameSliders, QStringLiteral("LblEqualizer"), QStringLiteral("Equalizer"), twipsRect(0, 0, 1500, 240), kGrey);
    auto box = [&](const char* name, int b, int top, int width) {
        auto* field = new QLineEdit(FrameEq);
        field->setObjectName(indexedName(name, b));
        field->setGeometry(twipsRect(kColumnLeft + kColumnWidth * b, top, width, 270));
        return field;
    };
    for (int b = 0; b < 10; ++b) {
        const auto band = int16_t(b);
        const int left = kColumnLeft + kColumnWidth * b;
        LblEQType[size_t(b)] = makeLink(FrameEq, indexedName("LblEQType", b), QString(), twipsRect(left, 270, 1000, 270), kOrange);
        connect(LblEQType[size_t(b)], &platform::ClickableLabel::clicked, this, [this, band] { LblEQType_Click(band); });
        TxtEqGain[size_t(b)] = box("TxtEqGain", b, 570, 1000);
        TxtEqFreq[size_t(b)] = box("TxtEqFreq", b, 870, 1000);
        TxtEqQ[size_t(b)] = box("TxtEqQ", b, 1170, 760);
        new platform::KeyFilter(TxtEqGain[size_t(b)], [this, band](int16_t k) { return TxtEqGain_KeyPress(band, k); }, [] {});
        new platform::KeyFilter(TxtEqFreq[size_t(b)], [this, band](int16_t k) { return TxtEqFreq_KeyPress(band, k); }, [] {});
        new platform::KeyFilter(TxtEqQ[size_t(b)], [this, band](int16_t k) { return TxtEqQ_KeyPress(band, k); }, [] {});
        UDEqQ[size_t(b)] = new platform::UCUpDown(FrameEq, platform::UCUpDown::Look::Vertical);
        UDEqQ[size_t(b)]->setObjectName(indexedName("UDEqQ", b));
        UDEqQ[size_t(b)]->setGeometry(twipsRect(left + 780, 1170, 210, 270));
        // Positions 0 to 198 cover Q 0.1 to 10.0 in steps of 0.05; position 18 is Q 1.0.
        UDEqQ[size_t(b)]->SetRange(0, 198, 18);
        connect(UDEqQ[size_t(b)], &platform::UCUpDown::UpDownClick, this, [this, band](int16_t, int16_t) { UDEqQ_Change(band); });

        Slider2[size_t(b)] = new platform::KnobFader(frameSliders);
        Slider2[size_t(b)]->setObjectName(indexedName("Slider2", b));
        Slider2[size_t(b)]->setGeometry(twipsRect(left, 0, 600, 2280));
        // 720 and 1220 are the values of kHandleTopTwips and kHandleSpanTwips; a change to one
        // pair needs the other changed too.
        Slider2[size_t(b)]->setTravel(720, 1220, G::kSliderPositions);
        Slider2[size_t(b)]->Knob->setObjectName(indexedName("ImgEQGain", b));
        connect(Slider2[size_t(b)], &platform::KnobFader::knobDragged, this, [this, band](int) { Slider2_Change(band); });
        // A slider change by any other way than the knob, such as the keyboard, arrives here.
        // setSlider blocks this signal when the code moves the slider itself.
        connect(Slider2[size_t(b)]->Slider, &QSlider::valueChanged, this, [this, band](int) { Slider2_Change(band); });
        connect(Slider2[size_t(b)]->Knob, &platform::ClickableLabel::doubleClicked, this,
                [this, band] { ImgEQGain_DblClick(band); });
    }
}

void FrmFIREq::Form_Load() {
    {
        const QSignalBlocker quiet(EqSmoothTypeCombo);
        // The order of the items is the stored number: the index chosen goes unchanged into
        // EqSmoothType and to the designer, so 2 is "Minimize Ripple".
        EqSmoothTypeCombo->addItems({QStringLiteral("Disabled"), QStringLiteral("Normal"), QStringLiteral("Minimize Ripple")});
    }
    LblFreqGain->hide();
    // All three curves are on at the start; the check pictures below must say the same as m_view.
    m_view = {1, 1, 1};
    for (int i = 0; i < 3; ++i) ImgViewGraph[size_t(i)]->setPicture(checkPicture(true));
    ShowDeviceEqTarget();
}

// ---------------------------------------------------------------- showing the target

void FrmFIREq::setSlider(int16_t band, int position) {
    platform::KnobFader* fader = Slider2[size_t(band)];
    {
        // Without the blocker setValue would run Slider2_Change, which rewrites the gain box from
        // the half-dB step and so would lose a gain that lies between steps.
        const QSignalBlocker quiet(fader->Slider);
        fader->Slider->setValue(position);
    }
    // The knob is placed by hand because the blocked signal tells nobody that the slider moved.
    fader->placeKnob();
}

int FrmFIREq::sliderPosition(int16_t band) const { return Slider2[size_t(band)]->Slider->value(); }

// This does not block the arrows' signal. Callers raise GuiFilling around it, and UDEqQ_Change
// then returns at once.
void FrmFIREq::setQArrows(int16_t band, int position) { UDEqQ[size_t(band)]->SetValueClamped(int16_t(position)); }

void FrmFIREq::placeMarker(int16_t band, double hz, int position) {
    // The exact place is kept in twips beside the widget's own. move() works in whole pixels of 15
    // twips, and a drag that started from the rounded place would drift.
    QPoint& place = m_markerPlace[size_t(band)];
    place = QPoint(G::markerLeft(hz), G::markerTop(position));
    Label5[size_t(band)]->move(platform::twips(place.x()), platform::twips(place.y()));
}

void FrmFIREq::setGainText(int16_t band, double gainDb) { TxtEqGain[size_t(band)]->setText(number(gainDb)); }

// Changes only looks and what can be used, no values. Disabling FrameEq also disables the boxes,
// arrows and type labels inside it.
void FrmFIREq::showBypass(bool on) {
    ImgEqByp->setPicture(checkPicture(on));
    LblEqByp->setStyleSheet(colourSheet(on ? kRed : kOrange));
    FrameEq->setEnabled(!on);
    ImgFlatEQ->setEnabled(!on);
    for (int b = 0; b < 10; ++b) {
        Slider2[size_t(b)]->setEnabled(!on);
        Label5[size_t(b)]->setEnabled(!on);
    }
}

// Fills one band's controls from the working copy and writes the held Q, frequency and type back
// into it. The result is true when Q or frequency had to be held, as for 30 Hz raised to 50; a
// replaced type is not reported. The caller raises GuiFilling first because the Q arrows are set
// here.
bool FrmFIREq::showBand(int16_t band) {
    const size_t b = size_t(band);
    DeviceImages::FirEqTarget& e = edit();
    // The limit and the 0 of bypass apply to the display only. The stored gain stays as it is, so
    // that it can return when bypass goes off.
    const double gainShown = std::clamp(bypassed() ? 0.0 : e.BandGain[b], -12.0, 12.0);
    setGainText(band, gainShown);
    const int position = G::positionOfGain(gainShown);
    setSlider(band, position);

    bool clamped = false;
    const double q = std::clamp(e.BandQ[b], 0.1, 10.0);
    clamped |= q != e.BandQ[b];
    e.BandQ[b] = q;
    TxtEqQ[b]->setText(number(q));
    // The arrows go to the nearest step while the box keeps the exact value: Q 0.73 shows as 0.73
    // with the arrows at 13, which stands for 0.75.
    setQArrows(band, positionOfQ(q));

    const double freq = std::clamp(e.BandFreq[b], 50.0, 20000.0);
    clamped |= freq != e.BandFreq[b];
    e.BandFreq[b] = freq;
    TxtEqFreq[b]->setText(number(freq));

    // Only the three shapes of the window have a name; anything else is a bell.
    e.BandType[b] = typeIndex(e.BandType[b]);
    LblEQType[b]->setText(QString::fromLatin1(kTypeNames[e.BandType[b]]));
    placeMarker(band, freq, position);
    return clamped;
}

void FrmFIREq::ShowDeviceEqTarget() {
    DeviceImages::FirEqTarget& e = edit();
    const DeviceImages::FirEqTarget& r = record();
    {
        platform::FlagScope filling(GuiFilling, -1);
        const QSignalBlocker quiet(EqSmoothTypeCombo);
        // An unknown smoothing number shows as no choice (-1), but is still copied, so just
        // opening the window does not change it.
        EqSmoothTypeCombo->setCurrentIndex(r.EqSmoothType >= 0 && r.EqSmoothType <= 2 ? r.EqSmoothType : -1);
        e.EqSmoothType = r.EqSmoothType;
        // Bypass must be copied before showBypass and showBand run, as both depend on the working
        // copy's value.
        e.EqBypass = r.EqBypass;
        showBypass(bypassed());
        for (int16_t b = 0; b < 10; ++b) {
            e.BandType[size_t(b)] = r.BandType[size_t(b)];
            e.BandFreq[size_t(b)] = r.BandFreq[size_t(b)];
            e.BandQ[size_t(b)] = r.BandQ[size_t(b)];
            e.BandGain[size_t(b)] = r.BandGain[size_t(b)];
            showBand(b);
        }
    }
    m_markers = 0;
    SetLabelCursor();
    // Drawn after the filling scope has ended, once all ten bands are in place.
    RedrawEqTargetGraph();
}

void FrmFIREq::ShowLoadedEqTarget() {
    // The working copy already holds the file's values here; unlike ShowDeviceEqTarget, nothing is
    // taken from the record.
    DeviceImages::FirEqTarget& e = edit();
    {
        platform::FlagScope filling(GuiFilling, -1);
        const QSignalBlocker quiet(EqSmoothTypeCombo);
        EqSmoothTypeCombo->setCurrentIndex(e.EqSmoothType >= 0 && e.EqSmoothType <= 2 ? e.EqSmoothType : -1);
        showBypass(bypassed());
        for (int16_t b = 0; b < 10; ++b) {
            // Remembered because showBand may replace the type without saying so in its result.
            const int16_t typeRead = e.BandType[size_t(b)];
            // The file was handed over as read: what the window had to hold in range goes again.
            if (showBand(b) || typeRead != e.BandType[size_t(b)])
                m_designer.setBand(b, e.BandType[size_t(b)], bypassed() ? 0.0 : e.BandGain[size_t(b)],
                                   e.BandFreq[size_t(b)], e.BandQ[size_t(b)]);
        }
    }
    m_markers = 0;
    SetLabelCursor();
    RedrawEqTargetGraph();
}

// ---------------------------------------------------------------- gain

void FrmFIREq::ApplyBandGain(int16_t band) {
    // The gain box is the source of the value, so callers write the text first and then call this.
    // Text that is not a number changes nothing.
    const std::optional<double> gain = valueOf(TxtEqGain[size_t(band)]);
    if (!gain) return;
    edit().BandGain[size_t(band)] = *gain;
    // The slider takes the nearest half-dB step and the exact gain goes on to the designer. A gain
    // of 2.3 gives 24 - 4.6 = 19.4, rounded to 19, plus 1: position 20, which by itself reads 2.5
    // dB.
    const int position = G::positionOfGain(*gain);
    setSlider(band, position);
    placeMarker(band, edit().BandFreq[size_t(band)], position);
    m_designer.setBandGain(band, *gain);
    RedrawEqTargetGraph();
}

void FrmFIREq::Slider2_Change(int16_t band) {
    if (GuiFilling != 0) return;
    // Position 19 gives (49 - 19) / 2 - 12 = 3 dB. ApplyBandGain maps 3 dB back to 19, so the
    // slider stays where the user put it.
    setGainText(band, G::gainOfPosition(sliderPosition(band)));
    ApplyBandGain(band);
}

void FrmFIREq::ImgEQGain_DblClick(int16_t band) {
    // Under bypass the box shows 0 while the stored gain waits to come back; going on would
    // overwrite it with 0.
    if (bypassed()) return;
    setSlider(band, G::kZeroDbPosition);
    TxtEqGain[size_t(band)]->setText(QStringLiteral("0"));
    ApplyBandGain(band);
}

// Returns the key to be used in place of the one pressed: itself, the locale's decimal separator
// for a point or comma, or 0 once Enter has applied the value.
int16_t FrmFIREq::TxtEqGain_KeyPress(int16_t band, int16_t key) {
    if (GuiFilling != 0) return key;
    // Digits, signs, Backspace and the edit keys Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z.
    if ((key >= '0' && key <= '9') || key == '+' || key == '-' || key == 8 || key == 3 || key == 22 || key == 24 || key == 26)
        return key;
    if (key == '.' || key == ',') return int16_t(platform::Locale::decimalSeparator().unicode());
    if (key == 13) {
        // Enter on text that is not a number falls through to the warning below, and the band
        // stays unchanged.
        if (const std::optional<double> typed = valueOf(TxtEqGain[size_t(band)])) {
            // The limit comes before the rounding, and ApplyBandGain then reads the corrected text
            // back from the box.
            setGainText(band, ParamBytes::RoundEqGain(std::clamp(*typed, -12.0, 12.0)));
            ApplyBandGain(band);
            return 0;
        }
    }
    warn("  Incorrect value", "  不正确的值", "Warning", "警告", platform::Icon::None);
    return '?';
}

// ---------------------------------------------------------------- frequency

void FrmFIREq::ApplyBandFreq(int16_t band) {
    const std::optional<double> typed = valueOf(TxtEqFreq[size_t(band)]);
    if (!typed) return;
    // The held value replaces what was typed: 30 becomes 50 in the box, the working copy and the
    // designer alike.
    const double freq = std::clamp(*typed, 50.0, 20000.0);
    TxtEqFreq[size_t(band)]->setText(number(freq));
    edit().BandFreq[size_t(band)] = freq;
    // The height comes from the slider, not from the stored gain, so marker and slider stay level
    // while the marker moves sideways.
    placeMarker(band, freq, sliderPosition(band));
    m_designer.setBandFreq(band, freq);
    RedrawEqTargetGraph();
}

int16_t FrmFIREq::TxtEqFreq_KeyPress(int16_t band, int16_t key) {
    if (GuiFilling != 0) return key;
    // Only digits and Backspace pass, so a frequency is typed in whole hertz.
    if ((key >= '0' && key <= '9') || key == 8) return key;
    if (key == 13) {
        if (const std::optional<double> typed = valueOf(TxtEqFreq[size_t(band)])) {
            TxtEqFreq[size_t(band)]->setText(number(std::clamp(*typed, 50.0, 20000.0)));
            ApplyBandFreq(band);
            return 0;
        }
    }
    warn("  Incorrect value", "  不正确的值", "Warning", "警告", platform::Icon::None);
    return 0;
}

// ---------------------------------------------------------------- Q

void FrmFIREq::ApplyBandQ(int16_t band) {
    const std::optional<double> q = valueOf(TxtEqQ[size_t(band)]);
    if (!q) return;
    {
        // Setting the arrows can report a change. With GuiFilling raised UDEqQ_Change ignores it,
        // instead of replacing the text and calling this method again.
        platform::FlagScope filling(GuiFilling, -1);
        setQArrows(band, positionOfQ(*q));
    }
    // Q is not held in range here. Both callers write the box from an arrow position first, which
    // keeps it between 0.1 and 10.
    edit().BandQ[size_t(band)] = *q;
    m_designer.setBandQ(band, *q);
    RedrawEqTargetGraph();
}

void FrmFIREq::UDEqQ_Change(int16_t band) {
    if (GuiFilling != 0) return;
    TxtEqQ[size_t(band)]->setText(number(qOfPosition(UDEqQ[size_t(band)]->UpDownVal)));
    ApplyBandQ(band);
}

int16_t FrmFIREq::TxtEqQ_KeyPress(int16_t band, int16_t key) {
    if (GuiFilling != 0) return key;
    if ((key >= '0' && key <= '9') || key == 8) return key;
    const QChar separator = platform::Locale::decimalSeparator();
    if (key == '.' || key == ',') return int16_t(separator.unicode());
    if (key == 13) {
        // Works on a copy of the text; the box itself is rewritten only when a number was found.
        QString text = TxtEqQ[size_t(band)]->text().trimmed();
        // A point locale reads the first four characters only; a comma locale reads it all.
        if (separator == QLatin1Char('.')) text = text.left(4);
        else text.replace(QLatin1Char('.'), QLatin1Char(','));
        if (const std::optional<double> typed = platform::Locale::numberOf(text)) {
            const int16_t position = graphs::TwentiethToIndex(*typed);
            {
                platform::FlagScope filling(GuiFilling, -1);
                setQArrows(band, position);
            }
            // The box is written from the arrows after they have limited the position, so a typed
            // Q always ends on a 0.05 step within their range. ApplyBandQ reads it from there.
            TxtEqQ[size_t(band)]->setText(number(qOfPosition(UDEqQ[size_t(band)]->UpDownVal)));
            ApplyBandQ(band);
            return 0;
        }
    }
    warn("  Incorrect Q value", "  不正确的 Q 值", "Warning", "警告", platform::Icon::None);
    GuiFilling = 0;
    return ' ';
}

// ---------------------------------------------------------------- type, smoothing, bypass, flat

void FrmFIREq::LblEQType_Click(int16_t band) {
    // The menu answers later with a shape index alone, so ShapeEqFilter1Menu needs the band
    // remembered here.
    m_typeBand = band;
    // The menu opens at a place on the screen, counted from the window's corner with one column
    // width of 1140 twips per band: band 2 is at 1880 + 2280 = 4160.
    const QPoint at = mapToGlobal(QPoint(0, 0)) +
                      QPoint(platform::twips(1880 + 1140 * band), platform::twips(5050));
    WizardObjects::hooks().popupTargetShapeMenu(typeIndex(edit().BandType[size_t(band)]), at);
}

void FrmFIREq::ShapeEqFilter1Menu(int16_t index) {
    if (index < 0 || index > 2) return;
    const size_t b = size_t(m_typeBand);
    // Choosing the present shape again costs no new calculation or redraw.
    if (index == edit().BandType[b]) return;
    edit().BandType[b] = index;
    LblEQType[b]->setText(QString::fromLatin1(kTypeNames[index]));
    // repaint() shows the new name at once; update() would wait until the designer and the graph
    // are done.
    LblEQType[b]->repaint();
    m_designer.setBandType(m_typeBand, index);
    RedrawEqTargetGraph();
}

void FrmFIREq::EqSmoothTypeCombo_Click() {
    if (GuiFilling != 0) return;
    const int index = EqSmoothTypeCombo->currentIndex();
    // Without a current item the index is -1, which must not reach the record or the designer.
    if (index < 0) return;
    m_designer.setSmoothType(index);
    edit().EqSmoothType = int16_t(index);
    RedrawEqTargetGraph();
}

void FrmFIREq::ToggleEqBypass() {
    platform::WaitPointer busy;
    // Only the flag changes here. ApplyEqBypass carries it to the controls and the designer, so
    // the two belong together.
    edit().EqBypass = edit().EqBypass == 0 ? 1 : 0;
    ApplyEqBypass();
}

void FrmFIREq::ApplyEqBypass() {
    const bool on = bypassed();
    for (int16_t b = 0; b < 10; ++b) {
        // Bypass works by giving the designer gains of 0 and leaving BandGain alone. A stored 6 dB
        // puts the slider at 25 and sends 0 while bypass is on; off again, it returns to 24 - 12 +
        // 1 = 13 and sends 6.
        const double gain = on ? 0.0 : edit().BandGain[size_t(b)];
        if (on) TxtEqGain[size_t(b)]->setText(QStringLiteral("0"));
        else setGainText(b, gain);
        const int position = on ? G::kZeroDbPosition : G::positionOfGain(gain);
        setSlider(b, position);
        placeMarker(b, edit().BandFreq[size_t(b)], position);
        m_designer.setBandGain(b, gain);
    }
    showBypass(on);
    RedrawEqTargetGraph();
}

void FrmFIREq::FlatEqTarget() {
    // The button shows a check while the question is open; the last line puts its caption back
    // after either answer.
    ImgFlatEQ->setPicture(checkPicture(true));
    const platform::Answer answer =
        platform::showMessage(QString::fromUtf8(tr2("               Are you sure ? ", "               您确定吗 ? ")),
                              QString::fromUtf8(tr2("EQ Flat", "EQ 平直")), platform::Buttons::YesNo, platform::Icon::None);
    if (answer == platform::Answer::Yes) {
        platform::WaitPointer busy;
        DeviceImages::FirEqTarget& e = edit();
        for (int16_t b = 0; b < 10; ++b) {
            const size_t i = size_t(b);
            setSlider(b, G::kZeroDbPosition);
            TxtEqGain[i]->setText(QStringLiteral("0"));
            // Flat really clears the stored gains, unlike bypass, while type, frequency and Q
            // stay. Until the window closes with Yes, the device's record still has the old gains.
            e.BandGain[i] = 0.0;
            placeMarker(b, e.BandFreq[i], G::kZeroDbPosition);
            m_designer.setBand(b, e.BandType[i], 0.0, e.BandFreq[i], e.BandQ[i]);
        }
        RedrawEqTargetGraph();
    }
    ImgFlatEQ->setPicture(captionButtonPicture(60, 22, QStringLiteral("Flat")));
}

// ---------------------------------------------------------------- views and files

void FrmFIREq::ImgViewGraph_Click(int16_t index) {
    if (index < 0 || index > 2) return;
    int16_t& shown = m_view[size_t(index)];
    // Switches the drawing of one curve only; the target and the designer are not touched.
    shown = shown != 0 ? 0 : 1;
    ImgViewGraph[size_t(index)]->setPicture(checkPicture(shown != 0));
    RedrawEqTargetGraph();
}

void FrmFIREq::ImgShowCursor_Click() {
    m_markers = m_markers != 0 ? 0 : 1;
    // The graph needs no redraw, because the markers are widgets lying on the picture and not part
    // of its painting.
    SetLabelCursor();
}

void FrmFIREq::SetLabelCursor() {
    for (platform::ClickableLabel* marker : Label5) marker->setVisible(m_markers != 0);
    ImgShowCursor->setPicture(checkPicture(m_markers != 0));
}

void FrmFIREq::ImageBtn_Click(int16_t index) {
    const QString folder = ServiceWindows::programFolder();
    if (index == 0) {
        // The window is refilled only after a file was taken over; after a cancelled or refused
        // one it still matches the working copy.
        if (EqTargets::OpenEqTargetFile(m_designer, folder)) ShowLoadedEqTarget();
    } else if (index == 1) {
        EqTargets::SaveEqTargetFile(folder);
    }
}

// ---------------------------------------------------------------- graph

void FrmFIREq::RedrawEqTargetGraph() {
    using R = FirDesigner::Result;
    // Reads what the designer holds now, so call this after the setters. The three value arrays
    // share the frequency array, point by point.
    m_curves.load(m_designer.result(R::CalcMagnFreq), m_designer.result(R::CalcTargetMagn),
                  m_designer.result(R::FirMagn), m_designer.result(R::IrFirMagn));
    // The cast relies on buildWindow, which puts an EqTargetPicture into Picture1.
    static_cast<EqTargetPicture*>(Picture1)->setCurves(m_curves, m_view);
}

void FrmFIREq::Label5_MouseDown(int16_t band, int x, int y) {
    if (bypassed()) return;
    Slider2[size_t(band)]->Knob->setFocus();
    // The press point is kept relative to the marker, in twips. Under bypass the method has
    // returned before this, so m_dragging stays false and the moves that follow do nothing.
    m_dragStart = QPoint(x, y);
    m_dragging = true;
}

void FrmFIREq::Label5_MouseMove(int16_t band, int x, int y) {
    if (!m_dragging) return;
    const size_t b = size_t(band);
    QPoint& place = m_markerPlace[b];
    // Pointer places count from the marker, which moves along, so the offset from the press point
    // is what is still to be covered. Pressed at 60 and now at 90, the marker moves 30 and the
    // pointer reads 60 again. A vertical move too small for a slider step is not lost, as the
    // offset remains for the next move.
    const G::MarkerStep step = G::dragMarker(place.x(), place.y(), x - m_dragStart.x(), y - m_dragStart.y());
    place = QPoint(step.left, step.top);
    Label5[b]->move(platform::twips(place.x()), platform::twips(place.y()));
    setSlider(band, step.position);
    setGainText(band, step.gainDb);
    TxtEqFreq[b]->setText(number(step.freqHz));
    TxtEqFreq[b]->repaint();
    const DeviceImages::FirEqTarget& e = edit();
    // During the drag only the designer and the controls follow; the working copy gets gain and
    // frequency when the button is released.
    m_designer.setBand(band, e.BandType[b], step.gainDb, step.freqHz, e.BandQ[b]);
    RedrawEqTargetGraph();
}

void FrmFIREq::Label5_MouseUp(int16_t band) {
    if (!m_dragging) return;
    m_dragging = false;
    const size_t b = size_t(band);
    // The last move left its values in the boxes, so they are read from there. The designer
    // already has them and is not told again.
    const std::optional<double> gain = valueOf(TxtEqGain[b]);
    const std::optional<double> freq = valueOf(TxtEqFreq[b]);
    if (!gain || !freq) return;
    edit().BandGain[b] = *gain;
    edit().BandFreq[b] = *freq;
    const int position = G::positionOfGain(*gain);
    setSlider(band, position);
    // The frequency was cut to whole hertz during the drag, so the marker is put exactly where
    // that value lies.
    placeMarker(band, *freq, position);
}

QString FrmFIREq::CursorReadout(int x, int y) {
    const G::Readout r = G::readout(x, y);
    const QString text = number(r.levelDb) + QStringLiteral("dB; ") + number(r.freqHz) + QStringLiteral("Hz");
    LblFreqGain->setText(text);
    // The label must take the size of its new text first, because its width and height decide
    // where it goes.
    LblFreqGain->adjustSize();
    // The present place goes in as well, since placeReadout keeps it where its bands overlap; this
    // stops the label from jumping from side to side.
    int left = platform::toTwips(LblFreqGain->x()), top = platform::toTwips(LblFreqGain->y());
    G::placeReadout(r, platform::toTwips(LblFreqGain->width()), platform::toTwips(LblFreqGain->height()), left, top);
    LblFreqGain->move(platform::twips(left), platform::twips(top));
    return text;
}

void FrmFIREq::Picture1_MouseDown(int x, int y) {
    LblFreqGain->show();
    LblFreqGain->raise();
    CursorReadout(x, y);
    Picture1->setCursor(Qt::CrossCursor);
    m_readoutShown = true;
}

void FrmFIREq::Picture1_MouseMove(int x, int y) {
    // The read-out follows the pointer only between press and release.
    if (m_readoutShown) CursorReadout(x, y);
}

void FrmFIREq::Picture1_MouseUp() {
    m_readoutShown = false;
    LblFreqGain->hide();
    Picture1->unsetCursor();
}

// ---------------------------------------------------------------- closing

bool FrmFIREq::askClose() {
    return EqTargets::closeWorkingCopy(currentDevice(), m_designer, ServiceWindows::programFolder());
}

void FrmFIREq::closeEvent(QCloseEvent* event) {
    // Cancel in the question ignores the event, which keeps the window open with its edits.
    if (!askClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends exec() through the base class. Calling reject() here would lead back to close(), as it
    // is overridden below.
    QDialog::done(QDialog::Rejected);
}

// Escape arrives here. Sending it through close() makes it ask about changes as the close button
// does; the base version would end the dialog without the question.
void FrmFIREq::reject() { close(); }

}  // namespace editor::firwizard
