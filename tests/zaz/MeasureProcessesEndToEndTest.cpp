// What a measurement switches on the unit, end to end: the room-EQ program's link to the editor
// (a child process with a simulated SAT), the frames the unit received and what it then holds.
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "zaz/app/MeasureLink.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/MeasureProcesses.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

#ifdef NAXO_ZAZ_EDITOR_PEER

namespace L = zaz::ZazLink;
namespace MP = zaz::MeasureProcesses;
namespace P = common::Protocol;
using zaz::test::Bytes;
using zaz::test::Received;

struct Frame {
    int command;
    Bytes bytes;
    bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << f.command << ':';
    for (uint8_t b : f.bytes) os << ' ' << int(b);
    return os;
}

// The dynamic blocks' frames as the unit must receive them, from its image `b`: switching off
// only the blocks not bypassed already, each with its bypass bit set; switching on every block
// as stored.
std::vector<Frame> dynamicFrames(const Bytes& b, bool on) {
    const auto bypass = [on](uint8_t v) { return on ? v : uint8_t(v | 0x80); };
    struct Block {
        size_t tested;
        Frame frame;
    };
    std::vector<Block> blocks{
        {30, {16, {0, bypass(b[30]), b[29], 0, 0, 0, 0, 0}}},
        {28, {9, {0, b[27], bypass(b[28]), b[26], 0, 0, 0, 0}}},
        {330, {7, {0, 0, b[329], bypass(b[330]), b[328], b[331], b[332], b[333], b[327]}}},
        {478, {7, {1, 0, b[476], bypass(b[478]), b[474], b[480], b[482], b[484], b[501]}}},
        {479, {7, {1, 1, b[477], bypass(b[479]), b[475], b[481], b[483], b[485], b[502]}}},
        {490, {8, {0, b[488], bypass(b[490]), b[486], 0, 0, 0, 0}}},
        {491, {8, {1, b[489], bypass(b[491]), b[487], 0, 0, 0, 0}}},
    };
    std::vector<Frame> out;
    for (const Block& block : blocks)
        if (on || !(b[block.tested] & 0x80)) out.push_back(block.frame);
    return out;
}

std::vector<Frame> dynamicOf(const std::vector<Received>& journal, size_t from) {
    std::vector<Frame> out;
    for (size_t i = from; i < journal.size(); ++i) {
        const int c = journal[i].command;
        if (c == P::kCmdLoudness || c == P::kCmdGate || c == P::kCmdCompressor || c == P::kCmdLimiter)
            out.push_back({c, journal[i].params});
    }
    return out;
}

bool bitOf(const Bytes& b, int byte, int bit) { return (b[size_t(byte)] >> bit) & 1; }

