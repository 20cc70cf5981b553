/*
 * Creates, fills, places and repaints the group windows. ShowGroupWindow stores a new window in
 * its EditGroupWindows slot before loading it, and from then on the View functions find it there
 * through windowOf; with no window in the slot they do nothing or return no value, so group code
 * can call them at any time. InitGroupWindow works in two passes, first showing the record on the
 * controls, then applying what the controls hold to the members. The placing functions are plain
 * geometry on screen rectangles and touch no window themselves.
 */
#include "editor/groups/ModGroups.h"
#include "editor/groups/GroupHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupPictures.h"
#include "editor/groups/ModGroupEq.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/GroupWindows.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/OwnedWindows.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSlider>

// The group window's procedures that read the group and the devices: opening it, filling it,
// the member rows, and what the view seam shows on it.
namespace editor::ModGroups {
namespace {

using GroupHelpers::validDevice;
using GroupHelpers::record;
// Colours are written blue, green, red: 0x1CA0FA is red FA, green A0, blue 1C.
constexpr uint32_t kOrange = 0x1CA0FA;
constexpr uint32_t kSilver = 0xC0C0C0;

// The style sheet is compared before it is set, because setting one makes Qt restyle the label
// even when the text is the same.
void paintLabel(QLabel* label, const QString& text, uint32_t bgr) {
    platform::setTextIfChanged(label, text);
    const QString sheet = QStringLiteral("color: %1; background: transparent;").arg(platform::bgrColor(bgr).name());
    if (label && label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

// The L/R delay a group takes: a stored value beyond 0, 70, x is brought into that range.
void limitStoredSatDelay(GroupRecord& g) { limitSatDelay(g.SatDelayOffset[0], g.SatDelayOffset[1]); }

}  // namespace

// An unknown device, a negative code and a code past the end of the name table all give an empty
// string, so the result can go straight onto a label.
QString interfaceName(int16_t device) {
    if (!validDevice(device)) return {};
    const int16_t code = Devices::record(device).Interface;
    const auto& names = ValueTables::InterfaceNames;
    return code >= 0 && size_t(code) < names.size() ? QString::fromLatin1(names[size_t(code)]) : QString();
}

// A member row has two connection labels, three places apart: row 1 paints labels 1 and 4. The
// state painted is kept in memberShown, where ShowGroupMemberState looks to see whether a repaint
// is due.
void paintConnection(int16_t group, int16_t row, bool online) {
    FrmEditZelvoGroup* w = View::windowOf(group);
    if (!w || row < 0 || row > 2) return;
    for (QLabel* label : {w->LabelConnect1[size_t(row)], w->LabelConnect1[size_t(row + 3)]})
        paintLabel(label, online ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"), online ? kOrange : kSilver);
    w->memberShown[size_t(row)].online = online;
}

// placeKnown starts the comparison off: until it is set, the labels are written whatever the kept
// copies hold. The three kept fields must be updated together with the labels, or a later change
// would be missed.
void showMemberPlace(FrmEditZelvoGroup& w, int16_t row, int16_t device) {
    if (row < 0 || row > 2 || !validDevice(device)) return;
    const DeviceRecord& r = Devices::record(device);
    FrmEditZelvoGroup::MemberShown& shown = w.memberShown[size_t(row)];
    // Every tick asks for this: the kept copy is compared, the labels are only written.
    if (shown.placeKnown && shown.interfaceCode == r.Interface && shown.address == r.Address) return;
    platform::setTextIfChanged(w.LabelInterfaceGrp[size_t(row)], interfaceName(device));
    platform::setTextIfChanged(w.LabelIPGrp[size_t(row)], r.Address);
    shown.placeKnown = true;
    shown.interfaceCode = r.Interface;
    shown.address = r.Address;
}

// The output mode is read from the SAT info block whatever the device's kind, and an invalid
// device counts as not bridged.
bool memberBridged(int16_t device) {
    return validDevice(device) && DeviceImages::state().SatInfoBlocks[size_t(device)][common::Info::OutputMode] != 0;
}

// The row is the place of the device among the group's three roles, the first one if it holds
// several. A device with no role in the group changes nothing.
void ShowGroupMemberState(int16_t group, int16_t device) {
    FrmEditZelvoGroup* w = View::windowOf(group);
    if (!w || !validDevice(device)) return;
    const GroupRecord& g = record(group);
    int16_t row = -1;
    for (int16_t r = 0; r < 3 && row < 0; ++r)
        if (g.Role[size_t(r)] == device) row = r;
    if (row < 0) return;
    const bool online = Devices::record(device).IsOnline == -1;
    // The connection is painted here only when it flips, while showMemberPlace makes its own
    // comparison and can be called without one.
    if (w->memberShown[size_t(row)].online != online) paintConnection(group, row, online);
    showMemberPlace(*w, row, device);
}

// The order matters in the lower half: faders and delays are shown before they are applied, since
// applying starts from what the controls hold. Applied first, the previous contents of the
// controls would go to the members.
void InitGroupWindow(int16_t group) {
    if (!validGroup(group)) return;
    GroupRecord& g = record(group);
    for (int16_t link = 0; link < 3; ++link) ShowGroupLinkButton(group, link);
    ModGroupEq::RefreshGroupEqBypass(group);
    ModGroupEq::ShowGroupEqBands(group);
    ModGroupEq::RedrawGroupGraph(group);
    ModGroupEq::LoadGCursorGrp(group);
    // The group brings its members in line through the controls' own steps; what a control shows at
    // its end is applied as it is held, so a member's input gain above the faders' top stays.
    ApplyGroupMute(group);
    ShowGroupFaders(group);
    // The SUB fader is passed over unless Layout is 1; LEFT, RIGHT and MASTER are applied in both
    // layouts.
    for (int16_t fader = 0; fader < 4; ++fader)
        if (fader != RoleSub || g.Layout == 1) SetGroupInputGain(group, fader);
    // Limited before ShowGroupDelays, so the up-downs and the record start from the same value: a
    // stored 0, 90 becomes 0, 70. The SUB's delay is not limited here.
    limitStoredSatDelay(g);
    ShowGroupDelays(group);
    for (int16_t tab = 0; tab < (g.Layout == 1 ? 2 : 1); ++tab) SetGroupDelay(group, tab);
    FrmEditZelvoGroup* w = View::windowOf(group);
    const bool withSub = g.Layout == 1;
    // Without a SUB the remembered tab goes back to L/R, otherwise the last call below would
    // select a SUB tab whose selector is hidden.
    if (!withSub) windowState().GroupDelayTab[size_t(group)] = 0;
    if (w) {
        for (int t = 0; t < 2; ++t) {
            platform::setVisibleIfChanged(w->LabelSelDelay[size_t(t)], withSub);
            platform::setVisibleIfChanged(w->ShapeSelDelay[size_t(t)], withSub);
        }
        platform::setVisibleIfChanged(w->FrameCoverDelay, !withSub);
        if (!withSub) w->FrameCoverDelay->raise();
    }
    ShowGroupDelayTab(group, windowState().GroupDelayTab[size_t(group)]);
}

// First tries the owner's right-hand side, then a place under the tiles, and falls back to the
// first when neither is clear. With area 1920 x 1040 and owner 1600 x 900, both at 0, 0, full 500
// x 600, step 32 and index 1, the first place is x = 1600 - 500 - 32 - 32 = 1036 and y = 64 + 32 =
// 96.
QPoint groupWindowPlace(const QRect& area, const QRect& owner, const QSize& full, const QSize& opening, int step,
                        int index, const std::vector<QRect>& tiles) {
    const QRect base = owner.isValid() ? owner : area;
    // The full layout must fit in the work area too, whatever layout the window shows now.
    const auto inside = [&](QPoint at) {
        // QRect::right() is left + width - 1, hence the + 1. The inner max keeps the upper bound
        // from falling below the lower one, which std::clamp does not allow; a layout wider than
        // the area then starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - full.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - full.height())));
        return at;
    };
    // Overlap is tested with the size the window opens at, while the clamping above uses the full
    // layout.
    const auto clear = [&](QPoint at) {
        const QRect window(at, opening);
        return std::none_of(tiles.begin(), tiles.end(), [&](const QRect& tile) { return tile.intersects(window); });
    };
    const QPoint right = inside(QPoint(base.right() + 1 - full.width() - step, base.top() + 2 * step) +
                                QPoint(-index * step, index * step));
    if (clear(right)) return right;
    int lowest = base.top() + 2 * step;
    // The lowest tile decides, whether or not it is in the way, plus half a step: with bottom()
    // 499 and step 32 the window starts at 500 + 16 = 516.
    for (const QRect& tile : tiles) lowest = std::max(lowest, tile.bottom() + 1 + step / 2);
    const QPoint below = inside(QPoint(base.left() + step, lowest) + QPoint(index * step, index * step));
    // Clamping may have pulled the lower place back up over a tile, so it is tested again before
    // it is taken.
    return clear(below) ? below : right;
}

// Tries two directions against two lists of obstacles and returns the best place from the first
// list that yields one.
QPoint groupWindowClearOf(const QRect& area, const QRect& window, const QSize& full, int gap,
                          const std::vector<QRect>& tiles, const std::vector<QRect>& others) {
    const auto meets = [](const QRect& at, const std::vector<QRect>& rects) {
        return std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r.intersects(at); });
    };
    // Tiles alone decide whether the window moves: one that merely overlaps another group window
    // stays where it is.
    if (!meets(window, tiles)) return window.topLeft();
    // Straight down or straight right, past each thing met in turn, until nothing is met; nothing
    // when the window is not then whole inside the work area.
    const auto pushed = [&](const std::vector<QRect>& obstacles, bool down) -> std::optional<QPoint> {
        QRect at = window;
        // Each round moves past the farthest edge among the obstacles met, then looks again, as
        // the new place may meet others. Going down with an obstacle's bottom() at 399 and a gap
        // of 16, the top becomes 416. With a gap of 0 or more the window advances every round, so
        // the loop ends clear of obstacles or outside the area.
        for (;;) {
            int past = -1;
            for (const QRect& r : obstacles)
                if (r.intersects(at)) past = std::max(past, down ? r.bottom() : r.right());
            if (past < 0) return area.contains(at) ? std::optional<QPoint>(at.topLeft()) : std::nullopt;
            if (down) at.moveTop(past + 1 + gap);
            else at.moveLeft(past + 1 + gap);
            if (at.top() > area.bottom() || at.left() > area.right()) return std::nullopt;
        }
    };
    std::vector<QRect> everything = tiles;
    everything.insert(everything.end(), others.begin(), others.end());
    // Tiles and other group windows are avoided together first; covering another group window is
    // accepted only when no such place exists.
    const std::array<const std::vector<QRect>*, 2> byPreference{&everything, &tiles};
    for (const std::vector<QRect>* obstacles : byPreference) {
        std::optional<QPoint> best;
        bool bestFull = false;
        for (bool down : {true, false}) {
            const std::optional<QPoint> at = pushed(*obstacles, down);
            if (!at) continue;
            const bool fullFits = area.contains(QRect(*at, full));
            const int moved = (*at - window.topLeft()).manhattanLength();
            // A place where the full layout fits beats a shorter move; between equals the shorter
            // one wins. At equal distance the move down stays, because it is tried first and the
            // comparison is strict.
            if (!best || (fullFits && !bestFull) ||
                (fullFits == bestFull && moved < (*best - window.topLeft()).manhattanLength())) {
                best = at;
                bestFull = fullFits;
            }
        }
        if (best) return *best;
    }
    return window.topLeft();
}

namespace {

QSize fullLayoutSize() {
    return {platform::twips(FrmEditZelvoGroup::kFullWidthTwips), platform::twips(FrmEditZelvoGroup::kFullHeightTwips)};
}

// The device tiles are the owner's sub-windows; their places on the screen.
std::vector<QRect> tilesOf(const QWidget* owner) {
    // mapToGlobal and size() give screen coordinates, the same system as the group windows'
    // frames; a sub-window's own geometry would be relative to its parent. Hidden tiles are left
    // out, as they cannot be covered.
    std::vector<QRect> tiles;
    if (owner)
        for (const QMdiSubWindow* tile : owner->findChildren<QMdiSubWindow*>())
            if (tile->isVisible()) tiles.emplace_back(tile->mapToGlobal(QPoint(0, 0)), tile->size());
    return tiles;
}

// Runs after loading and before show(), so that the window appears at its final place.
void placeNewGroupWindow(QWidget* window, int16_t group) {
    QWidget* owner = window->parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    int open = 0;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        QWidget* other = state().EditGroupWindows[size_t(g)].data();
        // The new window is already in its slot, so it is excluded by number. The count of the
        // others becomes the cascade index.
        if (g != group && other && other->isVisible()) ++open;
    }
    // An owner that is hidden or absent gives an invalid rectangle, for which groupWindowPlace
    // uses the work area instead.
    const QRect ownerFrame = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
    window->move(groupWindowPlace(screen->availableGeometry(), ownerFrame, fullLayoutSize(), window->size(),
                                  platform::twips(480), open, tilesOf(owner)));
}

}  // namespace

void MoveGroupWindowsOffTile(const QRect& tile) {
    std::vector<QWidget*> shown;
    for (const QPointer<QWidget>& window : state().EditGroupWindows)
        if (window && window->isVisible()) shown.push_back(window.data());
    // Frames are read anew in each pass, so a window handled later avoids the places that earlier
    // ones have just moved to.
    for (QWidget* window : shown) {
        const QRect frame = window->frameGeometry();
        // Meeting the new tile is what starts a move; the place is then chosen against all visible
        // tiles of the owner.
        if (!frame.intersects(tile)) continue;
        QScreen* screen = window->screen();
        if (!screen) continue;
        std::vector<QRect> others;
        for (const QWidget* other : shown)
            if (other != window) others.push_back(other->frameGeometry());
        const QPoint at = groupWindowClearOf(screen->availableGeometry(), frame, fullLayoutSize(), platform::twips(240),
                                             tilesOf(window->parentWidget()), others);
        // The shift of the frame's corner is added to pos(), so a result equal to the old corner
        // leaves the window in place.
        window->move(window->pos() + (at - frame.topLeft()));
    }
}

// The lock is kept as well as applied, because ShowGroupWindow reads it for windows opened later.
void LockGroupWindows(int16_t lock) {
    windowState().WindowsLocked = lock;
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        if (groups[size_t(g)].InUse == 0) continue;
        // lock has to be 0 or -1, since the test is bitwise: ~(-1) is 0 and disables, ~0 is -1 and
        // enables, but ~1 is -2 and would enable too.
        if (QWidget* window = state().EditGroupWindows[size_t(g)].data()) window->setEnabled(int16_t(~lock) != 0);
    }
}

