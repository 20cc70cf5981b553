// The group EQ frame of the group window: the five band columns, the EQ switch, FLAT, the SUB-EQ
// flag, the presets, the group graph with its handles, and what the group-EQ procedures show.
//
// Code that puts a value on a band control never runs that control's handler (the slider and the
// Q arrows report only what the user does), and each handler applies the band once: one
// command 5 per member that differs, one per linked member.
#include "editor/groups/FrmEditZelvoGroup.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/GroupEntries.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/GroupEqView.h"
#include "editor/groups/GroupGraph.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroupEq.h"
#include "editor/groups/ModGroups.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/editwindow/PeqBands.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

using platform::indexed;
using platform::twipsRect;
namespace MG = ModGroups;
namespace MGE = ModGroupEq;

// The colours are packed blue-green-red, with red in the low byte: 0x1CA0FA reads FA = 250 red, A0
// = 160 green, 1C = 28 blue. In the same way 0x00FFFF below is full red and green without blue,
// which is yellow.
constexpr uint32_t kOrange = 0x1CA0FA;  // RGB 250, 160, 28
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kSilver = 0xC0C0C0;  // the graph's scales, light on its black
constexpr uint32_t kYellow = 0x00FFFF;
// Twips, as are the other sizes here. Five columns of 680 end at 3400, just short of the graph
// frame, which starts at 3420 in the same parent; a wider column would run under the graph.
constexpr int kColumnWidth = 680;
constexpr int kColumnTop = 390;
// The drawing area inside FrameGraphGrp, twips.
// The area stands low enough for the top scale label centred on its top edge, and the frequency
// labels stand below the bottom scale label, clear of it.
constexpr double kAreaLeft = 330, kAreaTop = 120, kAreaWidth = 3510, kAreaHeight = 2220;
// 120 + 2220 + 130 puts the frequency labels at 2470 twips, so the frame below comes to 2470 + 240
// + 30 = 2740 high.
constexpr int kFreqLabelTop = int(kAreaTop + kAreaHeight + 130);
constexpr int kGraphFrameWidth = 4170, kGraphFrameHeight = kFreqLabelTop + 240 + 30;

QString textColour(uint32_t bgr) {
    return QStringLiteral("color: %1; background: transparent;").arg(platform::bgrColor(bgr).name());
}

// Compares before it sets, so a repaint that changes nothing does not make Qt restyle the label.
void paintTextColour(QLabel* label, uint32_t bgr) {
    const QString sheet = textColour(bgr);
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

// A reference into the shared group state, not a copy. Most handlers first call
// SetCurrentGroupFromWindow() and leave when it fails, so that this number names their own
// window's group before it indexes ZelvoGroups.
int16_t& currentGroup() { return MG::state().CurrentGroup; }
// Checked before a band number becomes an array index: the casts to size_t would turn a negative
// band into a huge one.
bool validBand(int16_t b) { return b >= 0 && b < 5; }
// The flag is "on" at exactly -1; any other value, 1 included, counts as off. Code that raises it
// must write -1.
bool suppressed() { return globals().SuppressControlEvents == -1; }

void wrongValue(const char* english, const char* chinese) {
    platform::showMessage(QString::fromUtf8(tr2(english, chinese)), QString::fromUtf8(tr2("Warning", "警告")),
                          platform::Buttons::Ok, platform::Icon::Warning);
}

// Rounds to the nearest pixel, so the result is only good for placing a widget. The exact twips of
// a handle are kept in HandleAt.
QPoint pixels(double leftTwips, double topTwips) {
    return {int(std::lround(leftTwips / platform::kTwipsPerPixel)), int(std::lround(topTwips / platform::kTwipsPerPixel))};
}

}  // namespace

// ---- Layout -------------------------------------------------------------------------------------

