#pragma once
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The 31-band room EQ of a SAT input (bands 10..40) as a plain text file: four lines a band
// (frequency Hz, gain dB, Q, type + 128 when bypassed), 124 lines, CR LF, numbers in the user's
// decimal format. Export writes the file whole or not at all; import parses the whole file into
// a temporary and changes the device's record only when every line was good.
namespace editor::GeqTextFile {

constexpr int kFirstBand = 10;
constexpr int kBandCount = 31;
constexpr int kLineCount = kBandCount * 4;  // 124

// The five bytes a band holds in SatParams.
struct Band {
    uint8_t Type = 0;      // PEQ type code 0..17
    uint8_t FreqHi = 0;
    uint8_t FreqLo = 0;
    uint8_t QCode = 16;
    uint8_t GainCode = 30;  // bits 0-6 = 2 x (dB + 15), bit 7 bypass
    bool operator==(const Band&) const = default;
};
using Bands = std::array<Band, kBandCount>;

// Byte positions of band b in the parameter record.
constexpr int typeByte(int band) { return common::SatParam::InputPeqType + band; }
constexpr int freqHiByte(int band) { return common::SatParam::InputPeqFreqHigh + band; }
constexpr int freqLoByte(int band) { return common::SatParam::InputPeqFreqLow + band; }
constexpr int qCodeByte(int band) { return common::SatParam::InputPeqQ + band; }
constexpr int gainCodeByte(int band) { return common::SatParam::InputPeqGain + band; }

// The Q a band shows for its type and Q code.
double bandQ(uint8_t type, uint8_t qCode);
// The Q code of a typed Q for a band of this type, through the Q grid of its own kind.
int16_t bandQCode(uint8_t type, double q);

// The file's text for the room EQ of `params`.
QByteArray FormatGeqText(const DeviceImages::SatParamImage& params);

// Parses a whole file. On success `bands` holds all 31 bands (those the file does not give are
// the factory bands) and the result is true; otherwise `bands` is untouched and `why` says what
// was wrong.
bool ParseGeqText(const QByteArray& text, Bands& bands, QString* why = nullptr);

// Writes the room EQ of `params` to `path`, replacing the file only when the whole text was
// written. False (and the old file, if any, untouched) when it could not be written.
bool WriteGeqFile(const QString& path, const DeviceImages::SatParamImage& params);
// Reads and parses `path`; false when it cannot be read or is refused (see ParseGeqText).
bool ReadGeqFile(const QString& path, Bands& bands, QString* why = nullptr);

// Stores bands 10..40 into the live record of the device (1..24); nothing for other indexes.
void StoreGeqBands(int16_t device, const Bands& bands);

// What the file operations need from the windows above; the defaults choose no file (as a
// cancelled dialog) and refresh nothing.
struct Hooks {
    // Save and open dialogs: filter "file GEQ (*.Txt)|*.txt", initial folder "IIR" under the
    // program folder. Empty when cancelled.
    std::function<QString()> chooseSaveFile = [] { return QString(); };
    std::function<QString()> chooseOpenFile = [] { return QString(); };
    // After an import, for each band 10..40: put the band into the edit window with its
    // controls' handlers quiet, show its bypass mark, send it (command 5), recompute its response
    // and repeat it on the linked devices.
    std::function<void(int16_t device, int16_t band)> applyImportedBand = [](int16_t, int16_t) {};
    // After all bands: fader marks of band 10 and the graph of channel 0.
    std::function<void(int16_t device)> afterImport = [](int16_t) {};
};
Hooks& hooks();
void resetHooks();

// The edit window's export button: asks for a file and writes the device's room EQ. A file that
// cannot be written is reported ("Export GEQ") and no partial file is left.
void ExportGeqTable(int16_t device);
// The edit window's import button: -1 when a file was read and applied; 0 when the dialog was
// cancelled, or the file was refused ("Wrong File format", "Import GEQ", shown here) and nothing
// changed.
int16_t ImportGeqTable(int16_t device);

}  // namespace editor::GeqTextFile