// A window that already exists is refilled and raised, so a group has at most one. The slot is
// held by reference so that the code after the lambda sees what the lambda stored.
void ShowGroupWindow(int16_t group) {
    if (!validGroup(group)) return;
    Groups::state().OpeningGroup = group;
    QPointer<QWidget>& slot = state().EditGroupWindows[size_t(group)];
    if (auto* open = qobject_cast<FrmEditZelvoGroup*>(slot.data())) {
        open->InitFrom(group);
        platform::bringToFront(open);
        return;
    }
    const bool shown = GroupWindows::showModalSafely([&slot, group] {
        auto* window = new FrmEditZelvoGroup(hooks().ownerWindow());
        window->setEnabled(windowState().WindowsLocked == 0);
        // Stored before Form_Load, so that the View functions called while the window loads
        // already find it.
        slot = window;
        window->Form_Load();
        placeNewGroupWindow(window, group);
        window->show();
    });
    // Opening can fail after the window was made and stored. Deleting it here also empties the
    // slot, which is a QPointer, so the next call starts afresh.
    if (!shown && slot) {
        slot->hide();
        delete slot.data();
    }
}

void OpenMemberEditWindow(int16_t device) {
    if (!validDevice(device)) return;
    // The busy flag is held at -1 for as long as the hook runs.
    platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
    hooks().OpenEditWindow(device);
}

