// The current response's file and the four kinds of response a user imports, read as bytes.
#include "common/IrwFile.h"
#include "platform/base/ByteStream.h"
#include "platform/dsp/ResponseCalculator.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/measure/IrFile.h"
#include "zaz/measure/IrImport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using zaz::IrResponse;
namespace Import = zaz::IrImport;
using Bytes = std::vector<uint8_t>;

// One byte per character, with no terminating zero, so the bytes have exactly the length of the
// text.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A flat response of 6001 points from 0 to 24000 Hz in 4 Hz steps. The loop includes index 6000,
// so all three arrays have the same length, which the encoder requires.
IrResponse flatDefault() {
    IrResponse r;
    for (int i = 0; i <= 6000; ++i) r.freq.push_back(i * 24000.0 / 6000);
    r.magnDb.assign(6001, 0.0);
    r.phaseDeg.assign(6001, 0.0);
    r.name = "Default";
    return r;
}

// A response file written field by field here, so a layout fault in the codec shows.
Bytes handMade(int16_t version, int32_t upper, size_t points, uint16_t nameCount, size_t nameCodes) {
    // The count field and the number of points written are separate arguments, and so are the
    // name's count and its characters, so a caller can make a file whose counts disagree with its
    // contents.
    platform::ByteWriter w;
    w.i16(version);
    w.i32(upper);
    // The values are a running count over all three arrays. With two points the frequencies are 0
    // and 1, the magnitudes 2 and 3, the phases 4 and 5, so swapped or interleaved arrays would
    // show.
    for (size_t i = 0; i < 3 * points; ++i) w.f64(double(i));
    w.u16(nameCount);
    for (size_t i = 0; i < nameCodes; ++i) w.u16(uint16_t('a' + i));
    return w.data();
}

// Checks the codec against fixed sizes and bytes and against a file built by hand. A round trip
// alone would still pass if the writer and the reader shared the same layout mistake.
TEST(ResponseFile, WritesTheLayoutAndReadsItBack) {
    const IrResponse flat = flatDefault();
    const std::optional<Bytes> bytes = zaz::encodeIrFile(flat);
    ASSERT_TRUE(bytes);
    // 2 bytes of version, 4 of count, 3 * 6001 * 8 = 144024 of values, 2 of name length and 7 * 2
    // = 14 for "Default" add up to 144046.
    EXPECT_EQ(bytes->size(), 144046u);
    EXPECT_EQ((*bytes)[0], 2);
    EXPECT_EQ((*bytes)[1], 0);
    // The count field holds the last index, not the number of points: 6001 points are stored as
    // 6000. The low byte comes first, here 112 + 23 * 256.
    EXPECT_EQ((*bytes)[2] | (*bytes)[3] << 8, 6000);
    const std::optional<IrResponse> back = zaz::decodeIrFile(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->freq, flat.freq);
    EXPECT_EQ(back->magnDb, flat.magnDb);
    EXPECT_EQ(back->phaseDeg, flat.phaseDeg);
    EXPECT_EQ(back->name, "Default");

    // An upper index of 1 means two points, and the name is two 16-bit codes, 'a' and 'b'.
    const std::optional<IrResponse> hand = zaz::decodeIrFile(handMade(2, 1, 2, 2, 2));
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->freq, (std::vector<double>{0, 1}));
    EXPECT_EQ(hand->magnDb, (std::vector<double>{2, 3}));
    EXPECT_EQ(hand->phaseDeg, (std::vector<double>{4, 5}));
    EXPECT_EQ(hand->name, "ab");
    // A name of no characters is a count of 0 and nothing after it.
    IrResponse unnamed = flat;
    unnamed.name.clear();
    const std::optional<Bytes> empty = zaz::encodeIrFile(unnamed);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 144046u - 14);
    ASSERT_TRUE(zaz::decodeIrFile(*empty));
    EXPECT_EQ(zaz::decodeIrFile(*empty)->name, "");
}