void FrmEditZelvoGroup::createEq() {
    // Coordinates are twips relative to the parent named in each call. The bands and the graph
    // must exist before wireEq() runs at the end, because it connects their widgets through the
    // member pointers.
    FrameEq = platform::makeFrame(this, "FrameEq", 90, 4560, 7590, 3900);
    Frame2 = platform::makeFrame(FrameEq, "Frame2", 90, 30, 2060, 330);
    LabelEqListFix = platform::makeLabel(Frame2, "LabelEqListFix", QStringLiteral("CUSTOM"), 30, 30, 2000, 270);
    LabelEqListFix->setStyleSheet(textColour(kOrange));
    // An empty label over the whole of Frame2. It takes the click that opens the preset list,
    // while LabelEqListFix beneath it carries the visible name.
    LabelEqList = platform::makeClickLabel(Frame2, "LabelEqList", QString(), 0, 0, 2060, 330);
    LabelSaveGrpEq = platform::makeClickLabel(FrameEq, "LabelSaveGrpEq", QStringLiteral("SAVE"), 2250, 60, 600, 270);
    LabelSaveGrpEq->setStyleSheet(textColour(kOrange));
    FrameEqSub = platform::makeFrame(FrameEq, "FrameEqSub", 4800, 30, 2700, 330, false);
    LabelEqSub = platform::makeClickLabel(FrameEqSub, "LabelEqSub", QStringLiteral("Apply EQ on SUB"), 360, 30, 2300, 270);
    CheckEqSub = new QCheckBox(FrameEqSub);
    CheckEqSub->setObjectName("CheckEqSub");
    CheckEqSub->setGeometry(twipsRect(60, 30, 270, 270));
    for (int16_t b = 0; b < 5; ++b) createEqBand(b);
    createEqGraph();
    FamilyControls::makeSwitch(FrameEq, "LabelEqByp", "ShapeEqByp", QStringLiteral("ON"), 3540, 3150, 900, 300,
                                      LabelEqByp, ShapeEqByp);
    FamilyControls::makeSwitch(FrameEq, "LabelEqFlat", "ShapeEqFlat", QStringLiteral("FLAT"), 4560, 3150, 900,
                                      300, LabelEqFlat, ShapeEqFlat);
    // FLAT is an action and not a state: its lamp is dark at rest and lit only while
    // LabelEqFlat_Click() runs.
    platform::showSwitchLook(ShapeEqFlat, false);
    LabelCursor = platform::makeClickLabel(FrameEq, "LabelCursor", QStringLiteral("Cursor"), 5700, 3180, 900, 270);
    LabelCursor->setStyleSheet(textColour(kGrey));
    wireEq();
}

// Builds one band column, from top to bottom: type, fader, gain, frequency, Q with its arrows,
// bypass. The column stands at 680 * b, so band 3 starts at 2040 twips. Child positions are
// relative to the column and are the same for each band.
void FrmEditZelvoGroup::createEqBand(int16_t b) {
    const size_t i = size_t(b);
    QFrame* column = FrameBandGrp[i] =
        platform::makeFrame(FrameEq, indexed("FrameBandGrp", b), kColumnWidth * b, kColumnTop, kColumnWidth, 3480, false);
    platform::KnobFader* fader = FaderEq[i] = FamilyControls::makePeqFader(column, b, 0, 240, kColumnWidth);
    // Slider2 and ImgEQGain are the fader's own slider and knob under a second name, not further
    // widgets. Reading Slider2 therefore reads the fader.
    Slider2[i] = fader->Slider;
    ImgEQGain[i] = fader->Knob;
    LblEQType[i] = platform::makeClickLabel(column, indexed("LblEQType", b), QStringLiteral("Bell"), 0, 0, kColumnWidth, 240);
    LblEQType[i]->setStyleSheet(textColour(kOrange));
    TxtEqGain[i] = platform::makeEntry(column, indexed("TxtEqGain", b), 40, 2370, 600, 270, QStringLiteral("0"));
    TxtEqFreq[i] = platform::makeEntry(column, indexed("TxtEqFreq", b), 40, 2670, 600, 270, QStringLiteral("1000"));
    TxtEqQ[i] = platform::makeEntry(column, indexed("TxtEqQ", b), 40, 2970, 450, 270, QStringLiteral("1"));
    auto* q = new platform::UCUpDown(column, platform::UCUpDown::Look::Vertical);
    q->setObjectName(indexed("UDEqQ", b));
    q->setGeometry(twipsRect(490, 2970, 150, 270));
    // The arrows count Q codes, not Q values; peqQText() turns a code into the text shown for the
    // band's type.
    q->SetRange(0, PeqBands::kPeqQCodeLast, 0);
    UDEqQ[i] = q;
    FamilyControls::makeSwitch(column, indexed("LblEQsByp", b), indexed("ShapeEQSByps", b), QStringLiteral("Byp"),
                                      100, 3270, 480, 210, LblEQsByp[i], ShapeEQSByps[i]);
}

