// The room-EQ program's end of the link: the editor's frames, and the start file the editor's
// command 35 has it read again. A frame not of this program changes nothing; a frame of another
// command is refused with its message; a command 35 takes a good start file whole (and deletes
// it) and leaves a damaged one and every value as it was.
#include "common/LinkFrame.h"
#include "common/ZazStartFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"

#include <QFile>
#include <QTemporaryDir>

namespace LF = common::LinkFrame;
namespace SF = common::ZazStartFile;
namespace L = zaz::ZazLink;
namespace M = zaz::ZazMain;

namespace {

QTemporaryDir* g_dir = nullptr;

struct Taken {
    int16_t ClientId, ZazKind, ZazDeviceIndex, LanguageFlag, DeviceRefreshPending;
    int32_t ZazPort;
    uint8_t LinkMarker;
    std::vector<uint8_t> LinkToken;
    SF::DeviceRecordFields record;
    common::SatParamBytes params;
    std::array<int16_t, 2> flags;
    bool operator==(const Taken&) const = default;
};

Taken taken() {
    const L::State& l = L::state();
    const M::State& m = M::state();
    return {l.ClientId,   m.ZazKind,        m.ZazDeviceIndex, m.LanguageFlag,    l.DeviceRefreshPending,
            l.ZazPort,    l.LinkMarker,     l.LinkToken,      l.ZazDeviceRecord, m.ZazSatParams,
            l.EditorRefreshFlags};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    L::reset();
    M::reset();
    const QString path = g_dir->filePath(QString::fromLatin1(SF::kFileName));
    L::settings().startFilePath = path;
    L::state().ClientId = int16_t(1 + in.byte() % 24);
    // The start file, then the editor's frames, each with a counter step.
    const std::vector<uint8_t> file = in.bytes(in.u16() % 8192);
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    }
    const std::optional<SF::Contents> contents = SF::decode(file);
    bool fileThere = true;
    double counter = 0;
    for (int n = 0; n < 4 && !in.empty(); ++n) {
        const uint8_t op = in.byte();
        counter += double(int(op & 0x03)) - 1.0;  // now and then one that is not above the last
        std::vector<uint8_t> frame = in.bytes(in.byte() % 16);
        if ((op & 0x04) && frame.size() >= 3) {
            frame[0] = uint8_t(L::state().ClientId);
            frame[1] = L::state().LinkMarker;
            frame[2] = LF::StartFileChanged;
        }
        const Taken before = taken();
        const double last = L::state().LinkLastCounter;
        const int shown = fuzz::messages().shown;

        L::Client_ServerCommandReceived(counter, QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())));

        const bool handled = counter > last;
        FUZZ_CHECK(L::state().LinkLastCounter == (handled ? counter : last));
        const bool ours = handled && frame.size() >= 3 && frame[0] == uint8_t(before.ClientId) &&
                          frame[1] == before.LinkMarker;
        if (!ours) {
            FUZZ_CHECK(taken() == before && fuzz::messages().shown == shown);
            continue;
        }
        if (frame[2] != LF::StartFileChanged) {
            FUZZ_CHECK(taken() == before && fuzz::messages().shown == shown + 1);
            continue;
        }
        FUZZ_CHECK(fuzz::messages().shown == shown);
        if (frame.size() != LF::kHeadBytes || !fileThere || !contents) {
            FUZZ_CHECK(taken() == before);
            FUZZ_CHECK(QFile::exists(path) == fileThere);
            continue;
        }
        // Taken whole, and the file gone.
        fileThere = false;
        FUZZ_CHECK(!QFile::exists(path));
        const L::State& l = L::state();
        FUZZ_CHECK(l.ClientId == contents->Device && l.ZazPort == contents->Port && l.LinkMarker == contents->Marker);
        FUZZ_CHECK(l.LinkToken == contents->Token && l.ZazDeviceRecord == contents->Record);
        FUZZ_CHECK(M::state().ZazKind == contents->ZazKind && M::state().ZazDeviceIndex == contents->Device);
        FUZZ_CHECK(l.DeviceRefreshPending == -1);
        FUZZ_CHECK(l.EditorRefreshFlags[0] == ((frame[5] & 1) ? -1 : 0) && l.EditorRefreshFlags[1] == ((frame[5] & 2) ? -1 : 0));
    }
    QFile::remove(path);
    L::reset();
    M::reset();
    return 0;
}
