#pragma once
#include "platform/audio/ZazSetupParams.h"
#include "zaz/sessions/ZazFile.h"
#include "zaz/state/CalcResultArrays.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A stored correction as the LISTEN page compares, stores and verifies it: its curves rebuilt
// with the engine's own helpers (so they are the engine's, bit for bit), the settings the
// verification computes with, the INFO summary, and the taps and bands a store sends. Also the
// INFO texts and the rules of the page's buttons. No Qt.
namespace zaz::sessions {

// What the INFO box summarises of a stored correction.
struct ListenInfo {
    int32_t CorrType = 0;  // 0 FIR, 1 IIR, 2 FIR + IIR
    int32_t MagnOn = 0, PhaseOn = 0;
    int32_t FirTaps = 0, IirCount = 0;
    int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
    bool operator==(const ListenInfo&) const = default;
};

// The settings of the stored correction a verification computes with.
struct ListenContext {
    platform::audio::IrWindowParams IrWindow;
    platform::audio::SmoothingParams SmoothMagn, SmoothPhase;
    int32_t ZazMode = 0, CorrType = 0;
    double Latency = 0;  // s
};

inline constexpr int32_t kUnityTap = 2097152;  // one tap of 1.0 as the unit codes it

struct ListenCorrection {
    state::ComparisonCurves Curves;
    ListenContext Context;
    ListenInfo Info;
    // The listen time plots' extent: earliest start and latest end of the three time axes.
    double TimeFirst = 0, TimeLast = 0;
    // The reset pairs of the unwrapped-phase and group-delay plots as the calculate plots had them.
    double PhaseResetMax = 0, PhaseResetMin = 0, DelayResetMax = 0, DelayResetMin = 0;
    // What a store sends: tap patterns (one kUnityTap without taps), bands (none without).
    std::vector<int32_t> Taps, IirFreq, IirQCode, IirGainCode;
};

// Rebuilds the stored correction `content`, whose block reads as `block`.
ListenCorrection readListenCorrection(const ZazFileContent& content, const BlockContent& block);
// The correction the LISTEN page read last, for the whole run.
ListenCorrection& listenCorrection();

// The INFO values: type, mode, taps, filters, date. The mode is nothing for switch values other
// than 0 and 1 (the label keeps what it showed).
struct ListenInfoTexts {
    std::string Type, Taps, Filters, Date;
    std::optional<std::string> Mode;
};
ListenInfoTexts listenInfoTexts(const ListenInfo& info, std::string_view magnText, std::string_view phaseText);
inline constexpr std::string_view kNoValue = "--";

// The device check of the LISTEN page, run after every selection and every 750 ms.
struct MatchInput {
    bool Loaded = false;     // a stored correction is selected and read
    ListenInfo Info;
    int32_t Allowed = 2;     // 1 IIR only, 2 any, 0 no channel
    int16_t ZazKind = 0;     // the section whose limits apply
    bool ListedIsListen = false;  // the current session is the selected correction's
    bool IsCurrent = false;       // the selected correction is the one last stored into the unit
    bool VerifyDone = false;      // a verification was loaded
    bool StoreBlink = false;      // the blink phase before this check
};
struct MatchOutcome {
    bool ErrorShown = false;
    // Red (true) or grey (false); nothing keeps the label's colour.
    std::optional<bool> TypeRed, TapsRed, FiltersRed;
    bool DeleteRename = false, Edit = false, Store = false;
    int16_t StoreStatus = 0;
    bool Verify = false;
    std::optional<bool> VerifyView;  // enabled state of the verify-view button; nothing keeps it
    bool VerifyViewOff = false;      // the verify view is switched off
    bool StoreBlink = false;         // the blink phase after this check
    bool IsCurrent = false;
    ChannelRefusal Refusal = ChannelRefusal::None;
};
MatchOutcome checkDeviceMatch(const MatchInput& in);

}  // namespace zaz::sessions
