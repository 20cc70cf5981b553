// The SAT program file (versions 97 and 17), loaded by the button bar's Load through every check
// it makes, into a unit that answers every frame well: a refused file gives its message and
// changes nothing in the images and taps and sends nothing; an accepted one becomes the unit's
// program as the file holds it (name from the file's title, the bytes the recall mode protects
// kept), the editor's copy stays what the unit holds when the window shows any page, and saved
// again it reads back as the same values, as it does when encoded again.
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/FileDialogs.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace editor;
namespace PF = editor::SatProgramFile;
namespace DI = DeviceImages;

namespace {

constexpr int16_t kSlot = 1;
constexpr uint8_t kKinds[] = {0, 3, 4, 5, 6, 7, 8};  // the SAT models with program files

QTemporaryDir* g_dir = nullptr;
// Every frame gets a framed reply: a read of the zero bytes takes mode "framed" and zeros.
const std::vector<uint8_t> g_goodReplies(1 << 20, 0);

class ChosenFile : public platform::FileDialogs {
public:
    std::optional<platform::FileChoice> show(const platform::FileRequest&) override { return choice; }
    platform::FileChoice choice;
};
ChosenFile* g_dialogs = nullptr;

// What a load may change only when it is done.
struct Copies {
    DI::SatParamImage params, readback;
    DI::DeviceInfoBlock info;
    std::vector<uint8_t> eqTarget;
    FirTaps::InputTaps inputTaps;
    FirTaps::OutputTaps outputTaps;
    QString caption;
    bool operator==(const Copies&) const = default;
};

void take(Copies& c) {
    const DI::State& s = DI::state();
    c.params = s.SatParams[kSlot];
    c.readback = s.SatReadback[kSlot];
    c.info = s.SatInfoBlocks[kSlot];
    c.eqTarget = DeviceImages::EncodeFirEqTarget(s.FirEqTargets[kSlot]);
    c.inputTaps = FirTaps::state().InputFirTaps[kSlot];
    c.outputTaps = FirTaps::state().OutputFirTaps[kSlot];
    c.caption = Devices::state().EditCaptionProgram[kSlot];
}

std::vector<uint8_t> readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
}

void writeFile(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size()));
}

void choose(const QString& title) { g_dialogs->choice = {g_dir->filePath(title), title}; }

// The 16 name bytes a load or save puts first in the parameters.
DI::SatParamImage named(DI::SatParamImage params, const char* name) {
    const size_t n = std::strlen(name);
    for (size_t i = 0; i < 16; ++i) params[i] = i < n ? uint8_t(name[i]) : uint8_t(' ');
    return params;
}

// What the block writes sent to the unit put in its parameters (0x100 where nothing was
// written); every write has to fit the unit's memory.
std::vector<int> writtenToParams() {
    const size_t first = size_t(common::kSatParamsAddress), count = sizeof(common::SatParamBytes);
    std::vector<int> params(count, 0x100);
    for (const auto& f : fuzz::link().written) {
        if (f.size() < 10 || f[3] != common::Protocol::kCmdBlockWrite) continue;
        const size_t address = (size_t(f[4]) << 16) | (size_t(f[5]) << 8) | f[6];
        const size_t length = (size_t(f[7]) << 8) | f[8];
        FUZZ_CHECK(f.size() == length + 10 && address + length <= common::Protocol::kDeviceMemorySize);
        for (size_t a = std::max(address, first); a < std::min(address + length, first + count); ++a)
            params[a - first] = f[9 + a - address];
    }
    return params;
}

bool sameProgram(const PF::ProgramImage& a, const PF::ProgramImage& b) {
    std::vector<uint8_t> tapsA = a.packedTaps, tapsB = b.packedTaps;
    tapsA.resize(TapPacking::kBufferBytes, 0);  // a version-17 file has none: they are written as zeros
    tapsB.resize(TapPacking::kBufferBytes, 0);
    return a.info == b.info && a.params == b.params && ViewStates::encode(a.view) == ViewStates::encode(b.view) &&
           tapsA == tapsB && DeviceImages::EncodeFirEqTarget(a.eqTarget) == DeviceImages::EncodeFirEqTarget(b.eqTarget);
}

