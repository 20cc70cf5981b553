// The wizard's calculate page: the calculation parameters with their boxes, steps and choices,
// the blink check that marks the FIR out of date, the calculation itself and the FIR text file.
#include "editor/firwizard/FrmWizardFIR.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/CalcParams.h"
#include "editor/firwizard/FrmFIREq.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/firwizard/WizardState.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Locale.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/Units.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>

#include <algorithm>

namespace editor::firwizard {

namespace {

using platform::twipsRect;
using Stepper = CalcParams::Stepper;
// Colours are held with blue in the high byte and red in the low one, so orange, with red 255,
// green 127 and blue 39, is written 0x277FFF.
constexpr uint32_t kGrey = 0xC0C0C0;    // RGB(192,192,192)
constexpr uint32_t kOrange = 0x277FFF;  // RGB(255,127,39)
constexpr uint32_t kWhite = 0xFFFFFF;
// The window-length handle's track, twips: left edge from kTrackLeft to kTrackLeft + kTrackSpan.
constexpr int kTrackLeft = 100;
constexpr int kTrackSpan = 2900;

WizardState& ws() { return WizardModule::state(); }
WizardGlobals& wg() { return WizardModule::globals(); }

QString number(double value) { return platform::Locale::numberText(value); }

// Maps a step to the handle's left edge in twips: step 0 gives 100, kWinLenStepLast gives 3000,
// and the steps between lie in proportion. The division is done in double because in whole numbers
// every step below the last would give 0. ImageWinLenght_MouseMove holds the reverse of this
// formula, so the two must change together.
int handleLeft(int16_t step) { return int(step / double(CalcParams::kWinLenStepLast) * kTrackSpan + kTrackLeft); }
// The handle's size; the window's line ends at its right edge.
constexpr int kHandleWidth = 130;
constexpr int kHandleTop = 200;
constexpr int kHandleHeight = 330;
constexpr int kTrackEnd = kTrackLeft + kTrackSpan + kHandleWidth;
// A line of the track from one place to another (twips), through the handle's middle.
QRect trackLine(int fromTwips, int toTwips) {
    const int top = platform::twips(kHandleTop + kHandleHeight / 2) - 1;
    return QRect(QPoint(platform::twips(fromTwips), top), QPoint(platform::twips(toTwips) - 1, top + 1));
}

// Routes the key presses of the parameter boxes and the window-length box to the window.
class CalcKeys final : public QObject {
public:
    CalcKeys(FrmWizardFIR& window, QObject* parent) : QObject(parent), m_window(window) {}
    void add(QLineEdit* box, FrmWizardFIR::CalcBox kind) {
        m_boxes.push_back({box, kind});
        box->installEventFilter(this);
    }

protected:
    // Returning true swallows an event and false lets the widget handle it. Focus changes are
    // reported to the window and then passed on, so the boxes still react to them. Key presses in
    // TextForFocus are swallowed, since that box only collects keys for the window-length handle.
    // In a parameter box the window decides: a refused key is swallowed, an accepted one is typed
    // in here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window.TextForFocus) {
            if (event->type() == QEvent::FocusIn) m_window.TextForFocus_GotFocus();
            if (event->type() == QEvent::FocusOut) m_window.TextForFocus_LostFocus();
            if (event->type() != QEvent::KeyPress) return false;
            m_window.TextForFocus_KeyDown(static_cast<QKeyEvent*>(event)->key());
            return true;
        }
        for (const auto& [box, kind] : m_boxes) {
            if (watched != box) continue;
            if (event->type() == QEvent::FocusOut) m_window.CalcBox_LostFocus(kind);
            if (event->type() != QEvent::KeyPress) return false;
            int16_t code = platform::Locale::keyAsciiOf(*static_cast<QKeyEvent*>(event));
            if (code < 0) return false;  // arrows and the like edit the box as they always do
            // The code goes by reference because the window may replace it: where the decimal
            // separator is a comma, a typed point comes back as a comma.
            if (!m_window.CalcBox_KeyPress(kind, code)) return true;
            // Backspace is left to the box, which does the deleting; inserting it would add a
            // control character.
            if (code == 8) return false;
            // Inserted here and not by the box, because code may differ from the key pressed.
            // insert() also replaces selected text, as ordinary typing does.
            box->insert(QString(QChar(code)));
            return true;
        }
        return false;
    }

private:
    struct Entry {
        QLineEdit* box;
        FrmWizardFIR::CalcBox kind;
    };
    FrmWizardFIR& m_window;
    std::vector<Entry> m_boxes;
};

QLineEdit* entry(QWidget* parent, const QString& name, QRect twips) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(twips);
    return box;
}

}  // namespace

// ---------------------------------------------------------------- controls

