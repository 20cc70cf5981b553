#pragma once
#include <cstdint>

// Where a unit keeps each field, as the unit itself lays out its memory: the info block at 0 and
// the live program at 384. Written from the device's side on purpose, apart from the editor's own
// maps, so that a field the editor places wrongly shows up as a difference against the unit.
// Offsets in Sat and Sub count from the start of the program; o is the output (0 LOW, 1 HIGH).
namespace devicesim::unitmap {

constexpr uint32_t kInfoSize = 384;
constexpr uint32_t kProgramAddress = 384;  // the live program; a stored one at the same offset of its slot
constexpr uint32_t kSatProgramSize = 576;
constexpr uint32_t kSubProgramSize = 192;

namespace Info {
constexpr uint32_t Firmware = 1;  // 3 digits
constexpr uint32_t ModelCode = 4;
constexpr uint32_t Name = 5;      // 16 characters, blank padded
constexpr uint32_t NameLength = 16;
constexpr uint32_t LanMode = 27;
constexpr uint32_t LanAddress = 28;  // address, mask, gateway: 4 octets each
constexpr uint32_t WlanEnable = 40;
constexpr uint32_t WlanMode = 41;
constexpr uint32_t WlanAddress = 42;
constexpr uint32_t WlanSsidLength = 54;
constexpr uint32_t WlanSsid = 55;
constexpr uint32_t WlanSecurity = 87;
constexpr uint32_t WlanKeyLength = 88;
constexpr uint32_t WlanKey = 89;
constexpr uint32_t ApEnable = 121;
constexpr uint32_t ApAddress = 122;
constexpr uint32_t ApSsidLength = 134;
constexpr uint32_t ApSsid = 135;
constexpr uint32_t ApSecurity = 167;
constexpr uint32_t ApKeyLength = 168;
constexpr uint32_t ApKey = 169;
constexpr uint32_t ApChannel = 201;
constexpr uint32_t CurrentProgram = 202;
constexpr uint32_t AdminPassword = 203;  // 6 characters
constexpr uint32_t UserPassword = 212;   // 6 characters
constexpr uint32_t PanelLock = 219;
constexpr uint32_t RecallMode = 220;     // bit 0 keep mutes, 1 keep input sources, 2 keep input gain
constexpr uint32_t NoiseOn = 222;        // on, type, level
constexpr uint32_t SleepEnable = 225;    // enable, time
constexpr uint32_t StandbyEnable = 227;  // enable, time
constexpr uint32_t GroupGain = 229;
constexpr uint32_t GroupDelay = 230;     // 3 bytes
constexpr uint32_t GroupEqBypass = 233;
constexpr uint32_t GroupEqType = 234;    // 5 bands each
constexpr uint32_t GroupEqFreqHi = 239;
constexpr uint32_t GroupEqFreqLo = 244;
constexpr uint32_t GroupEqQ = 249;
constexpr uint32_t GroupEqGain = 254;
constexpr uint32_t GroupEqBands = 5;
constexpr uint32_t OutputMode = 261;     // SAT only: 0 two outputs, else bridged
constexpr uint32_t LoadLow = 262;        // SAT only
constexpr uint32_t LoadHigh = 263;
constexpr uint32_t PowerLimiter = 264;
}  // namespace Info

// The start of the program, alike on every kind.
namespace Input {
constexpr uint32_t ProgramName = 0;  // 16 characters
constexpr uint32_t Source = 17;      // source bits, then the two source gains
constexpr uint32_t Gain = 20;
constexpr uint32_t Mute = 21;
constexpr uint32_t Polarity = 22;
constexpr uint32_t Delay = 23;  // 3 bytes
constexpr uint32_t GateThreshold = 26;
constexpr uint32_t GateRelease = 27;
constexpr uint32_t GateAttack = 28;
}  // namespace Input

namespace Sat {
constexpr uint32_t LoudnessHigh = 29;
constexpr uint32_t LoudnessLow = 30;  // bit 7 off
constexpr uint32_t InputFilterType = 31;  // then frequency high, low
constexpr uint32_t InputEqBypass = 34;    // bits 0-2, one per input section
constexpr uint32_t InputBands = 51;
constexpr uint32_t InputPeqType = 35;
constexpr uint32_t InputPeqFreqHi = 86;
constexpr uint32_t InputPeqFreqLo = 137;
constexpr uint32_t InputPeqQ = 188;
constexpr uint32_t InputPeqGain = 239;
constexpr uint32_t InputFirEnable = 290;  // bit per input FIR slot
constexpr uint32_t InputFirNames = 291;   // slot k at 291 + 16 k
constexpr uint32_t InputFirTapsHi = 323;  // + slot
constexpr uint32_t InputFirTapsLo = 325;
constexpr uint32_t InputCompAuto = 327;
constexpr uint32_t InputCompThreshold = 328;  // then attack, release, ratio, knee, makeup
constexpr uint32_t OutputGain = 334;      // + o
constexpr uint32_t OutputMutes = 336;     // bit o
constexpr uint32_t OutputPolarities = 337;
constexpr uint32_t OutputDelayB = 338;    // + o, then 340 + o, 342 + o
constexpr uint32_t OutputDelayC = 340;
constexpr uint32_t OutputDelayD = 342;
constexpr uint32_t HighPassType = 344;    // + o
constexpr uint32_t HighPassFreqHi = 346;
constexpr uint32_t HighPassFreqLo = 348;
constexpr uint32_t LowPassType = 350;
constexpr uint32_t LowPassFreqHi = 352;
constexpr uint32_t LowPassFreqLo = 354;
constexpr uint32_t OutputEqBypass = 356;  // bit o
constexpr uint32_t OutputBands = 8;       // per output, kept output by output: + 8 o + band
constexpr uint32_t OutputPeqType = 357;
constexpr uint32_t OutputPeqFreqHi = 373;
constexpr uint32_t OutputPeqFreqLo = 389;
constexpr uint32_t OutputPeqQ = 405;
constexpr uint32_t OutputPeqGain = 421;
constexpr uint32_t OutputFirEnable = 437;  // bit o
constexpr uint32_t OutputFirNames = 438;   // output o at 438 + 16 o
constexpr uint32_t OutputFirTapsHi = 470;  // + o
constexpr uint32_t OutputFirTapsLo = 472;
constexpr uint32_t OutputCompThreshold = 474;  // + o; attack, release, ratio, knee, makeup 2 apart
constexpr uint32_t LimiterThreshold = 486;
constexpr uint32_t LimiterAttack = 488;
constexpr uint32_t LimiterRelease = 490;
constexpr uint32_t HardLimiter = 492;
constexpr uint32_t MakeupTenths = 494;
constexpr uint32_t MakeupLink = 496;
constexpr uint32_t InputFirPeak = 497;  // high, low, then the flag at 499
constexpr uint32_t InputFirPeakFlag = 499;
constexpr uint32_t RoomCorrection = 500;
constexpr uint32_t OutputCompAuto = 501;  // + o
constexpr uint32_t FirDesign = 503;       // + o: design byte, then the crossover and window bytes
constexpr uint32_t FirLowPassHi = 505;
constexpr uint32_t FirLowPassLo = 507;
constexpr uint32_t FirHighPassHi = 509;
constexpr uint32_t FirHighPassLo = 511;
constexpr uint32_t FirWindowAttenuation = 513;
constexpr uint32_t FirWindowType = 515;
constexpr uint32_t MakeupHundredths = 517;  // + o
constexpr uint32_t ProgramOutputMode = 519;
constexpr uint32_t CrossoverMode = 520;
constexpr uint32_t MirHighPassType = 521;  // + o
constexpr uint32_t MirLowPassType = 523;
}  // namespace Sat

namespace Sub {
constexpr uint32_t Loudness = 29;       // bit 7 off
constexpr uint32_t InputHighPass = 30;  // type, frequency high, low
constexpr uint32_t InputEqBypass = 33;  // bit 0
constexpr uint32_t InputBands = 5;
constexpr uint32_t InputPeqType = 34;
constexpr uint32_t InputPeqFreqHi = 39;
constexpr uint32_t InputPeqFreqLo = 44;
constexpr uint32_t InputPeqQ = 49;
constexpr uint32_t InputPeqGain = 54;
constexpr uint32_t InputCompAuto = 59;
constexpr uint32_t InputCompThreshold = 60;  // threshold, attack, release, ratio, knee, makeup
constexpr uint32_t OutputGain = 66;
constexpr uint32_t OutputDelay = 67;     // 3 bytes
constexpr uint32_t OutputHighPass = 70;  // type, frequency high, low
constexpr uint32_t OutputLowPass = 73;
constexpr uint32_t OutputEqBypass = 76;  // bit 0
constexpr uint32_t OutputBands = 8;
constexpr uint32_t OutputPeqType = 77;
constexpr uint32_t OutputPeqFreqHi = 85;
constexpr uint32_t OutputPeqFreqLo = 93;
constexpr uint32_t OutputPeqQ = 101;
constexpr uint32_t OutputPeqGain = 109;
constexpr uint32_t OutputCompThreshold = 117;  // as the input's six
constexpr uint32_t LimiterThreshold = 123;
constexpr uint32_t LimiterAttack = 124;
constexpr uint32_t LimiterRelease = 125;
constexpr uint32_t HardLimiter = 126;
constexpr uint32_t Makeup = 127;
}  // namespace Sub

}  // namespace devicesim::unitmap
