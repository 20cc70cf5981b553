#include "editor/sat/EditSatCaptions.h"

#include <cstddef>

namespace editor::EditSatCaptions {

namespace {
// A head stands at the left of its row, just over it, reaching across the first bands; a title
// at the left of its section's foot, before the switches.
constexpr int kHeadLeft = 120, kHeadWidth = 1200, kHeadHeight = 180;
constexpr std::array<const char*, 4> kHeadTexts{"Shape", "Gain [dB]", "Frequency [Hz]", "Q Factor"};
constexpr std::array<int, 4> kHeadRows{kBandRows.type, kBandRows.gain, kBandRows.frequency, kBandRows.q};
// Head k of a section's rows: shape, gain, frequency, Q.
constexpr Caption head(Frame frame, const char* name, std::size_t k) {
    return {frame, name, kHeadTexts[k], kHeadLeft, kHeadRows[k] - kHeadHeight - 15, kHeadWidth, kHeadHeight, true};
}
constexpr int kTitleLeft = 120, kTitleWidth = 600, kTitleHeight = 285;
// ROOM EQ's title stands before its switches, at the section's right.
constexpr int kRoomEqTitleLeft = kRoomEqSwitchesLeft - 660;
}  // namespace

const std::array<Caption, 24> kCaptions{{
    {Frame::InputEq, "LabelEqTitle(0)", "PEQ", kTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    head(Frame::InputEq, "LabelEqHead(0)", 0),
    head(Frame::InputEq, "LabelEqHead(1)", 1),
    head(Frame::InputEq, "LabelEqHead(2)", 2),
    head(Frame::InputEq, "LabelEqHead(3)", 3),
    {Frame::RoomEq, "LabelEqTitle(1)", "IIR", kRoomEqTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    {Frame::PreXoverEq, "LabelEqTitle(2)", "PEQ", kTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    head(Frame::PreXoverEq, "LabelEqHead(8)", 0),
    head(Frame::PreXoverEq, "LabelEqHead(9)", 1),
    head(Frame::PreXoverEq, "LabelEqHead(10)", 2),
    head(Frame::PreXoverEq, "LabelEqHead(11)", 3),
    {Frame::OutputEq, "LabelEqTitle(3)", "PEQ", kTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    head(Frame::OutputEq, "LabelEqHead(12)", 0),
    head(Frame::OutputEq, "LabelEqHead(13)", 1),
    head(Frame::OutputEq, "LabelEqHead(14)", 2),
    head(Frame::OutputEq, "LabelEqHead(15)", 3),
    {Frame::InputCompressor, "LabelCmpTitle0", "RMS COMPRESSOR", 60, 30, 3000, 240, false},
    {Frame::Gate, "LabelGateTitle", "GATE", 60, 30, 1500, 240, false},
    {Frame::Loudness, "LabelLoudnessTitle", "LOUDNESS FILTER", 60, 30, 1680, 240, false},
    {Frame::InputPolarity, "LabelPolarityTitle0", "POLARITY", 60, 30, 1880, 240, false},
    {Frame::InputHighPass, "LabelInputHpTitle", "HIGH PASS FILTER", 60, 30, 2080, 240, false},
    {Frame::OutputCompressor, "LabelCmpTitle1", "RMS COMPRESSOR", 60, 30, 3000, 240, false},
    {Frame::PeakLimiter, "LabelLimTitle", "PEAK LIMITER", 60, 30, 2280, 240, false},
    {Frame::OutputPolarity, "LabelPolarityTitle1", "POLARITY", 60, 30, 1380, 240, false},
}};

}  // namespace editor::EditSatCaptions