void FrmWizardFIR::buildCalcControls() {
    // The calculate page is built on PageFrame[4] and the window-length track on FrameWinLenght.
    // The parameter controls wired up here change values in WizardState and start the blink check;
    // a new FIR comes only from CalculateFir.
    QWidget* p4 = PageFrame[4];
    // One filter serves all the boxes. The box lambda registers each with its CalcBox kind, while
    // TextForFocus only gets the filter installed, as eventFilter knows it by its pointer.
    auto* keys = new CalcKeys(*this, this);
    // Makes a plus label, index 0, above a minus label, index 1. They listen for pressed and
    // released instead of clicked because a held label repeats: UpDown_MouseDown starts a timer
    // and UpDown_MouseUp stops it. The index is what tells CalcParams::Step which of the two is
    // held.
    auto upDown = [&](QWidget* parent, const char* name, int left, int top, std::array<platform::ClickableLabel*, 2>& pair,
                      Stepper stepper) {
        for (int i = 0; i < 2; ++i) {
            pair[size_t(i)] = makeLink(parent, indexedName(name, i), QString::fromLatin1(i == 0 ? "+" : "-"),
                                       twipsRect(left, top + 150 * i, 240, 150), kWhite);
            connect(pair[size_t(i)], &platform::ClickableLabel::pressed, this,
                    [this, stepper, i](Qt::MouseButton, QPoint) { UpDown_MouseDown(int(stepper), int16_t(i)); });
            connect(pair[size_t(i)], &platform::ClickableLabel::released, this,
                    [this](Qt::MouseButton, QPoint) { UpDown_MouseUp(); });
        }
    };
    auto box = [&](QWidget* parent, const char* name, int left, int top, CalcBox kind) {
        QLineEdit* b = entry(parent, QString::fromLatin1(name), twipsRect(left, top, 700, 300));
        keys->add(b, kind);
        return b;
    };
    // The parameters sit in two rows between the buttons and the graphs.
    const int row1 = 620, row2 = 900;
    makeCaption(p4, QStringLiteral("LblTaps"), QStringLiteral("Taps"), twipsRect(3000, 120, 600, 300), kGrey);
    LblUpdownNewTaps = makeCaption(p4, QStringLiteral("LblUpdownNewTaps"), QString(), twipsRect(3600, 120, 700, 300), kWhite);
    for (int i = 0; i < 2; ++i) {
        LblUpdownTaps[size_t(i)] = makeLink(p4, indexedName("LblUpdownTaps", i), QString::fromLatin1(i == 0 ? "+" : "-"),
                                            twipsRect(4300, 120 + 150 * i, 240, 150), kWhite);
        connect(LblUpdownTaps[size_t(i)], &platform::ClickableLabel::clicked, this, &FrmWizardFIR::LblUpdownTaps_Click);
    }
    const char* modes[2] = {"Magn + Phase", "Phase Only"};
    for (int i = 0; i < 2; ++i) {
        ImgModeFir[size_t(i)] = makeImage(p4, indexedName("ImgModeFir", i), twipsRect(4800 + 1800 * i, 180, 240, 240));
        LblModeFir[size_t(i)] = makeLink(p4, indexedName("LblModeFir", i), QString::fromLatin1(modes[i]),
                                         twipsRect(5100 + 1800 * i, 150, 1500, 300), kGrey);
        for (platform::ClickableLabel* c : {static_cast<platform::ClickableLabel*>(ImgModeFir[size_t(i)]),
                                            static_cast<platform::ClickableLabel*>(LblModeFir[size_t(i)])})
            connect(c, &platform::ClickableLabel::clicked, this, [this, i] { ImgModeFir_Click(int16_t(i)); });
    }
    // Store FIR waits for a calculated FIR.
    ImgStoreFIR = makeImage(p4, QStringLiteral("ImgStoreFIR"), twipsRect(10700, 120, 420, 420));
    ImgStoreFIR->setPicture(glyphButtonPicture(28, Glyph::Store));
    LblStoreFIR = makeLink(p4, QStringLiteral("LblStoreFIR"), QStringLiteral("Store FIR"), twipsRect(11200, 180, 1200, 300), kGrey);
    for (platform::ClickableLabel* c : {static_cast<platform::ClickableLabel*>(ImgStoreFIR), LblStoreFIR}) {
        c->setEnabled(false);
        connect(c, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::ImgStoreFIR_Click);
    }
    ImgEqTarget = makeImage(p4, QStringLiteral("ImgEqTarget"), twipsRect(8600, 120, 420, 420));
    ImgEqTarget->setPicture(glyphButtonPicture(28, Glyph::Target));
    LblEqTarget = makeLink(p4, QStringLiteral("LblEqTarget"), QStringLiteral("EQ Target"), twipsRect(9100, 180, 1400, 300), kGrey);
    for (platform::ClickableLabel* c : {static_cast<platform::ClickableLabel*>(ImgEqTarget), LblEqTarget})
        connect(c, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::ImgEqTarget_Click);

    const char* smoothing[3] = {"Disabled", "Magn", "Magn & Phase"};
    for (int i = 0; i < 3; ++i) {
        ImgSmoothType[size_t(i)] = makeImage(p4, indexedName("ImgSmoothType", i), twipsRect(240 + 1700 * i, row1 + 30, 240, 240));
        LblSmoothType[size_t(i)] = makeLink(p4, indexedName("LblSmoothType", i), QString::fromLatin1(smoothing[i]),
                                            twipsRect(540 + 1700 * i, row1, 1400, 300), kGrey);
        for (platform::ClickableLabel* c : {static_cast<platform::ClickableLabel*>(ImgSmoothType[size_t(i)]),
                                            static_cast<platform::ClickableLabel*>(LblSmoothType[size_t(i)])})
            connect(c, &platform::ClickableLabel::clicked, this, [this, i] { ImgSmoothType_Click(int16_t(i)); });
    }
    makeCaption(p4, QStringLiteral("LblWidth"), QStringLiteral("Width [Oct]"), twipsRect(5400, row1, 1100, 300), kGrey);
    TextSmoothWidth = box(p4, "TextSmoothWidth", 6500, row1, CalcBox::SmoothWidth);
    upDown(p4, "LblUpdownSmoothWidth", 7220, row1, LblUpdownSmoothWidth, Stepper::SmoothWidth);
    LabelThr = makeCaption(p4, QStringLiteral("Label8(8)"), QStringLiteral("Thr [dB]"), twipsRect(7600, row1, 900, 300), kGrey);
    TextSmoothThr = box(p4, "TextSmoothThr", 8500, row1, CalcBox::SmoothThr);
    upDown(p4, "LblUpdownSmoothThr", 9220, row1, LblUpdownSmoothThr, Stepper::SmoothThr);

    makeCaption(p4, QStringLiteral("LblMinFreq"), QStringLiteral("---- Min. Freq ----"), twipsRect(9700, row1, 1700, 300), kGrey);
    MinFreqText = box(p4, "MinFreqText", 11400, row1, CalcBox::MinFreq);
    makeCaption(p4, QStringLiteral("LblMaxFreq"), QStringLiteral("---- Max. Freq ----"), twipsRect(12300, row1, 1700, 300), kGrey);
    MaxFreqText = box(p4, "MaxFreqText", 14000, row1, CalcBox::MaxFreq);

    makeCaption(p4, QStringLiteral("LblLatency"), QStringLiteral("Latency [ms]"), twipsRect(240, row2, 1300, 300), kGrey);
    TextLatency = box(p4, "TextLatency", 1540, row2, CalcBox::Latency);
    upDown(p4, "LblUpDLatency", 2260, row2, LblUpDLatency, Stepper::Latency);
    makeCaption(p4, QStringLiteral("LblPrecision"), QStringLiteral("Precision"), twipsRect(2700, row2, 1000, 300), kGrey);
    TextUpdownPrec = box(p4, "TextUpdownPrec", 3700, row2, CalcBox::Precision);
    upDown(p4, "LblUpdownPrecision", 4420, row2, LblUpdownPrecision, Stepper::Precision);
    makeCaption(p4, QStringLiteral("LblMaxBoost"), QStringLiteral("Max Boost [dB]"), twipsRect(4900, row2, 1500, 300), kGrey);
    TextMaxBoost = box(p4, "TextMaxBoost", 6400, row2, CalcBox::MaxBoost);
    upDown(p4, "LblUpdownMaxBoost", 7120, row2, LblUpdownMaxBoost, Stepper::MaxBoost);
    // A tiny box that handlers focus once an action is done, to take the keyboard away from the
    // parameter boxes. It is not given to the key filter, so keys that arrive there change no
    // parameter.
    Text1 = entry(p4, QStringLiteral("Text1"), twipsRect(16000, 120, 10, 10));

    // The window length on the impulse-response page.
    FrameWinLenght->resize(twipsRect(0, 0, 10500, 900).size());
    LblWinLen->setGeometry(twipsRect(7000, 120, 3500, 300));
    makeCaption(FrameWinLenght, QStringLiteral("LabelWinLen"), QStringLiteral("Window Lenght [ms]"),
                twipsRect(3300, 120, 1900, 300), kGrey);
    TextWinLen = box(FrameWinLenght, "TextWinLen", 5200, 120, CalcBox::WinLen);
    // Nine marks numbered 0 to 40, each an eighth of the track further on: the mark for 20 has i =
    // 4 and lies at 100 + 4 * 2900 / 8 = 1550 twips.
    for (int i = 0; i <= 8; ++i)
        makeCaption(FrameWinLenght, indexedName("LabelScaleTime", i), QString::number(5 * i),
                    twipsRect(kTrackLeft + i * kTrackSpan / 8, 560, 300, 240), kGrey);
    Line1 = new QWidget(FrameWinLenght);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setStyleSheet(QStringLiteral("background: rgb(255,127,39);"));
    Line2 = new QWidget(FrameWinLenght);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setStyleSheet(QStringLiteral("background: rgb(128,128,128);"));
    for (QWidget* line : {Line1, Line2}) line->setAttribute(Qt::WA_StyledBackground);
    ImageWinLenght = makeImage(FrameWinLenght, QStringLiteral("ImageWinLenght"),
                               twipsRect(handleLeft(30), kHandleTop, kHandleWidth, kHandleHeight));
    ImageWinLenght->setPicture(winLenHandlePicture(ImageWinLenght->size(), false));
    // Mouse positions arrive in pixels relative to the handle and are turned into twips, the unit
    // in which the track and the drag are worked out.
    connect(ImageWinLenght, &platform::ClickableLabel::pressed, this,
            [this](Qt::MouseButton, QPoint pos) { ImageWinLenght_MouseDown(pos.x() * platform::kTwipsPerPixel); });
    connect(ImageWinLenght, &platform::ClickableLabel::moved, this,
            [this](Qt::MouseButtons, QPoint pos) { ImageWinLenght_MouseMove(pos.x() * platform::kTwipsPerPixel); });
    connect(ImageWinLenght, &platform::ClickableLabel::released, this,
            [this](Qt::MouseButton, QPoint) { ImageWinLenght_MouseUp(); });
    // Takes the keyboard on behalf of the handle: it gets the focus when the handle is grabbed,
    // its focus changes switch the handle's picture, and its keys move the handle.
    TextForFocus = entry(FrameWinLenght, QStringLiteral("TextForFocus"), twipsRect(0, 0, 10, 10));
    TextForFocus->installEventFilter(keys);
    upDown(FrameWinLenght, "LblUpdownWinLen", 6000, 120, LblUpdownWinLen, Stepper::WinLen);
    for (platform::ClickableLabel* l : LblUpdownWinLen) l->hide();

    m_timerVal = platform::tickSource().makeTimer([this] { TimerVal_Timer(); });
    m_timerBlink = platform::tickSource().makeTimer([this] { TimerBlink_Timer(); });
    connect(ImgSaveFIR, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::ImgSaveFIR_Click);
    connect(BtnImgCalc, &platform::ClickableLabel::clicked, this, [this] {
        CalculateFir();
        Text1->setFocus();
    });
    connect(BtnLblCalc, &platform::ClickableLabel::clicked, this, [this] {
        CalculateFir();
        Text1->setFocus();
    });
}

