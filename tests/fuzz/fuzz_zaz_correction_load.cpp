// The room-EQ program's correction files as its project menu takes them: LoadZAZFromPrj, which
// reads through readCorrectionFile and then checks the correction against the channel, for any
// bytes and any channel. A file refused as damaged says so once and leaves what the last read
// left; a file read fills the staging with what it holds, and the channel check speaks (one box)
// exactly when the correction does not fit.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/sessions/ZazFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace M = zaz::ModZAZSession;
using namespace zaz::sessions;

namespace {

QTemporaryDir* g_dir = nullptr;
M::StoredCorrection g_earlier;  // what a read before this one left

// Numbers are kept as their bits: compare the bits, a NaN included.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool sameContent(const ZazFileContent& a, const ZazFileContent& b) {
    for (size_t i = 0; i < a.curves.arrays.size(); ++i)
        if (!sameBits(a.curves.arrays[i], b.curves.arrays[i])) return false;
    return a.deviceBlock == b.deviceBlock && sameBits(a.response.freq, b.response.freq) &&
           sameBits(a.response.magnDb, b.response.magnDb) && a.response.name == b.response.name &&
           std::memcmp(a.curves.values.data(), b.curves.values.data(), sizeof(a.curves.values)) == 0 &&
           a.records == b.records;
}

bool sameStaging(const M::StoredCorrection& a, const M::StoredCorrection& b) {
    return a.filled == b.filled && sameContent(a.content, b.content) && a.block.firTaps == b.block.firTaps &&
           a.block.iirCount == b.block.iirCount && a.block.tapPatterns == b.block.tapPatterns &&
           a.block.iirFreq == b.block.iirFreq;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    const std::vector<double> taps{0.5, -0.25};
    const std::vector<int32_t> freq{100, 1000}, code{10, 20};
    DeviceBlockInput in;
    in.correctionType = 2;
    in.firTaps = taps, in.iirFreq = freq, in.iirQCode = code, in.iirGainCode = code;
    g_earlier.content.deviceBlock = buildDeviceBlock(in).bytes;
    g_earlier.content.response = {{10, 100}, {0, 1}, {0, 0}, "Earlier"};
    g_earlier.block = *readDeviceBlock(g_earlier.content.deviceBlock);
    g_earlier.filled = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const auto kind = int16_t(in.byte() % 6);  // the five sections and one that is none
    const int32_t allowed = in.byte() % 3;
    const std::vector<uint8_t> bytes = in.rest();
    const QString path = g_dir->filePath(QStringLiteral("Club.zaz"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    M::projectStaging() = g_earlier;
    const int shown = fuzz::messages().shown;

    const bool taken = M::LoadZAZFromPrj(1, kind, path, allowed);

    const std::optional<ZazFileContent> content = decodeZazFile(bytes);
    const std::optional<BlockContent> block = content ? readDeviceBlock(content->deviceBlock) : std::nullopt;
    if (!content || !block) {
        FUZZ_CHECK(!taken);
        FUZZ_CHECK(fuzz::messages().shown == shown + 1);
        FUZZ_CHECK(sameStaging(M::projectStaging(), g_earlier));
    } else {
        const M::StoredCorrection& staging = M::projectStaging();
        FUZZ_CHECK(staging.filled && sameContent(staging.content, *content));
        // What the boxes show of a file taken lies within them.
        const double boost = staging.content.records.ParamState.MaxBoost;
        FUZZ_CHECK(boost >= 0.0 && boost <= 30.0);
        FUZZ_CHECK(staging.block.firTaps == block->firTaps && staging.block.iirCount == block->iirCount);
        const ChannelRefusal refusal =
            checkChannel(content->records.ParamState.CorrType, block->firTaps, block->iirCount, allowed, kind);
        FUZZ_CHECK(taken == (refusal == ChannelRefusal::None));
        FUZZ_CHECK(fuzz::messages().shown == shown + (taken ? 0 : 1));
    }
    M::projectStaging() = {};
    QFile::remove(path);
    return 0;
}
