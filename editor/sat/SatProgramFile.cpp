#include "editor/sat/SatProgramFile.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/ModEditSat.h"
#include "editor/editwindow/ProgramFileSteps.h"
#include "common/UnitValues.h"
#include "editor/editwindow/SatParamRanges.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/ByteStream.h"
#include "platform/base/FlagScope.h"
#include "platform/packer/BlockPacker.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"

#include <QFileInfo>

namespace editor::SatProgramFile {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;
namespace Steps = ProgramFileSteps;

void warn(const QString& message, const QString& title) {
    platform::showMessage(message, title, platform::Buttons::Ok, platform::Icon::Warning);
}


constexpr int16_t kVersion97 = 97;
constexpr int16_t kVersion17 = 17;
constexpr int kRawBlock1 = 4096;
constexpr qint64 kLargestFile = 1 << 20;  // a program file is some 15 kB; anything this big is not one

// The name part of a file title: the title without its dot and three-letter extension.
std::optional<QString> namePart(const QString& title) {
    if (title.size() < 4) return std::nullopt;
    return title.left(title.size() - 4);
}

std::optional<ViewStates::StoredViewState> readView(std::span<const uint8_t> file, platform::ByteReader& r) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    qsizetype offset = qsizetype(r.position());
    auto view = ViewStates::decode(bytes, offset);
    if (!view) return std::nullopt;
    r.seek(size_t(offset));
    return view;
}

}  // namespace


QString ModelExtension(int kind) {
    switch (kind) {
    case 0: return ".sat";
    case 3: case 8: return ".860";
    case 4: return ".210";
    case 5: return ".970";
    case 6: return ".340";
    case 7: return ".6k1";
    default: return {};
    }
}

QString ModelFilter(int kind) {
    switch (kind) {
    case 0: return "file program (*.Sat)|*.sat";
    case 3: case 8: return "file program (*.860)|*.860";
    case 4: return "file program (*.210)|*.210";
    case 5: return "file program (*.970)|*.970";
    case 6: return "file program (*.340)|*.340";
    case 7: return "file program (*.6k1)|*.6k1";
    default: return {};
    }
}

int16_t CheckProgramFileName(const QString& name, int16_t mode) {
    for (const QChar c : name) {
        if (c.unicode() < 32 || c.unicode() > 127) {
            warn(QString::fromUtf8("Didn’t support the character of the file name.\r\nPlease change the file name."),
                 mode == 0 ? QStringLiteral("Can't load the file.") : QStringLiteral("Can't save the file."));
            return 0;
        }
    }
    return -1;
}

std::vector<uint8_t> EncodeProgram(const ProgramImage& program) {
    platform::ByteWriter w;
    w.i16(kVersion97);
    std::vector<uint8_t> raw1(kRawBlock1, 0);
    std::copy(program.info.begin(), program.info.end(), raw1.begin());
    const auto deviceLayout = common::satParamsRecordToDevice(program.params);
    std::copy(deviceLayout.begin(), deviceLayout.end(), raw1.begin() + common::kInfoBlockSize);
    // Blocks of these sizes always pack within the 16-bit bound.
    platform::BlockPacker::writeBlock(w, raw1);
    const QByteArray view = ViewStates::encode(program.view);
    w.bytes(reinterpret_cast<const uint8_t*>(view.constData()), size_t(view.size()));
    std::vector<uint8_t> taps = program.packedTaps;
    taps.resize(TapPacking::kBufferBytes, 0);
    platform::BlockPacker::writeBlock(w, taps);
    const auto eq = DeviceImages::EncodeFirEqTarget(program.eqTarget);
    w.bytes(eq.data(), eq.size());
    return std::move(w.data());
}