// Keeps the colour as well as showing it, because TimerBlink_Timer picks the next colour from the
// present one.
void FrmWizardFIR::setCalcCaption(uint32_t bgr) {
    m_calcCaption = bgr;
    BtnLblCalc->setStyleSheet(colourSheet(bgr));
}

// ---------------------------------------------------------------- displays

void FrmWizardFIR::ShowCalcParams() {
    // Everything is written from the stored state, so text typed but not confirmed gives way to
    // the value in use. The window length is left to ShowWinLen.
    const WizardState& s = ws();
    LblUpdownNewTaps->setText(QString::number(s.FirTaps));
    ImgModeFir_Click(-1);  // marks the mode without changing it
    TextSmoothWidth->setText(QString::fromLatin1(CalcParams::kSmoothWidthNames[std::clamp<int>(s.SmoothWidthIndex, 0, 4)]));
    TextSmoothThr->setText(QString::number(s.SmoothThr));
    TextUpdownPrec->setText(QString::number(s.Precision));
    TextMaxBoost->setText(number(CalcParams::MaxBoostDb(s.MaxBoostCode)));
    TextLatency->setText(number(s.LatencyMs));
    MinFreqText->setText(QString::number(s.MinFreq));
    MaxFreqText->setText(QString::number(s.MaxFreq));
}