struct Case {
    const char* what;
    int16_t kind;
    uint8_t xover;
    const char* params;  // further bytes of the unit
    int16_t mode;        // 0 measurement, 1 verification
    MP::Options options;
    bool iirSent, firSent;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Distinct values in every byte the dynamic blocks carry, so a byte taken from the wrong place,
// or the outputs' interleaved bytes of the wrong output, change the frames. Each lies in its
// setting's range: the editor keeps the image of the page it shows within range.
const char* const kDynamics =
    "26=5,27=12,28=13,29=14,30=15,327=21,328=22,329=23,330=24,331=25,332=26,333=27,474=31,475=32,476=33,477=34,"
    "478=19,479=28,480=17,481=30,482=39,483=40,484=41,485=42,486=43,487=44,488=16,489=36,490=18,491=20,501=49,502=50";

class MeasureProcessesEndToEnd : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        L::reset();
        zaz::ZazMain::reset();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        L::reset();
        zaz::ZazMain::reset();
    }
    void connect(const Case& c) {
        ASSERT_TRUE(editor.startForProgram(c.kind, c.xover, folder.path(), QString::fromLatin1(c.params)));
        L::hooks().UnloadMainWindow = [] {};
        L::createClient();
        ASSERT_TRUE(L::ConnectToServer(L::state().ZazPort));
        before = editor.params();
        ASSERT_EQ(before.size(), size_t(common::kSatParamsSize));
        // The program's copy of the unit's image is the unit's own: the frames below are judged
        // against it.
        const common::SatParamBytes& copy = zaz::ZazMain::state().ZazSatParams;
        ASSERT_EQ(Bytes(copy.begin(), copy.end()), before);
    }

    QTemporaryDir folder;
    zaz::test::EditorProcess editor;
    Bytes before;
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_P(MeasureProcessesEndToEnd, SwitchesOffWhatIsChosenAndPutsTheUnitBack) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(connect(c));
    const common::ZazPayload::Section& s = *common::ZazPayload::section(c.kind);

    ASSERT_TRUE(zaz::MeasureLink::SetMeasureProcesses(c.options, c.mode, false));
    const std::vector<Received> offJournal = editor.journal();
    const Bytes off = editor.params();
    const std::vector<Frame> expectedOff = c.options[0] != 0 ? dynamicFrames(before, false) : std::vector<Frame>{};
    EXPECT_EQ(dynamicOf(offJournal, 0), expectedOff);
    // The correction stages as the measurement wants them: bypassed for a measurement, on for a
    // verification; untouched where not chosen.
    const bool measuring = c.mode == 0;
    EXPECT_EQ(bitOf(off, s.eqBypassByte, s.eqBypassBit), c.iirSent ? measuring : bitOf(before, s.eqBypassByte, s.eqBypassBit));
    if (s.firBypassByte >= 0) {
        EXPECT_EQ(bitOf(off, s.firBypassByte, s.firBypassBit),
                  c.firSent ? measuring : bitOf(before, s.firBypassByte, s.firBypassBit));
    }
    // The editor's bypass commands of each direction: 30 and 31 only where the case sends them.
    for (bool on : {false, true}) {
        int iir = 0, fir = 0;
        const common::SatParamBytes& image = zaz::ZazMain::state().ZazSatParams;
        for (const MP::Step& step : MP::steps(c.options, c.kind, c.mode, image, on)) {
            if (step.target != MP::Step::Target::Editor) continue;
            iir += step.command == 30;
            fir += step.command == 31;
        }
        EXPECT_EQ(iir, c.iirSent ? 1 : 0) << on;
        EXPECT_EQ(fir, c.firSent ? 1 : 0) << on;
    }

    ASSERT_TRUE(zaz::MeasureLink::SetMeasureProcesses(c.options, c.mode, true));
    const std::vector<Frame> expectedOn = c.options[0] != 0 ? dynamicFrames(before, true) : std::vector<Frame>{};
    EXPECT_EQ(dynamicOf(editor.journal(), offJournal.size()), expectedOn);
    EXPECT_EQ(editor.params(), before);
    if (c.options == MP::Options{0, 0, 0}) {
        EXPECT_TRUE(editor.journal().empty());
    }
    EXPECT_TRUE(boxes.shown().empty());
}

const MP::Options kAll{-1, -1, -1};

INSTANTIATE_TEST_SUITE_P(
    EachOption, MeasureProcessesEndToEnd,
    testing::Values(
        Case{"room EQ, a measurement with everything", 3, 0, kDynamics, 0, kAll, true, true},
        Case{"room EQ with its IIR and FIR bypassed already", 3, 0, "34=2,290=1", 0, kAll, true, true},
        Case{"a loudness bypassed already", 3, 0, "30=143,29=7", 0, {-1, 0, 0}, false, false},
        Case{"the input: no FIR to switch", 0, 0, kDynamics, 0, kAll, true, false},
        Case{"an output whose FIR is the crossover's", 1, 1, "", 0, kAll, true, false},
        Case{"an output with its own FIR", 2, 0, kDynamics, 0, kAll, true, true},
        Case{"a verification with IIR", 4, 0, "34=4", 1, {0, -1, 0}, true, false},
        Case{"nothing ticked", 2, 0, kDynamics, 0, {0, 0, 0}, false, false}),
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

#endif

}  // namespace
