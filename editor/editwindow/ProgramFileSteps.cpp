/*
 * Carries out the single steps of saving and loading a program file and tells the user when one
 * fails; the caller puts them in order. For a save they complete the title, check the values, put
 * the name in the image and write the bytes. For a load they read the bytes, keep what the recall
 * mode protects and show the title. readWhole and holdsOnlyUnitValues show their own message on
 * failure, while writeWhole only returns false.
 */
#include "editor/editwindow/ProgramFileSteps.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/editwindow/SaveRefusal.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace editor::ProgramFileSteps {

namespace {
QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }
void warn(const QString& message, const QString& title) {
    platform::showMessage(message, title, platform::Buttons::Ok, platform::Icon::Warning);
}
}  // namespace

QString presetFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath("preset"); }

// Only a dot exactly four characters from the end counts: "Hall.sub" gives "Hall", "Live.v2" stays
// whole, and ".sub" alone gives an empty name.
QString nameOfTitle(const QString& title) {
    const bool extension = title.size() >= 4 && title[title.size() - 4] == QLatin1Char('.');
    return extension ? title.left(title.size() - 4) : title;
}

// Case is ignored, so "HALL.SUB" does not become "HALL.SUB.sub".
QString withExtension(const QString& title, const QString& extension) {
    return title.endsWith(extension, Qt::CaseInsensitive) ? title : title + extension;
}

// An empty name passes, as there is no character to fail the test.
bool plainName(const QString& name) {
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 127; });
}

void putProgramName(std::span<uint8_t> params, const QString& name) {
    const QByteArray bytes = name.left(16).toLatin1();
    // All 16 bytes are written so that nothing of a longer earlier name remains: "Kick" is
    // followed by 12 blanks. An image shorter than 16 bytes is filled only to its end.
    for (int i = 0; i < 16 && size_t(i) < params.size(); ++i)
        params[size_t(i)] = i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(' ');
}

// The block is overwritten in place, so a caller that still needs these fields passes a copy.
void blankSecrets(DeviceImages::DeviceInfoBlock& info) {
    namespace I = common::Info;
    std::fill_n(info.begin() + I::AdminPassword, I::PasswordLength, uint8_t(0));
    std::fill_n(info.begin() + I::UserPassword, I::PasswordLength, uint8_t(0));
    std::fill_n(info.begin() + I::WlanKey, I::TextCapacity, uint8_t(0));
    std::fill_n(info.begin() + I::ApKey, I::TextCapacity, uint8_t(0));
}

// The target is replaced only by commit. If opening fails or the write falls short, commit is not
// reached and a file already at the path stays as it was.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

std::optional<QByteArray> readWhole(const QString& path, qint64 largest) {
    // Read only: a name that does not exist is reported, never created.
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        warn(text(" File not found. Try again.", " 文件没有找到. 请再次尝试."), text(" Error", " 错误"));
        return std::nullopt;
    }
    // No message is shown here: an empty array leaves the refusal to the caller, whereas no value
    // means the user has already been told. The test comes before readAll so that an oversized
    // file is not pulled into memory.
    if (file.size() > largest) return QByteArray();
    return file.readAll();
}

void warnWrongFile() { warn(text("Wrong file", "错误的文件"), text("Can't load File", "无法调入文件")); }

bool holdsOnlyUnitValues(int16_t device, const std::vector<common::UnitValues::Fault>& faults) {
    if (faults.empty()) return true;
    const std::vector<SaveRefusal::Held> held = SaveRefusal::ofUnit(device, faults);
    warn(SaveRefusal::notSavedText(held, SaveRefusal::Save::Program), text("Can't save File", "无法保存文件"));
    return false;
}

void warnNotWritten() {
    warn(text("The file could not be written.", "无法写入文件."), text("Can't save the file.", "无法保存文件"));
}

// Each bit works alone and copies whole bytes: mode 5 keeps the unit's mute and gain but takes the
// source from the file. The indexes are not checked, so both images must reach past each of them.
void keepRecallModeBytes(std::span<uint8_t> work, std::span<const uint8_t> live, uint8_t recallMode,
                         std::initializer_list<int> muteBytes, int sourceByte, int gainByte) {
    if (recallMode & 0x01)
        for (int muteByte : muteBytes) work[size_t(muteByte)] = live[size_t(muteByte)];
    if (recallMode & 0x02) work[size_t(sourceByte)] = live[size_t(sourceByte)];
    if (recallMode & 0x04) work[size_t(gainByte)] = live[size_t(gainByte)];
}

void showLoadedTitle(int16_t device, const QString& title) {
    // remove changes the string it is called on, hence the copy of the title; "  Hall.sub" is
    // stored as " - Hall.sub".
    Devices::state().EditCaptionProgram[size_t(device)] = " - " + QString(title).remove(QRegularExpression("^ +"));
    ShowEditTitle(device);
}

bool askLoadLinked() {
    return platform::showMessage("Load the program also to the linked device(s)?", "Load Program",
                                 platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes;
}

// Qt stacks override cursors, so each one set needs exactly one restore. The destructor gives it
// on early returns too, and a copied object would restore once too often.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace editor::ProgramFileSteps
