// The measuring signals written at build time, read back with a reader of our own so a fault in
// the writer cannot hide behind the same library reading it.
#include "platform/roomeq/Sweep.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace platform::roomeq;

namespace {

// An unopened file or wrong header sets error. A missing chunk does not; its fields just stay zero
// or empty, so callers must check them.
struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<float> samples;
    QString error;
};

uint32_t le32(const char* p) {
    // Copying avoids a misaligned read, as chunk fields can sit at any address. The bytes are
    // taken in host order, which matches the file on little-endian machines.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t le16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

Wave readWave(const QString& path) {
    Wave w;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        w.error = "cannot open " + path;
        return w;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") {
        w.error = "not a RIFF WAVE file";
        return w;
    }
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const qsizetype size = qsizetype(le32(bytes.constData() + pos + 4));
        const char* body = bytes.constData() + pos + 8;
        // A chunk claiming more bytes than remain ends the walk, keeping what was read before it.
        if (pos + 8 + size > bytes.size()) break;
        if (id == "fmt ") {
            w.format = le16(body);
            w.channels = le16(body + 2);
            w.rate = int(le32(body + 4));
            w.bits = le16(body + 14);
        } else if (id == "data") {
            // Data is taken as 32-bit floats whatever the format chunk says, and a trailing
            // partial sample is dropped.
            w.samples.resize(size_t(size) / 4);
            std::memcpy(w.samples.data(), body, w.samples.size() * 4);
        }
        // Chunks are padded to even length without counting the pad: size 5 advances 8 + 5 + 1 =
        // 14 bytes.
        pos += 8 + size + (size & 1);
    }
    return w;
}

// Resolved from the test program's own directory, so the working directory does not matter.
QString signalFolder() { return QDir(QCoreApplication::applicationDirPath() + "/../../TS").absolutePath(); }

}  // namespace

TEST(TestSignalFiles, HoldTheSweepAndItsInverseAtFortyEightKilohertz) {
    struct File { const char* name; std::vector<double> expected; };
    const File files[] = {{"SW.wav", makeSweep()}, {"ISW.wav", makeInverseSweep()}};
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const Wave w = readWave(signalFolder() + "/" + f.name);
        ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
        EXPECT_EQ(w.format, 3);  // IEEE float
        EXPECT_EQ(w.bits, 32);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 48000);
        ASSERT_EQ(w.samples.size(), size_t(262144));
        double worst = 0.0, peak = 0.0;
        for (size_t i = 0; i < w.samples.size(); ++i) {
            worst = std::max(worst, std::abs(double(w.samples[i]) - f.expected[i]));
            peak = std::max(peak, std::abs(f.expected[i]));
        }
        // Rounding to float errs by at most about 6e-8 of a sample's value, so a limit of 1e-7 of
        // the peak leaves little beyond that.
        EXPECT_LE(worst, peak * 1e-7);  // float rounding only
    }
}