void runInput(fuzz::Input& in) {
    // The input: a set-up byte, then the file.
    const uint8_t setup = in.byte();
    const std::vector<uint8_t> file = in.rest();
    fuzz::Input replies(g_goodReplies.data(), g_goodReplies.size());
    fuzz::feedLinks(replies);

    const uint8_t kind = kKinds[setup % 7];
    fuzz::addDevice(kSlot, kind);
    DI::SetSatFactoryProgram(kSlot, DI::Live);
    auto& images = DI::state();
    images.SatReadback[kSlot] = images.SatParams[kSlot];
    for (size_t i = 0; i < images.SatInfoBlocks[kSlot].size(); ++i)
        images.SatInfoBlocks[kSlot][i] = uint8_t((i * 29 + 7) % 41);  // values a unit may hold
    images.SatInfoBlocks[kSlot][common::Info::RecallMode] = uint8_t((setup >> 3) & 0x07);
    images.FirEqTargets[kSlot].BandFreq[0] = 1000.0;
    auto& taps = FirTaps::state();
    for (size_t s = 0; s < 2; ++s) {
        for (size_t t = 0; t < taps.InputFirTaps[kSlot][s].size(); ++t)
            taps.InputFirTaps[kSlot][s][t] = int32_t((t * 0x010203 + s) & 0xFFFFFF);
        for (size_t t = 0; t < taps.OutputFirTaps[kSlot][s].size(); ++t)
            taps.OutputFirTaps[kSlot][s][t] = int32_t((t * 0x030201 + s) & 0xFFFFFF);
    }
    const std::optional<PF::ProgramImage> decoded = PF::DecodeProgram(file);
    // Most files are for the unit's output mode, so the fuzzer gets past that check.
    images.SatInfoBlocks[kSlot][common::Info::OutputMode] = decoded && !(setup & 0x40) ? decoded->params[519] : 0;

    if (decoded) {
        // The EQ target goes to the wizard's designer and its graphs: only finite numbers.
        const DI::FirEqTarget& t = decoded->eqTarget;
        for (const auto* values : {&t.BandFreq, &t.BandQ, &t.BandGain})
            FUZZ_CHECK(std::all_of(values->begin(), values->end(), [](double v) { return std::isfinite(v); }));
        // Encoded again, a program reads back as the same values.
        const std::optional<PF::ProgramImage> again = PF::DecodeProgram(PF::EncodeProgram(*decoded));
        FUZZ_CHECK(again && again->version == 97 && sameProgram(*decoded, *again));
    }

    const QString extension = PF::ModelExtension(kind);
    writeFile(g_dir->filePath("fuzz" + extension), file);
    choose((setup & 0x80) ? QStringLiteral("fuzz.bad") : "fuzz" + extension);
    auto before = std::make_unique<Copies>();
    auto after = std::make_unique<Copies>();
    take(*before);
    const int shown = fuzz::messages().shown;

    const PF::Result result = PF::LoadProgramFromPC_SAT(kSlot);

    take(*after);
    if (result != PF::Result::Done) {
        FUZZ_CHECK(result == PF::Result::Refused);
        FUZZ_CHECK(fuzz::messages().shown > shown);
        FUZZ_CHECK(*before == *after);
        FUZZ_CHECK(fuzz::link().written.empty());
        return;
    }
    FUZZ_CHECK(decoded.has_value() && !(setup & 0x80));
    FUZZ_CHECK(!fuzz::link().written.empty());
    // The file's program, under the file's name, but for what the recall mode protects.
    DI::SatParamImage expected = named(decoded->params, "fuzz");
    const uint8_t recallMode = images.SatInfoBlocks[kSlot][common::Info::RecallMode];
    if (recallMode & 0x01) {
        expected[21] = before->params[21];
        expected[336] = before->params[336];
    }
    if (recallMode & 0x02) expected[17] = before->params[17];
    if (recallMode & 0x04) expected[20] = before->params[20];
    // The unit is sent that program whole, and the editor's copy is what the unit holds: showing
    // it on any page changes no value, a value beyond its control's travel included.
    FUZZ_CHECK(after->readback == expected);
    const std::vector<int> unit = writtenToParams();
    const auto deviceLayout = common::satParamsRecordToDevice(expected);
    FUZZ_CHECK(std::equal(deviceLayout.begin(), deviceLayout.end(), unit.begin(), unit.end()));
    FUZZ_CHECK(after->params == expected);
    const size_t frames = fuzz::link().written.size();
    for (int16_t page = 0; page < 5; ++page) {
        EditState::state().EditPage[kSlot] = page;
        EditState::state().EditChannel[kSlot] = page == 1 || page == 2 ? page : 0;
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        EditSatRefresh::ShowDeviceParams(kSlot);
        EditSatRefresh::ShowOutputParams(kSlot);
    }
    // In FIR crossover mode the design gives an output's tap count it cannot take the 512 taps its
    // set holds; nothing else changes.
    if (expected[common::SatParam::XoverMode] == 1)
        for (int o = 0; o < 2; ++o) {
            const int count = expected[size_t(common::SatParam::OutputFirTapsHigh + o)] * 256 +
                              expected[size_t(common::SatParam::OutputFirTapsLow + o)];
            if (count >= 256 && count <= 512) continue;
            expected[size_t(common::SatParam::OutputFirTapsHigh + o)] = 2;
            expected[size_t(common::SatParam::OutputFirTapsLow + o)] = 0;
        }
    FUZZ_CHECK(images.SatParams[kSlot] == expected);
    FUZZ_CHECK(fuzz::link().written.size() == frames);
    FUZZ_CHECK(after->eqTarget == DeviceImages::EncodeFirEqTarget(decoded->eqTarget));
    if (decoded->version == 97) {
        FirTaps::InputTaps input{};
        FirTaps::OutputTaps output{};
        FUZZ_CHECK(TapPacking::UnpackTapSets(decoded->packedTaps, input, output));
        FUZZ_CHECK(after->inputTaps == input && after->outputTaps == output);
    } else {
        FUZZ_CHECK(after->inputTaps == before->inputTaps && after->outputTaps == before->outputTaps);
    }

    // Saved again, the unit's program reads back as the same values.
    choose("again" + extension);
    FUZZ_CHECK(PF::SaveProgramToPC_SAT(kSlot) == PF::Result::Done);
    const std::optional<PF::ProgramImage> saved = PF::DecodeProgram(readFile(g_dir->filePath("again" + extension)));
    FUZZ_CHECK(saved && saved->version == 97);
    FUZZ_CHECK(saved->params == named(images.SatParams[kSlot], "again"));
    FUZZ_CHECK(DeviceImages::EncodeFirEqTarget(saved->eqTarget) == after->eqTarget);
    FirTaps::InputTaps input{};
    FirTaps::OutputTaps output{};
    FUZZ_CHECK(TapPacking::UnpackTapSets(saved->packedTaps, input, output));
    FUZZ_CHECK(input == taps.InputFirTaps[kSlot] && output == taps.OutputFirTaps[kSlot]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLinks();
    g_dir = fuzz::scratchDir();
    g_dialogs = new ChosenFile;
    platform::installFileDialogs(g_dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::runOnLinks(data, size, [](fuzz::Input& in) {
        ModEditSat::reset();
        ViewStates::reset();
        TapPacking::reset();
        runInput(in);
    });
    return 0;
}