// Shows the stored step in the box, the caption, the handle and the lines. A step is a tenth of a
// millisecond on top of 2 ms, so step 30 reads (20 + 30) / 10 = 5 ms. This is more than a display:
// ApplyWindowFloor works on the state, which is why the two frequency boxes are rewritten after
// it.
void FrmWizardFIR::ShowWinLen() {
    WizardState& s = ws();
    TextWinLen->setText(number((20 + s.WinLenStep) / 10.0));
    LblWinLen->setText(QStringLiteral("IR window %1 ms").arg(number((20 + s.WinLenStep) / 10.0)));
    ImageWinLenght->move(twipsRect(handleLeft(s.WinLenStep), kHandleTop, 0, 0).topLeft());
    const int windowEnd = handleLeft(s.WinLenStep) + kHandleWidth;
    Line1->setGeometry(trackLine(kTrackLeft, windowEnd));
    Line2->setGeometry(trackLine(windowEnd, kTrackEnd));
    // At the last step the handle's right edge reaches kTrackEnd, so the rest of the track has no
    // width and the grey line is hidden.
    Line2->setVisible(Line2->width() > 0);
    CalcParams::ApplyWindowFloor(s);
    MinFreqText->setText(QString::number(s.MinFreq));
    MaxFreqText->setText(QString::number(s.MaxFreq));
}

// Typing, stepping, dragging and the keys all end here once they have stored a new step.
void FrmWizardFIR::windowLengthChanged() {
    ShowWinLen();
    ApplyIrWindow();
    StartBlinkCheck();
}

// ---------------------------------------------------------------- choices

void FrmWizardFIR::ImgModeFir_Click(int16_t mode) {
    // A negative mode means redrawing with the stored mode, as ShowCalcParams asks for. A click on
    // the present mode, or a number above 1, does nothing. Only a real change starts the blink
    // check, so a redraw never marks the FIR as out of date.
    WizardState& s = ws();
    const bool refresh = mode < 0;
    if (refresh) mode = s.FirMode;
    else if (mode == s.FirMode || mode > 1) return;
    for (int i = 0; i < 2; ++i) {
        ImgModeFir[size_t(i)]->setPicture(optionPicture(i == mode));
        LblModeFir[size_t(i)]->setStyleSheet(colourSheet(i == mode ? kOrange : kGrey));
    }
    CalcParams::SetFirMode(s, mode);
    const bool phaseOnly = mode == 1;
    // Mode 1 hides the threshold and the Magn choice and renames the third choice, which leaves
    // smoothing either disabled or enabled.
    for (QWidget* w : {static_cast<QWidget*>(TextSmoothThr), static_cast<QWidget*>(LabelThr),
                       static_cast<QWidget*>(LblUpdownSmoothThr[0]), static_cast<QWidget*>(LblUpdownSmoothThr[1]),
                       static_cast<QWidget*>(LblSmoothType[1]), static_cast<QWidget*>(ImgSmoothType[1])})
        w->setVisible(!phaseOnly);
    LblSmoothType[2]->setText(phaseOnly ? QStringLiteral("Enabled") : QStringLiteral("Magn & Phase"));
    ImgEqTarget->show();
    LblEqTarget->show();
    // Comes after SetFirMode, so the smoothing type is read from the state as it stands in the new
    // mode.
    ImgSmoothType_Click(-1);
    if (!refresh) StartBlinkCheck();
}