// Each damaged file must give its own error, not just fail. The order of the checks matters too: a
// count of 1 << 20 with no values behind it is reported as Count, not Short, so the limit is
// tested before the length.
TEST(ResponseFile, RefusesWhatItCannotHold) {
    struct Case {
        const char* what;
        Bytes bytes;
        zaz::IrFileError error;
    };
    Bytes noNameCount = handMade(2, 1, 2, 0, 0);
    // With an empty name the file ends in its two-byte name count. Cutting those bytes leaves 54,
    // with the values complete and only the count missing.
    noNameCount.resize(noNameCount.size() - 2);
    const Case cases[] = {
        {"nothing", {}, zaz::IrFileError::Short},
        {"version 1", handMade(1, 1, 2, 0, 0), zaz::IrFileError::Version},
        {"version 3", handMade(3, 1, 2, 0, 0), zaz::IrFileError::Version},
        {"negative count", handMade(2, -1, 0, 0, 0), zaz::IrFileError::Count},
        {"count beyond the limit", handMade(2, 1 << 20, 0, 0, 0), zaz::IrFileError::Count},
        {"count beyond the bytes", handMade(2, 1000, 2, 0, 0), zaz::IrFileError::Short},
        {"no name count", noNameCount, zaz::IrFileError::Short},
        {"name beyond the bytes", handMade(2, 1, 2, 5, 2), zaz::IrFileError::Name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so an error left by the case before cannot satisfy the comparison.
        zaz::IrFileError error = zaz::IrFileError::None;
        EXPECT_FALSE(zaz::decodeIrFile(c.bytes, &error));
        EXPECT_EQ(error, c.error);
    }
    // One phase fewer than frequencies. The file has a single count for all three arrays, so the
    // encoder has to refuse this.
    IrResponse uneven = flatDefault();
    uneven.phaseDeg.pop_back();
    EXPECT_FALSE(zaz::encodeIrFile(uneven));
}

// A response no reader takes (the import, the correction file) is refused by the response file's
// reader too, so the start never takes what a save could not keep; the program's writer writes
// no such file, and one written before stays as it was.
TEST(ResponseFile, AResponseNoReaderTakesIsNeitherReadNorWritten) {
    // Being constexpr, it can be read inside the lambdas below without a capture.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(IrResponse&)> change;
        bool sound;
    };
    // The limit of 400 dB is inclusive on both sides, and one value outside it refuses the whole
    // response.
    const Case cases[] = {
        {"magnitudes at +-400 dB", [](IrResponse& r) { r.magnDb[1] = 400, r.magnDb[2] = -400; }, true},
        {"a magnitude of 401 dB", [](IrResponse& r) { r.magnDb[3] = 401; }, false},
        {"a magnitude of -401 dB", [](IrResponse& r) { r.magnDb[3] = -401; }, false},
        {"a phase that is no number", [](IrResponse& r) { r.phaseDeg[2] = nan; }, false},
        {"an infinite phase", [](IrResponse& r) { r.phaseDeg[2] = std::numeric_limits<double>::infinity(); }, false},
        {"a negative frequency", [](IrResponse& r) { r.freq[0] = -1; }, false},
    };
    QTemporaryDir dir;
    // Only the temporary folder itself exists at this point, so the first write also has to create
    // Tmp.
    const QString path = QDir(dir.path()).filePath("Tmp/Ir.tmp");
    IrResponse kept = flatDefault();
    kept.name = "kept";
    ASSERT_TRUE(zaz::CurrentIr::writeIrFile(path, kept));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IrResponse r = flatDefault();
        c.change(r);
        zaz::IrFileError error = zaz::IrFileError::None;
        // The encoder checks only the shape and still gives bytes for these values. It is the
        // decoder that refuses them, with the error Values.
        EXPECT_EQ(zaz::decodeIrFile(*zaz::encodeIrFile(r), &error).has_value(), c.sound);
        EXPECT_EQ(error, c.sound ? zaz::IrFileError::None : zaz::IrFileError::Values);
        // The name marks which write reached the disk: after a refused write the file must still
        // read back as "kept".
        r.name = c.what;
        EXPECT_EQ(zaz::CurrentIr::writeIrFile(path, r), c.sound);
        const std::optional<IrResponse> back = zaz::CurrentIr::readIrFile(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, c.sound ? std::string(c.what) : std::string("kept"));
        if (c.sound) {
            // Puts the marker back after an accepted write, so that the next refused case again
            // finds "kept" in the file.
            ASSERT_TRUE(zaz::CurrentIr::writeIrFile(path, kept));
        }
    }
}

// "time,value" lines of an impulse text: n samples `spacingMs` apart, x(i) the value.
std::string impulseText(size_t n, double spacingMs, const std::function<double(size_t)>& x, const char* end = "\r\n") {
    // The heading is what marks a .txt file as an impulse rather than a tab-separated response.
    // Its third column has no counterpart in the sample lines.
    std::string text = std::string("Frequency,Values,comment") + end;
    char line[96];
    for (size_t i = 0; i < n; ++i) {
        // Times are in milliseconds and rounded to nine decimals. A spacing of 1/44.1 is written
        // as 0.022675737, which gives about 44099.9999 Hz, so a reader expected to report exactly
        // 44100 has to settle on the rate itself.
        std::snprintf(line, sizeof line, "%.9f,%.9f%s", double(i) * spacingMs, x(i), end);
        text += line;
    }
    return text;
}

