#pragma once
#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

class QLabel;

// The level meters, LEDs and gain-reduction displays of the edit windows, drawn from a device's
// status row (bytes 4.. of its last status reply). Each kind's window draws its own strip
// with these pieces. Nothing is sent and no state is
// kept: each call shows the row it is given, writing only properties that change.
namespace editor::Meters {

// Left of each meter's column in the strip frame, twips.
inline constexpr std::array<int, 7> kSatMeterLeft{270, 405, 540, 735, 870, 1035, 1170};
inline constexpr std::array<int, 5> kSubMeterLeft{270, 405, 540, 1005, 1140};
inline constexpr int kCoverTop = 240;
inline constexpr int kCoverFull = 3510;

enum class StripLayout { TwoOutputs, Bridged, Sub };
// The strip's scale picture (1455 x 3705 twips) with the columns of the layout.
QPixmap MeterScalePicture(StripLayout layout);
// LED pictures: 0 off, 3 red (clip or overload), 4 yellow (dynamics active).
QPixmap LedPicture(int index);

float MeterCodeToDb(uint8_t code);      // (code AND 127) / 2 - 60
int MeterCoverHeight(float db);         // twips, rounded half to even
int GainReductionBarHeight(float db);   // twips for a reduction r < 0, rounded half to even
QString ReductionText(float db);        // shortest text, the user's decimal separator

// One meter: its cover over the scale from the level byte.
void DrawLevelMeter(QLabel* cover, uint8_t levelByte);
// An LED gets picture `index` unless it already shows it.
void DrawLed(QLabel* led, int index);
// One gain-reduction display from its byte (code and activity bit).
void DrawGainReduction(QLabel* bar, QLabel* readout, QLabel* led, uint8_t byte);

// The LED colour of strip LED n (0..6) by its red and yellow conditions on the row.
int StripLedPicture(int n, std::span<const uint8_t> row);

// A strip of meters and LEDs: SAT 7, SUB 5 (its outputs drawn as the LOW group).
struct Strip {
    std::span<QLabel* const> LabelMeter;
    std::span<QLabel* const> ImageLedUp;
};
// SAT strip: IN, LOW, then HIGH unless bridged. SUB strip: IN and OUT (as LOW).
void DrawSatStrip(const Strip& strip, std::span<const uint8_t> row, bool bridged);
void DrawSubStrip(const Strip& strip, std::span<const uint8_t> row);

// The PROTECT, temperature, sleep, standby and on-line labels of any kind's window; each written
// only when it changes.
struct StatusLabels {
    QLabel* LabelTemp;
    QLabel* LabelTempC;
    QLabel* LabelAutoSleep;
    QLabel* LabelAutoStandby;
    QLabel* LabelStatusEdit;
};
// The PROTECT box: red while the unit protects itself, dark grey otherwise, its caption in the ink
// that reads on either.
void ShowProtect(QLabel* label, bool protect);
void ShowEditStatus(const StatusLabels& labels, bool protect, bool autoSleep, bool autoStandby, const QString& temperature,
                    const QString& statusText);

}  // namespace editor::Meters
