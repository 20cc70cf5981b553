/*
 * Lets the user change the colours of the plot traces and reset the trace layout. Colours are
 * edited in a draft, WorkColors, filled from the palette in use when the dialog loads; picking and
 * resetting change only this draft and its swatches. A timer compares draft and palette and
 * records the result in PageChanged, on which Apply and Cancel depend. Apply copies the draft into
 * the palette and stores it, while Cancel loads the palette back into the draft. The layout reset
 * bypasses the draft and takes effect as soon as it is confirmed.
 */
#include "zaz/app/FrmZAZSettings.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/ColorDialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/Units.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZProject.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace zaz {

namespace {

namespace PC = ModZAZPlotCalcolate;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::setTwipsGeometry;

constexpr uint32_t kPanelColour = 0x202020;
constexpr uint32_t kTitleColour = 0x808080;
constexpr uint32_t kNameColour = 0xC0C0C0;
// Sets the blinking rhythm and also how soon a change is noticed: up to one second can pass before
// Apply and Cancel respond to a new colour.
constexpr int kBlinkMs = 1000;
constexpr int kHandPointer = 99;

// Row tops (swatch, name) in twips by entry; entry 6 has no row in the panel.
constexpr std::array<std::array<double, 2>, 11> kRowTops{{{2460, 2460}, {2910, 2940}, {3360, 3390}, {3810, 3840},
                                                          {4260, 4290}, {4710, 4740}, {0, 0}, {5190, 5220},
                                                          {5640, 5670}, {6090, 6120}, {6540, 6570}}};
// Points at "IR-S" in kTraceLabels and at the zero pair in kRowTops. All three have to move
// together if the order of the traces changes.
constexpr int16_t kHiddenEntry = 6;

// A colour the dialog hands back beyond 24 bits is no colour a label can take; the platform's
// own property refuses it with this error.
constexpr int kInvalidPropertyValue = 380;

QFont sansSerif(double points) { return platform::sansSerifFont(points, true); }

void textColour(QWidget* widget, uint32_t bgr) { platform::setForeColor(widget, bgr); }

// The caption given here is only a placeholder, since Form_Load replaces the text of every title
// made with this function. The parent widget owns the label.
QLabel* titleLabel(QWidget* parent, const QString& name, const QString& designCaption, double points) {
    auto* label = new QLabel(designCaption, parent);
    label->setObjectName(name);
    label->setFont(sansSerif(points));
    textColour(label, kTitleColour);
    return label;
}

// Builds an object name in the style of a control array, for example "LabelColor(3)" for index 3.
QString element(const char* name, size_t index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QString notWrittenText() {
    return ZazMain::state().LanguageFlag == 1 ? QStringLiteral("无法写入文件。") : QStringLiteral("The file could not be written.");
}

}  // namespace

// The position is the trace's number: the same index is used for LabelColor, LabelTraces,
// WorkColors and the palettes. Reordering the names alone would put them beside the wrong colours.
// They are shown as written here in every language.
const std::array<const char*, 11> FrmZAZSettings::kTraceLabels{
    "IR", "IR-C", "IR-C WIN", "ZAZ", "IR-C Equalized", "IR-CS Equalized", "IR-S", "IR-CS", "Target", "PostEQ",
    "Target + PostEQ"};

// The order matters: Form_Load fills the widgets that buildWindow makes and starts the timer
// created between the two calls. Centring comes last because it needs the final size.
FrmZAZSettings::FrmZAZSettings(FrmWizZunfeld& window)
    : QDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_window(window) {
    setObjectName(QStringLiteral("FrmZAZSettings"));
    setModal(true);
    buildWindow();
    m_timerBlink = platform::tickSource().makeTimer([this] { TimerBlink_Timer(); });
    Form_Load();
    // Without a primary screen the dialog is left where the system puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

FrmZAZSettings::~FrmZAZSettings() = default;

// Makes, places and connects the widgets. Coordinates are in twips and relative to the parent, so
// those of Frame1's children count from the frame's corner, not the window's.
void FrmZAZSettings::buildWindow() {
    setFixedSize(platform::pixelsOf(8850), platform::pixelsOf(8700));
    setWindowTitle(QStringLiteral("ZAZ Settings"));
    platform::setBackColor(this, 0x000000);

    Shape1 = new platform::Shape(this, platform::Shape::Kind::Rectangle);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFillColor(kPanelColour);
    Shape1->setBorderColor(kPanelColour);
    setTwipsGeometry(Shape1, QRectF(90, 90, 2025, 8415));
    Label3 = titleLabel(this, QStringLiteral("Label3"), QStringLiteral("MENU"), 13.5);
    Label3->setAlignment(Qt::AlignCenter);
    setTwipsGeometry(Label3, QRectF(660, 150, 915, 360));
    // Only names and places a button; its caption, tooltip and status are set later in Form_Load.
    const auto button = [](QWidget* parent, const QString& name, const QRectF& place) {
        auto* b = new platform::UCButton(parent);
        b->setObjectName(name);
        setTwipsGeometry(b, place);
        return b;
    };
    UCButtonSettings[0] = button(this, QStringLiteral("UCButtonSettings(0)"), QRectF(180, 840, 1845, 420));
    UCButtonExit = button(this, QStringLiteral("UCButtonExit"), QRectF(180, 7860, 1845, 420));

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::setBackColor(Frame1, kPanelColour);
    setTwipsGeometry(Frame1, QRectF(2250, 90, 6465, 8415));
    Label1 = titleLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("PLOT"), 13.5);
    Label1->setAlignment(Qt::AlignCenter);
    setTwipsGeometry(Label1, QRectF(0, 150, 6465, 360));
    Label2[1] = titleLabel(Frame1, QStringLiteral("Label2(1)"), QStringLiteral("PLOT LAYOUT  "), 9.75);
    setTwipsGeometry(Label2[1], QRectF(300, 690, 3000, 255));
    UCButtonResetTraces = button(Frame1, QStringLiteral("UCButtonResetTraces"), QRectF(300, 1050, 1605, 420));
    Label2[0] = titleLabel(Frame1, QStringLiteral("Label2(0)"), QStringLiteral("TRACES COLOR"), 9.75);
    setTwipsGeometry(Label2[0], QRectF(300, 1980, 3000, 255));

    for (size_t i = 0; i < LabelColor.size(); ++i) {
        // "IR-S" lies on the window beyond its right edge: nobody sees or clicks it, yet it is
        // reset, compared, applied and stored like the others.
        const bool hidden = i == size_t(kHiddenEntry);
        // The hidden entry hangs on the window itself, the visible ones on the panel. Its x of
        // 17940 twips is far outside the window's width of 8850.
        QWidget* parent = hidden ? static_cast<QWidget*>(this) : Frame1;
        auto* swatch = new platform::ClickableLabel(parent);
        swatch->setObjectName(element("LabelColor", i));
        setTwipsGeometry(swatch, hidden ? QRectF(17940, 1470, 465, 240)
                                        : QRectF(i == 0 ? 330 : 300, kRowTops[i][0], 465, 240));
        auto* name = new platform::ClickableLabel(parent);
        name->setObjectName(element("LabelTraces", i));
        name->setFont(sansSerif(9.75));
        name->setText(QString::fromLatin1(kTraceLabels[i]));
        name->setTransparent(true);
        textColour(name, hidden ? kTitleColour : kNameColour);
        // The label takes its size from font and text, so both have to be set before this call.
        name->adjustSize();
        const QPointF place = hidden ? QPointF(18600, 1500) : QPointF(960, kRowTops[i][1]);
        // width() and height() are in pixels while setTwipsGeometry expects twips, so the size is
        // converted and the position is not.
        setTwipsGeometry(name, QRectF(place, QSizeF(platform::toTwips(name->width()), platform::toTwips(name->height()))));
        platform::setPointerCode(swatch, kHandPointer);
        platform::setPointerCode(name, kHandPointer);
        LabelColor[i] = swatch;
        LabelTraces[i] = name;
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(swatch, &platform::ClickableLabel::clicked, this, [this, i] { LabelColor_Click(int16_t(i)); });
        connect(name, &platform::ClickableLabel::clicked, this, [this, i] { LabelTraces_Click(int16_t(i)); });
    }

    UCButtonResetColor = button(Frame1, QStringLiteral("UCButtonResetColor"), QRectF(270, 6990, 1605, 420));
    UCButtonCancel[0] = button(Frame1, QStringLiteral("UCButtonCancel(0)"), QRectF(2940, 7860, 1605, 420));
    UCButtonApply[0] = button(Frame1, QStringLiteral("UCButtonApply(0)"), QRectF(4710, 7860, 1605, 420));

    connect(UCButtonExit, &platform::UCButton::Click, this, [this] { UCButtonExit_ButtonClick(); });
    connect(UCButtonResetColor, &platform::UCButton::Click, this, [this] { ResetColors(); });
    connect(UCButtonResetTraces, &platform::UCButton::Click, this, [this] { ResetTraceLayouts(); });
    connect(UCButtonApply[0], &platform::UCButton::Click, this, [this] { UCButtonApply_ButtonClick(0); });
    connect(UCButtonCancel[0], &platform::UCButton::Click, this, [this] { UCButtonCancel_ButtonClick(0); });
}

// Some texts serve in two places, so changing one affects both: 3 is the heading above the colours
// and the title of the Apply question, and 12 is the tooltip of the layout button and the title of
// its question.
QString FrmZAZSettings::settingsText(int index) const { return m_window.captions().ZazSettingsTexts.value(index); }

// Brings the dialog to its starting state: no change recorded, page 0 selected, draft loaded,
// texts in the current language.
void FrmZAZSettings::Form_Load() {
    PageChanged[0] = 0;
    struct Setup {
        platform::UCButton* button;
        int caption, toolTip;  // toolTip -1: none
        int16_t status;
        float width;
    };
    // The widths 1845 and 1605 and the height 420 repeat the sizes given in buildWindow; a button
    // resized there needs the same change here.
    for (const Setup& s : {Setup{UCButtonSettings[0], 1, 9, 1, 1845}, Setup{UCButtonExit, 5, 10, 0, 1845},
                           Setup{UCButtonResetColor, 6, 11, 0, 1605}, Setup{UCButtonResetTraces, 6, 12, 0, 1605},
                           Setup{UCButtonApply[0], 7, -1, 0, 1605}, Setup{UCButtonCancel[0], 8, -1, 0, 1605}})
        s.button->Initialize(settingsText(s.caption), 10, s.toolTip < 0 ? QString() : settingsText(s.toolTip), s.status,
                             kPanelColour, 0x000000, true, 420, s.width);
    SettingsPage = 0;
    // Comes before the timer starts, so the first tick compares a filled draft with the palette
    // and finds no change.
    ShowTraceColors();
    m_timerBlink->start(kBlinkMs);
    Label3->setText(settingsText(0));
    Label1->setText(settingsText(1));
    Label2[1]->setText(settingsText(2));
    Label2[0]->setText(settingsText(3));
    setWindowTitle(settingsText(4));
}

// Colours the swatch only. Callers update WorkColors themselves, and the two must stay equal, or
// the user would apply a colour other than the one shown.
void FrmZAZSettings::showSwatch(int16_t n, uint32_t bgr) { platform::setBackColor(LabelColor[size_t(n)], bgr); }

// Loads the draft from the palette in use. It serves both for opening the dialog and as the undo
// behind Cancel, and it discards whatever was in the draft.
void FrmZAZSettings::ShowTraceColors() {
    const Palette& inUse = PC::state().CurvePalette;
    for (int16_t i = 0; i < PC::kPaletteSize; ++i) {
        WorkColors[size_t(i)] = inUse[size_t(i)];
        showSwatch(i, inUse[size_t(i)]);
    }
    // Starts at 1 because entry 0 is the one the cursors are copied from.
    for (size_t i = 1; i < LabelColor.size(); ++i) {
        LabelColor[i]->setCursor(LabelColor[0]->cursor());
        LabelTraces[i]->setCursor(LabelTraces[0]->cursor());
    }
}

// Changes one draft colour. A number outside the palette is ignored, and closing the colour dialog
// without a pick leaves everything as it was.
void FrmZAZSettings::PickTraceColor(int16_t n) {
    if (n < 0 || n >= PC::kPaletteSize) return;
    const platform::ColorChoice choice = platform::colorDialogs().show({.fullOpen = true, .hasInitialColor = false});
    if (choice.outcome != platform::ColorOutcome::Picked) return;
    // Tested before swatch and draft are touched, so a refused value leaves the previous colour in
    // both. 0xFFFFFF still passes, while 0x1000000 is refused.
    if (choice.color > 0xFFFFFF) {
        platform::showMessage(langText("StrThefollowingLC") + QStringLiteral(" error has occurred:\nErr # %1 - %2")
                                                                  .arg(kInvalidPropertyValue)
                                                                  .arg(QStringLiteral("Invalid property value")),
                              QStringLiteral("Color Error"), Buttons::Ok, Icon::Critical);
        return;
    }
    showSwatch(n, choice.color);
    WorkColors[size_t(n)] = choice.color;
}

// Puts the default colours into the draft only. It asks no question because nothing is in use yet:
// Apply is still needed, and Cancel can bring the palette's colours back.
void FrmZAZSettings::ResetColors() {
    for (int16_t i = 0; i < PC::kPaletteSize; ++i) {
        WorkColors[size_t(i)] = PC::kDefaultCurvePalette[size_t(i)];
        showSwatch(i, WorkColors[size_t(i)]);
    }
}

// Asks first because the plots change at once and Cancel does not bring the old layout back.
void FrmZAZSettings::ResetTraceLayouts() {
    if (platform::showMessage(m_window.captions().StrAreyuoSure, settingsText(12), Buttons::YesNo, Icon::None) != Answer::Yes)
        return;
    for (plots::UCPlotCalcolate* plot : m_window.UCPlot1) plot->ReInitPosTrace(4, 9, 6, 6, 6);
    for (plots::UCPlotListen* plot : m_window.UCPlotListen1) plot->ReInitPosTrace(2, 7, 4, 4, 4);
    // The plots have been reset by now. A failed save is reported, but the new layout stays on
    // screen.
    if (!windowHooks().SaveAllPlotTraces(m_window))
        platform::showMessage(notWrittenText(), settingsText(12), Buttons::Ok, Icon::Warning);
}

// The one place a change is seen: Apply and Cancel act on what the last tick saw.
void FrmZAZSettings::TimerBlink_Timer() {
    // The whole palette is compared on each tick, not just noted on a click. Picking a new colour
    // and then the old one again therefore clears the flag by itself.
    if (SettingsPage == 0) PageChanged[0] = WorkColors != PC::state().CurvePalette ? -1 : 0;
    if (PageChanged[size_t(SettingsPage)]) {
        // The complement swaps 0 and -1, which makes the button blink. BlinkOn must hold only
        // these two values: from 1 it would go to -2 and back, never reaching 0, and the button
        // would stay lit.
        BlinkOn = int16_t(~BlinkOn);
        UCButtonApply[0]->eStatus(BlinkOn ? 1 : 0, settingsText(7));
    } else if (UCButtonApply[0]->myStatus == 1) {
        UCButtonApply[0]->eStatus(0, settingsText(7));
    }
}

void FrmZAZSettings::UCButtonApply_ButtonClick(int16_t index) {
    if (index != 0) return;
    // The change as the blink timer last saw it: a colour picked less than a tick ago is not yet one.
    if (!PageChanged[size_t(SettingsPage)]) return;
    // The button stays lit while the question is open and goes out after either answer.
    UCButtonApply[0]->eStatus(1, settingsText(7));
    // PageChanged is not cleared here. The next tick finds draft and palette equal and resets it.
    if (ConfirmApplyPage()) ApplyTraceColorSettings();
    UCButtonApply[0]->eStatus(0, settingsText(7));
}

// Drops the draft after a question and shows the palette's colours again. The dialog itself stays
// open.
void FrmZAZSettings::UCButtonCancel_ButtonClick(int16_t index) {
    if (index != 0) return;
    if (!PageChanged[size_t(SettingsPage)]) return;
    UCButtonCancel[0]->eStatus(1, settingsText(8));
    if (ConfirmCancelPage()) ShowTraceColors();
    UCButtonCancel[0]->eStatus(0, settingsText(8));
}

// The page is tested first, so on any page other than 0 no box appears and the answer is no.
bool FrmZAZSettings::ConfirmApplyPage() {
    return SettingsPage == 0 &&
           platform::showMessage(m_window.captions().StrAreyuoSure, settingsText(3), Buttons::YesNo, Icon::None) == Answer::Yes;
}

bool FrmZAZSettings::ConfirmCancelPage() {
    return SettingsPage == 0 &&
           platform::showMessage(m_window.captions().StrAreyuoSure, settingsText(8), Buttons::YesNo, Icon::None) == Answer::Yes;
}

// The palette is set first because ApplyCurveColors takes no argument and the save below reads the
// palette from the shared state.
void FrmZAZSettings::ApplyTraceColorSettings() {
    PC::state().CurvePalette = WorkColors;
    PC::ApplyCurveColors();
    // The colours stay in use for this run even when they cannot be kept for the next.
    const QString file = QDir(ZazMain::state().ZazRootPath).filePath(QStringLiteral("Tmp/TraceColor.tmp"));
    // A failed save is only reported; the palette is not rolled back.
    if (!ModZAZProject::SaveColorSettings(file, PC::state().CurvePalette))
        platform::showMessage(notWrittenText(), settingsText(3), Buttons::Ok, Icon::Warning);
}

// A new dialog is built for each call, so every opening starts from the palette in use and no
// draft survives from an earlier one. The call returns when the dialog closes.
void showZazSettings(FrmWizZunfeld& window) {
    FrmZAZSettings settings(window);
    settings.exec();
}

}  // namespace zaz