// A unit pulse in the IR file layout: the last index as 32 bits, then the samples as doubles.
// irwOf(0, 1) is a sound file of one sample, while irwOf(10, 3) promises eleven and holds three.
Bytes irwOf(int32_t upper, size_t samples) {
    platform::ByteWriter w;
    w.i32(upper);
    for (size_t i = 0; i < samples; ++i) w.f64(i == 0 ? 1.0 : 0.0);
    return w.data();
}

TEST(ResponseImport, EachKindByItsEndingAndFirstLine) {
    const auto pulse = [](size_t i) { return i == 3 ? 1.0 : 0.0; };
    struct Case {
        const char* path;
        Bytes bytes;
        Import::Kind kind;
    };
    // The ending is compared without regard to case, and it decides first: a .wav stays None even
    // with the impulse heading. Only .txt needs the contents, where the heading may stand behind
    // other words on the first line. An .AIR is recognised with no bytes at all.
    const Case cases[] = {
        {"Room1.txt", bytesOf("header\r\nheader\r\n20\t-3\t0\t0\r\n"), Import::Kind::TabResponse},
        {"Room1.TXT", bytesOf(impulseText(4, 1.0 / 48, pulse)), Import::Kind::CommaImpulse},
        {"a.txt", bytesOf("time frequency,values\r\n0,1\r\n"), Import::Kind::CommaImpulse},
        {"a.Irw", irwOf(0, 1), Import::Kind::Irw},
        {"a.AIR", {}, Import::Kind::Air},
        {"a.wav", bytesOf("Frequency,Values\r\n"), Import::Kind::None},
        {"txt", bytesOf("x\r\n"), Import::Kind::TabResponse},
        {"a.tx", {}, Import::Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Import::kindOf(c.path, c.bytes), c.kind);
    }
    // The kind is also the dialog's filter index the next import opens on.
    EXPECT_EQ(int(Import::Kind::CommaImpulse), 2);
    EXPECT_EQ(int(Import::Kind::Air), 4);
}

