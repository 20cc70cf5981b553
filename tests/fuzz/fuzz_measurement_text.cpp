// The text exports of outside analysers: a response (tab columns, also as the FIR wizard's IR
// text) and an impulse response. A refused text gives nothing; an accepted one gives finite
// values, columns of one length with one row per data line, a rate within 1 Hz to 384 kHz, and
// written again in the same layout it reads back as the same values.
#include "editor/firwizard/IrTextFile.h"
#include "platform/numeric/MeasurementText.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace N = platform::numeric;

namespace {

std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

bool finite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

void checkColumns(const N::ResponseColumns& c, std::string_view text, int maxLines) {
    const size_t rows = c.field1.size();
    FUZZ_CHECK(rows >= 1 && c.field2.size() == rows && c.field3.size() == rows && c.field4.size() == rows);
    FUZZ_CHECK(rows + 2 == N::TextLines(text).size() && rows + 2 <= size_t(maxLines));
    FUZZ_CHECK(finite(c.field1) && finite(c.field2) && finite(c.field3) && finite(c.field4));
    std::string again = "h\r\nh\r\n";
    for (size_t r = 0; r < rows; ++r)
        again += number(c.field1[r]) + "\t" + number(c.field2[r]) + "\t" + number(c.field3[r]) + "\t" +
                 number(c.field4[r]) + "\r\n";
    const std::optional<N::ResponseColumns> back = N::ReadResponseText(again, maxLines);
    FUZZ_CHECK(back && back->field1 == c.field1 && back->field2 == c.field2 && back->field3 == c.field3 &&
               back->field4 == c.field4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int maxLines = 3 + data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    if (const std::optional<N::ResponseColumns> c = N::ReadResponseText(text, maxLines)) checkColumns(*c, text, maxLines);
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    if (const std::optional<editor::firwizard::IrTextColumns> c = editor::firwizard::ReadIrTextFile(bytes))
        checkColumns(*c, text, editor::firwizard::kIrTextMaxLines + 2);

    if (const std::optional<N::ImpulseText> impulse = N::ReadImpulseText(text)) {
        FUZZ_CHECK(impulse->rate >= 1 && impulse->rate <= 384000);
        FUZZ_CHECK(impulse->samples.size() >= 2 && finite(impulse->samples));
        const int peak = N::FindPeakSample(impulse->samples);
        FUZZ_CHECK(peak >= 0 && size_t(peak) < impulse->samples.size());
        std::string again = "Frequency,Values\r\n";
        const double step = 1000.0 / impulse->rate;
        for (size_t i = 0; i < impulse->samples.size(); ++i)
            again += number(double(i) * step) + "," + number(impulse->samples[i]) + "\r\n";
        const std::optional<N::ImpulseText> back = N::ReadImpulseText(again);
        FUZZ_CHECK(back && back->rate == impulse->rate && back->samples == impulse->samples);
    }
    return 0;
}
