// Announce datagrams, with the sender's probe answered from the input: a message that is not a
// good announce changes nothing and sends nothing; a good one touches at most one slot of the
// device list, and only with the identity it carries.
#include "editor/devicemodel/DeviceTable.h"
#include "editor/transport/ModAnnounce.h"
#include "editor/transport/ModTxRx.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace editor;

namespace {

bool same(const DeviceRecord& a, const DeviceRecord& b) {
    return a.IsOnline == b.IsOnline && a.EditWindowOpen == b.EditWindowOpen && a.SlotIndex == b.SlotIndex &&
           a.Address == b.Address && a.Interface == b.Interface && a.ModelVariant == b.ModelVariant &&
           a.InUse == b.InUse && a.Kind == b.Kind && a.Name == b.Name && a.UniqueId == b.UniqueId &&
           a.GridPosition == b.GridPosition;
}

const char* const kHosts[] = {"192.168.1.20", "192.168.1.21", "10.0.0.7", ""};

bool wellFormed(const std::vector<uint8_t>& msg) {
    if (msg.size() != size_t(ModAnnounce::kAnnounceLength)) return false;
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < msg.size(); ++i) sum += msg[i];
    return uint8_t(sum) == msg[25] && msg[0] == ModAnnounce::kAnnounceMarker && msg[1] <= 2;
}

}  // namespace

static void runInput(fuzz::Input& in) {
    const uint8_t setup = in.byte();
    fuzz::messages().answer = [yes = (setup & 1) != 0](const platform::Message&) {
        return yes ? platform::Answer::Yes : platform::Answer::No;
    };
    // A few slots already in the list, some with the identity an announce may carry.
    for (int16_t slot = 1; slot <= (setup >> 1) % 4; ++slot) {
        DeviceRecord& r = Devices::record(slot);
        const uint8_t b = in.byte();
        r.SlotIndex = slot;
        r.InUse = (b & 1) ? -1 : 0;
        r.IsOnline = (b & 2) ? -1 : 0;
        r.Interface = int16_t((b >> 2) % 3);
        r.Kind = uint8_t((b >> 4) % 3);
        r.Address = QString::fromLatin1(kHosts[(b >> 6) % 4]);
        if (in.byte() & 1) {
            const std::vector<uint8_t> id = in.bytes(6);
            if (id.size() == 6) r.UniqueId = ModAnnounce::UniqueIdText(id.data());
        }
    }
    if (setup & 0x20) ModTxRx::AddAnnouncedDevice(ModTxRx::state().AnnouncedDevices, Devices::record(1).UniqueId,
                                                  QStringLiteral("LAN"));

    for (int n = 0; n < 3 && !in.empty(); ++n) {
        const uint8_t head = in.byte();
        std::vector<uint8_t> msg = in.bytes(head & 0x40 ? head % 40 : 26);
        // Most messages get a right checksum, so the fuzzer spends its time past the first check.
        if ((head & 0x80) == 0 && msg.size() == 26) {
            unsigned sum = 0;
            for (size_t i = 0; i < 25; ++i) sum += msg[i];
            msg[25] = uint8_t(sum);
        }
        const QString host = QString::fromLatin1(kHosts[head % 4]);
        std::array<DeviceRecord, kDeviceSlots> before = Devices::state().DeviceTable;
        const int shown = fuzz::messages().shown;
        const size_t writes = fuzz::link().written.size();

        ModAnnounce::UDP_DeviceAnnounce(host, msg, (head & 0x20) != 0);

        FUZZ_CHECK(ModAnnounce::state().Handling == 0);
        const auto& after = Devices::state().DeviceTable;
        int changed = 0;
        for (int slot = 0; slot < kDeviceSlots; ++slot) {
            if (same(before[size_t(slot)], after[size_t(slot)])) continue;
            ++changed;
            FUZZ_CHECK(slot >= 1 && slot <= kMaxDevices);
            FUZZ_CHECK(after[size_t(slot)].InUse == -1);
            FUZZ_CHECK(after[size_t(slot)].UniqueId == ModAnnounce::UniqueIdText(msg.data() + 3));
            FUZZ_CHECK(after[size_t(slot)].Address == host);
        }
        FUZZ_CHECK(changed <= 1);
        if (!wellFormed(msg)) {
            FUZZ_CHECK(changed == 0 && fuzz::messages().shown == shown && fuzz::link().written.size() == writes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLinks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::runOnLinks(data, size, runInput);
    return 0;
}
