#pragma once
#include "platform/ui/WholeFile.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/sessions/ZazFile.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zaz::test {

// The bands of a stored correction, as its device block holds them.
struct StoredBands {
    std::vector<int32_t> freq, q, gain;
};

// A stored correction of `bands` and the FIR `taps` (IIR for type 1, FIR+IIR for type 2),
// computed from the response "Hall" and saved on 5 November 2023 at 09:07, as `name` in session
// `session` of the data root `root`.
inline void writeStoredCorrection(const QString& root, const QString& session, const QString& name,
                                  const StoredBands& bands, int32_t type, const std::vector<double>& taps) {
    namespace Z = zaz::sessions;
    const QDir folder(QDir(root).filePath(QStringLiteral("Sessions/") + session));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    Z::ZazFileContent c;
    Z::DeviceBlockInput in;
    in.correctionType = type;
    in.firTaps = taps;
    in.clock = {2023, 11, 5, 9, 7};
    in.iirFreq = bands.freq, in.iirQCode = bands.q, in.iirGainCode = bands.gain;
    c.deviceBlock = Z::buildDeviceBlock(in).bytes;
    c.response = {{10, 100}, {0, 0}, {0, 0}, "Hall"};
    for (auto& array : c.curves.arrays) array.assign(64, 0.5);
    c.records.ParamState.CorrType = type;
    c.records.MagnCorr.Range.Enabled = -1;
    c.records.PhaseCorr.Range.Enabled = 0;
    const auto bytes = Z::encodeZazFile(c);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::writeFileWhole(folder.filePath(name + QStringLiteral(".zaz")), *bytes));
}

// The same with `bands` bands at 100, 150, 200 ... Hz, Q codes 10, 11, 12 ... and gain codes 20,
// 21, 22 ...
inline void writeStoredCorrection(const QString& root, const QString& session, const QString& name, int bands,
                                  int32_t type = 1, const std::vector<double>& taps = {}) {
    StoredBands b;
    for (int k = 0; k < bands; ++k) b.freq.push_back(100 + 50 * k), b.q.push_back(10 + k), b.gain.push_back(20 + k);
    writeStoredCorrection(root, session, name, b, type, taps);
}

}  // namespace zaz::test
