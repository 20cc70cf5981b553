#include "editor/sat/EditSatCaptions.h"

namespace editor::EditSatCaptions {

namespace {
// A head stands at the left of its row, just over it, reaching across the first bands; a title
// at the left of its section's foot, before the switches.
constexpr int kHeadLeft = 120, kHeadWidth = 1200, kHeadHeight = 180;
constexpr int headTop(int row) { return row - kHeadHeight - 15; }
constexpr int kTitleLeft = 120, kTitleWidth = 600, kTitleHeight = 285;
// ROOM EQ's title stands before its switches, at the section's right.
constexpr int kRoomEqTitleLeft = kRoomEqSwitchesLeft - 660;
}  // namespace

const std::array<Caption, 24> kCaptions{{
    {Frame::InputEq, "LabelEqTitle(0)", "PEQ", kTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    {Frame::InputEq, "LabelEqHead(0)", "Shape", kHeadLeft, headTop(kBandRows.type), kHeadWidth, kHeadHeight, true},
    {Frame::InputEq, "LabelEqHead(1)", "Gain [dB]", kHeadLeft, headTop(kBandRows.gain), kHeadWidth, kHeadHeight, true},
    {Frame::InputEq, "LabelEqHead(2)", "Frequency [Hz]", kHeadLeft, headTop(kBandRows.frequency), kHeadWidth, kHeadHeight, true},
    {Frame::InputEq, "LabelEqHead(3)", "Q Factor", kHeadLeft, headTop(kBandRows.q), kHeadWidth, kHeadHeight, true},
    {Frame::RoomEq, "LabelEqTitle(1)", "IIR", kRoomEqTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    {Frame::PreXoverEq, "LabelEqTitle(2)", "PEQ", kTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    {Frame::PreXoverEq, "LabelEqHead(8)", "Shape", kHeadLeft, headTop(kBandRows.type), kHeadWidth, kHeadHeight, true},
    {Frame::PreXoverEq, "LabelEqHead(9)", "Gain [dB]", kHeadLeft, headTop(kBandRows.gain), kHeadWidth, kHeadHeight, true},
    {Frame::PreXoverEq, "LabelEqHead(10)", "Frequency [Hz]", kHeadLeft, headTop(kBandRows.frequency), kHeadWidth, kHeadHeight, true},
    {Frame::PreXoverEq, "LabelEqHead(11)", "Q Factor", kHeadLeft, headTop(kBandRows.q), kHeadWidth, kHeadHeight, true},
    {Frame::OutputEq, "LabelEqTitle(3)", "PEQ", kTitleLeft, kSectionFootTop, kTitleWidth, kTitleHeight, false},
    {Frame::OutputEq, "LabelEqHead(12)", "Shape", kHeadLeft, headTop(kBandRows.type), kHeadWidth, kHeadHeight, true},
    {Frame::OutputEq, "LabelEqHead(13)", "Gain [dB]", kHeadLeft, headTop(kBandRows.gain), kHeadWidth, kHeadHeight, true},
    {Frame::OutputEq, "LabelEqHead(14)", "Frequency [Hz]", kHeadLeft, headTop(kBandRows.frequency), kHeadWidth, kHeadHeight, true},
    {Frame::OutputEq, "LabelEqHead(15)", "Q Factor", kHeadLeft, headTop(kBandRows.q), kHeadWidth, kHeadHeight, true},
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
