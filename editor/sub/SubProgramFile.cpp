/*
 * Saves a SUB unit's program to a PC file and loads it back into the unit and its linked units.
 * Saving checks the parameter record, asks for a file, gathers info block, parameters and view
 * state into one image, encodes it and writes it. Loading reads and decodes the file and checks
 * its ranges before anything is changed, then goes through loadInto, which updates the device
 * image before sending it. The linked units are served from the source's image, so that step has
 * to come after the source has been loaded.
 */
#include "editor/sub/SubProgramFile.h"
#include "editor/sub/SubHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/editwindow/ProgramFileSteps.h"
#include "common/UnitValues.h"
#include "editor/editwindow/SubParamRanges.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/ModEditSub.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/ByteStream.h"
#include "platform/ui/FileDialogs.h"

namespace editor::SubProgramFile {

namespace {
namespace SubParam = common::SubParam;
namespace Info = common::Info;
namespace Steps = ProgramFileSteps;

const QString kExtension = QStringLiteral(".sub");
const QString kFilter = QStringLiteral("file program (*.Sub)|*.sub");
constexpr qint64 kLargestFile = 4096;  // a SUB program is 688 to some 1200 bytes

using SubHelpers::validDevice;

std::optional<platform::FileChoice> askFile(bool save) {
    platform::FileRequest request;
    request.save = save;
    request.filter = kFilter;
    request.folder = Steps::presetFolder();
    auto choice = platform::fileDialogs().show(request);
    // A dismissed dialog and an empty path are treated alike, and both callers report them as
    // Cancelled.
    if (!choice || choice->path.isEmpty()) return std::nullopt;
    return choice;
}

// The file's record over the unit's, but for what the unit's recall mode protects; written into
// the unit and applied there.
void loadInto(int16_t device, const DeviceImages::SubParamImage& params) {
    auto& images = DeviceImages::state();
    DeviceImages::SubParamImage work = params;
    // The protected bytes are taken from the unit's present record, so this has to run before that
    // record is overwritten below.
    Steps::keepRecallModeBytes(work, images.SubParams[size_t(device)], images.SubInfoBlocks[size_t(device)][Info::RecallMode],
                               {SubParam::InputMute}, SubParam::InputSource, SubParam::InputGain);
    images.SubParams[size_t(device)] = work;
    // WriteParams is given only the device number, so the new record must already be in the
    // images. The apply command follows the block, since it would otherwise apply the previous
    // parameters.
    ModBlockTransfer::WriteParams(device, 0);
    ModTxRx::TxCommand(device, common::Protocol::kCmdApply, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// The order here is the file format: marker, info block, parameters, view record. DecodeProgram
// reads in the same order, so the two must be changed together.
std::vector<uint8_t> EncodeProgram(const ProgramImage& program) {
    platform::ByteWriter w;
    w.i16(kMarker);
    w.bytes(program.info.data(), program.info.size());
    w.bytes(program.params.data(), program.params.size());
    const QByteArray view = ViewStates::encodeSub(program.view);
    w.bytes(reinterpret_cast<const uint8_t*>(view.constData()), size_t(view.size()));
    return std::move(w.data());
}

std::optional<ProgramImage> DecodeProgram(std::span<const uint8_t> file) {
    platform::ByteReader r(file);
    ProgramImage p;
    if (r.i16() != kMarker || r.failed()) return std::nullopt;
    r.bytes(p.info.data(), p.info.size());
    r.bytes(p.params.data(), p.params.size());
    if (r.failed()) return std::nullopt;
    // fromRawData does not copy; the array borrows the memory of `file` and must not be kept
    // beyond this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    qsizetype offset = qsizetype(r.position());
    auto view = ViewStates::decodeSub(bytes, offset);
    // decodeSub moves the offset past the view record, so it must now equal the file size. A
    // single extra byte at the end makes the file invalid.
    if (!view || offset != bytes.size()) return std::nullopt;
    p.view = *view;
    return p;
}

Result SaveProgramToPC_SUB(int16_t device) {
    if (!validDevice(device)) return Result::Cancelled;
    // Checked before the dialog opens, so the user is not asked for a file name when the record
    // cannot be saved.
    if (!Steps::holdsOnlyUnitValues(device, common::UnitValues::subFaults(DeviceImages::state().SubParams[size_t(device)])))
        return Result::Refused;
    auto choice = askFile(true);
    if (!choice) return Result::Cancelled;
    // A name typed without ".sub" gets it, so the file loads back and its name stays whole.
    choice->path = Steps::withExtension(choice->path, kExtension);
    choice->title = Steps::withExtension(choice->title, kExtension);

    auto& images = DeviceImages::state();
    ProgramImage program;
    program.info = images.SubInfoBlocks[size_t(device)];
    // This works on the copy in `program`; the device's own info block in the images stays
    // unchanged.
    Steps::blankSecrets(program.info);
    // The file carries the file's name as the program name; the unit keeps its own.
    program.params = images.SubParams[size_t(device)];
    const QString name = Steps::nameOfTitle(choice->title);
    // If the file name does not qualify as a program name, the copy keeps the name already in the
    // record.
    if (Steps::plainName(name)) Steps::putProgramName(program.params, name);
    program.view = ViewStates::captureSub(device);

    const std::vector<uint8_t> bytes = EncodeProgram(program);
    if (!Steps::writeWhole(choice->path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())))) {
        Steps::warnNotWritten();
        return Result::WriteFailed;
    }
    return Result::Done;
}

Result LoadProgramFromPC_SUB(int16_t device) {
    if (!validDevice(device)) return Result::Cancelled;
    const auto choice = askFile(false);
    if (!choice) return Result::Cancelled;
    const std::optional<QByteArray> bytes = Steps::readWhole(choice->path, kLargestFile);
    if (!bytes) return Result::Refused;
    const auto program = DecodeProgram(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->constData()),
                                                                size_t(bytes->size())));
    // A value no unit can hold would reach the unit as it is: such a file is damaged, and nothing
    // of it is taken.
    if (!program || SubParamRanges::FirstOutOfRange(program->params)) {
        Steps::warnWrongFile();
        return Result::Refused;
    }
    DeviceImages::SubParamImage params = program->params;
    // The file's name takes precedence over the program name stored inside it, so renaming a file
    // renames the program it loads. If the name does not qualify, the stored one stays.
    const QString name = Steps::nameOfTitle(choice->title);
    if (Steps::plainName(name)) Steps::putProgramName(params, name);
    {
        // The inner block ends the wait cursor before the question about linked units is asked
        // below.
        Steps::WaitCursor wait;
        loadInto(device, params);
        EditSubRefresh::ShowImages_SUB(device);
    }
    Steps::showLoadedTitle(device, choice->title);
    // The question appears only for a linked unit. The Result is Done whatever the answer, because
    // the unit itself has already been loaded.
    if (ModEditSub::IsSubLinked(device) && Steps::askLoadLinked()) LoadProgramToLinked_SUB(device, choice->title);
    return Result::Done;
}

void LoadProgramToLinked_SUB(int16_t source, const QString& fileTitle) {
    if (!validDevice(source)) return;
    // A copy is taken because loadInto writes into the same set of images while the targets are
    // being served.
    const DeviceImages::SubParamImage params = DeviceImages::state().SubParams[size_t(source)];
    ModLinkCopy::ForEachLinkedDevice(source, {.subUnits = true}, [&params, &fileTitle](int16_t target) {
        // The target's own recall mode decides which of its bytes are kept, so linked units can
        // end up with different records from one source.
        loadInto(target, params);
        // A target without an open window has still been loaded and applied; only the refresh and
        // the title are skipped.
        if (Devices::record(target).EditWindowOpen == 0) return;
        EditSubRefresh::ShowImages_SUB(target);
        Steps::showLoadedTitle(target, fileTitle);
    });
}

}  // namespace editor::SubProgramFile