// Creates the graph with its labels still unplaced. setPlot() later gives the scale labels their
// positions and the level captions, and paintBand() places the handles.
void FrmEditZelvoGroup::createEqGraph() {
    FrameGraphGrp = platform::makeFrame(FrameEq, "FrameGraphGrp", 3420, 390, kGraphFrameWidth, kGraphFrameHeight, false);
    Picture1 = new GroupGraphArea(FrameGraphGrp);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(twipsRect(int(kAreaLeft), int(kAreaTop), int(kAreaWidth), int(kAreaHeight)));
    const char* const freq[5] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
    for (int i = 0; i < 5; ++i) {
        LblFreqGraph[size_t(i)] = platform::makeLabel(FrameGraphGrp, indexed("LblFreqGraph", i), QString::fromLatin1(freq[i]),
                                                      0, kFreqLabelTop, GroupEqGraph::kFreqLabelWidth, 240);
        LblFreqGraph[size_t(i)]->setStyleSheet(textColour(kSilver));
    }
    // Labels 0 to 6 form the left level scale and 10 to 16 the right one; i and i + 10 are the
    // same level. No label is made for 7 to 9, so loops over this array must skip them. The right
    // column starts at 330 + 3510 + 30 = 3870 and its 300 twips end exactly at the frame width of
    // 4170.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16}) {
        LblAmpGraph[size_t(i)] = platform::makeLabel(FrameGraphGrp, indexed("LblAmpGraph", i), QString(),
                                                     i < 10 ? 0 : int(kAreaLeft + kAreaWidth + 30), 0, 300, 240);
        LblAmpGraph[size_t(i)]->setStyleSheet(textColour(kSilver));
    }
    for (int16_t b = 0; b < 5; ++b) {
        // The handles are children of Picture1, so their positions count from the corner of the
        // drawing area, not from FrameGraphGrp. The caption is b + 1: band 0 shows "1".
        auto* handle = platform::makeClickLabel(Picture1, indexed("Label5", b), QString::number(b + 1), 0, 0, 120, 120);
        handle->setAlignment(Qt::AlignCenter);
        handle->setStyleSheet(QStringLiteral("color: black; background: rgb(250,160,28); font-size: 6pt;"));
        // Hidden until paintCursor() switches the handles on.
        handle->hide();
        Label5[size_t(b)] = handle;
    }
    LblFreqGain = platform::makeLabel(Picture1, "LblFreqGain", QString(), 120, 60, 2600, 240);
    LblFreqGain->setStyleSheet(textColour(kOrange));
    LblFreqGain->hide();
}

// Connects each control to its handler. The lambdas capture the band by value, since the loop
// variable is gone by the time a signal arrives.
void FrmEditZelvoGroup::wireEq() {
    using platform::ClickableLabel;
    // A band field's key rule: what a key becomes, `warn` set for a refused one.
    using KeyRule = int16_t (*)(int16_t key, bool& warn);
    // The rules capture nothing, which lets them convert to the plain function pointer KeyRule.
    // The decimal separator is asked for at each key, so a changed locale takes effect without
    // rewiring.
    const KeyRule gainRule = [](int16_t key, bool& warn) {
        return GroupEntries::gainKey(key, platform::Locale::decimalSeparator(), warn);
    };
    const KeyRule frequencyRule = [](int16_t key, bool& warn) { return GroupEntries::eqFrequencyKey(key, warn); };
    const KeyRule qRule = [](int16_t key, bool& warn) {
        return GroupEntries::eqQKey(key, platform::Locale::decimalSeparator(), warn);
    };
    // While code fills the fields every key passes as it is.
    const auto eqKeyRule = [](KeyRule rule, bool qField) {
        return [rule, qField](int16_t key) -> int16_t {
            // While the flag is up the rule is not consulted and no warning can appear. Enter (13)
            // comes back as 0, other keys unchanged.
            if (suppressed()) return key == 13 ? 0 : key;
            bool warn = false;
            const int16_t typed = rule(key, warn);
            // The Q field has its own wording; gain and frequency share the general one. The
            // message is shown before the key is returned, so the key takes effect only once the
            // user has closed it.
            if (warn && qField) wrongValue("  Incorrect Q value", "  不正确的 Q 值");
            else if (warn) wrongValue("  Wrong value", "  不正确的值");
            return typed;
        };
    };
    for (int16_t b = 0; b < 5; ++b) {
        const size_t i = size_t(b);
        connect(LblEQType[i], &ClickableLabel::clicked, this, [this, b] { LblEQType_Click(b); });
        connect(LblEQsByp[i], &ClickableLabel::clicked, this, [this, b] { LblEQsByp_Click(b); });
        connect(UDEqQ[i], &platform::UCUpDown::UpDownClick, this, [this, b] { UDEqQ_Change(b); });
        platform::KnobFader* fader = FaderEq[i];
        // The five faders are given the same drag flag and start position. Label5_MouseDown()
        // raises that same DragActive, so a handle drag and a fader drag share one state.
        fader->shareDrag(EditState::state().DragActive, EditState::state().DragStartY);
        connect(fader, &platform::KnobFader::knobPressed, this, [this] { SetCurrentGroupFromWindow(); });
        // The position in the signal is ignored. The handler lets the group-EQ code take the
        // band's values from the controls instead.
        connect(fader, &platform::KnobFader::knobDragged, this, [this, b](int) { ImgEQGain_MouseMove(b); });
        connect(ImgEQGain[i], &ClickableLabel::doubleClicked, this, [this, b] { ImgEQGain_DblClick(b); });
        // Position 1 is the top (+15 dB): the Up key goes there. actionTriggered comes from the
        // user's keys only, never from setValue().
        Slider2[i]->setInvertedControls(true);
        connect(Slider2[i], &QSlider::actionTriggered, this, [this, b](int) {
            QSlider* slider = Slider2[size_t(b)];
            // Qt emits actionTriggered when sliderPosition() has moved but value() has not. Taking
            // the position over first matters because controls() reads value(); without this line
            // each key press would apply the position before it.
            slider->setValue(slider->sliderPosition());
            Slider2_Change(b);
        });
        new platform::KeyFilter(TxtEqGain[i], eqKeyRule(gainRule, false), [this, b] { TxtEqGain_Enter(b); });
        new platform::KeyFilter(TxtEqFreq[i], eqKeyRule(frequencyRule, false), [this, b] { TxtEqFreq_Enter(b); });
        new platform::KeyFilter(TxtEqQ[i], eqKeyRule(qRule, true), [this, b] { TxtEqQ_Enter(b); });
        ClickableLabel* handle = Label5[i];
        connect(handle, &ClickableLabel::pressed, this, [this, b](Qt::MouseButton, QPoint) { Label5_MouseDown(b); });
        connect(handle, &ClickableLabel::moved, this, [this, b](Qt::MouseButtons, QPoint p) {
            // Mouse positions arrive in pixels, while the handle arithmetic is in twips, like
            // HandleAt.
            Label5_MouseMove(b, p.x() * double(platform::kTwipsPerPixel), p.y() * double(platform::kTwipsPerPixel));
        });
        connect(handle, &ClickableLabel::released, this, [this, b](Qt::MouseButton, QPoint) { Label5_MouseUp(b); });
    }
    connect(LabelEqByp, &ClickableLabel::clicked, this, [this] { LabelEqByp_Click(); });
    connect(LabelEqFlat, &ClickableLabel::clicked, this, [this] { LabelEqFlat_Click(); });
    connect(LabelEqSub, &ClickableLabel::clicked, this, [this] { LabelEqSub_Click(); });
    connect(CheckEqSub, &QCheckBox::clicked, this, [this](bool) { CheckEqSub_Click(); });
    connect(LabelEqList, &ClickableLabel::clicked, this, [this] { LabelEqList_Click(); });
    connect(LabelSaveGrpEq, &ClickableLabel::clicked, this, [this] { LabelSaveGrpEq_Click(); });
    connect(LabelCursor, &ClickableLabel::clicked, this, [this] { LabelCursor_Click(); });
}

