#pragma once
#include <QString>
#include <cstdint>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace platform::Locale {

constexpr int32_t LOCALE_SDECIMAL = 14;
constexpr int32_t LOCALE_STHOUSAND = 15;

struct State {
    // -1 when the user's decimal separator is not ".", else 0; settled once at start.
    int32_t DecimalCommaFlag = 0;
};
State& state();
void reset();

// One item of a locale; locale 0 is the user's default (QLocale's default, which a test may
// set). Items we do not know give the empty text, as a failed look-up does.
QString GetLocaleString(int32_t locale, int32_t item);

// The decimal separator that numeric fields type: "," while DecimalCommaFlag is set.
QChar decimalSeparator();

// The value of a number as a user types it: an optional sign, digits with at most one decimal
// separator (the user's), blanks around; with `exponent`, also an exponent after the digits
// ("1e2", "1.5E-1"). Nothing for any other text, an empty one included, nor for a value too
// large for a double.
std::optional<double> numberOf(const QString& text, bool exponent = false);
// The shortest text that reads back as `value`, never with an exponent, with the user's separator.
QString numberText(double value);
// A Double as the editor writes it into boxes and text files: 15 significant digits, trailing
// zeros dropped, the user's separator, and the exponent form ("1.5E-07") for magnitudes too
// small or too large to write out in 15 digits.
QString doubleText(double value);

// Key filter of the numeric text fields. keyAscii is the typed character code; the filter
// sets it to 0 to drop the key or replaces it (a "." or "," becomes the user's separator).
// Returns 1 only for Enter, after tidying the field's text; 0 for every other key.
int16_t ValidateNumericKey(QLineEdit& textBox, int16_t& keyAscii, int16_t allowDecimal, int16_t strict);
// The room-EQ program's form: with `strict` set a minus is refused where allowMinus is 0, and
// Enter leaves a text beginning "-00" as it is.
int16_t ValidateNumericKeyZaz(QLineEdit& textBox, int16_t& keyAscii, int16_t allowDecimal, int16_t strict,
                              int16_t allowMinus);

// The character code a key press would deliver to a key-press handler, -1 for keys that
// deliver none (arrows, Delete, function keys): those go to the field unfiltered.
int16_t keyAsciiOf(const QKeyEvent& event);

// Runs a key press of a numeric field through the filter and applies what it decided: drops
// the key, types the replaced character, or lets the field handle it. Returns the filter's
// result (1 for Enter). The caller's field must not pass the event on itself.
int16_t filterNumericKeyPress(QLineEdit& textBox, QKeyEvent& event, int16_t allowDecimal,
                              int16_t strict, bool& handled);

}  // namespace platform::Locale