void FrmWizardFIR::ImgSmoothType_Click(int16_t type) {
    // As in ImgModeFir_Click, a negative type only redraws. Type 0 is Disabled, and with it the
    // width and threshold boxes and their plus and minus labels are switched off.
    WizardState& s = ws();
    const bool refresh = type < 0;
    if (refresh) type = s.SmoothType;
    else if (type == s.SmoothType || type > 2) return;
    CalcParams::SetSmoothType(s, type);
    for (int i = 0; i < 3; ++i) {
        ImgSmoothType[size_t(i)]->setPicture(optionPicture(i == type));
        LblSmoothType[size_t(i)]->setStyleSheet(colourSheet(i == type ? kOrange : kGrey));
    }
    for (QWidget* w : {static_cast<QWidget*>(TextSmoothWidth), static_cast<QWidget*>(TextSmoothThr),
                       static_cast<QWidget*>(LblUpdownSmoothWidth[0]), static_cast<QWidget*>(LblUpdownSmoothWidth[1]),
                       static_cast<QWidget*>(LblUpdownSmoothThr[0]), static_cast<QWidget*>(LblUpdownSmoothThr[1])})
        w->setEnabled(type != 0);
    if (!refresh) StartBlinkCheck();
}

void FrmWizardFIR::LblUpdownTaps_Click() {
    ws().TapsChoice = 1;
    StartBlinkCheck();
}

void FrmWizardFIR::UC_GraphIRFIRFreqCalc_SendZeroAdjust(double newdB) {
    // Kept for the next calculation, which hands it to the designer's compute; until then the FIR
    // does not change.
    ws().ZeroAdjustDb = newdB;
    StartBlinkCheck();
}

// ---------------------------------------------------------------- typed entry

bool FrmWizardFIR::CalcBox_KeyPress(CalcBox kind, int16_t& keyAscii) {
    // True tells the key filter to type keyAscii into the box, false that the key has been dealt
    // with. Digits, Backspace, the slash for the width and a decimal mark for latency and window
    // length pass. Enter, code 13, takes the value over. Any other key, a minus included, brings a
    // warning and puts the stored value back. None of this applies while GuiFilling is set.
    if (GuiFilling != 0) return true;
    WizardState& s = ws();
    // This table and kFields below are indexed by the value of CalcBox, so both must follow the
    // order of its enumerators.
    QLineEdit* const boxes[8] = {TextSmoothWidth, TextSmoothThr, MinFreqText, MaxFreqText,
                                 TextLatency,     TextUpdownPrec, TextMaxBoost, TextWinLen};
    QLineEdit* box = boxes[int(kind)];
    auto showStored = [&] {
        switch (kind) {
        case CalcBox::WinLen: TextWinLen->setText(number((20 + s.WinLenStep) / 10.0)); break;
        default: ShowCalcParams(); break;
        }
    };
    const bool decimals = kind == CalcBox::Latency || kind == CalcBox::WinLen;
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) return true;
    if (kind == CalcBox::SmoothWidth && keyAscii == '/') return true;
    if (decimals && (keyAscii == '.' || keyAscii == ',')) {
        // Point and comma both become the locale's own mark, so either key works and numberOf
        // reads the text in the form it was typed.
        keyAscii = int16_t(platform::Locale::decimalSeparator().unicode());
        return true;
    }
    auto incorrect = [&] {
        if (kind == CalcBox::MaxBoost) warn("  Incorrect value", "  Incorrect value", "Warning", "Warning");
        else warn("  Incorrect value", "  不正确的值", "Warning", "警告");
        showStored();
    };
    if (keyAscii != 13) {
        incorrect();
        return false;
    }
    if (kind == CalcBox::SmoothWidth) {
        // The width is one of a few named fractions and not a plain number, so it has its own
        // entry and returns before the numeric parsing below.
        if (!CalcParams::EnterSmoothWidth(s, box->text().toStdString())) {
            warn("Admited value: 1/6, 1/5, 1/4, 1/3, 1/2", "允许的值: 1/6, 1/5, 1/4, 1/3, 1/2", "Smoothing Width [Oct]",
                 "平滑宽度 [Oct]");
            showStored();
            return false;
        }
        showStored();
        StartBlinkCheck();
        return false;
    }
    const std::optional<double> value = platform::Locale::numberOf(box->text());
    if (!value) {
        incorrect();
        return false;
    }
    // The first entry is a filler, as SmoothWidth has already returned above.
    static constexpr CalcParams::Field kFields[8] = {CalcParams::Field::SmoothThr, CalcParams::Field::SmoothThr,
                                                     CalcParams::Field::MinFreq,   CalcParams::Field::MaxFreq,
                                                     CalcParams::Field::Latency,   CalcParams::Field::Precision,
                                                     CalcParams::Field::MaxBoost,  CalcParams::Field::WinLen};
    // The box is rewritten from the state afterwards, so it shows what was kept, whatever Enter
    // made of the typed value.
    CalcParams::Enter(s, kFields[int(kind)], *value, wg().MaxLatencyMs);
    if (kind == CalcBox::WinLen) {
        windowLengthChanged();
        return false;
    }
    showStored();
    if (kind == CalcBox::MinFreq || kind == CalcBox::MaxFreq) Text1->setFocus();
    StartBlinkCheck();
    return false;
}