std::optional<ProgramImage> DecodeProgram(std::span<const uint8_t> file) {
    platform::ByteReader r(file);
    ProgramImage p;
    p.version = r.i16();
    if (r.failed()) return std::nullopt;
    if (p.version == kVersion97) {
        const auto raw1 = platform::BlockPacker::readBlock(r, kRawBlock1);
        if (!raw1) return std::nullopt;
        std::copy_n(raw1->begin(), p.info.size(), p.info.begin());
        common::SatParamBytes deviceLayout{};
        std::copy_n(raw1->begin() + common::kInfoBlockSize, deviceLayout.size(), deviceLayout.begin());
        p.params = common::satParamsDeviceToRecord(deviceLayout);
        auto view = readView(file, r);
        if (!view) return std::nullopt;
        p.view = *view;
        auto taps = platform::BlockPacker::readBlock(r, TapPacking::kBufferBytes);
        if (!taps) return std::nullopt;
        p.packedTaps = std::move(*taps);
    } else if (p.version == kVersion17) {
        r.bytes(p.info.data(), p.info.size());
        r.bytes(p.params.data(), p.params.size());
        if (r.failed()) return std::nullopt;
        auto view = readView(file, r);
        if (!view) return std::nullopt;
        p.view = *view;
    } else {
        return std::nullopt;
    }
    auto eq = DeviceImages::readFirEqTarget(r);
    // A whole program and nothing after it: trailing bytes mean the file is not what it says.
    if (!eq || r.remaining() != 0) return std::nullopt;
    p.eqTarget = *eq;
    return p;
}

Result SaveProgramToPC_SAT(int16_t device) {
    if (device < 1 || device > kMaxDevices) return Result::Cancelled;
    const int kind = Devices::record(device).Kind;
    if (!Steps::holdsOnlyUnitValues(device, common::UnitValues::satFaults(DeviceImages::state().SatParams[size_t(device)], kind)))
        return Result::Refused;
    platform::FileRequest request;
    request.save = true;
    request.filter = ModelFilter(kind);
    request.folder = Steps::presetFolder();
    auto choice = platform::fileDialogs().show(request);
    if (!choice || choice->path.isEmpty()) return Result::Cancelled;

    // A name typed without the model's extension gets it, so the file loads back and the program
    // name is not cut by four characters.
    const QString extension = ModelExtension(kind);
    if (!extension.isEmpty() && !choice->title.endsWith(extension, Qt::CaseInsensitive)) {
        choice->path += extension;
        choice->title += extension;
    }
    const auto name = namePart(choice->title);
    if (!name) return Result::Cancelled;
    if (!CheckProgramFileName(*name, 1)) return Result::Refused;

    auto& images = DeviceImages::state();
    auto& live = images.SatParams[size_t(device)];
    live[SatParam::ProgramOutputMode] = images.SatInfoBlocks[size_t(device)][common::Info::OutputMode];

    ProgramImage program;
    DeviceImages::PackSatInfoBlock(device, 0);
    std::copy_n(images.TransferBuffer.begin(), program.info.size(), program.info.begin());
    Steps::blankSecrets(program.info);
    // The file carries the file's name as the program name; the unit keeps its own.
    program.params = live;
    Steps::putProgramName(program.params, *name);
    program.view = ViewStates::capture(device, false);
    TapPacking::PackFirTaps(device);
    program.packedTaps = TapPacking::state().PackedTapBuffer;
    program.eqTarget = images.FirEqTargets[size_t(device)];

    const std::vector<uint8_t> bytes = EncodeProgram(program);
    if (!Steps::writeWhole(choice->path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))))
        return Result::WriteFailed;
    return Result::Done;
}