// ---- Band handlers --------------------------------------------------------------------------------

void FrmEditZelvoGroup::LblEQType_Click(int16_t b) {
    // The order counts: the band is checked first, and a bad one leaves the current group
    // untouched. The other band handlers open the same way.
    if (!validBand(b) || !SetCurrentGroupFromWindow()) return;
    // Remembers which band the menu was opened for. PEQItemSelectedGrp() is given only the chosen
    // type and takes the band from here.
    MGE::state().PopupItemIndex = b;
    QMenu* menu = EditState::hooks().shapeMenu();
    const QList<QAction*> items = menu ? menu->actions() : QList<QAction*>{};
    // The code below touches items 0 to 16, so a shorter menu is refused. A missing menu has
    // become an empty list and ends here too.
    if (items.size() < 17) return;
    std::array<bool, 17> wasVisible{};
    // The type number doubles as the menu index: a band of type 6 gets its tick on items[6], one
    // of the five that are offered.
    const int type = Groups::state().ZelvoGroups[size_t(currentGroup())].EqType[size_t(b)];
    for (int n = 0; n < 17; ++n) {
        wasVisible[size_t(n)] = items[n]->isVisible();
        // Bell, the Q shelves, LP-Q and HP-Q are offered.
        items[n]->setVisible(n == 0 || n == 3 || n == 6 || n == 9 || n == 12);
        items[n]->setCheckable(true);
        items[n]->setChecked(n == type);
    }
    {
        // exec() returns only when the menu has closed, so GroupPopupActive is -1 for the whole
        // time it is open. The inner braces end the flag before the items are put back.
        platform::FlagScope active(MG::windowState().GroupPopupActive, -1);
        // FrameEq is a direct child of the window, so its position plus the offset is in window
        // coordinates, as mapToGlobal() needs. For band 2 the offset is 680 * 2 + 80 = 1440 twips
        // across and 390 - 360 = 30 down.
        const QPoint at = FrameEq->pos() + QPoint(platform::twips(kColumnWidth * b + 80), platform::twips(kColumnTop - 360));
        menu->exec(mapToGlobal(at));
    }
    // The edit windows share the menu: it offers their items again.
    for (int n = 0; n < 17; ++n) items[n]->setVisible(wasVisible[size_t(n)]);
}

void FrmEditZelvoGroup::PEQItemSelectedGrp(int16_t type) {
    MGE::SetGroupBandType(currentGroup(), MGE::state().PopupItemIndex, type);
}

