#pragma once
#include "tests/support/RawLinkPeer.h"
#include "tests/support/SimFixture.h"

#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <vector>

namespace aeqlinktest {

using Bytes = std::vector<uint8_t>;

// The editor's link server started by the main window's own code in a program folder of its own,
// and a raw room-EQ program "started" for device 1: the link expects device 1, as after the ZAZ
// button. For fixtures whose simulated devices are up and whose hooks are installed.
class LinkSide {
protected:
    static constexpr uint8_t kProgramDevice = 1;

    void startLink();  // fails the test (fatally) when the server did not start
    void stopLink();

    // A raw program connected under `id` with the server's token; true once the editor took it.
    bool connectProgram(uint8_t id = kProgramDevice);
    // Sends frame as a request with the next counter and gives the reply's body, or nothing when
    // none came. A missing reply is told by two probes sent behind the frame whose replies come
    // in at once, so no test waits out a time-out.
    std::optional<Bytes> ask(const Bytes& frame);
    std::optional<Bytes> askWithCounter(uint32_t counter, const Bytes& frame);
    QString startFilePath() const;

    QTemporaryDir folder;
    int32_t port = 0;
    uint32_t counter = 0;
    testsupport::RawLinkClient program;
};

// A simulated SAT as device 1 (127.0.0.2) with the link side started.
class LinkFixture : public testsupport::ConnectedSat, protected LinkSide {
protected:
    using LinkSide::port;  // the link's port, not the devices'
    void SetUp() override;
    void TearDown() override;
};

}  // namespace aeqlinktest