void FrmWizardFIR::CalcBox_LostFocus(CalcBox kind) {
    // Typing not confirmed with Enter is dropped.
    if (kind == CalcBox::MinFreq) MinFreqText->setText(QString::number(ws().MinFreq));
    if (kind == CalcBox::MaxFreq) MaxFreqText->setText(QString::number(ws().MaxFreq));
}

// ---------------------------------------------------------------- steps

void FrmWizardFIR::UpDown_MouseDown(int stepper, int16_t label) {
    // The first step is taken at once by calling the timer's method directly, which is why the
    // held stepper and label are set before it. The first repeat follows after 500 ms and the next
    // ones every 150 ms, so holding for one second gives steps at 0, 500, 650, 800 and 950 ms.
    m_heldStepper = stepper;
    m_heldLabel = label;
    TimerVal_Timer();
    m_timerVal->start(500);
}

void FrmWizardFIR::TimerVal_Timer() {
    if (m_heldStepper < 0) return;
    const auto stepper = Stepper(m_heldStepper);
    CalcParams::Step(ws(), stepper, m_heldLabel, wg().MaxLatencyMs);
    // In the direct call from UpDown_MouseDown the timer is not running yet, so the interval is
    // shortened only from the first real tick on.
    if (m_timerVal->isActive()) m_timerVal->setInterval(150);
    if (stepper == Stepper::WinLen) {
        windowLengthChanged();
        Text1->setFocus();
        return;
    }
    ShowCalcParams();
    StartBlinkCheck();
}

void FrmWizardFIR::UpDown_MouseUp() {
    m_timerVal->stop();
    m_heldStepper = -1;
    Text1->setFocus();
}

// ---------------------------------------------------------------- window length

void FrmWizardFIR::ImageWinLenght_MouseDown(int xTwips) {
    m_winLenDragging = true;
    // The grab point inside the handle is remembered, so the handle follows the mouse without its
    // edge first jumping to the pointer.
    m_winLenGrabX = xTwips;
    TextForFocus->setFocus();
}

void FrmWizardFIR::ImageWinLenght_MouseMove(int xTwips) {
    if (!m_winLenDragging) return;
    // xTwips is measured from the handle, which moves during the drag, so the handle's present
    // place is added and the grab point taken off. The clamp holds the left edge between 100 and
    // 3000.
    const int left = std::clamp(ImageWinLenght->x() * platform::kTwipsPerPixel + xTwips - m_winLenGrabX, kTrackLeft,
                                kTrackLeft + kTrackSpan);
    // The reverse of handleLeft, in milliseconds: the left end gives 2 ms and each step adds 0.1.
    // Halfway, at 1550 twips, the length is 2 plus a tenth of half of kWinLenStepLast.
    const double length = 2 + ((left - kTrackLeft) / double(kTrackSpan) * CalcParams::kWinLenStepLast) * 0.1;
    CalcParams::Enter(ws(), CalcParams::Field::WinLen, length, wg().MaxLatencyMs);
    windowLengthChanged();
}

void FrmWizardFIR::ImageWinLenght_MouseUp() {
    ShowWinLen();
    TextForFocus->setFocus();
    m_winLenDragging = false;
}

void FrmWizardFIR::TextForFocus_KeyDown(int key) {
    WizardState& s = ws();
    // A key press moves the window by one step, 0.1 ms, up to kWinLenStepKeys, the limit for the
    // keys, or down to 0. At a limit, or for another key, the method returns before
    // windowLengthChanged, so nothing is worked out again.
    int16_t step = s.WinLenStep;
    if ((key == Qt::Key_PageUp || key == Qt::Key_Up || key == Qt::Key_Right) && step < CalcParams::kWinLenStepKeys) ++step;
    else if ((key == Qt::Key_PageDown || key == Qt::Key_Left || key == Qt::Key_Down) && step > 0) --step;
    else return;
    s.WinLenStep = step;
    windowLengthChanged();
}

void FrmWizardFIR::TextForFocus_GotFocus() {
    ImageWinLenght->setPicture(winLenHandlePicture(ImageWinLenght->size(), true));
}

void FrmWizardFIR::TextForFocus_LostFocus() {
    ImageWinLenght->setPicture(winLenHandlePicture(ImageWinLenght->size(), false));
}

// ---------------------------------------------------------------- blink check

void FrmWizardFIR::StartBlinkCheck() {
    // A running timer is left alone. Restarting it at each change would put the tick off for as
    // long as a plus or minus label is held, since those repeats come faster than 1000 ms.
    if (!m_timerBlink->isActive()) m_timerBlink->start(1000);
}

void FrmWizardFIR::TimerBlink_Timer() {
    WizardState& s = ws();
    // On page 6, or while Calculate is disabled, the tick does nothing, but the timer runs on and
    // looks again a second later.
    if (s.CurrentPage == 6 || !BtnLblCalc->isEnabled()) return;
    if (!CalcParams::Changed(s)) {
        // The flag follows what Changed reports now, so it can return to 0 without a new
        // calculation, and ImgSaveFIR_Click then saves again.
        s.ParamsChanged = 0;
        setCalcCaption(kGrey);
        return;
    }
    s.ParamsChanged = -1;
    // Swapping grey and orange at each tick makes the caption blink until CalculateFir stops the
    // timer.
    setCalcCaption(m_calcCaption == kGrey ? kOrange : kGrey);
}