// ---- The view seam -------------------------------------------------------------------------

namespace View {

// The group number is checked before the slot is read, so the View functions may pass any group
// and need test only the pointer.
FrmEditZelvoGroup* windowOf(int16_t group) {
    if (!validGroup(group)) return nullptr;
    return qobject_cast<FrmEditZelvoGroup*>(state().EditGroupWindows[size_t(group)].data());
}

// link is used as an index as it stands; callers keep it in 0..2.
void paintLinkButton(int16_t group, int16_t link, bool on) {
    if (FrmEditZelvoGroup* w = windowOf(group))
        w->ImageGroupLink[size_t(link)]->setPicture(on ? GroupPictures::ImageMuteGroupOn(link)
                                                      : GroupPictures::ImageMuteGroupOff(link));
}

void paintMute(int16_t group, int16_t muteState) {
    FrmEditZelvoGroup* w = windowOf(group);
    if (!w) return;
    w->ImgMute->setPicture(GroupPictures::ImgMuteGrp(muteState));
    w->ImgWinMute->setPicture(GroupPictures::ImgMuteGrp(muteState));
}

// No value means there is no such window or fader, which a caller must not take for position 0.
std::optional<int16_t> faderPosition(int16_t group, int16_t fader) {
    FrmEditZelvoGroup* w = windowOf(group);
    if (!w || fader < 0 || fader > 3) return std::nullopt;
    return int16_t(w->Slider1[size_t(fader)]->value());
}

void setFader(int16_t group, int16_t fader, int16_t position, const QString& text) {
    FrmEditZelvoGroup* w = windowOf(group);
    if (!w || fader < 0 || fader > 3) return;
    QSlider* slider = w->Slider1[size_t(fader)];
    if (slider->value() != position) {
        // Blocking the slider's signals keeps a position set from code from being handled as a
        // move by the user.
        const QSignalBlocker quiet(slider);
        slider->setValue(position);
    }
    // Done even when the position did not change, and needed after a change because the blocked
    // signal reaches no one.
    w->Fader[size_t(fader)]->placeKnob();
    // A null text leaves the field alone, while an empty one that is not null clears it.
    if (!text.isNull()) platform::setTextIfChanged(w->TextInGain[size_t(fader)], text);
}

std::optional<Delay> delay(int16_t group, int16_t tab) {
    FrmEditZelvoGroup* w = windowOf(group);
    if (!w || tab < 0 || tab > 1) return std::nullopt;
    return Delay{w->UpDownDlyA[size_t(tab)]->UpDownVal, w->UpDownDlyF[size_t(tab)]->UpDownVal};
}

void setDelay(int16_t group, int16_t tab, Delay value) {
    FrmEditZelvoGroup* w = windowOf(group);
    if (!w || tab < 0 || tab > 1) return;
    // Both up-downs change under one suppression, so no control event acts on a new coarse value
    // paired with the old fine one.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownDlyA[size_t(tab)]->SetValueClamped(value.coarse);
    w->UpDownDlyF[size_t(tab)]->SetValueClamped(value.fine);
}

void paintDelayText(int16_t group, int16_t tab, const QString& text) {
    FrmEditZelvoGroup* w = windowOf(group);
    if (!w || tab < 0 || tab > 1) return;
    platform::setTextIfChanged(w->TextDly[size_t(tab)], text);
}

// With tab limited to 0 or 1, 1 - tab is the other tab. Both frames stay in existence and the
// chosen one is raised over the other.
void paintDelayTab(int16_t group, int16_t tab) {
    FrmEditZelvoGroup* w = windowOf(group);
    if (!w || tab < 0 || tab > 1) return;
    w->ShapeSelDelay[size_t(tab)]->setBorderColor(kOrange);
    w->ShapeSelDelay[size_t(tab)]->setFillColor(kOrange);
    w->ShapeSelDelay[size_t(1 - tab)]->setBorderColor(0x836352);
    w->ShapeSelDelay[size_t(1 - tab)]->setFillColor(0x646464);
    w->FrameDly[size_t(tab)]->raise();
}

void paintDelayUnit(int16_t group, const QString& caption) {
    if (FrmEditZelvoGroup* w = windowOf(group)) platform::setTextIfChanged(w->LabelUnitDelay, caption);
}

}  // namespace View
}  // namespace editor::ModGroups