TEST(ResponseImport, TheEdgesOfEachReader) {
    // One calculator serves all the cases, so a rate or length left over from one import would
    // show in the next.
    platform::dsp::ResponseCalculator calculator;
    // The position is captured by value because the returned function outlives this call.
    const auto pulseAt = [](size_t at) { return [at](size_t i) { return i == at ? 1.0 : 0.0; }; };
    IrResponse stored = flatDefault();
    stored.name = "inside";
    Bytes air2 = *zaz::encodeIrFile(stored);
    Bytes air3 = air2;
    // The low byte of the version comes first, so this alone turns version 2 into version 3 and
    // leaves the rest intact.
    air3[0] = 3;
    struct Case {
        const char* what;
        Import::Kind kind;
        Bytes bytes;
        std::function<void(const IrResponse&)> check;  // empty: refused
    };
    // The kind is given directly, so these cases test the readers and not the recognition. The
    // number of frequencies is half the transform length plus one, and the length is the next
    // power of two: 40 samples give 64 and so 33 frequencies.
    const Case cases[] = {
        {"48 kHz spacing", Import::Kind::CommaImpulse, bytesOf(impulseText(1000, 1.0 / 48, pulseAt(0))),
         [](const IrResponse& r) {
             ASSERT_EQ(r.freq.size(), 513u);  // 1000 samples: a transform of 1024
             EXPECT_DOUBLE_EQ(r.freq[1], 48000.0 / 1024);
         }},
        {"44.1 kHz spacing", Import::Kind::CommaImpulse, bytesOf(impulseText(1024, 1.0 / 44.1, pulseAt(0))),
         [](const IrResponse& r) {
             ASSERT_EQ(r.freq.size(), 513u);  // 1024 samples: 1024
             EXPECT_DOUBLE_EQ(r.freq[1], 44100.0 / 1024);
         }},
        {"1025 samples", Import::Kind::CommaImpulse, bytesOf(impulseText(1025, 1.0 / 48, pulseAt(0))),
         [](const IrResponse& r) { EXPECT_EQ(r.freq.size(), 1025u); }},  // 2048
        {"a pure delay", Import::Kind::CommaImpulse, bytesOf(impulseText(1000, 1.0 / 48, pulseAt(137))),
         [](const IrResponse& r) {
             ASSERT_EQ(r.magnDb.size(), r.freq.size());
             ASSERT_EQ(r.phaseDeg.size(), r.freq.size());
             for (size_t k = 0; k < r.freq.size(); ++k) {
                 // The pulse sits at sample 137, yet the phase must be zero throughout, so the
                 // import has to take out the delay up to the peak. The magnitude of a single unit
                 // sample is 0 dB at every frequency.
                 ASSERT_NEAR(r.magnDb[k], 0.0, 1e-9) << k;
                 ASSERT_NEAR(r.phaseDeg[k], 0.0, 1e-6) << k;
             }
         }},
        {"LF-only impulse lines", Import::Kind::CommaImpulse, bytesOf(impulseText(40, 1.0 / 48, pulseAt(0), "\n")),
         [](const IrResponse& r) { EXPECT_EQ(r.freq.size(), 33u); }},
        {"time 0.5 and value 1.25", Import::Kind::CommaImpulse, bytesOf("FREQUENCY,VALUES\r\n0,1.25\r\n0.5,0\r\n1,0\r\n"),
         [](const IrResponse& r) {
             ASSERT_EQ(r.freq.size(), 9u);  // at least 16 points
             // A spacing of 0.5 ms is 2000 Hz, and three samples are padded to 16 points, so the
             // step is 125 Hz.
             EXPECT_DOUBLE_EQ(r.freq[1], 2000.0 / 16);
             // A lone sample of 1.25 has the same level at every frequency, about 1.94 dB, so any
             // index would do.
             EXPECT_NEAR(r.magnDb[4], 20 * std::log10(1.25), 1e-9);
         }},
        {"an empty line among the samples", Import::Kind::CommaImpulse,
         bytesOf("FREQUENCY,VALUES\r\n0,1\r\n\r\n0.5,0\r\n1,0\r\n"), {}},
        {"a field inherits the one above", Import::Kind::TabResponse,
         bytesOf("h1\r\nh2\r\n20\t-3.5\t12\t0.9\r\n40\t-3,25\t\t0.8\r\n"),
         [](const IrResponse& r) {
             EXPECT_EQ(r.freq, (std::vector<double>{20, 40}));
             // The second point writes its level as -3,25, so a decimal comma counts the same as a
             // point.
             EXPECT_EQ(r.magnDb, (std::vector<double>{-3.5, -3.25}));
             // The phase field of the second point is empty and takes the 12 from the line above.
             EXPECT_EQ(r.phaseDeg, (std::vector<double>{12, 12}));
         }},
        {"three fields in the first point", Import::Kind::TabResponse, bytesOf("h1\r\nh2\r\n20\t-3.5\t12\r\n"), {}},
        {"LF-only response lines", Import::Kind::TabResponse, bytesOf("h1\nh2\n20\t-3.5\t12\t0.9\n"), {}},
        {"one byte", Import::Kind::TabResponse, bytesOf("h"), {}},
        {"IR file of one sample", Import::Kind::Irw, irwOf(0, 1),
         [](const IrResponse& r) {
             EXPECT_FALSE(r.freq.empty());
             EXPECT_EQ(r.magnDb.size(), r.freq.size());
         }},
        {"IR file of 40001 samples", Import::Kind::Irw, irwOf(40000, 40001), {}},
        {"IR file shorter than its count", Import::Kind::Irw, irwOf(10, 3), {}},
        {"response file version 2", Import::Kind::Air, air2,
         [&stored](const IrResponse& r) {
             EXPECT_EQ(r.freq, stored.freq);
             EXPECT_EQ(r.name, "");  // named after the file, not inside it
         }},
        {"response file version 3", Import::Kind::Air, air3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<IrResponse> read = Import::read(c.kind, c.bytes, calculator);
        // A case without a check expects a refusal, so whether the function is set is itself the
        // expected result.
        ASSERT_EQ(read.has_value(), bool(c.check));
        // An ASSERT inside a check leaves only that lambda, so the remaining cases still run.
        if (read) c.check(*read);
    }
    // The calculator takes the rate with each computation: after a 44.1 kHz import the next
    // computation is at 48 kHz.
    ASSERT_TRUE(calculator.compute(std::vector<double>{1.0}, 1024));
    EXPECT_DOUBLE_EQ(calculator.frequencies()[1], 48000.0 / 1024);
}

}  // namespace