// ---------------------------------------------------------------- calculation

void FrmWizardFIR::CalculateFir() {
    // Computes the FIR, reads and checks the results, then stores them, loads both graphs and
    // clears the out-of-date mark. A return on the way leaves ParamsChanged and the blink timer
    // alone, so an FIR that was marked stays marked.
    WizardState& s = ws();
    s.TapsChoice = 1;
    makeDesigner();
    FirDesigner& designer = *s.Designer;
    // The code counts half decibels from 1 dB: code 0 is 1 dB and code 10 is (10 + 2) * 0.5 = 6
    // dB.
    const double maxBoostDb = (s.MaxBoostCode + 2) * 0.5;
    auto compute = [&] {
        return designer.compute(s.WindowedIr, s.SampleRate, s.Precision, s.MinFreq, s.MaxFreq, s.LatencyMs, s.SmoothType,
                                s.SmoothWidthIndex, double(s.SmoothThr), maxBoostDb, s.ZeroAdjustDb);
    };
    compute();
    const int16_t device = EditState::state().CurrentDevice;
    // Device 0 and numbers beyond the slots fall back to type 0, so the target table is not read
    // outside its range.
    const int16_t eqSmoothType =
        device >= 1 && device < int16_t(kDeviceSlots) ? DeviceImages::state().FirEqTargets[size_t(device)].EqSmoothType : 0;
    designer.setSmoothType(eqSmoothType);
    // This second run has the device's EQ smoothing type set, and it is the one whose results are
    // read below. A return of 1 brings the note about the reduced gain, and the calculation goes
    // on.
    if (compute() == 1)
        platform::showMessage(QString::fromUtf8(tr2("Filter gain has been reduced to avoid clipping", "已降低滤波器增益以避免削波")),
                              QString());

    // Everything is read and worked out before anything is kept: a calculation that stops on the
    // way leaves the last one's results, graphs and copies as they were.
    using R = FirDesigner::Result;
    std::vector<double> arrays[11];
    const R order[11] = {R::CalculatedFir, R::FirTimeAxis, R::IrFirTimeSamples, R::IrFirTimeAxis, R::FirMagn, R::IrFirMagn,
                         R::CalcMagnFreq, R::FirGDly, R::IrFirGDly, R::CalcGDlyFreq, R::CalcTargetMagn};
    for (int i = 0; i < 11; ++i) arrays[i] = designer.result(order[i]);
    // The names are bound by position, so they must stay in the same order and number as the
    // entries of the order table.
    auto& [fir, firTime, irFir, irFirTime, firMagn, irFirMagn, magnFreq, firGDly, irFirGDly, gdlyFreq, target] = arrays;
    const size_t taps = size_t(std::max(s.FirTaps, 0));
    // Each curve must have as many values as the axis it is drawn on, and the FIR at least as many
    // as FirTaps. A tap count of 0 or less stops here too.
    const bool complete = taps > 0 && fir.size() >= taps && firTime.size() == fir.size() && !irFir.empty() &&
                          irFirTime.size() == irFir.size() && !magnFreq.empty() && firMagn.size() == magnFreq.size() &&
                          irFirMagn.size() == magnFreq.size() && target.size() == magnFreq.size() &&
                          !gdlyFreq.empty() && firGDly.size() == gdlyFreq.size() && irFirGDly.size() == gdlyFreq.size();
    if (!complete) return;
    // Only the response is worked out from this padded copy, 4096 zeros followed by the taps: 512
    // taps give 4608 values with the first tap at index 4096. The FIR that is stored and saved has
    // no padding.
    std::vector<double> padded(4096 + taps, 0.0);
    std::copy(fir.begin(), fir.begin() + long(taps), padded.begin() + 4096);
    GridResponse firGrid, irFirGrid, irGrid;
    if (!gridResponse(padded, firGrid) || !gridResponse(irFir, irFirGrid) || !gridResponse(s.IrTimeSamples, irGrid)) return;

    s.CalculatedFir = fir;
    s.FirTimeAxis = firTime;
    s.IrFirTimeSamples = irFir;
    s.IrFirTimeAxis = irFirTime;
    s.FirMagn = firMagn;
    s.IrFirMagn = irFirMagn;
    s.CalcMagnFreq = magnFreq;
    s.FirGDly = firGDly;
    s.IrFirGDly = irFirGDly;
    s.CalcGDlyFreq = gdlyFreq;
    s.CalcTargetMagn = target;
    s.FirPhaseDeg = firGrid.phaseDeg;
    s.IrFirPhaseDeg = irFirGrid.phaseDeg;
    s.IrPhaseDeg = irGrid.phaseDeg;
    s.FirCalculated = -1;
    ImgSaveFIR->setEnabled(true);
    ImgStoreFIR->setEnabled(true);
    LblStoreFIR->setEnabled(true);
    s.FreqStep = WizardModule::windowMinFreq(s.WinLenStep);
    const double windowMs = WizardModule::windowLengthMs(s.WinLenStep);
    // The count is passed as a 16-bit number, so it is capped at 32767. The result goes with the
    // FIR curve, while the IR and IRxFIR curves get the latency set by the user.
    const double firLatency = FindPeakLatency(s.CalculatedFir.data(), int16_t(std::min<size_t>(taps, 32767)));

    auto setUp = [&](UCWizard* graph) {
        graph->SarnixWzGraph_SetDotFreq(s.FreqStep);
        graph->SarnixWzGraph_SetWinLen(windowMs);
        graph->SarnixWzGraph_SetNameCheck(QStringLiteral("IR"), QStringLiteral("FIR"), QStringLiteral("IRxFIR"),
                                          QStringLiteral("Target"));
    };
    UCWizard* time = UC_GraphIRFIRTimeCalc;
    setUp(time);
    time->load(&UCWizardModel::LoadSamplesIRTime, int16_t(0), s.IrTimeSamples, s.IrTimeAxis, int16_t(0));
    time->load(&UCWizardModel::LoadSamplesFIRTime, int16_t(0), s.CalculatedFir, s.FirTimeAxis);
    time->load(&UCWizardModel::LoadSamplesIRFIRTime, int16_t(0), s.IrFirTimeSamples, s.IrFirTimeAxis);
    // The boxes are ticked and shown at the first calculation only; after that the flag is -1 and
    // later calculations leave the ticks as they are.
    if (s.TimeChecksShown == 0) {
        for (int16_t k = 0; k < 3; ++k) {
            time->SetCheckBox(k, -1);
            time->ShowCheckBox(k, -1);
        }
        s.TimeChecksShown = -1;
    }
    time->PlotAllGraph();

    UCWizard* freq = UC_GraphIRFIRFreqCalc;
    setUp(freq);
    freq->load(&UCWizardModel::LoadSamplesFIR, int16_t(0), s.FirMagn, s.CalcMagnFreq, s.FirGDly, s.CalcGDlyFreq,
               s.FirPhaseDeg, firGrid.magn, firGrid.freq, firLatency);
    freq->load(&UCWizardModel::LoadSamplesIRFIR, int16_t(0), s.IrFirMagn, s.CalcMagnFreq, s.IrFirGDly, s.CalcGDlyFreq,
               s.IrFirPhaseDeg, irFirGrid.magn, irFirGrid.freq, s.LatencyMs);
    // The IR's magnitude and group delay come from the state as they were; only its phase and grid
    // response were worked out above.
    freq->load(&UCWizardModel::LoadSamplesIR, int16_t(0), s.IrMagn, s.IrMagnFreq, s.IrGDly, s.IrGDlyFreq, s.IrPhaseDeg,
               irGrid.magn, irGrid.freq, s.LatencyMs);
    freq->load(&UCWizardModel::LoadSamplesTarget, int16_t(0), s.CalcTargetMagn, s.CalcMagnFreq);
    if (s.FreqChecksShown == 0) {
        freq->ShowPhaseOption(-1, -1);
        for (int16_t k = 0; k < 4; ++k) {
            freq->ShowCheckBox(k, -1);
            freq->SetCheckBox(k, -1);
        }
        s.FreqChecksShown = -1;
    }
    freq->PlotAllGraph();

    // Records the parameters just used as the ones later edits are compared with. It is reached
    // only when the results have been kept.
    CalcParams::RecordLastCalc(s);
    s.ParamsChanged = 0;
    m_timerBlink->stop();
    setCalcCaption(kGrey);
}

