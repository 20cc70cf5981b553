/*
 * Builds the controls of one group's window and turns clicks, keys and drags into changes of that
 * group's gains, delays, mute, links and layout. The constructor makes the controls without
 * knowing a group; Form_Load() then writes the window's handle into the group record, and
 * InitFrom() fills the controls and sizes the window. Handlers find their group through that
 * handle, because the current group in ModGroups is one variable shared by the group windows. A
 * change of gain, delay or mute is applied to this group first and then handed to the matching
 * Link procedure.
 */
#include "editor/groups/FrmEditZelvoGroup.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/FrmSelGroup.h"
#include "editor/groups/GroupEntries.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/GroupPictures.h"
#include "editor/groups/GroupWindows.h"
#include "editor/groups/ModGroupEq.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/editwindow/Meters.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FocusGuard.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/OwnedWindows.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

namespace editor {
namespace {

using platform::indexed;
using platform::twipsRect;
namespace MG = ModGroups;

constexpr uint32_t kOrange = 0x1CA0FA;  // RGB 250, 160, 28
constexpr uint32_t kSilver = 0xC0C0C0;

// Takes the colour with blue in the high byte and red in the low one, so kOrange ends up in the
// style sheet as "#faa01c". The transparent background lets the picture or frame under a label
// show through.
QString textColour(uint32_t bgr) {
    return QStringLiteral("color: %1; background: transparent;").arg(platform::bgrColor(bgr).name());
}

// Returns a reference into the shared ModGroups state, so an assignment through it changes the
// current group for the other group windows too. Read it only after SetCurrentGroupFromWindow()
// has returned true, or after a group has been set explicitly.
int16_t& currentGroup() { return MG::state().CurrentGroup; }

}  // namespace

// The order of the create calls is also the stacking order, since Qt puts a later child above its
// earlier siblings: the compact rows start at the bottom and the title bar on top. The focus guard
// is installed last, when the controls exist. The window belongs to no group yet; until
// Form_Load() has bound it, its handlers find no group.
FrmEditZelvoGroup::FrmEditZelvoGroup(QWidget* parent) : QWidget(parent, platform::kOwnedFramelessWindow) {
    setObjectName("FrmEditZelvoGroup");
    // An accepted close deletes the object together with its child controls, so pointers to this
    // window must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(0x141414));
    setPalette(palette);
    QFont font("Arial");
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    m_handle = EditState::newWindowHandle();
    createRows();
    createStrips();
    createDelay();
    createEq();
    createTitleBar();
    platform::keepFocusOnSeenControls(this);
}

void FrmEditZelvoGroup::createTitleBar() {
    // The drag label spans the whole title strip and is made first, so that the buttons made after
    // it lie above it and get their own clicks.
    LabelMoveFrm = platform::makeClickLabel(this, "LabelMoveFrm", QString(), 0, 0, 7770, 480);
    LabelTitleBar = platform::makeLabel(this, "LabelTitleBar", QString(), 120, 90, 3000, 300);
    LabelTitleBar->setStyleSheet(textColour(kOrange));
    // The title text lies over the drag label. Letting the mouse through means that a press on the
    // text still starts a drag and a double click on it still switches the layout.
    LabelTitleBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgWinMute = platform::makeImage(this, "ImgWinMute", GroupPictures::ImgMuteGrp(0), 3270, 60, 300, 300);
    ImageSettings = platform::makeImage(this, "ImageSettings", GroupPictures::ImageSettings(), 3630, 60, 300, 300);
    ShapeLinkGroup = platform::makeShape(this, "ShapeLinkGroup", 4020, 60, 1260, 360);
    ShapeLinkGroup->setTransparentFill();
    ShapeLinkGroup->setBorderColor(0x836352);
    LabelLinkGroup = platform::makeLabel(this, "LabelLinkGroup", QStringLiteral("LINK"), 4080, 120, 500, 240);
    LabelLinkGroup->setStyleSheet(textColour(kSilver));
    for (int i = 0; i < 3; ++i) {
        ImageGroupLink[size_t(i)] = platform::makeImage(this, indexed("ImageGroupLink", i), GroupPictures::ImageMuteGroupOff(i),
                                                        4620 + 210 * i, 160, 180, 180);
        connect(ImageGroupLink[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { ImageGroupLink_Click(i); });
    }
    ImgWinBtn[1] = platform::makeImage(this, "ImgWinBtn(1)", GroupPictures::ImageStatusWindow(1), 5370, 60, 330, 330);
    ImgWinBtn[0] = platform::makeImage(this, "ImgWinBtn(0)", GroupPictures::ImageClose(), 5760, 60, 330, 330);
    for (int i = 0; i < 2; ++i)
        connect(ImgWinBtn[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { ImgWinBtn_Click(i); });
    connect(ImgWinMute, &platform::ClickableLabel::clicked, this, [this] { ImgMute_Click(); });
    connect(ImageSettings, &platform::ClickableLabel::clicked, this, [this] { ImageSettings_Click(); });
    connect(LabelMoveFrm, &platform::ClickableLabel::doubleClicked, this, [this] { LabelMoveFrm_DblClick(); });
    // A press makes this window's group current and notes where in the label the pointer went
    // down. The -1 in m_titleDrag is what lets dragTitle() move the window; the release sets it
    // back to 0.
    connect(LabelMoveFrm, &platform::ClickableLabel::pressed, this, [this](Qt::MouseButton, QPoint pos) {
        if (!SetCurrentGroupFromWindow()) return;
        m_titleDrag = -1;
        m_dragStart = pos;
    });
    connect(LabelMoveFrm, &platform::ClickableLabel::moved, this, [this](Qt::MouseButtons, QPoint pos) { dragTitle(pos); });
    connect(LabelMoveFrm, &platform::ClickableLabel::released, this, [this](Qt::MouseButton, QPoint) { m_titleDrag = 0; });
}

// The label travels with the window, so the distance from the press point is just the part of the
// move still to be made. Pressed at x = 40 and now at x = 55, the window goes 15 pixels right, and
// the pointer is then at 40 in the label again. m_dragStart therefore stays as it is during the
// drag.
void FrmEditZelvoGroup::dragTitle(QPoint pointerInLabel) {
    if (m_titleDrag != -1) return;
    move(pos() + pointerInLabel - m_dragStart);
}

void FrmEditZelvoGroup::createRows() {
    // To the compact window's right edge: it hides the full layout's strips and delay behind it.
    FrameFixGroup = platform::makeFrame(this, "FrameFixGroup", 90, 480, 6045, 1290, false);
    // Without an opaque fill the full layout's strips would show through between the rows.
    FrameFixGroup->setAutoFillBackground(true);
    const char* const roles[3] = {"LEFT", "RIGHT", "SUB"};
    for (int r = 0; r < 3; ++r) {
        FrameMobileGroup[size_t(r)] = platform::makeFrame(FrameFixGroup, indexed("FrameMobileGroup", r), 0, 330 * r, 5955, 315);
        QFrame* row = FrameOnGroup[size_t(r)] =
            platform::makeFrame(FrameMobileGroup[size_t(r)], indexed("FrameOnGroup", r), 0, 0, 5955, 315, false);
        LabelTypeGrp[size_t(r)] = platform::makeLabel(row, indexed("LabelTypeGrp", r), QString::fromLatin1(roles[r]), 60, 30, 700, 255);
        LabelIPGrp[size_t(r)] = platform::makeLabel(row, indexed("LabelIPGrp", r), QString(), 780, 30, 1350, 255);
        LabelInterfaceGrp[size_t(r)] = platform::makeLabel(row, indexed("LabelInterfaceGrp", r), QString(), 2160, 30, 600, 255);
        LabelConnect1[size_t(r)] = platform::makeLabel(row, indexed("LabelConnect1", r), QStringLiteral("OFF-LINE"), 2820, 30, 1000, 255);
        for (QLabel* label : {LabelTypeGrp[size_t(r)], LabelIPGrp[size_t(r)], LabelInterfaceGrp[size_t(r)]})
            label->setStyleSheet(textColour(kSilver));
        LabelConnect1[size_t(r)]->setStyleSheet(textColour(kSilver));
        ImageMeter[size_t(r)] = platform::makeLabel(row, indexed("ImageMeter", r), QString(), 4100, 15, 620, 270);
        ImageMeter[size_t(r)]->setPixmap(GroupPictures::ImageMeterG(0));
        // The SUB has two strips, which gives elements 6 and 7. A third would be element 8, past
        // the end of the eight-element meter arrays.
        const int strips = r == 2 ? 2 : 3;
        for (int k = 0; k < strips; ++k) {
            const size_t e = size_t(3 * r + k);
            // The SUB's output strip lies on the third row of its bars.
            const int line = r == 2 && k == 1 ? 2 : k;
            // For the SUB's second strip, line is 2 and the LED's top is 30 + 180 = 210. That is
            // also where InitGUIBridge() puts the second strip of a bridged LEFT or RIGHT member,
            // so two-strip rows look alike.
            ImageLedDown1[e] = platform::makeLabel(row, indexed("ImageLedDown1", int(e)), QString(), 4000, 30 + 90 * line, 75, 75);
            ImageVuMeter[e] = platform::makeLabel(row, indexed("ImageVuMeter", int(e)), QString(), 4130, 45 + 90 * line, 465, 45);
            ImageLedUp1[e] = platform::makeLabel(row, indexed("ImageLedUp1", int(e)), QString(), 4640, 30 + 90 * line, 75, 75);
            ImageVuMeter[e]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            ImageVuMeter[e]->setPixmap(GroupPictures::ImageVuBar());
            ImageVuMeter[e]->hide();
            for (QLabel* led : {ImageLedDown1[e], ImageLedUp1[e]}) {
                led->setScaledContents(true);
                led->setPixmap(Meters::LedPicture(0));
            }
        }
        // This empty label is made after the row's texts and lies over them, so a double click on
        // the role, address, interface or connection text reaches it. It ends at 3900, short of
        // the LEDs that begin at 4000.
        LabelDev[size_t(r)] = platform::makeClickLabel(row, indexed("LabelDev", r), QString(), 0, 0, 3900, 315);
        connect(LabelDev[size_t(r)], &platform::ClickableLabel::doubleClicked, this, [this, r] { LabelDev_DblClick(r); });
    }
}

// Passes 0 to 2 build a member strip each and pass 3 builds MASTER, which has a mute button in
// place of meters. The fader and the gain entry at the end of the loop are common to all four, so
// index 3 means MASTER wherever a fader index is passed on.
void FrmEditZelvoGroup::createStrips() {
    const char* const roles[3] = {"LEFT", "RIGHT", "SUB"};
    for (int r = 0; r < 4; ++r) {
        QFrame* frame = nullptr;
        if (r < 3) {
            frame = FrameInput[size_t(r)] = platform::makeFrame(this, indexed("FrameInput", r), 90 + 1110 * r, 480, 1050, 3960);
            ImageFader[size_t(r)] = platform::makeLabel(frame, indexed("ImageFader", r), QString(), 0, 0, 1050, 3960);
            ImageFader[size_t(r)]->setPixmap(GroupPictures::ImageFader(r == 2 ? 2 : 0));
            LabelInChn[size_t(r)] = platform::makeClickLabel(frame, indexed("LabelInChn", r), QString::fromLatin1(roles[r]), 0, 30, 1050, 240);
            LabelInChn[size_t(r)]->setStyleSheet(textColour(kSilver));
            connect(LabelInChn[size_t(r)], &platform::ClickableLabel::doubleClicked, this, [this, r] { LabelDev_DblClick(r); });
            LabelConnect1[size_t(r + 3)] = platform::makeCaption(frame, indexed("LabelConnect1", r + 3), QStringLiteral("OFF-LINE"), 0, 300, 1050, 240);
            LabelConnect1[size_t(r + 3)]->setStyleSheet(textColour(kSilver));
            const int strips = r == 2 ? 2 : 3;
            // Left edges of the three meter columns. The last one, 780, is where InitGUIBridge()
            // moves the second column of a bridged member, so a change here has to be made there
            // as well.
            const int lefts[3] = {540, 670, 780};
            for (int k = 0; k < strips; ++k) {
                const size_t e = size_t(3 * r + k);
                ImageLedUp[e] = platform::makeLabel(frame, indexed("ImageLedUp", int(e)), QString(), lefts[k], 660, 90, 90);
                ImageLedDown[e] = platform::makeLabel(frame, indexed("ImageLedDown", int(e)), QString(), lefts[k], 3345, 90, 90);
                // The meter is 30 right of its LEDs' left edge: 700 for the second column and 810
                // for the third, the two positions InitGUIBridge() switches between.
                LabelMeter[e] = platform::makeLabel(frame, indexed("LabelMeter", int(e)), QString(), lefts[k] + 30, 1590, 45, 1530);
                LabelMeter[e]->setAutoFillBackground(true);
                LabelMeter[e]->setStyleSheet(QStringLiteral("background: black;"));
                for (QLabel* led : {ImageLedUp[e], ImageLedDown[e]}) {
                    led->setScaledContents(true);
                    led->setPixmap(Meters::LedPicture(0));
                }
            }
        } else {
            frame = FrameGain = platform::makeFrame(this, "FrameGain", 3420, 480, 1050, 3960);
            ImageFaderMaster = platform::makeLabel(frame, "ImageFader(16)", QString(), 0, 0, 1050, 3960);
            ImageFaderMaster->setPixmap(GroupPictures::ImageFaderMaster());
            platform::makeCaption(frame, "LabelMaster", QStringLiteral("MASTER"), 0, 30, 1050, 240)->setStyleSheet(textColour(kSilver));
            ImgMute = platform::makeImage(frame, "ImgMute", GroupPictures::ImgMuteGrp(0), 600, 660, 330, 330);
            connect(ImgMute, &platform::ClickableLabel::clicked, this, [this] { ImgMute_Click(); });
        }
        auto* fader = Fader[size_t(r)] = new platform::KnobFader(frame);
        fader->setObjectName(indexed("Slider1", r) + QStringLiteral(" fader"));
        fader->setGeometry(twipsRect(0, 0, 500, 3960));
        fader->setTravel(600, 2460, MG::kGroupFaderMax);
        // Slider1 and ImgSlInGain point at parts of the KnobFader and are not separate controls.
        // They get names of their own so that they can be found like the other indexed controls.
        Slider1[size_t(r)] = fader->Slider;
        Slider1[size_t(r)]->setObjectName(indexed("Slider1", r));
        // With inverted controls the up and page-up keys lower the slider's value and the down
        // keys raise it.
        Slider1[size_t(r)]->setInvertedControls(true);
        ImgSlInGain[size_t(r)] = fader->Knob;
        ImgSlInGain[size_t(r)]->setObjectName(indexed("ImgSlInGain", r));
        TextInGain[size_t(r)] = platform::makeEntry(frame, indexed("TextInGain", r), 90, 3600, 840, 270);
        wireFader(r);
    }
}

// Connects one fader's ways of changing the gain: dragging the knob, double-clicking it, moving
// the slider by keys and typing a value. They all end in SetGroupInputGain() followed by
// LinkGroupInputGain(). Neither call is given a gain, only the fader's index, so the slider has to
// stand at its new position before they run.
void FrmEditZelvoGroup::wireFader(int index) {
    platform::KnobFader* fader = Fader[size_t(index)];
    // The four faders are handed the same two fields of EditState, so the drag flag and the start
    // position exist once for the editor and not once per knob.
    fader->shareDrag(EditState::state().DragActive, EditState::state().DragStartY);
    connect(fader, &platform::KnobFader::knobPressed, this, [this] { SetCurrentGroupFromWindow(); });
    connect(fader, &platform::KnobFader::knobDragged, this, [this, index](int) {
        if (!SetCurrentGroupFromWindow()) return;
        MG::SetGroupInputGain(currentGroup(), int16_t(index));
        MG::LinkGroupInputGain(currentGroup(), int16_t(index));
    });
    connect(ImgSlInGain[size_t(index)], &platform::ClickableLabel::doubleClicked, this,
            [this, index] { ImgSlInGain_DblClick(index); });
    // actionTriggered comes from the user's keys only, never from setValue().
    connect(Slider1[size_t(index)], &QSlider::actionTriggered, this, [this, index](int) {
        QSlider* slider = Slider1[size_t(index)];
        // Qt emits actionTriggered when the slider position has moved but the value has not.
        // Taking the position over first makes Slider1_Scroll() work with the new value; without
        // it the gain would lag one key press behind.
        slider->setValue(slider->sliderPosition());
        Slider1_Scroll(index);
    });
    QLineEdit* box = TextInGain[size_t(index)];
    new platform::KeyFilter(
        box,
        [](int16_t key) {
            bool warn = false;
            // gainKey() returns the key to use and reports an objection through warn. The message
            // is shown here, before the key goes back to the filter.
            const int16_t typed = GroupEntries::gainKey(key, platform::Locale::decimalSeparator(), warn);
            if (warn)
                platform::showMessage(QString::fromUtf8(tr2("  Incorrect value", "  不正确的值")),
                                      QString::fromUtf8(tr2("Warning", "警告")), platform::Buttons::Ok, platform::Icon::Warning);
            return typed;
        },
        [this, index] { TextInGain_Enter(index); });
}

// Builds the two delay pages, L/R and SUB, at the same place. Both have an opaque fill, so the
// page in front hides the other one. The page number t is also the tab index that the delay
// handlers and ModGroups calls take.
void FrmEditZelvoGroup::createDelay() {
    FrameDlyFix = platform::makeFrame(this, "FrameDlyFix", 4560, 480, 3120, 1800);
    LabelUnitDelay = platform::makeClickLabel(FrameDlyFix, "LabelUnitDelay", QStringLiteral("DELAY [ms]"), 60, 60, 1560, 270);
    LabelUnitDelay->setStyleSheet(textColour(kSilver));
    connect(LabelUnitDelay, &platform::ClickableLabel::clicked, this, [this] { LabelUnitDelay_Click(); });
    const char* const tabs[2] = {"L/R", "SUB"};
    for (int t = 0; t < 2; ++t) {
        ShapeSelDelay[size_t(t)] = platform::makeShape(FrameDlyFix, indexed("ShapeSelDelay", t), 1740 + 660 * t, 60, 600, 270);
        LabelSelDelay[size_t(t)] = platform::makeClickLabel(FrameDlyFix, indexed("LabelSelDelay", t), QString::fromLatin1(tabs[t]),
                                                            1740 + 660 * t, 60, 600, 270);
        ShapeSelDelay[size_t(t)]->addCaption(LabelSelDelay[size_t(t)]);
        connect(LabelSelDelay[size_t(t)], &platform::ClickableLabel::clicked, this, [this, t] { LabelSelDelay_Click(t); });
        QFrame* frame = FrameDly[size_t(t)] = platform::makeFrame(FrameDlyFix, indexed("FrameDly", t), 60, 420, 3000, 1320, false);
        frame->setAutoFillBackground(true);
        TextDly[size_t(t)] = platform::makeEntry(frame, indexed("TextDly", t), 60, 120, 1200, 300, QStringLiteral("0"));
        platform::makeCaption(frame, indexed("LabelDlyAdj", t), QStringLiteral("Adj"), 1380, 60, 600, 240)->setStyleSheet(textColour(kSilver));
        platform::makeCaption(frame, indexed("LabelDlyFine", t), QStringLiteral("Fine"), 2160, 60, 600, 240)->setStyleSheet(textColour(kSilver));
        auto* coarse = UpDownDlyA[size_t(t)] = new platform::UCUpDown(frame, platform::UCUpDown::Look::Vertical);
        coarse->setObjectName(indexed("UpDownDlyA", t));
        coarse->setGeometry(twipsRect(1545, 360, 270, 330));
        // The upper limit of the coarse steps differs by page, while the fine steps have the same
        // range on both.
        coarse->SetRange(0, MG::kGroupDelayCoarseMax[t], 0);
        auto* fine = UpDownDlyF[size_t(t)] = new platform::UCUpDown(frame, platform::UCUpDown::Look::Vertical);
        fine->setObjectName(indexed("UpDownDlyF", t));
        fine->setGeometry(twipsRect(2325, 360, 270, 330));
        fine->SetRange(0, 47, 0);
        // The arrows report only the user's steps; code sets them with SetValueClamped().
        connect(coarse, &platform::UCUpDown::UpDownClick, this, [this, t] { UpDownDly_Change(t); });
        connect(fine, &platform::UCUpDown::UpDownClick, this, [this, t] { UpDownDly_Change(t); });
        new platform::KeyFilter(
            TextDly[size_t(t)],
            [](int16_t key) {
                // While code is changing the controls, keys pass through unchecked; otherwise
                // delayEntryKey() decides, using the decimal separator of the locale.
                if (globals().SuppressControlEvents == -1) return key;
                return platform::delayEntryKey(key, platform::Locale::decimalSeparator());
            },
            [this, t] { TextDly_Enter(t); });
    }
    // Made last, so it lies above the two tabs. They reach from 1740 to 3000 and the cover from
    // 1700 to 3080, so while it is visible the tabs can be neither seen nor clicked.
    FrameCoverDelay = platform::makeFrame(FrameDlyFix, "FrameCoverDelay", 1700, 30, 1380, 330, false);
    FrameCoverDelay->setAutoFillBackground(true);
}

// ---- Binding, load, fill -------------------------------------------------------------------

bool FrmEditZelvoGroup::SetCurrentGroupFromWindow() {
    // Searches the group table for this window's handle and makes the group found the current one.
    // The lookup is repeated for each action because another window may have changed the current
    // group since. When nothing matches, the current group is left as it was and the caller must
    // stop.
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        // The handle alone is not enough: closeEvent() can free a group by clearing InUse while
        // its Window field keeps the old handle.
        if (groups[size_t(g)].InUse == -1 && groups[size_t(g)].Window == m_handle) {
            currentGroup() = g;
            return true;
        }
    }
    return false;
}

// Binds the window to the group in OpeningGroup, which must be set before the call. With an
// invalid number nothing is bound or filled. The preset index, the caption and the compact flag
// are set before InitFrom(), which ends by sizing the window from that flag.
void FrmEditZelvoGroup::Form_Load() {
    const int16_t group = Groups::state().OpeningGroup;
    if (!MG::validGroup(group)) return;
    Groups::state().ZelvoGroups[size_t(group)].Window = m_handle;
    GroupEqPresets::RebuildGroupEqPresets(ServiceWindows::programFolder());
    GroupEqPresets::state().GroupPresetIndex[size_t(group)] = GroupEqPresets::kCustom;
    LabelEqListFix->setText(QStringLiteral("CUSTOM"));
    Groups::state().GroupWindowCompact[size_t(group)] = 1;
    InitFrom(group);
}

// Fills the window from the group record. It takes the group as an argument and does not search by
// handle, and it makes that group current because resizeFormGroup() at the end reads the current
// group and has no parameter.
void FrmEditZelvoGroup::InitFrom(int16_t group) {
    if (!MG::validGroup(group)) return;
    currentGroup() = group;
    GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    LblFreqGain->hide();
    ModGroupEq::DrawGroupGraph(group);
    MG::InitGroupWindow(group);
    // Layout 1 is the one with a SUB, so the third role is read for it alone.
    for (int16_t r = 0; r < (g.Layout == 1 ? 3 : 2); ++r) {
        const int16_t d = g.Role[size_t(r)];
        // Device numbers start at 1. A role outside the valid range has no device record, and its
        // row keeps the texts it had.
        if (d < 1 || d > kMaxDevices) continue;
        const DeviceRecord& device = Devices::record(d);
        MG::showMemberPlace(*this, r, d);
        const char* const roles[3] = {"LEFT", "RIGHT", "SUB"};
        LabelTypeGrp[size_t(r)]->setText(QString::fromLatin1(roles[r]));
        MG::paintConnection(group, r, device.IsOnline == -1);
    }
    if (g.Layout == 1) {
        FrameEqSub->show();
        LabelEqSub->setStyleSheet(textColour(g.EqOnSub != 0 ? kOrange : 0x808080));
        // setChecked() emits a signal when the state changes. The flag marks that change as made
        // by code and not by the user.
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        CheckEqSub->setChecked(g.EqOnSub != 0);
    } else {
        // Without a SUB the setting is cleared in the record and not just hidden, so a group that
        // later gets layout 1 again starts with it off.
        g.EqOnSub = 0;
        FrameEqSub->hide();
    }
    FrameInput[2]->setVisible(g.Layout == 1);
    LabelTitleBar->setText(g.Name);
    MG::hooks().UpdateGroupCaptions();
    resizeFormGroup();
}

// Places the controls for the compact or the full layout of the current group, so callers must
// have set that first. It can run repeatedly: controls already in place are left alone.
void FrmEditZelvoGroup::resizeFormGroup() {
    const int16_t group = currentGroup();
    if (!MG::validGroup(group)) return;
    const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    const bool compact = Groups::state().GroupWindowCompact[size_t(group)] == 1;
    // The title bar's buttons move right with the full layout's width.
    const int shift = compact ? 0 : 1620;
    // The compact rows cover the MASTER strip with its mute button, so the title bar offers one
    // instead. In the full layout the strip's own button is in view.
    platform::setVisibleIfChanged(ImgWinMute, compact);
    platform::moveIfChanged(ImgWinMute, compact ? 3270 : 4920, 60);
    platform::moveIfChanged(ImageSettings, compact ? 3630 : 5280, 60);
    platform::moveIfChanged(LabelLinkGroup, compact ? 4080 : 5700, 120);
    platform::moveIfChanged(ShapeLinkGroup, 4020 + shift, 60);
    for (int i = 0; i < 3; ++i) platform::moveIfChanged(ImageGroupLink[size_t(i)], 4620 + 210 * i + shift, 160);
    platform::moveIfChanged(ImgWinBtn[1], 5370 + shift, 60);
    platform::moveIfChanged(ImgWinBtn[0], 5760 + shift, 60);
    // The full layout does not hide the rows but parks them at 10060, beyond the window's right
    // edge at 7770.
    platform::moveIfChanged(FrameFixGroup, compact ? 90 : 10060, 480);
    // The title strip the window is dragged by is as wide as the window.
    const QRect strip = platform::twipsRect(0, 0, compact ? 6135 : kFullWidthTwips, 480);
    if (LabelMoveFrm->geometry() != strip) LabelMoveFrm->setGeometry(strip);
    if (compact) {
        // The rows were created before the strips and would otherwise lie under them. The frame
        // starts at 480, below the title strip, so raising it does not cover the buttons there.
        FrameFixGroup->raise();
        FrameMobileGroup[2]->setVisible(g.Layout == 1);
        if (g.Layout == 1) FrameMobileGroup[2]->raise();
    }
    // The compact height is the 480 of the title strip plus the 1290 of the row frame, 1770 in
    // all. Without a SUB it is 315 less, the height of one row, which gives 1455.
    const int height = compact ? (g.Layout == 1 ? 1770 : 1455) : kFullHeightTwips;
    setFixedSize(platform::twips(compact ? 6135 : kFullWidthTwips), platform::twips(height));
    ImgWinBtn[1]->setPicture(GroupPictures::ImageStatusWindow(compact ? 1 : 0));
    InitGUIBridge(group);
    // The compact layout cuts off the strips' entries: the focus leaves them.
    platform::moveFocusToSeenControl(this);
}

// Switches the LEFT and RIGHT members between three meter strips and the two of a bridged unit, in
// both layouts. When bridged, the third strip is hidden and the second takes its place. The SUB
// has two strips from the start and is not touched.
void FrmEditZelvoGroup::InitGUIBridge(int16_t group) {
    if (!MG::validGroup(group)) return;
    const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    for (int r = 0; r < 2; ++r) {
        const bool bridged = MG::memberBridged(g.Role[size_t(r)]);
        // Each SAT member's poll lays out both rows: only a row whose mode changed, or whose
        // strips the meters drew since, needs its controls looked at.
        int8_t& drawn = bridgeDrawn[size_t(r)];
        // The initial -1 equals neither 0 nor 1, so the first call always lays the row out.
        if (drawn == int8_t(bridged)) continue;
        // A change of layout shows or hides strips whatever their levels: the next tick draws
        // them again from the unit's levels.
        if (drawn != -1) meterDrawn[size_t(r)].valid = false;
        drawn = int8_t(bridged);
        // For RIGHT, r = 1, these are elements 4 and 5.
        const size_t second = size_t(3 * r + 1), third = size_t(3 * r + 2);
        platform::setPixmapIfChanged(ImageFader[size_t(r)], GroupPictures::ImageFader(bridged ? 1 : 0));
        platform::setVisibleIfChanged(ImageLedUp[third], !bridged);
        platform::setVisibleIfChanged(ImageLedDown[third], !bridged);
        platform::moveIfChanged(ImageLedUp[second], bridged ? 780 : 670, 660);
        platform::moveIfChanged(ImageLedDown[second], bridged ? 780 : 670, 3345);
        platform::setVisibleIfChanged(LabelMeter[third], !bridged);
        platform::moveIfChanged(LabelMeter[second], bridged ? 810 : 700, 1590);
        platform::setPixmapIfChanged(ImageMeter[size_t(r)], GroupPictures::ImageMeterG(bridged ? 1 : 0));
        platform::moveIfChanged(ImageVuMeter[second], 4130, bridged ? 225 : 135);
        // The bar is hidden here but not shown again when bridging ends, because whether it is
        // visible depends on the level, which the meter tick knows.
        if (bridged) platform::setVisibleIfChanged(ImageVuMeter[third], false);
        platform::setVisibleIfChanged(ImageLedDown1[third], !bridged);
        platform::setVisibleIfChanged(ImageLedUp1[third], !bridged);
        platform::moveIfChanged(ImageLedDown1[second], 4000, bridged ? 210 : 120);
        platform::moveIfChanged(ImageLedUp1[second], 4640, bridged ? 210 : 120);
    }
}

// ---- Handlers ------------------------------------------------------------------------------

void FrmEditZelvoGroup::ImgWinBtn_Click(int index) {
    // close() runs closeEvent(), where the user can still refuse. If the close is accepted the
    // window is due for deletion, so nothing more is done with it here.
    if (index == 0) {
        close();
        return;
    }
    if (index != 1 || !SetCurrentGroupFromWindow()) return;
    auto& compact = Groups::state().GroupWindowCompact[size_t(currentGroup())];
    // Flips between 1 for compact and 0 for full. The reference writes into the group's own entry,
    // which resizeFormGroup() then reads.
    compact = int16_t(1 - compact);
    resizeFormGroup();
}

void FrmEditZelvoGroup::LabelMoveFrm_DblClick() { ImgWinBtn_Click(1); }

void FrmEditZelvoGroup::LabelDev_DblClick(int row) {
    if (row < 0 || row > 2 || !SetCurrentGroupFromWindow()) return;
    const GroupRecord& g = Groups::state().ZelvoGroups[size_t(currentGroup())];
    const int16_t device = g.Role[size_t(row)];
    // The range test has to come first, because Member is indexed by the device number. A device
    // named in a role but not marked -1 as a member opens no window.
    if (device < 1 || device > kMaxDevices || g.Member[size_t(device)] != -1) return;
    // Polling is marked as paused while the member's window is being opened.
    platform::FlagScope poll(globals().PollPaused, -1);
    MG::OpenMemberEditWindow(device);
}

void FrmEditZelvoGroup::ImageGroupLink_Click(int index) {
    if (index < 0 || index > 2 || !SetCurrentGroupFromWindow()) return;
    auto& link = Groups::state().ZelvoGroups[size_t(currentGroup())].Link[size_t(index)];
    // Link uses -1 for on and 0 for off, unlike Mute, which uses 1 and 0. Any nonzero value is
    // switched to 0.
    link = link == 0 ? int16_t(-1) : int16_t(0);
    MG::ShowGroupLinkButton(currentGroup(), int16_t(index));
}

void FrmEditZelvoGroup::ImageSettings_Click() {
    if (!SetCurrentGroupFromWindow()) return;
    // The dialog is given just its parent window, so what it is to edit goes through this shared
    // state: an existing group, and which one. Both fields must be set before it is shown.
    ModSelGroup::state().SelGroupIsNew = 0;
    ModSelGroup::state().SelGroupTarget = currentGroup();
    // Stays in force until the modal dialog has returned, so the first channel counts as busy for
    // as long as the dialog is open.
    platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
    GroupWindows::showModalSafely([this] { FrmSelGroup::showModal(this); });
}

// Serves both mute buttons, the one in the title bar and the one in the MASTER strip. The new
// state is stored in the record first, since ApplyGroupMute() and LinkGroupMute() are given only
// the group.
void FrmEditZelvoGroup::ImgMute_Click() {
    if (!SetCurrentGroupFromWindow()) return;
    const int16_t group = currentGroup();
    auto& mute = Groups::state().ZelvoGroups[size_t(group)].Mute;
    mute = mute == 0 ? 1 : 0;
    MG::ApplyGroupMute(group);
    MG::LinkGroupMute(group);
}

// A double click on a knob returns its fader to 0 dB. The slider is moved before the gain is
// applied, as with a typed value.
void FrmEditZelvoGroup::ImgSlInGain_DblClick(int index) {
    if (globals().SuppressControlEvents == -1 || !SetCurrentGroupFromWindow()) return;
    Slider1[size_t(index)]->setValue(MG::kGroupFaderZeroDb);
    MG::SetGroupInputGain(currentGroup(), int16_t(index));
    MG::LinkGroupInputGain(currentGroup(), int16_t(index));
}

void FrmEditZelvoGroup::Slider1_Scroll(int index) {
    if (!SetCurrentGroupFromWindow()) return;
    MG::SetGroupInputGain(currentGroup(), int16_t(index));
    MG::LinkGroupInputGain(currentGroup(), int16_t(index));
}

// Applies a typed gain. Text that cannot be read leaves the gain and the slider alone: after the
// message a "?" goes in at the cursor, replacing any selected text.
void FrmEditZelvoGroup::TextInGain_Enter(int index) {
    if (index < 0 || index > 3 || !SetCurrentGroupFromWindow()) return;
    QLineEdit* box = TextInGain[size_t(index)];
    const std::optional<FamilyValues::Entry> entry = FamilyValues::InputGainEntry(box->text());
    if (!entry) {
        platform::showMessage(QString::fromUtf8(tr2("  Incorrect value", "  不正确的值")),
                              QString::fromUtf8(tr2("Warning", "警告")), platform::Buttons::Ok, platform::Icon::Warning);
        box->insert(QStringLiteral("?"));
        return;
    }
    // clampedText is filled when the text in the box has to be replaced; otherwise what the user
    // typed stays.
    if (entry->clampedText) box->setText(*entry->clampedText);
    MG::StoreTypedGroupGain(currentGroup(), int16_t(index), uint8_t(entry->index));
    // The slider counts against the entry's index: index 0 puts it at kGroupFaderMax, and index
    // kGroupFaderMax puts it at 0.
    Slider1[size_t(index)]->setValue(MG::kGroupFaderMax - entry->index);
    MG::SetGroupInputGain(currentGroup(), int16_t(index));
    MG::LinkGroupInputGain(currentGroup(), int16_t(index));
}

// The coarse and the fine arrows both come here, and just the tab is passed on, not which arrow
// moved.
void FrmEditZelvoGroup::UpDownDly_Change(int tab) {
    if (globals().SuppressControlEvents == -1 || !SetCurrentGroupFromWindow()) return;
    MG::SetGroupDelay(currentGroup(), int16_t(tab));
    MG::LinkGroupDelay(currentGroup(), int16_t(tab));
}

void FrmEditZelvoGroup::TextDly_Enter(int tab) {
    if (globals().SuppressControlEvents == -1 || !SetCurrentGroupFromWindow()) return;
    const int16_t group = currentGroup();
    // The same text means a different delay in each unit, so the group's chosen unit goes into the
    // conversion. The result is split into whole and fine steps, matching the two arrows; without
    // a result nothing is stored.
    const auto steps = GroupEntries::GroupDelayEntry(TextDly[size_t(tab)]->text(), int16_t(tab),
                                                     MG::windowState().GroupDelayUnit[size_t(group)]);
    if (!steps) {
        platform::showMessage(QString::fromUtf8(tr2("Wrong value", "  不正确的值")),
                              QString::fromUtf8(tr2("Warning", "警告")), platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    MG::StoreTypedGroupDelay(group, int16_t(tab), steps->whole, steps->fine);
    {
        // Keeps UpDownDly_Change() from acting while the arrows are set one after the other, when
        // they would briefly show a mix of old and new steps. The inner block ends the suppression
        // before the delay is applied.
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        UpDownDlyA[size_t(tab)]->SetValueClamped(steps->whole);
        UpDownDlyF[size_t(tab)]->SetValueClamped(steps->fine);
    }
    MG::SetGroupDelay(group, int16_t(tab));
    MG::LinkGroupDelay(group, int16_t(tab));
}

void FrmEditZelvoGroup::LabelSelDelay_Click(int tab) {
    if (tab < 0 || tab > 1 || !SetCurrentGroupFromWindow()) return;
    // The tab is remembered per group, separately from showing it.
    MG::windowState().GroupDelayTab[size_t(currentGroup())] = int16_t(tab);
    MG::ShowGroupDelayTab(currentGroup(), int16_t(tab));
}

void FrmEditZelvoGroup::LabelUnitDelay_Click() {
    if (!SetCurrentGroupFromWindow()) return;
    const int16_t group = currentGroup();
    // The menu opens at 400, just below the unit label, which ends at 330. The choice is handled
    // by DelayItemSelected(), which looks the group up again, as another window may have become
    // current by then.
    MG::hooks().popupDelayUnitMenu(group, MG::windowState().GroupDelayUnit[size_t(group)],
                                   FrameDlyFix->mapToGlobal(QPoint(platform::twips(60), platform::twips(400))));
}

void FrmEditZelvoGroup::DelayItemSelected(int16_t index) {
    if (!SetCurrentGroupFromWindow()) return;
    MG::SetGroupDelayUnit(currentGroup(), index);
}

// Closing this window normally dissolves its group, so the user is asked first. Refusing ignores
// the event, and both the window and the group stay.
void FrmEditZelvoGroup::closeEvent(QCloseEvent* event) {
    auto& groups = Groups::state();
    // With GroupClosing at -1 the close was started by code, so there is no question. The group to
    // free is the one in ClosingGroup, not one found by this window's handle.
    if (groups.GroupClosing == -1) {
        if (MG::validGroup(groups.ClosingGroup)) groups.ZelvoGroups[size_t(groups.ClosingGroup)].InUse = 0;
        event->accept();
        return;
    }
    // A window whose group is gone has nothing left to dissolve.
    if (!SetCurrentGroupFromWindow()) {
        event->accept();
        return;
    }
    // A local copy keeps the question and the removal on the same group, whatever happens to the
    // shared current group while the message is open.
    const int16_t group = currentGroup();
    const QString text = QString::fromUtf8(tr2("Remove Group: ", "删除编组: ")) + groups.ZelvoGroups[size_t(group)].Name +
                         QStringLiteral("\r\n") + QString::fromUtf8(tr2("Are you sure ? ", "您确定吗 ? "));
    if (platform::showMessage(text, QString::fromUtf8(tr2("Remove Group", "删除编组")), platform::Buttons::YesNo) !=
        platform::Answer::Yes) {
        event->ignore();
        return;
    }
    MG::CloseZelvoGroup(group);
    event->accept();
}

}  // namespace editor
