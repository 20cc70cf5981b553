#pragma once
#include "tests/support/RawLinkPeer.h"
#include "tests/support/SimFixture.h"

#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <vector>

namespace aeqlinktest {

using Bytes = std::vector<uint8_t>;

// A simulated SAT as device 1 (127.0.0.2), the editor's link server started by the main
// window's own code in a program folder of its own, and the unit's room-EQ program "started":
// the link expects device 1, as after the ZAZ button.
class LinkFixture : public testsupport::ConnectedSat {
protected:
    void SetUp() override;
    void TearDown() override;

    // A raw program connected under `id` with the server's token; true once the editor took it.
    bool connectProgram(uint8_t id = kSlot);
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

}  // namespace aeqlinktest
