// `roomeq_compare sweep`: one room's corrections at the program's start-up settings from many
// ranges, for bench/roomeq/sweep.sh. The room is measured through the simulated card as the tests
// measure theirs (RoomEqFixture), designed at 512 and 1024 taps, taps alone and with bands, at the
// automatic range and with its start or its end moved a few Hz, and each design is played on the
// true room as the unit plays it (taps in 24 bits, bands through the device's own bell). Prints
// one JSON object a line: first the room uncorrected, then one per design, each with the
// corrected level (CorrectionFigures' CorrectedLevel: 1/6 octave, the bass cut at 500 ms, above
// 300 Hz at 100 ms) on the grid the first line gives.
#include "bench/roomeq/compare/Sweep.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/roomeq/SyntheticRooms.h"
#include "tests/support/CorrectionFigures.h"
#include "tests/support/RoomEqFixture.h"

namespace roomeqsweep {
namespace {

namespace rq = platform::roomeq;
namespace cf = correctionfigures;
using roomeq_test::Corrected;
using roomeq_test::Design;
using roomeq_test::Loaded;
using roomeq_test::Measure;

std::string Levels(const std::vector<double>& values) {
    std::string text = "[";
    char number[32];
    for (size_t i = 0; i < values.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", values[i]);
        text += number;
    }
    return text + "]";
}

const char* TypeName(rq::CorrectionType type) { return type == rq::CorrectionType::Fir ? "fir" : "firiir"; }

// A move's name: s or e (the start or the end) and the Hz, signed.
std::string MoveName(char which, double hz) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%+d", which, int(hz));
    return text;
}

}  // namespace

bool MakeRoom(const std::string& name, std::vector<double>& truth, uint64_t& seed) {
    const size_t colon = name.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = name.substr(0, colon);
    char* end = nullptr;
    seed = std::strtoull(name.c_str() + colon + 1, &end, 10);
    if (!end || *end != '\0' || colon + 1 == name.size()) return false;
    if (kind == "mixed") truth = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
    else if (kind == "lowmodes") truth = rq::makeRoom(rq::RoomKind::RoomLowModes, seed);
    else if (kind == "dips") truth = rq::makeRoom(rq::RoomKind::RoomDips, seed);
    else if (kind == "lowdip") truth = rq::makeRoom(rq::RoomKind::RoomLowDip, seed);
    // Six resonances of the device's own bells on a flat speaker rolling off at 25 Hz.
    else if (kind == "peaks") truth = rq::makePeaksRoom(rq::makePeaksRoomModes(seed, 6));
    // And two cancellations among them.
    else if (kind == "peaksdips") truth = rq::makePeaksRoom(rq::makePeaksRoomModes(seed, 6, 2));
    // Strong modes, a broad dip and a narrow one below the hand-over of one tap count (odd: 1024).
    else if (kind == "modesdips") truth = roomeq_test::RoomWithModesAndDips(seed, seed % 2 ? 1024 : 512);
    // A mixed room with a narrow dip at 290-340 Hz, or at 300-400 Hz, where the bands' share meets
    // the taps'.
    else if (kind == "dip300") truth = roomeq_test::RoomWithNarrowDip(seed, 290.0, 340.0);
    else if (kind == "dip400") truth = roomeq_test::RoomWithNarrowDip(seed, 300.0, 400.0);
    else return false;
    return true;
}

int Run(const std::string& name, Moves moves, std::optional<platform::roomeq::CorrectionType> only) {
    std::vector<double> truth;
    uint64_t seed = 0;
    if (!MakeRoom(name, truth, seed)) {
        std::fprintf(stderr, "roomeq_compare: a room is mixed|lowmodes|dips|lowdip|peaks|peaksdips|modesdips|dip300|dip400:<seed>\n");
        return 2;
    }
    // The noise of the card drawn from the room's seed, as the tests' shared captures are.
    const std::vector<double> capture = Measure(truth, seed);
    const cf::Level uncorrected = cf::CorrectedLevel(truth, {1.0});
    std::printf("{\"room\":\"%s\",\"hz\":%s,\"db\":%s}\n", name.c_str(), Levels(uncorrected.hz).c_str(),
                Levels(uncorrected.db).c_str());
    std::vector<double> startMoves, endMoves;
    if (moves == Moves::Quick) startMoves = {-5, -3, -1, 1, 3, 5}, endMoves = {-5, 5};
    if (moves == Moves::Every) startMoves = {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5}, endMoves = {-5, -2, 2, 5};
    for (int taps : {512, 1024}) {
        for (rq::CorrectionType type : {rq::CorrectionType::Fir, rq::CorrectionType::FirIir}) {
            if (only && *only != type) continue;
            rq::EngineSettings s = Loaded(capture);
            s.correctionType = type;
            s.fir.taps = taps;
            double autoLo = 0.0, autoHi = 0.0;
            auto play = [&](const std::string& move) {
                const auto start = std::chrono::steady_clock::now();
                const rq::EngineResults r = Design(s);
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                if (!r.zaz) {
                    std::printf("{\"room\":\"%s\",\"taps\":%d,\"type\":\"%s\",\"move\":\"%s\",\"failed\":true}\n",
                                name.c_str(), taps, TypeName(type), move.c_str());
                    return;
                }
                const double lo = s.corrMagn.autoRange ? r.rangeMagn.autoMin : s.corrMagn.userMin;
                const double hi = s.corrMagn.autoRange ? r.rangeMagn.autoMax : s.corrMagn.userMax;
                if (s.corrMagn.autoRange) autoLo = lo, autoHi = hi;
                const std::vector<double> bands =
                    r.zaz->iirFreq.empty() ? std::vector<double>{} : Corrected({1.0}, *r.zaz, rq::CorrectionType::Iir);
                const cf::Level level = cf::CorrectedLevel(truth, cf::DeviceTaps(r.zaz->firTaps), bands);
                // The bands as the unit gets them: [Hz, gain code, Q code].
                std::string codes = "[";
                for (size_t b = 0; b < r.zaz->iirFreq.size(); ++b)
                    codes += (b ? ",[" : "[") + std::to_string(r.zaz->iirFreq[b]) + "," + std::to_string(r.zaz->iirGainCode[b]) +
                             "," + std::to_string(r.zaz->iirQCode[b]) + "]";
                codes += "]";
                std::printf("{\"room\":\"%s\",\"taps\":%d,\"type\":\"%s\",\"move\":\"%s\",\"lo\":%.1f,\"hi\":%.1f,"
                            "\"bands\":%zu,\"codes\":%s,\"ms\":%.0f,\"db\":%s}\n",
                            name.c_str(), taps, TypeName(type), move.c_str(), lo, hi, r.zaz->iirFreq.size(), codes.c_str(), ms,
                            Levels(level.db).c_str());
                std::fflush(stdout);
            };
            play("auto");
            s.corrMagn.autoRange = false;
            for (double move : startMoves) {
                s.corrMagn.userMin = autoLo + move;
                s.corrMagn.userMax = autoHi;
                play(MoveName('s', move));
            }
            for (double move : endMoves) {
                s.corrMagn.userMin = autoLo;
                s.corrMagn.userMax = autoHi + move;
                play(MoveName('e', move));
            }
        }
    }
    return 0;
}

}  // namespace roomeqsweep
