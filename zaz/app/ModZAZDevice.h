#pragma once
#include "common/DeviceImageLayout.h"
#include "common/ZazPayload.h"
#include "zaz/app/ZazLink.h"
#include "zaz/state/TapsWithoutBandsFile.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::roomeq {
struct IirOptions;
}

// A correction into the unit: the program packs its FIR taps (command 34) and PEQ bands
// (command 33) for the section it corrects and the editor loads them. Also the section's limits
// the correction setup and the project loader ask for. Window thread only; each send blocks
// until the editor's reply or the link's reply time-out.
namespace zaz::ModZAZDevice {

struct State {
    // The correction the LISTEN page read from its session (taps as unsigned 24-bit patterns).
    // The last computation is the result store's (state::calcResults()).
    std::vector<int32_t> StoredZazFirTaps, StoredZazIirFreq, StoredZazIirGain, StoredZazIirQ;
    // Whether an upload bypasses the bands a correction leaves unused is the IIR panel's switch,
    // state::correctionState().ResetUnusedFilters: kept once, so what the state files restore is
    // what the first upload uses.

    // -1 when the last upload sent nothing or did not reach the unit whole; callers read it and
    // set it back to 0.
    int16_t UploadCancelled = 0;
    // -1 when the last upload may have changed what the unit holds: a part of it reached the
    // unit, whole or not. An upload the unit took nothing of leaves its correction as it was.
    int16_t UnitChanged = 0;
    // The part of an upload waiting on the editor to bring it into the unit (a StorePart), and
    // since when: the window says so while it waits.
    int16_t StoringPart = 0;
    QElapsedTimer StoringSince;
    int32_t WarningAnswer = 7;  // FrmWarning: 6 YES, 7 NO
    int16_t DontAskAgain = 0;   // 1: FrmWarning is not shown again in this run
    int16_t LastLinkResult = 0; // -1 the last command was acknowledged, 0 not
    // The units' sections whose FIR holds taps an upload brought without bands of their own, as
    // Tmp/TapsWithoutBands.tmp keeps them across runs; read from there at the first need.
    std::optional<std::vector<state::TapsWithoutBandsRecord>> TapsWithoutBands;
};
State& state();
void reset();

// What the program may compute for a section (ZazKind 0..4); 0 for another kind.
int16_t MaxIirBands(int16_t zazKind);
int16_t MaxFirTaps(int16_t zazKind);
// Sets the engine's band sample rate and gain range to the unit's (48 kHz, -15 .. +15 dB) and
// gives the bands the program's section takes.
int16_t SetIirEngineLimits(platform::roomeq::IirOptions& options);
int16_t CurrentFirTapLimit();
// 255 where the FIR part of a correction is not sent: the input, and an output while its FIR
// belongs to the crossover (byte 520 of the program's parameter image not 0); otherwise 0.
int16_t FirBlockState(int16_t zazKind);
int16_t IirBlockState(int16_t zazKind);
// -1 would ask FrmWarning before a FIR is sent; no section holds anything the upload replaces
// unasked, since the FIR part is never sent where it would replace a crossover FIR.
int16_t AskOverwrite(int16_t device, int16_t zazKind);

enum StorePart : int16_t { StoringNothing = 0, StoringFirTaps = 1, StoringBands = 2, StoringSwitches = 3 };
// The line the window shows while an upload waits on the unit: the part and the seconds it has
// waited; empty while no upload waits.
QString StoringText();

// Page of the main window the LISTEN page is (its stored correction is sent).
constexpr int16_t kListenPage = 3;

// The bands of the correction an upload from `page` sends: the LISTEN page's stored correction,
// else the last computation. A correction without bands has none here, and that alone decides
// that it has no IIR part, on every page.
struct CorrectionBands {
    std::span<const int32_t> freq, gain, q;
    bool none() const { return freq.empty(); }
};
CorrectionBands BandsToSend(int16_t page);

// What runs in the section after an upload: 1 on, 0 off, -1 the section has no such part of its
// own (no FIR on the input EQ, nor on an output whose FIR the crossover uses).
struct SectionSwitches {
    int fir = -1;
    int iir = 0;
};
// The section's switches as the program's parameter image holds them (nothing for a kind that
// is no section).
std::optional<SectionSwitches> SectionSwitchesNow(int16_t zazKind);
// Leaves the section running exactly the parts an upload sent: the parts sent switched on, the
// other switched off, so an earlier correction's FIR never runs under new bands (or its bands
// under a new FIR). The program's parameter image follows each switch the editor acknowledged.
// Nothing when a switch was not acknowledged (the ones before it stay made).
std::optional<SectionSwitches> SwitchSectionTo(int16_t device, int16_t zazKind, bool fir, bool iir);
// One line for the upload's closing box: what now runs in the section.
QString SwitchesText(const SectionSwitches& on);
// How many of the section's band slots from `bands` on act in the unit as the program's
// parameter image holds them (not bypassed, and not at 0 dB): an upload of `bands` bands with
// "Reset unused filters" off leaves them as they were.
int SlotsRunningBeyond(int16_t zazKind, size_t bands);
// The closing box's line for `count` such slots.
QString SlotsStillRunningText(int count);

// The whole upload of a correction of `correctionType` (0 FIR, 1 IIR, 2 both) from `page`: the
// FIR part first, then the bands, each only once the previous one was acknowledged, then the
// section's switches (SwitchSectionTo). A correction without bands has no IIR part: the section's
// IIR goes off, and with "Reset unused filters" on a band part bypasses every slot. Shows the
// closing message (success outside the LISTEN page, with the slots beyond the bands that still
// act; on any page a refusal, nothing to send, "the device is off line" when the unit took
// nothing, what the unit now holds and what to do when it dropped out with a part of it, or a
// failure naming the part and what the section now runs) and sets UploadCancelled to -1 unless
// every part sent reached the unit, and UnitChanged to -1 when a part may have reached it. A unit
// that dropped out keeps no band in the program's image; an upload that stopped once a part may
// have reached the unit leaves no correction counted as the unit's.
void SendZazToDevice(int16_t device, int16_t zazKind, int32_t correctionType, int16_t page);

// The FIR part: the coefficients scaled to the peak and padded to the section's taps. Nothing when
// they do not fit (nothing sent); otherwise what the editor says reached the unit.
ZazLink::PartReached SendZazFir(int16_t device, int16_t zazKind, std::span<const double> coefficients);
// The band part: the bands of the arrays, the rest of the section's slots bypassed when the IIR
// panel's "Reset unused filters" is on (every slot for no band). The slots are kept in the
// program's parameter image once the editor acknowledged them with the unit on line. Nothing when
// there are more bands than the section takes, a band does not fit or there is nothing to send
// (nothing sent); otherwise what the editor says reached the unit.
ZazLink::PartReached SendZazIir(int16_t device, int16_t zazKind, std::span<const int32_t> freq,
                                std::span<const int32_t> gainCode, std::span<const int32_t> qCode);

// Whether the unit's section still holds the FIR taps an upload brought without bands of their
// own (none in the correction, or its band part not taken), in this run or an earlier one:
// whatever its slots hold then belongs to an earlier correction, so its IIR is not switched on
// over them.
enum class TapsRule {
    None,         // no such taps: the section's IIR may come on
    Holds,        // the section's FIR holds them
    Unread,       // such taps were stored and the unit could not be read: taken to hold them still
    UnitOffLine,  // such taps were stored and the unit is off line: nothing was read
};
// Reads the section's taps from the unit through the editor (blocks for the reads).
TapsRule SectionHoldsTapsWithoutBands(int16_t zazKind);
// The box of the rule: why the section's IIR stays off, as its band slots now hold bands of an
// earlier correction (with "Reset unused filters" off when the taps were stored) or none that act.
QString TapsWithoutBandsText(int16_t zazKind);
// The section's FIR took `coefficients` as the upload packs them, or may have taken them, with no
// band of their own to run (yet); a band part the unit took forgets that. Both are kept in the
// file at once.
void NoteTapsWithoutBands(int16_t zazKind, std::span<const double> coefficients);
void ForgetTapsWithoutBands(int16_t zazKind);
// Reads Tmp/TapsWithoutBands.tmp once a run (the start calls it; the first need otherwise). A
// file its reader refuses is set aside before anything replaces it, and the box says once that
// the kept rules were lost and what IIR Enable may then do.
void LoadTapsWithoutBands();

// Whether a request failed for a unit off line: the editor is asked (a refusal may come before
// the editor said why); when it does not answer, the flag of the last reply stands.
bool UnitOffLine(int16_t device);

// The payloads, without sending: exactly as many bytes as the command carries.
struct Packed {
    common::ZazPayload::Unfit unfit = common::ZazPayload::Unfit::None;
    std::vector<uint8_t> payload;
};
Packed PackZazFir(int16_t zazKind, std::span<const double> coefficients);
// Writes the bands it packs into `image`, a parameter image in record layout.
Packed PackZazIir(int16_t zazKind, std::span<const int32_t> freq, std::span<const int32_t> gainCode,
                  std::span<const int32_t> qCode, int16_t resetUnusedFilters, common::SatParamBytes& image);

}  // namespace zaz::ModZAZDevice
