#pragma once
#include "platform/numeric/MeasurementText.h"

#include <QByteArray>

#include <optional>

namespace editor::firwizard {

// A measured frequency response as text: two header lines, then one line per point of up to
// four tab-separated fields ("." or "," as the decimal mark). A field that is not a number takes
// the value of the line above; in the first data line every field must be a number.
using IrTextColumns = platform::numeric::ResponseColumns;

// More data lines than this is not a response a user measured: the file is refused.
constexpr int kIrTextMaxLines = 200000;

// Nothing when the file holds no data line, its first data line has a field that is not a
// number, a value is not finite, or it has more than kIrTextMaxLines data lines.
std::optional<IrTextColumns> ReadIrTextFile(const QByteArray& text);

}  // namespace editor::firwizard
