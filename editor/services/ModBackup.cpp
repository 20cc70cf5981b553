/*
 * Carries a unit's state to a .bck file and back. On the way out, readUnit gathers the editor's
 * live images and the unit's stored programs into one Backup value, which is encoded and written
 * only when complete. On the way in, a decoded Backup goes to Restore, which stages each part in
 * the shared device images and then calls the transfer functions that send it. The two file
 * dialogs leave the chosen path in g_state, so one of them has to succeed before WriteBackupFile
 * or ScanBackupFile has a file to work on. Results follow the -1 for success, 0 for failure
 * convention, and the staging buffers are reused from part to part, so the order of steps matters.
 */
#include "editor/services/ModBackup.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/services/ModProject.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace editor::ModBackup {
namespace {

namespace Info = common::Info;
namespace Protocol = common::Protocol;
namespace DI = DeviceImages;
namespace MBT = ModBlockTransfer;

State g_state;

constexpr qint64 kLargestFile = 4 << 20;  // a SAT backup is some 130 kB

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

platform::FileRequest backupRequest(bool save) {
    platform::FileRequest request;
    request.save = save;
    request.filter = QStringLiteral("file Bck (*.Bck)|*.bck");
    request.filterIndex = 0;
    request.folder = backupFolder();
    return request;
}

// The span only points into the byte array, so the array must outlive every use of the result.
std::span<const uint8_t> span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// The flag changes only the Chinese wording; the English text is the same in both cases.
void wrongFormat(bool atDialog) {
    platform::showMessage(text("Wrong format file", atDialog ? "错误的文件格式。" : "错误的文件格式"),
                          text("Restore", atDialog ? "恢复" : "复位"), platform::Buttons::Ok, platform::Icon::Warning);
}

// A backup travels: the passwords stay in the unit, the file carries blanks in their place.
void blankPasswords(DI::DeviceInfoBlock& info) {
    // The fields are overwritten at full length rather than cut out, so the bytes after them keep
    // their offsets. Callers pass the copy bound for the file, never the live image, which still
    // needs the real passwords.
    std::fill_n(info.begin() + Info::AdminPassword, Info::PasswordLength, uint8_t(' '));
    std::fill_n(info.begin() + Info::UserPassword, Info::PasswordLength, uint8_t(' '));
}

bool online(int16_t device) { return Devices::record(device).IsOnline == -1; }

// The program number counts from 0: program 0 lies at kProgramBase, program 2 two strides above
// it.
int32_t programBase(int16_t program) {
    return int32_t(Protocol::kProgramBase + Protocol::kProgramStride * uint32_t(program));
}

// The name is the first 16 bytes of an image, each taken as the character of that code. A shorter
// image gives a shorter name, and padding blanks are dropped at both ends.
QString trimmedName(const std::vector<uint8_t>& image) {
    QString name;
    for (int i = 0; i < 16 && i < int(image.size()); ++i) name.append(QChar(image[size_t(i)]));
    return name.trimmed();
}

// The info bytes a restore of the system data takes from the file; the rest stays the unit's.
// One restore: the unit, the file, the choices; the first failing part ends it.
class Restore {
public:
    // The backup, the choices and the step callback are held by reference, so they must outlive
    // this object; RestoreBackup uses it only within its own call.
    Restore(int16_t device, const BackupFile::Backup& backup, const BackupFile::Trailer& choices,
            const std::function<void()>& step)
        : m_device(device), m_backup(backup), m_choices(choices), m_step(step) {}

    // Set by done() alone, and empty as long as no write has failed.
    QString failedPart;

