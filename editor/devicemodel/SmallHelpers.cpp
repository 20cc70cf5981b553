/*
 * Gathers small independent helpers for folders, frames, text and passwords, plus the one that
 * keeps FIR names. Only the FIR name helper has wider ties: it stores a name in the shared FIR
 * state, reads tap counts from the SAT parameter image and reaches the edit window through the
 * hooks. Until hooks are set, the defaults report no open page, so names are stored and no label
 * is touched.
 */
#include "editor/devicemodel/SmallHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "platform/ui/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace editor::SmallHelpers {
namespace {
namespace SatParam = common::SatParam;

Hooks g_hooks;
}  // namespace

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

bool CreateFolderIfMissing(const QString& path) {
    // A plain file of that name is not a folder, so it falls through to mkdir, which fails and
    // gives false.
    if (QFileInfo(path).isDir()) return true;
    // Only the last folder is made: a missing parent is the caller's mistake, not created here.
    return QDir().mkdir(path);
}

void PlaceFrame(QWidget* frame, int16_t visible, int height, int left, int top, int width) {
    if (!frame) return;
    frame->setGeometry(platform::twipsRect(left, top, width, height));
    frame->setVisible(visible != 0);
}

int16_t IsAsciiName(const QString& text, int16_t n) {
    // Tested first so that the loop cannot read past the end of the text. A count of zero or less
    // skips the loop and gives -1.
    if (n > text.size()) return 0;
    for (int i = 0; i < n; ++i)
        if (text.at(i).unicode() > 127) return 0;
    return -1;
}

int16_t CountOpenEditWindows() {
    int16_t count = 0;
    // Slots count from 1, so the loop includes kMaxDevices itself.
    for (int i = 1; i <= kMaxDevices; ++i)
        if (Devices::record(i).EditWindowOpen == -1) ++count;
    return count;
}

QString TwoDigitText(int16_t value) {
    const QString text = QString::number(value);
    return value < 10 ? QStringLiteral("0") + text : text;
}

QString ByteToHex(uint8_t value) {
    return QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
}

QString TrimBoth(const QString& text) {
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    // For a text of blanks only, begin has met end and the result is empty.
    return text.mid(begin, end - begin);
}

bool PasswordMatches(const uint8_t* stored, const QString& typed) {
    constexpr int kLength = common::Info::PasswordLength;
    if (typed.isEmpty() || typed.size() > kLength) return false;
    // The padding makes blanks typed at the end count for nothing: "ab" and "ab " become the same
    // six characters.
    const QString padded = typed.leftJustified(kLength, QLatin1Char(' '));
    for (int i = 0; i < kLength; ++i)
        if (padded.at(i).unicode() != stored[i]) return false;
    return true;
}

void SetFirNameToolTip(int16_t device, int16_t slot, int16_t side) {
    if (device < 0 || device >= kDeviceSlots) return;
    // The slot matters only on the input side; for outputs it is not tested here.
    if (side == 0 ? (slot != 0 && slot != 1) : (side != 1 && side != 2)) return;
    // Name slots: input FIR slots 0 and 1, then outputs LOW and HIGH.
    auto& names = FirTaps::state().FirNames[size_t(device)];
    const QString name = Devices::GetFirName(device, slot, side);
    const int16_t page = g_hooks.satEditPage(device);
    if (side == 0) {
        names[size_t(slot)] = name;
        const DeviceImages::SatParamImage& p = DeviceImages::state().SatParams[size_t(device)];
        // The count is split over two bytes, high part first: 2 and 0 give 256 * 2 + 0 = 512.
        // Adding the slot to each base picks that slot's bytes.
        const QString taps = QString::number(256 * p[size_t(SatParam::InputFirTapsHigh + slot)] +
                                             p[size_t(SatParam::InputFirTapsLow + slot)]);
        if (page == 3)
            g_hooks.setFirNameToolTip(device, 0, QStringLiteral("FIR: Name=") + name + QStringLiteral("; Taps=") + taps);
        else if (page == 4)
            g_hooks.setFirNameToolTip(device, 1, QStringLiteral("FIR: Name = ") + name + QStringLiteral("; Taps=") + taps);
        return;
    }
    // Outputs follow the two input slots, so side 1 lands in entry 2 and side 2 in entry 3.
    names[size_t(1 + side)] = name;
    // The output label shows the name of the output whose page is up, whichever output changed.
    if (page == 1 || page == 2)
        g_hooks.setFirNameToolTip(device, 2, QStringLiteral("FIR: Name=") + names[size_t(1 + page)]);
}

}  // namespace editor::SmallHelpers