Result LoadProgramFromPC_SAT(int16_t device) {
    if (device < 1 || device > kMaxDevices) return Result::Cancelled;
    const int kind = Devices::record(device).Kind;
    platform::FileRequest request;
    request.filter = ModelFilter(kind);
    request.folder = Steps::presetFolder();
    const auto choice = platform::fileDialogs().show(request);
    if (!choice || choice->path.isEmpty()) return Result::Cancelled;
    const auto name = namePart(choice->title);
    if (!name) return Result::Cancelled;
    if (!CheckProgramFileName(*name, 0)) return Result::Refused;
    const QString extension = ModelExtension(kind);
    if (!extension.isEmpty() && !choice->title.endsWith(extension, Qt::CaseInsensitive)) {
        warn("Wrong File extension", "Can't Load");
        return Result::Refused;
    }

    const std::optional<QByteArray> bytes = Steps::readWhole(choice->path, kLargestFile);
    if (!bytes) return Result::Refused;
    const auto program = DecodeProgram(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->constData()),
                                                                 size_t(bytes->size())));
    // A value no unit can hold would reach the unit as it is: such a file is damaged, and nothing
    // of it is taken.
    if (!program || SatParamRanges::FirstOutOfRange(program->params, kind)) {
        Steps::warnWrongFile();
        return Result::Refused;
    }

    auto& images = DeviceImages::state();
    if (images.SatInfoBlocks[size_t(device)][common::Info::OutputMode] !=
        program->params[SatParam::ProgramOutputMode]) {
        warn("The file mismatch with the System settings.", "Can't Load");
        return Result::Refused;
    }
    // Checked whole before anything changes: the packed taps must decode for this unit.
    FirTaps::InputTaps input{};
    FirTaps::OutputTaps output{};
    if (program->version == kVersion97 && !TapPacking::UnpackTapSets(program->packedTaps, input, output)) {
        Steps::warnWrongFile();
        return Result::Refused;
    }

    images.FirEqTargets[size_t(device)] = program->eqTarget;
    Steps::WaitCursor wait;

    // The file's parameters become the unit's, but for what the unit's recall mode protects.
    DeviceImages::SatParamImage work = program->params;
    Steps::putProgramName(work, *name);
    const auto& live = images.SatParams[size_t(device)];
    const uint8_t recallMode = images.SatInfoBlocks[size_t(device)][common::Info::RecallMode];
    Steps::keepRecallModeBytes(work, live, recallMode, {SatParam::InputMute, SatParam::OutputMutes},
                               SatParam::InputSource, SatParam::InputGain);
    images.SatReadback[size_t(device)] = work;
    images.SatParams[size_t(device)] = work;
    ModBlockTransfer::WriteParams(device, 0);
    ModEditSat::ApplyHardLimiterMinimum_SAT(device);

    // A version-17 file holds no taps: the unit keeps its own rather than another file's.
    if (program->version == kVersion97) {
        TapPacking::state().PackedTapBuffer = program->packedTaps;
        TapPacking::UnpackFirTaps(device);
        auto& taps = FirTaps::state();
        for (int16_t n = 0; n < 2; ++n) {
            ModFirTransfer::WriteSatFirBlock(device, 0, n);
            graphs::ComputeFirResponse(device, 0, n, taps.InputFirTaps[size_t(device)][size_t(n)]);
        }
        for (int16_t o = 0; o < 2; ++o) {
            ModFirTransfer::WriteSatFirBlock(device, int16_t(o + 1), 2);
            graphs::ComputeFirResponse(device, int16_t(o + 1), 2, taps.OutputFirTaps[size_t(device)][size_t(o)]);
        }
    }
    ModTxRx::TxCommand(device, Protocol::kCmdApply, 0, 0, 0, 0, 0, 0, 0, 0);

    {
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        EditSatRefresh::ShowDeviceParams(device);
        if (EditState::state().EditPage[size_t(device)] < 5) {
            EditSatRefresh::ShowOutputParams(device);
            graphs::RefreshGraph(device, EditState::state().EditChannel[size_t(device)]);
        }
    }
    Steps::showLoadedTitle(device, choice->title);
    if (ModLinkCopy::IsSatLinked(device) && Steps::askLoadLinked())
        ModLinkCopy::CopySatParamsToLinkedDevices(device, choice->title);
    return Result::Done;
}

}  // namespace editor::SatProgramFile