    int16_t RestoreSub() {
        auto& images = DI::state();
        const size_t d = size_t(m_device);
        if (m_choices.systemData == 1) {
            // The file's bytes are merged into the live block because the whole block is then
            // sent: bytes that restoredInfoByte turns down go out with the unit's own values.
            for (int i = 0; i < common::kInfoBlockSize; ++i)
                if (BackupFile::restoredInfoByte(i, false)) images.SubInfoBlocks[d][size_t(i)] = m_backup.info[size_t(i)];
            if (!done(MBT::WriteInfoBlock(m_device, DI::Live), partName("system data"))) return 0;
        }
        if (m_choices.actualProgram == 1) {
            // std::copy does not check the target's size, so the stored image must not be longer
            // than the live one. RestoreBackup checks that the file fits the unit's kind before it
            // gets here.
            std::copy(m_backup.image.begin(), m_backup.image.end(), images.SubParams[d].begin());
            if (!done(MBT::WriteParams(m_device, DI::Live), partName("actual program"))) return 0;
            if (!apply()) return 0;
        }
        for (int16_t p = 0; p < BackupFile::kPrograms; ++p) {
            if (m_choices.selected[size_t(p)] == 1) {
                const BackupFile::Program& program = m_backup.programs[size_t(p)];
                // WriteProgram is given no image, so the stored program is staged in the read-back
                // image first.
                std::copy(program.image.begin(), program.image.end(), images.SubReadback[d].begin());
                // Byte 16 follows the 16 name bytes and holds the lock. It is set after the copy,
                // which would otherwise put the file's lock back.
                images.SubReadback[d][16] = takeNameAndLock(p, program.image);
                if (!done(MBT::WriteProgram(m_device, p), programPart(p))) return 0;
                // The mark goes last, so a program whose write failed is not marked by this
                // restore.
                if (!writeMark(p)) return 0;
            }
            // Runs for programs that were not chosen too, on top of the calls done() makes. With
            // eight programs, a full SUB restore makes 1 + 2 + 8 * 3 = 27 calls, and one with
            // nothing chosen makes 8.
            if (m_step) m_step();
        }
        return -1;
    }

    // Both SAT forms share restoreSat; the packed one differs only in applying the hard limiter
    // minimum after the actual program's taps.
    int16_t RestoreSat() {
        const bool plain = m_backup.header == BackupFile::kPlainSatHeader;
        return plain ? RestoreSatPlain() : RestoreSatPacked();
    }

    int16_t RestoreSatPacked() { return restoreSat(true); }
    int16_t RestoreSatPlain() { return restoreSat(false); }

private:
    int16_t restoreSat(bool packed) {
        auto& images = DI::state();
        const size_t d = size_t(m_device);
        if (m_choices.systemData == 1) {
            // Through the read-back copy, as a read from the unit would come in.
            std::copy(m_backup.info.begin(), m_backup.info.end(), images.TransferBuffer.begin());
            DI::UnpackSatInfoBlock(m_device, DI::Readback);
            for (int i = 0; i < common::kInfoBlockSize; ++i)
                if (BackupFile::restoredInfoByte(i, true)) images.SatInfoBlocks[d][size_t(i)] = images.SatInfoReadback[size_t(i)];
            if (!done(MBT::WriteInfoBlock(m_device, DI::Live), partName("system data"))) return 0;
        }
        if (m_choices.actualProgram == 1) {
            std::copy(m_backup.image.begin(), m_backup.image.end(), images.TransferBuffer.begin());
            // The unpacking leaves its result in the read-back image, which then replaces the live
            // parameters as a whole.
            DI::UnpackSatParams(m_device, DI::Readback);
            images.SatParams[d] = images.SatReadback[d];
            if (!done(MBT::WriteParams(m_device, DI::Live), partName("actual program"))) return 0;
            auto& taps = FirTaps::state();
            // The live tap tables must be filled before the FIR writes below, which are given only
            // the channel and set numbers.
            TapPacking::UnpackTapSets(m_backup.taps, taps.InputFirTaps[d], taps.OutputFirTaps[d]);
            for (int16_t n = 0; n < 2; ++n) {
                if (!done(ModFirTransfer::WriteSatFirBlock(m_device, 0, n), partName("actual program FIR"))) return 0;
                // The response is recomputed from the new taps so that the graphs do not go on
                // showing the old filter.
                graphs::ComputeFirResponse(m_device, 0, n, taps.InputFirTaps[d][size_t(n)]);
            }
            // Outputs count from 1 but their taps from 0: output 2 uses entry 1.
            for (int16_t o = 1; o <= 2; ++o) {
                if (!done(ModFirTransfer::WriteSatFirBlock(m_device, o, 2), partName("actual program MIR"))) return 0;
                graphs::ComputeFirResponse(m_device, o, 2, taps.OutputFirTaps[d][size_t(o - 1)]);
            }
            if (packed) editWindowPort(m_device).ApplyHardLimiterMinimum(m_device);
            // Apply is sent once the parameters and all four tap sets are in the unit.
            if (!apply()) return 0;
        }
        auto& program = ModFirTransfer::state();
        for (int16_t p = 0; p < BackupFile::kPrograms; ++p) {
            if (m_choices.selected[size_t(p)] == 1) {
                const BackupFile::Program& stored = m_backup.programs[size_t(p)];
                std::copy(stored.image.begin(), stored.image.end(), images.TransferBuffer.begin());
                DI::UnpackSatParams(m_device, DI::Readback);
                // This table is indexed by program and then device, the reverse of ProgramNames
                // and ProgramLocks.
                MBT::state().ProgramBridgeFlags[size_t(p)][d] = stored.image[common::SatParam::ProgramOutputMode];
                // Has to follow the unpacking, which fills the read-back image and would overwrite
                // the lock.
                images.SatReadback[d][common::SatParam::ProgramLock] = takeNameAndLock(p, stored.image);
                if (!done(MBT::WriteProgram(m_device, p), programPart(p))) return 0;
                TapPacking::UnpackTapSets(stored.taps, program.ProgramInputFirTaps, program.ProgramOutputFirTaps);
                // These pairs must match the list in readUnit, so that each tap set goes back to
                // where it was read from.
                const int16_t sets[4][2] = {{0, 0}, {1, 0}, {2, 1}, {2, 2}};
                for (const auto& set : sets)
                    if (!done(ModFirTransfer::WriteSatProgramFir(m_device, p, set[0], set[1]), programPart(p) + " FIR"))
                        return 0;
                if (!writeMark(p)) return 0;
            }
            // A chosen program makes seven calls here: its image, four FIR sets, the mark and this
            // one. With system data (1) and the actual program (6), a full restore of eight
            // programs makes 63.
            if (m_step) m_step();
        }
        return -1;
    }

