// A correction into the unit from the room-EQ program's side: the section's limits and block
// states, the band slots of its parameter image, and whole uploads against a raw editor that
// acknowledges, refuses, stays silent or goes away.
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "tests/support/RawLinkPeer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace {

namespace M = zaz::ModZAZDevice;
namespace L = zaz::ZazLink;
namespace ZP = common::ZazPayload;
namespace SP = common::SatParam;
using testsupport::RawLinkServer;
using testsupport::RawMessage;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kId = 3;
constexpr int16_t kCalculatePage = 2;
const Bytes kToken{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// What a slot of the input table holds before the upload: distinct bytes per slot and field,
// gain codes with bit 7 clear.
uint8_t inputSlotByte(int slot, int field) { return uint8_t(field == ZP::GainCode ? 10 + slot : 40 * field + slot + 1); }

void fillInputSlots(common::SatParamBytes& image) {
    const int bases[5] = {SP::InputPeqType, SP::InputPeqFreqHigh, SP::InputPeqFreqLow, SP::InputPeqQ, SP::InputPeqGain};
    for (int slot = 0; slot < SP::InputPeqBands; ++slot)
        for (int field = 0; field < 5; ++field) image[size_t(bases[field] + slot)] = inputSlotByte(slot, field);
}

class Section : public ::testing::Test {
protected:
    void SetUp() override {
        M::reset();
        zaz::state::resetCalcResults();
        zaz::ZazMain::reset();
    }
    void TearDown() override {
        M::reset();
        zaz::state::resetCalcResults();
        zaz::ZazMain::reset();
    }
};

TEST_F(Section, LimitsOfEachKindAndTheEngineRange) {
    struct Case {
        int16_t kind, bands, taps;
    };
    const Case cases[] = {{0, 10, 512}, {1, 8, 512}, {2, 8, 512}, {3, 31, 1024}, {4, 10, 1024}, {5, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(M::MaxIirBands(c.kind), c.bands);
        EXPECT_EQ(M::MaxFirTaps(c.kind), c.taps);
        if (c.kind < 0 || c.kind > 4) continue;
        zaz::ZazMain::state().ZazKind = c.kind;
        EXPECT_EQ(M::CurrentFirTapLimit(), c.taps);
        platform::roomeq::IirOptions options{44100.0, 3, 6.0, -24.0};
        EXPECT_EQ(M::SetIirEngineLimits(options), c.bands);
        EXPECT_EQ(options, (platform::roomeq::IirOptions{48000.0, 3, 15.0, -15.0}));
    }
}

TEST_F(Section, FirPartIsBlockedOnTheInputAndOnAnOutputGivenToTheCrossover) {
    struct Case {
        int16_t kind;
        uint8_t xover;
        int16_t fir;
    };
    const Case cases[] = {
        {0, 0, 255}, {0, 1, 255}, {1, 0, 0}, {1, 1, 255}, {1, 2, 255}, {2, 0, 0},
        {2, 2, 255}, {3, 0, 0},   {3, 2, 0},   {4, 0, 0},   {4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " crossover " << int(c.xover));
        zaz::ZazMain::state().ZazSatParams[SP::XoverMode] = c.xover;
        EXPECT_EQ(M::FirBlockState(c.kind), c.fir);
        EXPECT_EQ(M::IirBlockState(c.kind), 0);
        EXPECT_EQ(M::AskOverwrite(kId, c.kind), 0);
    }
}

// As many bands as the section takes land in its slots; one more is refused whole, the image
// untouched: a unit holding the first bands of a longer design holds another correction.
TEST_F(Section, BandsLandInTheSlotsOfTheSectionUpToItsLimit) {
    struct Case {
        int16_t kind;
        size_t sent;        // the section's bands
        int firstByte;      // the type byte of the section's first slot
        int step;           // from one slot's byte to the next
    };
    const Case cases[] = {
        {0, 10, SP::InputPeqType, 1},
        {1, 8, SP::OutputPeqType, 2},
        {2, 8, SP::OutputPeqType + 1, 2},
        {3, 31, SP::InputPeqType + 10, 1},
        {4, 10, SP::InputPeqType + 41, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<int32_t> freq, gain, q;
        for (size_t k = 0; k <= c.sent; ++k) {
            freq.push_back(int32_t(100 + 300 * k));
            gain.push_back(int32_t(20 + k));
            q.push_back(int32_t(50 + k));
        }
        common::SatParamBytes image{};
        const M::Packed longer = M::PackZazIir(c.kind, freq, gain, q, 0, image);
        EXPECT_EQ(longer.unfit, ZP::Unfit::TooManyBands);
        EXPECT_TRUE(longer.payload.empty());
        EXPECT_EQ(image, common::SatParamBytes{});
        for (auto* values : {&freq, &gain, &q}) values->pop_back();
        const M::Packed packed = M::PackZazIir(c.kind, freq, gain, q, 0, image);
        ASSERT_EQ(packed.unfit, ZP::Unfit::None);
        ASSERT_EQ(packed.payload.size(), 5 * c.sent);
        const int fieldStep = c.kind == 1 || c.kind == 2 ? 16 : 51;  // between the five tables
        for (size_t k = 0; k < c.sent; ++k) {
            const int freqValue = int(100 + 300 * k);
            const ZP::Band expected{0, uint8_t(freqValue >> 8), uint8_t(freqValue & 0xFF), uint8_t(50 + k), uint8_t(20 + k)};
            EXPECT_EQ(ZP::band(packed.payload, k), expected) << "band " << k;
            for (int field = 0; field < 5; ++field)
                EXPECT_EQ(image[size_t(c.firstByte + c.step * int(k) + fieldStep * field)], expected[size_t(field)])
                    << "band " << k << " field " << field;
        }
    }
}

TEST_F(Section, FreeSlotsAreSentBypassedWithWhatTheImageHolds) {
    common::SatParamBytes image{};
    fillInputSlots(image);
    const std::vector<int32_t> freq{100, 1000, 10000}, gain{20, 30, 40}, q{10, 20, 30};

    common::SatParamBytes kept = image;
    const M::Packed without = M::PackZazIir(3, freq, gain, q, 0, kept);
    EXPECT_EQ(without.payload.size(), 15u);
    for (int slot = 13; slot <= 40; ++slot) EXPECT_EQ(kept[size_t(SP::InputPeqGain + slot)], image[size_t(SP::InputPeqGain + slot)]);

    const M::Packed with = M::PackZazIir(3, freq, gain, q, 1, image);
    ASSERT_EQ(with.payload.size(), 155u);
    EXPECT_EQ(ZP::band(with.payload, 2), (ZP::Band{0, 0x27, 0x10, 30, 40}));
    for (int slot = 13; slot <= 40; ++slot) {
        SCOPED_TRACE(slot);
        const ZP::Band b = ZP::band(with.payload, size_t(slot - 10));
        for (int field = 0; field < 4; ++field) EXPECT_EQ(b[size_t(field)], inputSlotByte(slot, field));
        EXPECT_EQ(b[ZP::GainCode], 0x80 | inputSlotByte(slot, ZP::GainCode));
        EXPECT_EQ(image[size_t(SP::InputPeqGain + slot)], b[ZP::GainCode]);
    }
    // The input's own bands and the pre-crossover's are not the room EQ's.
    EXPECT_EQ(image[size_t(SP::InputPeqGain + 9)], inputSlotByte(9, ZP::GainCode));
    EXPECT_EQ(image[size_t(SP::InputPeqGain + 41)], inputSlotByte(41, ZP::GainCode));

    // A smaller correction later bypasses the bands the first one left in the image.
    const std::vector<int32_t> one{500};
    const M::Packed later = M::PackZazIir(3, one, std::vector<int32_t>{35}, std::vector<int32_t>{15}, 1, image);
    ASSERT_EQ(later.payload.size(), 155u);
    EXPECT_EQ(ZP::band(later.payload, 0), (ZP::Band{0, 1, 0xF4, 15, 35}));
    EXPECT_EQ(ZP::band(later.payload, 1), (ZP::Band{0, 3, 232, 20, 0x80 | 30}));
    EXPECT_EQ(ZP::band(later.payload, 2), (ZP::Band{0, 0x27, 0x10, 30, 0x80 | 40}));
}

// ---- Whole uploads against a raw editor ------------------------------------------------------

struct Reply {
    // OffLine: the head with the unit off line, and off line from then on. Refused: no bytes, the
    // editor's word that none of it reached the unit; RefusedOffLine the same, the unit off line.
    enum Kind { Acknowledge, Silent, Short, WrongEcho, Drop, OffLine, Refused, RefusedOffLine } kind = Acknowledge;
};

class UploadToEditor : public ::testing::Test {
protected:
    void SetUp() override {
        M::reset();
        zaz::state::resetCalcResults();
        zaz::ZazMain::reset();
        zaz::installLanguageTable(zaz::LoadLanguageFile(NAXO_ZAZ_LANGUAGE_FILE), 0);
        ASSERT_FALSE(zaz::GetLangString("StrMsgBox_24").empty());
        fillInputSlots(zaz::ZazMain::state().ZazSatParams);
        takeCorrection();
        startEditor();
    }
    void TearDown() override {
        L::reset();
        M::reset();
        zaz::state::resetCalcResults();
        zaz::ZazMain::reset();
        zaz::installLangLookup({});
    }

    // A new editor, acknowledging everything, and the program connected to it.
    void startEditor() {
        L::reset();
        boxes.clear();
        server = std::make_unique<RawLinkServer>(17);
        L::settings().replyTimeoutMs = kTimeoutMs;
        auto& s = L::state();
        s.ClientId = kId;
        s.ZazPort = server->port();
        s.LinkToken = kToken;
        L::hooks().UnloadMainWindow = [] {};
        L::createClient();
        ASSERT_TRUE(L::ConnectToServer(server->port()));
        ASSERT_TRUE(server->waitForClient(2000));
        // As the callers' question before an upload leaves it.
        s.ZazDeviceRecord.IsOnline = -1;
        editorReplies({});
    }

    // Three taps (1.0, -0.5, 0.25) and three bands, as the last computation left them.
    static void takeCorrection() {
        M::reset();
        zaz::state::resetCalcResults();
        auto& results = zaz::state::calcResults();
        results.ZazFirTaps = {1.0, -0.5, 0.25};
        results.IirBandFreq = {100, 1000, 10000};
        results.IirBandGain = {20, 30, 40};
        results.IirBandQ = {10, 20, 30};
    }

    // How the editor answers command 34 and command 33.
    void editorReplies(std::map<uint8_t, Reply::Kind> replies) {
        RawLinkServer* editor = server.get();
        auto offLine = std::make_shared<bool>(false);
        server->setResponder([editor, replies, offLine](const RawMessage& m) -> std::optional<Bytes> {
            const auto it = replies.find(m.body.at(2));
            const Reply::Kind kind = it == replies.end() ? Reply::Acknowledge : it->second;
            if (kind == Reply::Silent) return std::nullopt;
            if (kind == Reply::Drop) {
                editor->drop();
                return std::nullopt;
            }
            if (kind == Reply::Short) return Bytes{m.body[0], m.body[1], m.body[2]};
            if (kind == Reply::OffLine || kind == Reply::RefusedOffLine) *offLine = true;
            if (kind == Reply::Refused || kind == Reply::RefusedOffLine) return Bytes{};
            Bytes head(m.body.begin(), m.body.begin() + 5);
            // 30 and 31 echo their value; 32, 33 and 34 say whether the unit is on line.
            const uint8_t command = m.body[2];
            head.push_back(command == 30 || command == 31 ? m.body[5] : *offLine ? 0 : 1);
            if (kind == Reply::WrongEcho) head[2] = uint8_t(head[2] == 33 ? 34 : 33);
            return head;
        });
    }

    // Every request the editor took, answered or not, in order.
    std::vector<RawMessage> requests() {
        std::vector<RawMessage> all = server->answered();
        while (auto m = server->next(0)) all.push_back(*m);
        std::sort(all.begin(), all.end(), [](const RawMessage& a, const RawMessage& b) { return a.counter < b.counter; });
        return all;
    }

    QString text(const char* key) { return QString::fromStdString(zaz::GetLangString(key)); }

    static constexpr int kTimeoutMs = 400;
    std::unique_ptr<RawLinkServer> server;
    testsupport::ScriptedMessageBoxes boxes;
};

// The parts of the correction, then the section's switches: what the correction does not use
// goes off before what it uses goes on, so the unit runs exactly the correction sent, and the
// program's image and the closing box say so.
TEST_F(UploadToEditor, EachSectionSendsItsPartsInOrderAndKeepsTheBands) {
    struct Frame {
        uint8_t command;
        size_t bytes;  // payload
        uint8_t value;
    };
    struct Case {
        const char* what;
        int16_t kind;
        uint8_t xover;
        int32_t type;
        std::vector<Frame> frames;
        const char* runs;  // the box's second line
    };
    const Case cases[] = {
        {"room EQ, FIR and bands", 3, 0, 2, {{34, 3072, 0}, {33, 155, 0}, {31, 0, 0}, {30, 0, 0}}, "StrMsgSectionBothOn"},
        {"pre-crossover, FIR only", 4, 0, 0, {{34, 3072, 0}, {30, 0, 1}, {31, 0, 0}}, "StrMsgSectionFirOn"},
        {"first output, its FIR free", 1, 0, 2, {{34, 1536, 0}, {33, 40, 0}, {31, 0, 0}, {30, 0, 0}}, "StrMsgSectionBothOn"},
        {"first output, FIR taken by the crossover", 1, 2, 2, {{33, 40, 0}, {30, 0, 0}}, "StrMsgSectionIirOn"},
        {"second output, bands only", 2, 0, 1, {{33, 40, 0}, {31, 0, 1}, {30, 0, 0}}, "StrMsgSectionIirOnFirOff"},
        {"input, FIR and bands", 0, 0, 2, {{33, 50, 0}, {30, 0, 0}}, "StrMsgSectionIirOn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& start = zaz::ZazMain::state();
        fillInputSlots(start.ZazSatParams);
        start.ZazSatParams[SP::XoverMode] = c.xover;
        // Every switch of the unit the opposite of what the upload leaves: all on before a part
        // goes off, all off before one goes on.
        for (int byte : {SP::InputEqBypass, SP::InputFirEnable, 356, 437})
            start.ZazSatParams[size_t(byte)] = c.type == 2 ? 0xFF : 0x00;
        if (c.type == 0) start.ZazSatParams[SP::InputFirEnable] = 0xFF;
        if (c.type == 1) start.ZazSatParams[SP::InputEqBypass] = start.ZazSatParams[356] = 0xFF;
        startEditor();

        M::SendZazToDevice(kId, c.kind, c.type, kCalculatePage);

        const std::vector<RawMessage> sent = requests();
        ASSERT_EQ(sent.size(), c.frames.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            const auto [command, bytes, value] = c.frames[i];
            const Bytes& body = sent[i].body;
            ASSERT_EQ(body.size(), 6 + bytes);
            EXPECT_EQ(Bytes(body.begin(), body.begin() + 6),
                      (Bytes{kId, 120, command, uint8_t(bytes >> 8), uint8_t(bytes & 0xFF), value}));
            if (command == 34) {
                EXPECT_EQ(Bytes(body.begin() + 6, body.begin() + 15), (Bytes{0x20, 0, 0, 0xF0, 0, 0, 0x08, 0, 0}));
                EXPECT_TRUE(std::all_of(body.begin() + 15, body.end(), [](uint8_t b) { return b == 0; }));
            } else if (command == 33) {
                const Bytes payload(body.begin() + 6, body.end());
                EXPECT_EQ(ZP::band(payload, 0), (ZP::Band{0, 0, 100, 10, 20}));
                EXPECT_EQ(ZP::band(payload, 1), (ZP::Band{0, 3, 232, 20, 30}));
                // The bands the unit took are the program's from now on.
                const ZP::Section& s = *ZP::section(c.kind);
                for (size_t k = 0; k < ZP::bandCount(payload); ++k)
                    EXPECT_EQ(start.ZazSatParams[size_t(ZP::bandByte(s, int(k), ZP::GainCode))], ZP::band(payload, k)[ZP::GainCode]);
            }
        }
        // The image holds the switches as the unit now has them: set = off.
        const auto bitOf = [&](int byte, int bit) { return (start.ZazSatParams[size_t(byte)] >> bit) & 1; };
        const int iirOff = c.type == 0 ? 1 : 0, firOff = c.type == 1 ? 1 : 0;
        switch (c.kind) {
        case 0: EXPECT_EQ(bitOf(SP::InputEqBypass, 0), iirOff); break;
        case 1:
        case 2:
            EXPECT_EQ(bitOf(356, c.kind - 1), iirOff);
            if (c.xover == 0) {
                EXPECT_EQ(bitOf(437, c.kind - 1), firOff);
            } else {
                EXPECT_EQ(start.ZazSatParams[437], c.type == 2 ? 0xFF : 0x00) << "the crossover's FIR is left alone";
            }
            break;
        default:
            EXPECT_EQ(bitOf(SP::InputEqBypass, c.kind - 2), iirOff);
            EXPECT_EQ(bitOf(SP::InputFirEnable, c.kind - 3), firOff);
        }
        EXPECT_EQ(M::state().UploadCancelled, 0);
        EXPECT_EQ(M::state().LastLinkResult, -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, text("StrMsgBox_24") + "\r\n" + text(c.runs));
        EXPECT_EQ(boxes.shown()[0].title, text("StrSTORE"));
        EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Information);
    }
}

TEST_F(UploadToEditor, TheListenPagesStoredCorrectionGoesOutAsItWasStoredAndQuietly) {
    auto& m = M::state();
    m.StoredZazFirTaps = {0x7FFFFF, 0x800000, 0x200000, 0xFFFFFF};
    m.StoredZazIirFreq = {63};
    m.StoredZazIirGain = {44};
    m.StoredZazIirQ = {77};
    M::SendZazToDevice(kId, 3, 2, M::kListenPage);
    const std::vector<RawMessage> sent = requests();
    ASSERT_EQ(sent.size(), 4u);
    // Both parts switched on after them.
    EXPECT_EQ(Bytes(sent[2].body.begin() + 2, sent[2].body.end()), (Bytes{31, 0, 0, 0}));
    EXPECT_EQ(Bytes(sent[3].body.begin() + 2, sent[3].body.end()), (Bytes{30, 0, 0, 0}));
    EXPECT_EQ(Bytes(sent[0].body.begin() + 6, sent[0].body.begin() + 18),
              (Bytes{0x7F, 0xFF, 0xFF, 0x80, 0, 0, 0x20, 0, 0, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ZP::band(Bytes(sent[1].body.begin() + 6, sent[1].body.end()), 0), (ZP::Band{0, 0, 63, 77, 44}));
    EXPECT_EQ(m.UploadCancelled, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UploadToEditor, NothingForTheSectionIsSaidAndSendsNothing) {
    M::SendZazToDevice(kId, 0, 0, kCalculatePage);
    EXPECT_FALSE(server->anyWithin(100));
    EXPECT_TRUE(server->answered().empty());
    EXPECT_EQ(M::state().UploadCancelled, -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, text("StrMsgUploadNothing"));
}

// A part the unit did not take ends the upload there. The editor is then asked whether the unit
// is on line. Off line with nothing of the upload in it, that is all the box says; off line with a
// part of it, the box says what the unit holds of each part, what runs and what to do. On line,
// the part is named with what the unit may hold of it (and what runs, where it may hold a part),
// and taps that reached the unit do not play under the bands of before: the section's IIR goes
// off and the box says what now runs. An editor that does not answer in time has lost the link,
// and nothing more is sent. The correction held before stays the unit's only when none of the
// upload reached it.
TEST_F(UploadToEditor, ALinkFaultEndsTheUploadAtThePartThatFailed) {
    // What the off-line box says the unit holds: the FIR taps, the bands (keys), what runs.
    struct Held {
        const char *fir, *bands;
    };
    struct Case {
        const char* what;
        std::map<uint8_t, Reply::Kind> replies;
        std::vector<uint8_t> sent;  // commands that went out
        const char* message;        // on line, or off line with nothing reached; else nullptr
        std::optional<Held> held;   // off line with a part in the unit
        bool bandsTaken = false;    // the unit took the bands before the fault
        bool iirOff = false;        // the section's IIR switched off after the fault
        bool kept = false;          // nothing reached the unit: the correction held stays its own
        bool runs = false;          // on line, the box says what runs, nothing switched
    };
    const Case cases[] = {
        {"no reply to the taps", {{34, Reply::Silent}}, {34}, "StrMsgUploadFirPart", {}, false, false, false, true},
        {"short reply to the taps", {{34, Reply::Short}}, {34, 32}, "StrMsgUploadFirPart", {}, false, false, false, true},
        {"wrong echo to the taps", {{34, Reply::WrongEcho}}, {34, 32}, "StrMsgUploadFirPart", {}, false, false, false, true},
        {"taps refused", {{34, Reply::Refused}}, {34, 32}, "StrMsgUploadFirFailed", {}, false, false, true},
        {"taps refused, the unit off line", {{34, Reply::RefusedOffLine}}, {34, 32}, "StrMsgBox_0", {}, false, false, true},
        {"unit lost at the taps", {{34, Reply::OffLine}}, {34, 32}, nullptr, Held{"StrMsgHeldFirPart", "StrMsgHeldBandsOld"}},
        {"no reply to the bands", {{33, Reply::Silent}}, {34, 33}, "StrMsgUploadBandsPart", {}},
        {"wrong echo to the bands", {{33, Reply::WrongEcho}}, {34, 33, 32, 30}, "StrMsgUploadBandsPart", {}, false, true},
        {"bands refused", {{33, Reply::Refused}}, {34, 33, 32, 30}, "StrMsgUploadBandsFailed", {}, false, true},
        {"unit off line between taps and bands", {{33, Reply::RefusedOffLine}}, {34, 33, 32}, nullptr,
         Held{"StrMsgHeldFirNew", "StrMsgHeldBandsOld"}},
        {"unit lost at the bands", {{33, Reply::OffLine}}, {34, 33, 32}, nullptr, Held{"StrMsgHeldFirNew", "StrMsgHeldBandsPart"}},
        {"no reply to the FIR's switch", {{31, Reply::Silent}}, {34, 33, 31}, "StrMsgUploadSwitchFailed", {}, true},
        {"wrong echo to the bands' switch", {{30, Reply::WrongEcho}}, {34, 33, 31, 30, 32}, "StrMsgUploadSwitchFailed", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a link of its own, the bands of the section running before.
        startEditor();
        editorReplies(c.replies);
        zaz::ZazMain::state().ZazSatParams[SP::InputEqBypass] &= uint8_t(~0x02);
        const common::SatParamBytes before = zaz::ZazMain::state().ZazSatParams;
        zaz::ModZAZPlotCalcolate::SetCurrentZaz("S", "held");

        QElapsedTimer clock;
        clock.start();
        M::SendZazToDevice(kId, 3, 2, kCalculatePage);
        EXPECT_LT(clock.elapsed(), 2 * kTimeoutMs + 1000);

        std::vector<uint8_t> commands;
        for (const RawMessage& m : requests()) commands.push_back(m.body.at(2));
        EXPECT_EQ(commands, c.sent);
        EXPECT_EQ(M::state().UploadCancelled, -1);
        EXPECT_EQ(M::state().LastLinkResult, 0);
        // The image keeps the bands the unit holds, not those that did not arrive, and the
        // switches as the unit took them.
        common::SatParamBytes now = zaz::ZazMain::state().ZazSatParams;
        if (c.iirOff) {
            EXPECT_EQ(now[SP::InputEqBypass], before[SP::InputEqBypass] | 0x02) << "the bands of before off";
            now[SP::InputEqBypass] = before[SP::InputEqBypass];
        }
        if (!c.bandsTaken) {
            EXPECT_EQ(now, before);
        }
        EXPECT_EQ(now[SP::InputEqBypass], before[SP::InputEqBypass]);
        if (c.sent.back() == 31) {
            EXPECT_EQ(now[SP::InputFirEnable], before[SP::InputFirEnable]);
        }
        QString message;
        if (c.held) {
            message = text("StrMsgStoreLost") + "\r\n- " + text(c.held->fir) + "\r\n- " + text(c.held->bands) + "\r\n" +
                      text("StrMsgSectionBothOn") + "\r\n" + text("StrMsgStoreAgain");
        } else {
            message = text(c.message);
            if (c.iirOff || c.runs) message += "\r\n" + M::SwitchesText(*M::SectionSwitchesNow(3));
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, message);
        EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
        // Refused whole, the unit runs what it ran, and that is still the correction held.
        EXPECT_EQ(M::state().UnitChanged, c.kept ? 0 : -1);
        EXPECT_EQ(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "held"), c.kept);
    }
}

// A unit off line with a part of the upload in it is told so in Chinese in a Chinese run.
TEST_F(UploadToEditor, WhatTheUnitHoldsIsSaidInChinese) {
    zaz::installLanguageTable(zaz::LoadLanguageFile(NAXO_ZAZ_LANGUAGE_FILE), 1);
    editorReplies({{33, Reply::RefusedOffLine}});
    zaz::ZazMain::state().ZazSatParams[SP::InputEqBypass] &= uint8_t(~0x02);
    M::SendZazToDevice(kId, 3, 2, kCalculatePage);
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString box = boxes.shown()[0].text;
    for (const char* chinese : {"存储校正时设备离线", "新的 FIR 系数", "之前的 IIR 滤波器", "请在设备恢复在线后重新存储此校正"})
        EXPECT_TRUE(box.contains(QString::fromUtf8(chinese))) << chinese << " in " << box.toStdString();
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("存储"));
}

// "Reset unused filters" off: the closing box counts the slots past the bands that still act in
// the unit, not those bypassed nor a bell at 0 dB (gain code 30), yet a high pass at 0 dB acts; one
// slot is said in the singular.
TEST_F(UploadToEditor, TheSlotsStillActingAreCountedAndOneIsSingular) {
    struct Case {
        int acting, flat, flatHighPass;  // slots from 3 on, in this order; the rest of the 31 bypassed
        int counted;
        const char* key;  // the third line's, none without
    };
    const Case cases[] = {{0, 5, 0, 0, nullptr},
                          {1, 4, 0, 1, "StrMsgSectionSlotRuns"},
                          {2, 1, 0, 2, "StrMsgSectionSlotsRun"},
                          {0, 3, 1, 1, "StrMsgSectionSlotRuns"}};
    constexpr uint8_t kBell = 0, kHighPass2 = 11;
    zaz::state::correctionState().ResetUnusedFilters = 0;
    const ZP::Section& s = *ZP::section(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acting << " acting, " << c.flat << " bells and " << c.flatHighPass
                                        << " high passes at 0 dB");
        startEditor();
        auto& image = zaz::ZazMain::state().ZazSatParams;
        for (int k = 3; k < s.maxBands; ++k) {
            const int i = k - 3;
            uint8_t& gain = image[size_t(ZP::bandByte(s, k, ZP::GainCode))];
            gain = i < c.acting ? 36 : i < c.acting + c.flat + c.flatHighPass ? 30 : uint8_t(0x80 | 36);
            image[size_t(ZP::bandByte(s, k, ZP::Shape))] = i >= c.acting + c.flat && i < c.acting + c.flat + c.flatHighPass
                                                               ? kHighPass2
                                                               : kBell;
        }
        M::SendZazToDevice(kId, 3, 1, kCalculatePage);
        QString expected = text("StrMsgBox_24") + "\r\n" + text("StrMsgSectionIirOnFirOff");
        if (c.key) expected += "\r\n" + text(c.key).arg(c.counted).arg(text("StrLabelFIRAEQ_6"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, expected);
    }
    EXPECT_TRUE(text("StrMsgSectionSlotRuns").arg(1).startsWith("1 band slot of")) << "English, for one";
    zaz::state::resetCorrectionState();
}

// The editor gone between the taps and the bands: nothing more reaches the unit, and the box names
// the part that may not have arrived.
TEST_F(UploadToEditor, TheEditorGoneBetweenTapsAndBandsEndsTheUpload) {
    editorReplies({{33, Reply::Drop}});
    const common::SatParamBytes before = zaz::ZazMain::state().ZazSatParams;
    M::SendZazToDevice(kId, 3, 2, kCalculatePage);
    EXPECT_EQ(M::state().UploadCancelled, -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(text("StrMsgUploadBandsPart"))) << boxes.shown()[0].text.toStdString();
    const common::SatParamBytes& now = zaz::ZazMain::state().ZazSatParams;
    const ZP::Section& s = *ZP::section(3);
    for (int k = 0; k < s.maxBands; ++k)
        EXPECT_EQ(now[size_t(ZP::bandByte(s, k, ZP::GainCode))], before[size_t(ZP::bandByte(s, k, ZP::GainCode))]);
}

TEST_F(UploadToEditor, ACorrectionThatDoesNotFitIsRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        std::function<void(M::State&)> spoil;
        int16_t page;
        QString message;
    };
    // A band no unit takes is named: its number from 1, its value and the unit's range.
    const auto named = [this](const char* key, const QStringList& words) {
        QString t = text(key);
        for (const QString& word : words) t = t.arg(word);
        return t;
    };
    const Case cases[] = {
        {"NaN tap", [](M::State&) { zaz::state::calcResults().ZazFirTaps[1] = std::nan(""); }, kCalculatePage, text("StrMsgUploadNotNumbers")},
        {"infinite tap", [](M::State&) { zaz::state::calcResults().ZazFirTaps[0] = std::numeric_limits<double>::infinity(); }, kCalculatePage, text("StrMsgUploadNotNumbers")},
        {"1025 taps", [](M::State&) { zaz::state::calcResults().ZazFirTaps.assign(1025, 0.01); }, kCalculatePage, text("StrMsgUploadTooManyTaps")},
        {"frequency past 16 bits", [](M::State&) { zaz::state::calcResults().IirBandFreq[2] = 70000; }, kCalculatePage,
         named("StrMsgUploadBandFreq", {"3", "70000", "20", "20000"})},
        {"gain code with bit 7", [](M::State&) { zaz::state::calcResults().IirBandGain[1] = 200; }, kCalculatePage,
         named("StrMsgUploadBandGain", {"2", "85", "-15", "15"})},
        {"Q code past a byte", [](M::State&) { zaz::state::calcResults().IirBandQ[0] = 300; }, kCalculatePage,
         named("StrMsgUploadBandQ", {"1", "300", "0", "100"})},
        {"gain array short", [](M::State&) { zaz::state::calcResults().IirBandGain.pop_back(); }, kCalculatePage, text("StrMsgUploadBands")},
        {"stored tap past 24 bits",
         [](M::State& m) {
             m.StoredZazFirTaps = {0x1000000};
             m.StoredZazIirFreq = {100};
             m.StoredZazIirGain = {30};
             m.StoredZazIirQ = {20};
         },
         M::kListenPage, text("StrMsgUploadStoredTaps")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        takeCorrection();
        boxes.clear();
        c.spoil(M::state());
        M::SendZazToDevice(kId, 3, 2, c.page);
        EXPECT_FALSE(server->anyWithin(30));
        EXPECT_TRUE(server->answered().empty());
        EXPECT_EQ(M::state().UploadCancelled, -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, c.message);
    }
}

}  // namespace