// Turns typed text into a fader position, writes that to slider and record, then applies the band
// once. Text that gives no entry leaves both as they were.
void FrmEditZelvoGroup::TxtEqGain_Enter(int16_t b) {
    if (!validBand(b) || !SetCurrentGroupFromWindow()) return;
    QLineEdit* box = TxtEqGain[size_t(b)];
    const std::optional<FamilyValues::Entry> entry = PeqBands::PeqGainEntry(box->text());
    if (!entry) {
        wrongValue("  Wrong value", "  不正确的值");
        box->insert(QStringLiteral("?"));
        return;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    // Moved quietly, so Slider2_Change() does not run and LoadPEQGrp() below remains the only
    // application.
    FamilyControls::setSliderQuietly(Slider2[size_t(b)], entry->index);
    // Typing replaces a gain the band holds beyond the fader even where the fader, already at its
    // end, does not move; the bypass bit stays.
    FamilyValues::storeTyped(Groups::state().ZelvoGroups[size_t(currentGroup())].EqGain[size_t(b)],
                             PeqBands::kPeqSliderMax - entry->index, 0x7F);
    MGE::LoadPEQGrp(currentGroup(), b);
}

// The field itself is the frequency control: controls() hands on its text as it stands. A clamped
// value must therefore be written back before LoadPEQGrp(), or the band would be offered the text
// from before the clamp.
void FrmEditZelvoGroup::TxtEqFreq_Enter(int16_t b) {
    if (!validBand(b) || !SetCurrentGroupFromWindow()) return;
    QLineEdit* box = TxtEqFreq[size_t(b)];
    const std::optional<FamilyValues::Entry> entry = PeqBands::PeqFrequencyEntry(box->text());
    if (!entry) {
        wrongValue("  Wrong value", "  不正确的值");
        return;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    MGE::LoadPEQGrp(currentGroup(), b);
}

void FrmEditZelvoGroup::TxtEqQ_Enter(int16_t b) {
    if (!validBand(b) || !SetCurrentGroupFromWindow()) return;
    GroupRecord& g = Groups::state().ZelvoGroups[size_t(currentGroup())];
    const int type = g.EqType[size_t(b)];
    // What a typed Q means depends on the band's type, so the type goes into the parsing here and
    // into peqQText() below. The result is a code, the same unit the arrows and EqQ use.
    const std::optional<int16_t> code = PeqBands::PeqQEntry(type, TxtEqQ[size_t(b)]->text());
    if (!code) {
        wrongValue("  Incorrect Q value", "  不正确的 Q 值");
        TxtEqQ[size_t(b)]->insert(QStringLiteral(" "));
        return;
    }
    // Done before the comparison, so the arrows follow the typed Q even when the band already has
    // it and the handler ends early.
    UDEqQ[size_t(b)]->SetValueClamped(*code);
    if (*code == g.EqQ[size_t(b)]) {
        // The band has that Q already: nothing to send, the text shows the Q it stands for.
        TxtEqQ[size_t(b)]->setText(PeqBands::peqQText(type, *code));
        return;
    }
    // The typed Q replaces one the band holds beyond the arrows even where they do not move.
    g.EqQ[size_t(b)] = uint8_t(*code);
    MGE::LoadPEQGrp(currentGroup(), b);
}

void FrmEditZelvoGroup::UDEqQ_Change(int16_t b) {
    // The suppression test stands first, so an event raised while code fills the controls does not
    // even change the current group.
    if (suppressed() || !validBand(b) || !SetCurrentGroupFromWindow()) return;
    MGE::LoadPEQGrp(currentGroup(), b);
}

void FrmEditZelvoGroup::Slider2_Change(int16_t b) {
    if (suppressed() || !validBand(b)) return;
    MGE::LoadPEQGrp(currentGroup(), b);
}

// The fader has already moved when this runs; nothing is stored here, only the band applied. It
// runs for each drag step, not just at the end of the drag.
void FrmEditZelvoGroup::ImgEQGain_MouseMove(int16_t b) {
    if (!validBand(b) || !SetCurrentGroupFromWindow()) return;
    MGE::LoadPEQGrp(currentGroup(), b);
}

void FrmEditZelvoGroup::ImgEQGain_DblClick(int16_t b) {
    if (!validBand(b) || !SetCurrentGroupFromWindow()) return;
    // Position 31 is 0 dB: position 1 is +15 dB and each step down takes half a dB, so 30 steps
    // take off 15 dB.
    FamilyControls::setSliderQuietly(Slider2[size_t(b)], 31);
    FaderEq[size_t(b)]->placeKnob();
    MGE::LoadPEQGrp(currentGroup(), b);
}

void FrmEditZelvoGroup::LblEQsByp_Click(int16_t b) {
    if (!validBand(b) || !SetCurrentGroupFromWindow()) return;
    MGE::ToggleGroupBandBypass(currentGroup(), b);
}

// ---- EQ switch, FLAT, SUB ---------------------------------------------------------------------------

void FrmEditZelvoGroup::LabelEqByp_Click() {
    // After this test there is no early way out, so the busy cursor set below is taken back in
    // each case.
    if (suppressed() || !SetCurrentGroupFromWindow()) return;
    LabelEqByp->setCursor(Qt::BusyCursor);
    MGE::ToggleGroupEqBypass(currentGroup());
    LabelEqByp->setHandCursor(true);
}

void FrmEditZelvoGroup::LabelEqFlat_Click() {
    if (!SetCurrentGroupFromWindow()) return;
    LabelEqFlat->setCursor(Qt::BusyCursor);
    // The lamp is lit before the question appears and goes out whatever the answer, since
    // ConfirmGroupEqFlat() returns here on Yes and No alike.
    platform::showSwitchLook(ShapeEqFlat, true);
    ConfirmGroupEqFlat();
    platform::showSwitchLook(ShapeEqFlat, false);
    LabelEqFlat->setHandCursor(true);
}

void FrmEditZelvoGroup::ConfirmGroupEqFlat() {
    // A copy, not the reference: CurrentGroup is shared and could change while the question is
    // open. The group that was asked about is the one made flat.
    const int16_t group = currentGroup();
    const platform::Answer answer = platform::showMessage(
        QString::fromUtf8(tr2("               Are you sure ? ", "               您确定吗 ? ")),
        QString::fromUtf8(tr2("EQ Flat", "EQ 平直")), platform::Buttons::YesNo, platform::Icon::Question);
    // The group is tested again after the answer, because the test made before the click handler
    // went on may be out of date by the time the user says Yes.
    if (answer != platform::Answer::Yes || !MG::groupInUse(group)) return;
    MGE::SetGroupEqFlat(group);
    MGE::SendGroupEqFlat(group);
    MGE::LinkGroupEqFlat(group);
}

void FrmEditZelvoGroup::SetEqFlatFromAnotherGroup() {
    if (SetCurrentGroupFromWindow()) MGE::SetEqFlatFromAnotherGroup(currentGroup());
}

// A click on the caption flips the record's flag first and makes the box follow.
// CheckEqSub_Click() goes the other way: there Qt has already changed the box, and the flag is
// taken from it.
void FrmEditZelvoGroup::LabelEqSub_Click() {
    if (!SetCurrentGroupFromWindow()) return;
    const int16_t group = currentGroup();
    int16_t& flag = Groups::state().ZelvoGroups[size_t(group)].EqOnSub;
    // On is stored as -1 and off as 0. A nonzero value of another kind is read as on and becomes 0
    // with the click.
    flag = flag != 0 ? 0 : -1;
    {
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        CheckEqSub->setChecked(flag != 0);
    }
    MGE::SetGroupSubEq(group);
    MGE::LinkGroupSubEq(group);
}

void FrmEditZelvoGroup::CheckEqSub_Click() {
    if (!SetCurrentGroupFromWindow() || suppressed()) return;
    const int16_t group = currentGroup();
    Groups::state().ZelvoGroups[size_t(group)].EqOnSub = CheckEqSub->isChecked() ? -1 : 0;
    MGE::SetGroupSubEq(group);
    MGE::LinkGroupSubEq(group);
}

// ---- Presets ---------------------------------------------------------------------------------------

void FrmEditZelvoGroup::LabelEqList_Click() {
    if (!SetCurrentGroupFromWindow()) return;
    // Noted before the menu opens, so that whoever handles the choice can tell which group it was
    // opened for. LabelSaveGrpEq_Click() does the same.
    Groups::state().OpeningGroup = currentGroup();
    // The first argument picks the purpose: false opens the list for choosing a preset, true, as
    // in LabelSaveGrpEq_Click(), for saving one. Frame2's geometry is relative to FrameEq, so both
    // offsets are added to reach window coordinates.
    MG::hooks().popupPresetMenu(false, mapToGlobal(FrameEq->geometry().topLeft() + Frame2->geometry().bottomLeft() +
                                                   QPoint(0, platform::twips(440))));
}

void FrmEditZelvoGroup::LabelSaveGrpEq_Click() {
    if (!SetCurrentGroupFromWindow()) return;
    Groups::state().OpeningGroup = currentGroup();
    MG::hooks().popupPresetMenu(true, mapToGlobal(FrameEq->geometry().topLeft() + LabelSaveGrpEq->geometry().bottomLeft() +
                                                  QPoint(0, platform::twips(120))));
}

void FrmEditZelvoGroup::SelectedPresetGroupPEQMenuItem(int16_t preset) {
    if (SetCurrentGroupFromWindow()) MGE::SelectedPresetGroupPEQMenuItem(currentGroup(), preset);
}

void FrmEditZelvoGroup::SelectedSaveGrpEQMenuItem(int16_t slot) {
    // Only NotWritten goes on to the warning; any other result of the save ends here without a
    // message.
    if (!SetCurrentGroupFromWindow() || MGE::SelectedSaveGrpEQMenuItem(currentGroup(), slot) != MGE::PresetSave::NotWritten)
        return;
    // The preset stays for this run; the user learns it will not come back after a restart.
    platform::showMessage(QString::fromUtf8(tr2("Can't write the user presets to GroupP.lst",
                                                "无法将用户预设写入 GroupP.lst")),
                          QString::fromUtf8(tr2("Warning", "警告")), platform::Buttons::Ok, platform::Icon::Warning);
}

// ---- Handles ---------------------------------------------------------------------------------------

void FrmEditZelvoGroup::LabelCursor_Click() {
    if (SetCurrentGroupFromWindow()) MGE::ToggleCursor(currentGroup());
}

// Starts a handle drag: raises DragActive, without which Label5_MouseMove() does nothing, and
// opens the readout with the texts the fields show now. Label5_MouseUp() ends both.
void FrmEditZelvoGroup::Label5_MouseDown(int16_t b) {
    SetCurrentGroupFromWindow();
    if (!validBand(b)) return;
    for (platform::KnobFader* fader : FaderEq) fader->setLook(platform::KnobFader::Look::Normal);
    EditState::state().DragActive = -1;
    LblFreqGain->setText(QStringLiteral("Freq=") + TxtEqFreq[size_t(b)]->text() + QStringLiteral("Hz; Gain=") +
                         TxtEqGain[size_t(b)]->text() + QStringLiteral("dB"));
    LblFreqGain->show();
    LblFreqGain->raise();
}

void FrmEditZelvoGroup::Label5_MouseMove(int16_t b, double xTwips, double yTwips) {
    // Movement counts only between press and release; a pointer that merely passes over a handle
    // is ignored.
    if (EditState::state().DragActive != -1 || !validBand(b)) return;
    const int16_t group = currentGroup();
    if (!MG::groupInUse(group)) return;
    // The step starts from the exact twips and not from the label's pos(), which is rounded to
    // whole pixels. Reading that back would add a rounding error with each move and let the handle
    // drift.
    const QPointF at = HandleAt[size_t(b)];
    const MGE::HandleStep step = MGE::dragGroupHandle(group, b, at.x(), at.y(), xTwips, yTwips);
    MGE::ApplyHandleStep(group, b, step);
    // The field shows the tenths the handle stands at; the band took the nearer half dB.
    TxtEqGain[size_t(b)]->setText(step.gainText);
    LblFreqGain->setText(QStringLiteral("Freq=") + step.frequencyText + QStringLiteral("Hz; Gain=") + step.gainText +
                         QStringLiteral("dB"));
}

void FrmEditZelvoGroup::Label5_MouseUp(int16_t) {
    EditState::state().DragActive = 0;
    LblFreqGain->hide();
}

// ---- What the group-EQ procedures show -------------------------------------------------------------

namespace ModGroupEq::View {

// Reads the band as the user sees it, without parsing or correcting it. The result is empty when
// the group has no window or the band is out of range, so callers must be ready for no controls.
std::optional<PeqBands::PeqControls> controls(int16_t group, int16_t band) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w || !validBand(band)) return std::nullopt;
    PeqBands::PeqControls c;
    c.frequencyText = w->TxtEqFreq[size_t(band)]->text();
    c.qCode = w->UDEqQ[size_t(band)]->UpDownVal;
    c.gainPosition = int16_t(w->Slider2[size_t(band)]->value());
    return c;
}

// The reverse of controls(): the same three values go back into the widgets without running a
// handler. The slider is moved quietly, so the knob is placed explicitly afterwards.
void setControls(int16_t group, int16_t band, const PeqBands::PeqControls& c) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w || !validBand(band)) return;
    const size_t i = size_t(band);
    platform::setTextIfChanged(w->TxtEqFreq[i], c.frequencyText);
    w->UDEqQ[i]->SetValueClamped(c.qCode);
    FamilyControls::setSliderQuietly(w->Slider2[i], c.gainPosition);
    w->FaderEq[i]->placeKnob();
}