    // Names and lock of stored program p as the editor keeps them; the lock the unit gets.
    uint8_t takeNameAndLock(int16_t p, const std::vector<uint8_t>& image) {
        // At user level 1 every restored program is locked, whatever the choices say; at other
        // levels the chosen lock is used.
        const int16_t lock = ViewStates::UserLevel(m_device) == 1 ? 1 : m_choices.locks[size_t(p)];
        MBT::state().ProgramNames[size_t(m_device)][size_t(p)] = trimmedName(image);
        MBT::state().ProgramLocks[size_t(m_device)][size_t(p)] = lock;
        return uint8_t(lock);
    }

    bool apply() {
        // TxCommand reports success as 0, so the result is turned into the -1 that done() expects.
        const int16_t sent = ModTxRx::TxCommand(m_device, Protocol::kCmdApply, 0, 0, 0, 0, 0, 0, 0, 0);
        return done(sent == 0 ? -1 : 0, partName("actual program"));
    }

    // The mark that tells the unit the stored program holds a program.
    bool writeMark(int16_t p) {
        const uint8_t mark = 0x55;
        // A single byte at the very start of the program's area. SUB units get their mark through
        // this call as well.
        return done(MBT::WriteSatBlocks(m_device, programBase(p), 1, &mark), programPart(p));
    }

    // A write the exit refused reads as success there: the link is checked as well.
    bool done(int16_t result, const QString& part) {
        // The step callback runs only for a write that went in. After a false the caller must
        // return at once, because a later failure would replace the part's name.
        if (result == -1 && online(m_device)) {
            if (m_step) m_step();
            return true;
        }
        failedPart = part;
        return false;
    }

    static QString partName(const char* name) { return QString::fromLatin1(name); }
    // Users see programs counted from 1, so p = 0 gives "program 1".
    static QString programPart(int16_t p) { return QStringLiteral("program %1").arg(p + 1); }

