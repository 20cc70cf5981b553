#pragma once
#include "editor/devicemodel/DeviceImages.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

// What a unit may be given of the values a window shows clamped: a value beyond its control's range
// would reach the unit as it is, while the window brings the editor's copy into range without a
// word, so editor and unit would disagree. Images and records from outside (program and project
// files) are checked before anything of them is taken. The limits are the controls' own; values
// every one of which a control shows in a defined way (switch bits, shapes read as "Ext", names)
// have none. The kinds' images are checked by SatParamRanges and SubParamRanges, the group records
// by the group module, on the helpers below.
namespace editor::ParamRanges {

struct Fault {
    int byte = -1;        // offset in its image (the first of a two-byte value); -1 outside one
    int value = 0;        // the value found (two-byte values whole)
    QString parameter;    // e.g. "gate threshold", "PEQ band 34 of the input Q"
    bool operator==(const Fault&) const = default;
};

// Keeps the first value found beyond its range; every check after it does nothing.
class Checker {
public:
    explicit Checker(std::span<const uint8_t> image = {}) : m_image(image) {}

    // `value` from `first` to `last`.
    void value(int value, int first, int last, int at, const QString& what);
    // Byte `at` of the image (the bits of `mask`) from 0 to `last`.
    void byte(int at, int last, const QString& what, uint8_t mask = 0xFF);
    // The value high * 256 + low of bytes `high` and `low`, from `first` to `last`.
    void pair(int high, int low, int first, int last, const QString& what);
    void fault(int at, int value, const QString& what);
    // A parametric band's frequency, Q code and gain code (its bypass bit aside), as every kind's
    // band controls and the group EQ's hold them. `at`: where each of the three lies.
    struct Band {
        uint8_t frequencyHigh = 0, frequencyLow = 0, qCode = 0, gainCode = 0;
    };
    void peqBand(Band band, std::array<int, 3> at, const QString& what);
    // The band at these bytes of the image.
    void peqBand(int frequencyHigh, int frequencyLow, int qCode, int gainCode, const QString& what);

    // ---- The families every kind has, at the bytes its layout gives; `channel` names the
    // channel in a fault ("input", "output 1").
    // The gain fader's byte, and the delay: whole milliseconds (two bytes) and fine steps.
    void gainAndDelay(int gain, const std::array<int, 3>& delay, int wholeLimitMs, const QString& channel);
    void sourceGains(int first);  // the two sources' up-downs, bytes first and first + 1
    void gate(int threshold, int attack, int release);  // the attack byte carries the OFF switch
    void loudness(int boost, const QString& what, bool withSwitch);
    // Fields in the faders' order (threshold, ratio, knee, release, attack, makeup); the release
    // byte carries the OFF switch.
    void compressor(const std::array<int, 6>& fields, const QString& channel);
    // Threshold, release (with the OFF switch), attack.
    void peakLimiter(const std::array<int, 3>& fields, const QString& channel);

    uint8_t operator[](int at) const { return m_image[size_t(at)]; }
    std::optional<Fault> result() const { return m_fault; }

private:
    std::span<const uint8_t> m_image;
    std::optional<Fault> m_fault;
};

// The info-block values a connect takes from the editor's copy rather than the unit's (the noise
// generator and the power save, NoiseOn..StandbyTime) and the window shows clamped: the noise level.
std::optional<Fault> FirstInfoOutOfRange(const DeviceImages::DeviceInfoBlock& info);

}  // namespace editor::ParamRanges