void FrmWizardFIR::ImgEqTarget_Click() {
    // The dialog works on the designer itself, so one has to exist even before the first
    // calculation.
    if (!ws().Designer) makeDesigner();
    FrmFIREq::showModal(*ws().Designer, this);
    // The FIR follows whatever became of the target, applied or taken back.
    CalculateFir();
    Text1->setFocus();
}

// ---------------------------------------------------------------- FIR text file

void FrmWizardFIR::ImgSaveFIR_Click() {
    // TimerBlink_Timer keeps this flag and CalculateFir clears it, so after a change it takes a
    // new calculation, or a return to the old values, to save.
    if (ws().ParamsChanged != 0) {
        platform::showMessage(QStringLiteral("Can't save, please recalculate the FIR first"), QStringLiteral("Save FIR"),
                              platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    SaveFirText();
    Text1->setFocus();
}

void FrmWizardFIR::SaveFirText() {
    const WizardState& s = ws();
    if (s.CalculatedFir.empty()) return;
    platform::FileRequest request;
    request.save = true;
    request.filter = QStringLiteral("FIR (*.Txt)|*.txt");
    request.filterIndex = 0;
    request.folder = programFile("FIR");
    request.fileName = QString::fromStdString(wg().LastFirFileName);
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(request);
    if (!choice) return;
    // Remembered before the file is written, so the next dialog offers this name even if the
    // writing fails.
    wg().LastFirFileName = choice->title.toStdString();
    QString text;
    // One tap to a line, each line ended with CR LF, the last one included.
    for (double tap : s.CalculatedFir) text += platform::Locale::doubleText(tap) + QLatin1String("\r\n");
    const QByteArray bytes = text.toLatin1();
    QSaveFile file(choice->path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), which is
    // reached only after a full write, so a failure leaves an earlier file as it was.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) warn("The file could not be written.", "无法写入文件.", "Save FIR", "保存 FIR");
}

}  // namespace editor::firwizard
