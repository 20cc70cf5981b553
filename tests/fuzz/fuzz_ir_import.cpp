// The responses a user imports into the room-EQ program, and its own response file: the first
// byte picks the file's kind (the ending it would have), the rest is the file. What is accepted is
// one response of three arrays of one length that a correction file holds; a response file read, written again and read back
// is the same response.
//
// The wizard's IR file is read for every input down to its samples; their response through the
// engine takes milliseconds of transforms whatever the samples are, so it is made once at start
// for samples that ask the most of it (none but zeros, not finite, the most a file holds).
#include "platform/dsp/ResponseCalculator.h"
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/measure/IrFile.h"
#include "zaz/measure/IrImport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Import = zaz::IrImport;

namespace {

void checkResponse(const zaz::IrResponse& r) {
    FUZZ_CHECK(!r.freq.empty());
    FUZZ_CHECK(r.magnDb.size() == r.freq.size());
    FUZZ_CHECK(r.phaseDeg.size() == r.freq.size());
    FUZZ_CHECK(r.freq.size() <= size_t(zaz::kIrFileMaxPoints));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    std::vector<double> longest(size_t(Import::kMaxIrwSamples), 0.0);
    longest[100] = 1.0;
    longest.back() = -1e300;
    for (const std::vector<double>& samples :
         {std::vector<double>{1.0}, std::vector<double>{0.0}, std::vector<double>(64, 0.0),
          std::vector<double>{0.0, nan, 1.0}, std::vector<double>{inf, -inf}, longest}) {
        const std::optional<zaz::IrResponse> r = Import::IrwResponse(samples);
        if (r) checkResponse(*r);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kPaths[] = {"a.wav", "a.txt", "a.TXT", "a.irw", "a.air"};
    const std::string path = kPaths[data[0] % 5];
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    static platform::dsp::ResponseCalculator calculator;

    const Import::Kind kind = Import::kindOf(path, bytes);
    FUZZ_CHECK(kind != Import::Kind::None || data[0] % 5 == 0);
    if (kind == Import::Kind::Irw) {
        if (const std::optional<std::vector<double>> samples = Import::ReadIrwSamples(bytes))
            FUZZ_CHECK(!samples->empty() && samples->size() <= size_t(Import::kMaxIrwSamples));
    } else if (const std::optional<zaz::IrResponse> r = Import::read(kind, bytes, calculator)) {
        checkResponse(*r);
        // What the import takes a correction file holds: the response written as the program
        // writes it reads back as one a correction file takes.
        FUZZ_CHECK(zaz::responseSound(*r));
        const std::optional<std::vector<uint8_t>> kept = zaz::encodeIrFile(*r);
        FUZZ_CHECK(kept.has_value());
        const std::optional<zaz::IrResponse> reopened = zaz::decodeIrFile(*kept);
        FUZZ_CHECK(reopened.has_value() && zaz::responseSound(*reopened));
        if (kind == Import::Kind::CommaImpulse)
            for (double p : r->phaseDeg) FUZZ_CHECK(std::isfinite(p) && std::abs(p) <= 180.0 + 1e-9);
    }

    zaz::IrFileError error = zaz::IrFileError::None;
    const std::optional<zaz::IrResponse> file = zaz::decodeIrFile(bytes, &error);
    FUZZ_CHECK(file.has_value() == (error == zaz::IrFileError::None));
    if (file) {
        const std::optional<std::vector<uint8_t>> again = zaz::encodeIrFile(*file);
        FUZZ_CHECK(again.has_value());
        const std::optional<zaz::IrResponse> back = zaz::decodeIrFile(*again);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(back->name == file->name);
        FUZZ_CHECK(back->freq.size() == file->freq.size());
        // Bytes after the name are not part of the response; a name code above 255 reads as "?".
        if (file->name.find('?') == std::string::npos)
            FUZZ_CHECK(again->size() <= bytes.size() && std::equal(again->begin(), again->end(), bytes.begin()));
    }
    return 0;
}