    int16_t m_device;
    const BackupFile::Backup& m_backup;
    const BackupFile::Trailer& m_choices;
    const std::function<void()>& m_step;
};

// One backup: reads the stored programs into the file's value, then writes it whole.
std::optional<BackupFile::Backup> readUnit(int16_t device, const BackupFile::Trailer& choices, bool& readFailed) {
    auto& images = DI::state();
    const size_t d = size_t(device);
    const DeviceRecord& r = Devices::record(device);
    BackupFile::Backup b;
    b.header = BackupFile::headerFor(r.Kind);
    b.trailer = choices;
    if (isSubKind(r.Kind)) {
        b.info = images.SubInfoBlocks[d];
        blankPasswords(b.info);
        b.image.assign(images.SubParams[d].begin(), images.SubParams[d].end());
        b.subView = ViewStates::captureSub(device);
        for (int16_t p = 0; p < BackupFile::kPrograms; ++p) {
            if (MBT::ReadProgram(device, p) != -1) {
                readFailed = true;
                return std::nullopt;
            }
            BackupFile::Program& program = b.programs[size_t(p)];
            program.image.assign(images.SubReadback[d].begin(), images.SubReadback[d].end());
            program.subView = b.subView;
            // A lost link gives up without setting readFailed, which lets WriteBackupFile tell it
            // from a failed read.
            if (!online(device)) return std::nullopt;
        }
        return b;
    }
    // The actual program records the output mode it was made for.
    images.SatParams[d][common::SatParam::ProgramOutputMode] = images.SatInfoBlocks[d][Info::OutputMode];
    // The marks are kept beside the packed images, and taken here from the unpacked parameters.
    b.mark = images.SatParams[d][common::SatParam::InputFirSource];
    // Both pack calls fill the same TransferBuffer, so each result must be copied out before the
    // next call. The output mode set above must also be in place before PackParams, as
    // OutputModeQuestion later reads it from the packed image.
    DI::PackSatInfoBlock(device, DI::Live);
    std::copy_n(images.TransferBuffer.begin(), b.info.size(), b.info.begin());
    blankPasswords(b.info);
    DI::PackParams(device, DI::Live);
    b.image.assign(images.TransferBuffer.begin(), images.TransferBuffer.begin() + BackupFile::kSatImageBytes);
    b.view = ViewStates::capture(device, false);
    const auto& taps = FirTaps::state();
    b.taps = TapPacking::PackTapSets(taps.InputFirTaps[d], taps.OutputFirTaps[d]);
    // One set of staging tables serves all programs, so a program's taps are packed before the
    // next program is read over them.
    const auto& staged = ModFirTransfer::state();
    for (int16_t p = 0; p < BackupFile::kPrograms; ++p) {
        BackupFile::Program& program = b.programs[size_t(p)];
        if (MBT::ReadProgram(device, p) != -1) {
            readFailed = true;
            return std::nullopt;
        }
        program.mark = images.SatReadback[d][common::SatParam::InputFirSource];
        DI::PackParams(device, DI::Readback);
        program.image.assign(images.TransferBuffer.begin(), images.TransferBuffer.begin() + BackupFile::kSatImageBytes);
        const int16_t sets[4][2] = {{0, 0}, {1, 0}, {2, 1}, {2, 2}};
        for (const auto& set : sets) {
            if (ModFirTransfer::ReadSatProgramFir(device, p, set[0], set[1]) != -1) {
                readFailed = true;
                return std::nullopt;
            }
        }
        program.taps = TapPacking::PackTapSets(staged.ProgramInputFirTaps, staged.ProgramOutputFirTaps);
        // Stored programs have no view of their own here; each gets the one captured for the
        // actual program.
        program.view = b.view;
        if (!online(device)) return std::nullopt;
    }
    return b;
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

QString backupFolder() {
    const QString folder = QDir(ModProject::programFolder()).filePath("Backup");
    SmallHelpers::CreateFolderIfMissing(folder);
    return folder;
}

int16_t AskBackupFileName() {
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(backupRequest(true));
    if (!choice) return 0;
    QString path = choice->path;
    // The test ignores case: "a.BCK" stays as it is, while "a.prj" becomes "a.prj.bck".
    if (!path.endsWith(".bck", Qt::CaseInsensitive)) path += ".bck";
    g_state.BackupPath = path;
    return -1;
}

QString OpenBackupFile(int16_t device) {
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(backupRequest(false));
    if (!choice) return {};
    // The whole file is checked here, so that a refused one leaves the earlier choice in force.
    const auto bytes = platform::readFileWhole(choice->path, kLargestFile);
    // The decoded value is dropped and only the path is kept; ScanBackupFile reads and checks the
    // file again.
    if (!bytes || !BackupFile::decode(span(*bytes), Devices::record(device).Kind)) {
        wrongFormat(true);
        return {};
    }
    g_state.BackupPath = choice->path;
    return QFileInfo(choice->path).fileName();
}

int16_t WriteBackupFile(int16_t device, const BackupFile::Trailer& choices) {
    // The range test comes first because online() looks the device up in the table.
    if (device < 1 || device > kMaxDevices || !online(device)) return 0;
    bool readFailed = false;
    const auto backup = readUnit(device, choices, readFailed);
    const auto bytes = backup ? BackupFile::encode(*backup) : std::nullopt;
    if (!bytes || !platform::writeFileWhole(g_state.BackupPath, *bytes)) {
        // Only a failed read shows a message. A lost link, a refused encoding or a failed file
        // write just returns 0.
        if (readFailed)
            platform::showMessage(text("Can't do Backup", "无法备份"), text("Backup", "备份"), platform::Buttons::Ok,
                                  platform::Icon::Critical);
        return 0;
    }
    return -1;
}

std::optional<BackupFile::Backup> ScanBackupFile(int16_t device) {
    const auto bytes = platform::readFileWhole(g_state.BackupPath, kLargestFile);
    auto backup = bytes ? BackupFile::decode(span(*bytes), Devices::record(device).Kind) : std::nullopt;
    if (!backup) wrongFormat(false);
    return backup;
}

QString OutputModeQuestion(int16_t device, const BackupFile::Backup& backup) {
    if (!isSatKind(Devices::record(device).Kind)) return {};
    const uint8_t unit = DI::state().SatInfoBlocks[size_t(device)][Info::OutputMode];
    const uint8_t system = backup.info[Info::OutputMode];
    const uint8_t actual = backup.image[common::SatParam::ProgramOutputMode];
    auto mode = [](uint8_t m) { return m != 0 ? QStringLiteral("BRIDGE") : QStringLiteral("2-WAY"); };
    QString lines[4];
    // The parts considered are those selected in the backup's own trailer, not the choices handed
    // separately to RestoreBackup. For a unit at 0 and system data at 1, the lines name 2-WAY for
    // the unit and BRIDGE for the file.
    if (backup.trailer.systemData == 1 && system != unit) {
        lines[0] = "the current system data is set as " + mode(unit) + ".";
        lines[1] = "the selected backup file is set as " + mode(system) + ".";
    }
    if (backup.trailer.actualProgram == 1 && actual != unit) {
        lines[2] = "the actual program is set as " + mode(unit) + ".";
        lines[3] = "the selected backup file is set as " + mode(actual) + ".";
    }
    if (lines[0].isEmpty() && lines[2].isEmpty()) return {};
    // All four places are always joined, so a part that does not differ leaves blank lines.
    return lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\nDo you want to continue?";
}

int16_t RestoreBackup(int16_t device, const BackupFile::Backup& backup, const BackupFile::Trailer& choices,
                      QString& failedPart, const std::function<void()>& step) {
    failedPart.clear();
    // The range is tested before the device record is looked up, and nothing has been sent or
    // changed in the images when this returns.
    if (device < 1 || device > kMaxDevices || !BackupFile::fitsKind(backup.header, Devices::record(device).Kind)) {
        wrongFormat(false);
        failedPart = QStringLiteral("file");
        return 0;
    }
    // Judged before the first write: what the unit is about to hold, and nothing it is not.
    if (BackupFile::firstRestoredFault(backup, choices, Devices::record(device).Kind)) {
        wrongFormat(false);
        failedPart = QStringLiteral("file");
        return 0;
    }
    Restore restore(device, backup, choices, step);
    const int16_t result = isSubKind(Devices::record(device).Kind) ? restore.RestoreSub() : restore.RestoreSat();
    failedPart = restore.failedPart;
    return result;
}

void ShowRestoredDevice(int16_t device) {
    Devices::UpdateDeviceName(device);
    const bool sub = isSubKind(Devices::record(device).Kind);
    {
        // What was just written is shown, not sent again.
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        platform::FlagScope refresh(globals().RecallRefresh, -1);
        MBT::ShowDeviceParams(device);
        // Output parameters and graph are refilled only while the window is on one of the first
        // pages: below 2 for SUB, below 5 for SAT.
        if (EditState::state().EditPage[size_t(device)] < (sub ? 2 : 5)) {
            MBT::ShowOutputParams(device);
            graphs::RefreshGraph(device, EditState::state().EditChannel[size_t(device)]);
        }
    }
    const auto& images = DI::state();
    const uint8_t current = (sub ? images.SubInfoBlocks : images.SatInfoBlocks)[size_t(device)][Info::CurrentProgram];
    const QString name = sub ? DI::GetSubProgramName(device) : MBT::GetSatProgramName(device);
    // The top bit is masked off and the number shown from 1: a byte of 0x82 gives 2, shown as P3.
    // The caption must be stored before ShowEditTitle is called.
    Devices::state().EditCaptionProgram[size_t(device)] = QStringLiteral(" - P%1: ").arg((current & 127) + 1) + name;
    ShowEditTitle(device);
}

}  // namespace editor::ModBackup
