// The room-EQ program's state files: any bytes as any of the thirteen files. A refused file leaves
// the images as they were; a file taken holds only values its boxes take, is written again byte for byte the same, reads back the
// same, and the start built from it writes files that read back whole.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ZazStateChecks.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/StateFiles.h"

using namespace zaz::state;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto file = StateFile(data[0] % kStateFileCount);
    const std::span<const uint8_t> bytes(data + 1, size - 1);

    StateImages images;
    if (!decodeStateFile(file, bytes, images)) {
        FUZZ_CHECK(images == StateImages{});
        return 0;
    }
    // A file taken holds only values its boxes take.
    FUZZ_CHECK(images.ParamState.MaxBoost >= 0.0 && images.ParamState.MaxBoost <= 30.0);
    FUZZ_CHECK(images.ZazIir.Record.FilterCount >= 1 && images.ZazIir.Record.FilterCount <= 31);
    FUZZ_CHECK(images.ZazIir.Record.MinGain >= -15.0 && images.ZazIir.Record.MinGain <= images.ZazIir.Record.MaxGain &&
               images.ZazIir.Record.MaxGain <= 15.0);
    FUZZ_CHECK(images.Peq.Header.TargetLevel >= -50.0 && images.Peq.Header.TargetLevel <= 50.0);
    const std::vector<uint8_t> again = encodeStateFile(file, images);
    StateImages reread;
    FUZZ_CHECK(decodeStateFile(file, again, reread));
    FUZZ_CHECK(reread == images);
    FUZZ_CHECK(encodeStateFile(file, reread) == again);

    LoadedStateFiles loaded;
    loaded.Device = file == StateFile::Device, loaded.Peq = file == StateFile::Peq;
    loaded.PostPeq = file == StateFile::PostPeq, loaded.SmoothMagn = file == StateFile::SmoothMagn;
    loaded.SmoothPhase = file == StateFile::SmoothPhase, loaded.IrCutParam = file == StateFile::IrCutParam;
    loaded.MagnCorr = file == StateFile::MagnCorr, loaded.PhaseCorr = file == StateFile::PhaseCorr;
    loaded.ZazFir = file == StateFile::ZazFir, loaded.ZazIir = file == StateFile::ZazIir;
    loaded.Param = file == StateFile::Param;
    CorrectionState state;
    state.TargetPresetList.push_back(images.Peq.PresetName);
    state.PostPresetList.push_back(images.PostPeq.PresetName);
    startCorrectionSets(images, loaded, 0, state);
    ZazGridTables tables;
    startGridTables(images, "OFF", state, tables);
    fuzz::checkClosedFilesReadBack(state, tables, images);
    return 0;
}