// Shows a finished look and takes no decision itself. Widgets are touched only where something
// differs, which keeps repeated calls during a drag cheap and leaves the cursor in an unchanged
// field where it is.
void paintBand(int16_t group, int16_t band, const PeqBands::PeqLook& look) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w || !validBand(band)) return;
    const size_t i = size_t(band);
    platform::setTextIfChanged(w->LblEQType[i], look.shapeName);
    platform::setTextIfChanged(w->TxtEqQ[i], look.qText);
    platform::setTextIfChanged(w->TxtEqGain[i], look.gainText);
    platform::setTextIfChanged(w->TxtEqFreq[i], look.frequencyText);
    w->FaderEq[i]->placeKnob();
    // The unrounded position is kept for the next drag step; the label below gets the pixel
    // version.
    w->HandleAt[i] = QPointF(look.handleLeft, look.handleTop);
    const QPoint at = pixels(look.handleLeft, look.handleTop);
    if (w->Label5[i]->pos() != at) w->Label5[i]->move(at);
    paintBandBypass(group, band, look.bypassed);
    // An empty qEnabled or gainEnabled means "leave as it is", not "disable". When present, the
    // value goes to the text field and to its arrows or fader together.
    if (look.qEnabled) {
        platform::setEnabledIfChanged(w->TxtEqQ[i], *look.qEnabled);
        platform::setEnabledIfChanged(w->UDEqQ[i], *look.qEnabled);
    }
    if (look.gainEnabled) {
        platform::setEnabledIfChanged(w->TxtEqGain[i], *look.gainEnabled);
        platform::setEnabledIfChanged(w->FaderEq[i], *look.gainEnabled);
    }
}

