// The coefficient files of FIRs made elsewhere (TXT, CSV, FEQ and the packed SAF), at any tap
// limit: a refused file gives no taps; an accepted one holds between one tap and the limit, each
// within the unit's range (a FEQ delay no later than the unit takes), and written again as text
// (or, from a SAF, packed again) it reads back as the same taps.
#include "common/ZazPayload.h"
#include "editor/firimport/ExternalFirFile.h"
#include "editor/sat/SafFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <string>

using namespace editor::firimport;
namespace ZP = common::ZazPayload;

namespace {

std::vector<uint8_t> asText(const std::vector<double>& taps) {
    std::string text;
    char number[40];
    for (double t : taps) {
        std::snprintf(number, sizeof number, "%.17g\r\n", t);
        text += number;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const FirFileKind kind = FirFileKind(1 + in.byte() % 4);
    const int limit = 1 + in.u16() % 4096;
    const std::vector<uint8_t> file = in.rest();
    const FirRead read = ReadExternalFirBytes(kind, file, limit);
    if (read.failure != FirReadFailure::None) {
        FUZZ_CHECK(read.contents.taps.empty());
        return 0;
    }
    const std::vector<double>& taps = read.contents.taps;
    FUZZ_CHECK(read.contents.kind == kind);
    FUZZ_CHECK(!taps.empty() && taps.size() <= size_t(limit));
    for (double t : taps) FUZZ_CHECK(t >= -4.0 && t < 4.0);
    FUZZ_CHECK(read.contents.feqDelay.has_value() == (kind == FirFileKind::Feq));
    if (read.contents.feqDelay) FUZZ_CHECK(*read.contents.feqDelay <= kFeqDelayMax);

    if (kind == FirFileKind::Saf) {
        FUZZ_CHECK(read.contents.safMarker == 'A' || read.contents.safMarker == 'S');
        std::vector<int32_t> raw;
        for (double t : taps) raw.push_back(ZP::ValueToTap(t) & 0xFFFFFF);
        const std::optional<std::vector<uint8_t>> packed = editor::SafFile::BuildSafBytes(read.contents.safMarker, raw);
        FUZZ_CHECK(packed.has_value());
        const FirRead again = ReadExternalFirBytes(FirFileKind::Saf, *packed, limit);
        FUZZ_CHECK(again.failure == FirReadFailure::None && again.contents.taps == taps);
        FUZZ_CHECK(again.contents.safMarker == read.contents.safMarker);
        return 0;
    }
    // Taps of -4 are whole in a SAF only; a text tap lies strictly inside the range.
    for (double t : taps) FUZZ_CHECK(t > -4.0);
    const FirRead again = ReadExternalFirBytes(FirFileKind::Txt, asText(taps), limit);
    FUZZ_CHECK(again.failure == FirReadFailure::None && again.contents.taps == taps);
    return 0;
}
