// The room-EQ program's correction files (*.zaz in the session and project folders): any bytes.
// A refused file gives nothing; a file taken has a device block of its full size whose counts fit
// its slots, is written again the same way and reads back the same, and the LISTEN page rebuilds
// each of its curves to the length stored, with something to send.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/sessions/ListenCorrection.h"
#include "zaz/sessions/ZazFile.h"

#include <cstring>

using namespace zaz::sessions;

namespace {

// Numbers are stored as their bits, a NaN included: compare the bits, not the values.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool sameCurves(const ResultCurves& a, const ResultCurves& b) {
    for (size_t i = 0; i < a.arrays.size(); ++i)
        if (!sameBits(a.arrays[i], b.arrays[i])) return false;
    return std::memcmp(a.values.data(), b.values.data(), sizeof(a.values)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ZazFileError error = ZazFileError::None;
    const std::optional<ZazFileContent> content = decodeZazFile(bytes, &error);
    if (!content) {
        FUZZ_CHECK(error != ZazFileError::None);
        return 0;
    }
    FUZZ_CHECK(error == ZazFileError::None);
    const std::optional<BlockContent> block = readDeviceBlock(content->deviceBlock);
    FUZZ_CHECK(block);
    FUZZ_CHECK(block->firTaps <= kBlockTaps && block->iirCount <= kBlockBands);
    FUZZ_CHECK(block->tapPatterns.size() == size_t(block->firTaps));
    checkChannel(content->records.ParamState.CorrType, block->firTaps, block->iirCount, 2, 3);

    const ListenCorrection listen = readListenCorrection(*content, *block);
    const auto& a = content->curves.arrays;
    FUZZ_CHECK(listen.Curves.TimeAxis.size() == a[IrCTimeLin].size());
    FUZZ_CHECK(listen.Curves.FreqAxisLin.size() == a[IrCPhaseRad].size());
    FUZZ_CHECK(listen.Curves.IrcsGroupDly.size() == a[IrCsPhaseRad].size());
    FUZZ_CHECK(listen.Curves.ZazGroupDly.size() == a[ZazPhaseRad].size());
    FUZZ_CHECK(listen.Curves.TargetPostEqMod.size() == a[TargetMagn].size());
    FUZZ_CHECK(listen.Curves.IrcsEqPhaseUnWr.size() == a[IrCsEqPhaseRad].size());
    FUZZ_CHECK(!listen.Taps.empty() && !listen.IirFreq.empty());
    const ListenInfoTexts texts = listenInfoTexts(listen.Info, "M", "P");
    FUZZ_CHECK(!texts.Type.empty() && !texts.Date.empty());

    const std::optional<std::vector<uint8_t>> again = encodeZazFile(*content);
    FUZZ_CHECK(again);
    const std::optional<ZazFileContent> reread = decodeZazFile(*again);
    FUZZ_CHECK(reread);
    FUZZ_CHECK(reread->deviceBlock == content->deviceBlock);
    FUZZ_CHECK(sameCurves(reread->curves, content->curves));
    FUZZ_CHECK(sameBits(reread->response.freq, content->response.freq));
    FUZZ_CHECK(reread->records.Peq == content->records.Peq);
    FUZZ_CHECK(reread->records.SmoothPhase == content->records.SmoothPhase);
    FUZZ_CHECK(reread->records.ZazIir == content->records.ZazIir);
    return 0;
}
