// The simulator's bootloader, fed a link's bytes: whatever comes, each step takes no more than
// is there and at least one byte unless it waits for more, every request it takes gets one
// framed answer echoing its type and sequence, and a whole well-made update (the input may ask
// for one) is taken and ends in a restart with the file's version.
#include "platform/firmware/FirmwareFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/devicesim/SimBootloader.h"

#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Step = devicesim::SimBootloader::Step;

Bytes packet(uint8_t type, uint32_t sequence, const Bytes& body, bool goodCrc) {
    Bytes p{'B', 'L', type, uint8_t(sequence >> 24), uint8_t(sequence >> 16), uint8_t(sequence >> 8),
            uint8_t(sequence), uint8_t(body.size() >> 8), uint8_t(body.size())};
    p.insert(p.end(), body.begin(), body.end());
    uint32_t c = uint32_t(crc32(crc32(0L, Z_NULL, 0), p.data() + 2, uInt(p.size() - 2)));
    if (!goodCrc) c ^= 1;
    for (int shift : {24, 16, 8, 0}) p.push_back(uint8_t(c >> shift));
    return p;
}

struct Expected {
    bool restart = false;  // the stream ends in a whole good update after whole requests alone
    std::array<uint8_t, 3> version{};
};

// The link's bytes from the input: raw runs, packets with their CRC made (or spoiled), and whole
// updates made with the project's own firmware writer.
Bytes streamOf(fuzz::Input& in, uint8_t route, Expected& expected) {
    Bytes s;
    bool whole = true;  // only whole requests so far: no raw run that may cut into what follows
    while (!in.empty()) {
        const uint8_t op = in.byte();
        if (op < 0x40) {
            const Bytes raw = in.bytes(op);
            s.insert(s.end(), raw.begin(), raw.end());
            whole = whole && raw.empty();
        } else if (op < 0xF0) {
            const uint8_t type = uint8_t(op & 0x07);
            const uint32_t sequence = in.byte();
            const Bytes body = in.bytes(in.u16() % 4097);
            const Bytes p = packet(type, sequence, body, (op & 0x08) == 0);
            s.insert(s.end(), p.begin(), p.end());
        } else {
            const std::array<uint8_t, 3> version{in.byte(), in.byte(), in.byte()};
            const uint16_t block = uint16_t(64 + in.byte() * 16);
            Bytes payload = in.bytes(1 + in.u16() % 2048);
            const QByteArray file = platform::makeFirmwareFile(
                QByteArray(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size())), 0x01FF, version,
                block);
            if (file.isEmpty()) continue;
            Bytes hello{route};
            hello.insert(hello.end(), file.begin(), file.begin() + platform::FirmwareFile::kHeaderSize);
            Bytes update = packet(1, 0, hello, true);
            const Bytes erase = packet(2, 1, {}, true);
            update.insert(update.end(), erase.begin(), erase.end());
            for (size_t at = 0, k = 0; at < payload.size(); at += block, ++k) {
                const Bytes chunk(payload.begin() + long(at), payload.begin() + long(std::min(payload.size(), at + block)));
                const Bytes b = packet(3, uint32_t(k), chunk, true);
                update.insert(update.end(), b.begin(), b.end());
            }
            const Bytes finish = packet(4, 2, {}, true);
            update.insert(update.end(), finish.begin(), finish.end());
            s.insert(s.end(), update.begin(), update.end());
            expected.restart = whole && in.empty();
            expected.version = version;
            whole = false;  // a good update restarts the unit: what follows it is not heard
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t setup = in.byte();
    const uint8_t kind = uint8_t(setup % 9), route = (setup & 0x10) ? 2 : 0;
    Expected expected;
    const Bytes stream = streamOf(in, route, expected);
    devicesim::SimBootloader boot(kind, route);
    devicesim::BootFaults faults;
    size_t pos = 0;
    Step last = Step::NeedMore;
    while (pos < stream.size()) {
        const std::span<const uint8_t> rest = std::span<const uint8_t>(stream).subspan(pos);
        const devicesim::SimBootloader::Outcome o = boot.take(rest, faults);
        FUZZ_CHECK(o.consumed <= rest.size());
        if (o.step == Step::NeedMore) {
            FUZZ_CHECK(o.consumed == 0);
            break;
        }
        FUZZ_CHECK(o.consumed >= 1);
        if (o.step == Step::Skip) FUZZ_CHECK(o.consumed == 1);
        if (o.step == Step::Answer || o.step == Step::Restart) {
            // 'b' 'l', type, sequence, status, CRC: the request's type and sequence echoed.
            FUZZ_CHECK(o.answer.size() == 12 && o.answer[0] == 'b' && o.answer[1] == 'l');
            FUZZ_CHECK(std::equal(o.answer.begin() + 2, o.answer.begin() + 7, rest.begin() + 2));
        }
        pos += o.consumed;
        last = o.step;
        if (o.step == Step::Restart || o.step == Step::Drop) break;
    }
    if (expected.restart) {
        FUZZ_CHECK(last == Step::Restart && pos == stream.size());
        FUZZ_CHECK(boot.newVersion() == expected.version);
    }
    return 0;
}