void paintBandBypass(int16_t group, int16_t band, bool bypassed) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w || !validBand(band)) return;
    platform::setTextIfChanged(w->LblEQsByp[size_t(band)], QStringLiteral("Byp"));
    platform::showSwitchLook(w->ShapeEQSByps[size_t(band)], bypassed);
}

// Caption and lamp are independent, and an empty one leaves that part unchanged; a caption alone
// can be updated without touching the lamp.
void paintEqSwitch(int16_t group, const std::optional<QString>& caption, std::optional<Lamp> lamp) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w) return;
    if (caption) platform::setTextIfChanged(w->LabelEqByp, *caption);
    if (!lamp) return;
    // The third state cannot be shown by showSwitchLook(), which takes only on or off, so fill and
    // border are painted yellow directly.
    if (*lamp == Lamp::OutOfSync) {
        w->ShapeEqByp->setFillColor(kYellow);
        w->ShapeEqByp->setBorderColor(kYellow);
    } else {
        platform::showSwitchLook(w->ShapeEqByp, *lamp == Lamp::Lit);
    }
}

void paintEqSub(int16_t group, bool on) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w) return;
    paintTextColour(w->LabelEqSub, on ? kOrange : kGrey);
    // setChecked() does not emit clicked, the signal CheckEqSub_Click() is connected to, so
    // showing the flag does not send it again.
    if (w->CheckEqSub->isChecked() != on) w->CheckEqSub->setChecked(on);
}

