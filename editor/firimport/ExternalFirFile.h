#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Coefficient files of FIRs made elsewhere: text (one coefficient a line), CSV in five layouts,
// the delay-first text of room-EQ tools (FEQ) and the editor's own packed FIR file (SAF).
namespace editor::firimport {

enum class FirFileKind : int16_t { Txt = 1, Csv = 2, Saf = 3, Feq = 4 };

enum class FirReadFailure {
    None,
    WrongFile,  // an unknown ending, too short, no CSV layout, no number, a damaged packed file
    Range,      // a coefficient of 4 or more, or -4 or less
    TapLimit,   // more taps than the FIR holds
};

constexpr double kFeqDelayMax = 513;  // the largest peak position a unit takes
constexpr int kMaxTextLines = 1 << 20;

struct FirFileContents {
    FirFileKind kind = FirFileKind::Txt;
    std::vector<double> taps;        // 1.0 is unity; text taps lie strictly within (-4, 4)
    std::optional<double> feqDelay;  // FEQ: its first value, taken as at most kFeqDelayMax
    char safMarker = 0;              // SAF: 'A' when the FIR came from the room-EQ program, else 'S'
};

struct FirRead {
    FirReadFailure failure = FirReadFailure::None;
    FirFileContents contents;  // whole only when failure is None
};

// The kind a file name ends in, by its last three letters in any case ("x.Txt" is TXT, "x.text"
// nothing); FEQ only where `feqAllowed`.
std::optional<FirFileKind> FirFileKindOfName(std::string_view path, bool feqAllowed);

// Reads a whole file of `kind` holding at most `tapLimit` taps. A file that yields no taps is
// WrongFile: a unit has no use for an empty FIR.
FirRead ReadExternalFirBytes(FirFileKind kind, std::span<const uint8_t> bytes, int tapLimit);

}  // namespace editor::firimport
