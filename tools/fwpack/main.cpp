// fwpack: wraps a firmware payload into a *.sfu file (platform/firmware/README.md).
#include "platform/firmware/FirmwareFile.h"
#include "platform/ui/WholeFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* kUsage =
    "usage: fwpack --kinds K[,K...] --version D.D.D [--block N] PAYLOAD OUT.sfu\n"
    "\n"
    "Writes OUT.sfu holding the bytes of PAYLOAD for the unit kinds K (0..8), which report the\n"
    "version D.D.D once they run it; the loader sends it in blocks of N bytes (64..4096,\n"
    "default 1024). OUT is written whole or not at all.\n";

int fail(const QString& message) {
    std::fprintf(stderr, "fwpack: %s\n%s", qPrintable(message), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    uint16_t kinds = 0;
    std::array<uint8_t, 3> version{};
    bool haveVersion = false;
    // Kept as int until the range test has passed: a value such as 66000 must be refused there
    // rather than wrap to 464 in the uint16_t that makeFirmwareFile takes.
    int block = 1024;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Anything else without a leading "--" is a file name, and the order matters: the first is
        // PAYLOAD, the second OUT.
        if (!arg.startsWith("--")) {
            files << arg;
            continue;
        }
        if (i + 1 >= args.size()) return fail("missing value after " + arg);
        const QString value = args[++i];
        bool ok = false;
        if (arg == "--kinds") {
            for (const QString& k : value.split(',')) {
                const int kind = k.toInt(&ok);
                if (!ok || kind < 0 || kind > 8) return fail("--kinds takes kinds 0..8");
                // One bit per kind: "1,3" gives 2 | 8 = 10. A kind named twice sets the same bit,
                // and a second --kinds adds to the first. An empty item, as in "1,", fails toInt
                // and is refused above.
                kinds = uint16_t(kinds | (1u << kind));
            }
        } else if (arg == "--version") {
            const QStringList digits = value.split('.');
            if (digits.size() != 3) return fail("--version takes D.D.D");
            for (int d = 0; d < 3; ++d) {
                const int digit = digits[d].toInt(&ok);
                if (!ok || digit < 0 || digit > 255) return fail("--version takes D.D.D");
                version[size_t(d)] = uint8_t(digit);
            }
            haveVersion = true;
        } else if (arg == "--block") {
            block = value.toInt(&ok);
            if (!ok || block < platform::FirmwareFile::kMinBlock || block > platform::FirmwareFile::kMaxBlock)
                return fail("--block takes 64..4096");
        } else {
            return fail("unknown option " + arg);
        }
    }
    // kinds == 0 stands for a missing --kinds, since each accepted kind sets a bit.
    if (files.size() != 2 || kinds == 0 || !haveVersion) return fail("--kinds, --version, PAYLOAD and OUT are required");
    const auto payload = platform::readFileWhole(files[0], platform::FirmwareFile::kMaxPayload);
    // The null test comes first because an unset payload must not be dereferenced. Both cases
    // share one message.
    if (!payload || payload->isEmpty()) return fail("cannot read " + files[0] + " (empty, or above 16 MiB)");
    const QByteArray file = platform::makeFirmwareFile(*payload, kinds, version, uint16_t(block));
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    // bytes points into file's own buffer, so file must stay alive and unchanged until the write
    // returns.
    if (!platform::writeFileWhole(files[1], {bytes, size_t(file.size())})) return fail("cannot write " + files[1]);
    return 0;
}