void paintPresetName(int16_t group, const QString& name) {
    if (FrmEditZelvoGroup* w = MG::View::windowOf(group)) platform::setTextIfChanged(w->LabelEqListFix, name);
}

// Twips relative to FrameGraphGrp. The area is the same for each group; the group number only
// decides whether there is a window to draw in.
std::optional<QRectF> drawingArea(int16_t group) {
    if (!MG::View::windowOf(group)) return std::nullopt;
    return QRectF(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
}

void setPlot(int16_t group, GroupEqGraph::GroupGraphPlot plot) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w) return;
    for (size_t i = 0; i < 5; ++i) {
        // A label ends with the frame: the last one stands at its right edge.
        const int width = std::min(GroupEqGraph::kFreqLabelWidth, kGraphFrameWidth - plot.freqLabelLeft[i]);
        const QRect place = twipsRect(plot.freqLabelLeft[i], kFreqLabelTop, width, 240);
        if (w->LblFreqGraph[i]->geometry() != place) w->LblFreqGraph[i]->setGeometry(place);
        platform::setVisibleIfChanged(w->LblFreqGraph[i], plot.freqLabelShown[i]);
    }
    for (size_t i = 0; i < 7; ++i)
        for (size_t column : {i, i + 10}) {
            // Both scales get the same caption and height; only the left edge differs, 0 or 3870.
            platform::setTextIfChanged(w->LblAmpGraph[column], QString::fromLatin1(plot.levelCaptions[i].c_str()));
            platform::moveIfChanged(w->LblAmpGraph[column], column < 10 ? 0 : int(kAreaLeft + kAreaWidth + 30),
                                    plot.levelLabelTop[i]);
        }
    // Moved away last: the loops above still read the plot, and it must not be used after this
    // line.
    w->Picture1->setPlot(std::move(plot));
}

void paintCursor(int16_t group, bool on) {
    FrmEditZelvoGroup* w = MG::View::windowOf(group);
    if (!w) return;
    paintTextColour(w->LabelCursor, on ? kOrange : kGrey);
    // Handle 1 ends on top.
    for (int b = 4; b >= 0; --b) {
        // The loop runs from handle 5 down to handle 1 and raises each in turn. Where handles
        // overlap, the lower number lies on top and takes the click.
        platform::setVisibleIfChanged(w->Label5[size_t(b)], on);
        if (on) w->Label5[size_t(b)]->raise();
    }
}

}  // namespace ModGroupEq::View

}  // namespace editor
