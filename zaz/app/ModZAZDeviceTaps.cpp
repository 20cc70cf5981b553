// The rule that keeps a section's IIR off under taps that came without bands, kept with the unit's
// section across runs and checked against the taps the unit holds.
#include "zaz/app/ModZAZDevice.h"

#include "common/ProtocolConstants.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace zaz::ModZAZDevice {
namespace {

namespace ZP = common::ZazPayload;
namespace S = state;

QString filePath() {
    const QString root = ZazMain::state().ZazRootPath;
    return root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("Tmp/TapsWithoutBands.tmp"));
}

std::vector<S::TapsWithoutBandsRecord>& records() {
    LoadTapsWithoutBands();
    return *state().TapsWithoutBands;
}

// Written whole at each change: the rule must hold at the next start even if this run ends badly.
void save() {
    const QString path = filePath();
    if (path.isEmpty()) return;
    QDir().mkpath(QFileInfo(path).path());
    const std::vector<uint8_t> bytes = S::encodeTapsWithoutBands(records());
    if (!platform::writeFileWhole(path, bytes)) qWarning("%s could not be written", qPrintable(path));
}

const std::string& unitId() { return ZazLink::state().ZazDeviceRecord.UniqueId; }

// Leaves every record but the section's, and says whether there was one.
bool dropSection(int16_t zazKind) {
    auto& kept = records();
    const auto from = std::remove_if(kept.begin(), kept.end(), [&](const S::TapsWithoutBandsRecord& r) {
        return r.unitId == unitId() && r.zazKind == zazKind;
    });
    const bool dropped = from != kept.end();
    kept.erase(from, kept.end());
    return dropped;
}

uint32_t firAddress(const ZP::Section& s) {
    return s.output == 0 ? common::Protocol::kInputFirAddress[s.firChannel]
                         : common::Protocol::kOutputFirAddress[s.output - 1];
}

}  // namespace

void LoadTapsWithoutBands() {
    auto& kept = state().TapsWithoutBands;
    if (kept) return;
    kept.emplace();
    const QString path = filePath();
    if (path.isEmpty() || !QFile::exists(path)) return;
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, qint64(S::kMostTapsWithoutBandsBytes));
    const auto read = bytes ? S::decodeTapsWithoutBands(std::span(
                                  reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size())))
                            : std::nullopt;
    if (read) {
        *kept = *read;
        return;
    }
    // Without its rules IIR Enable may switch an earlier correction's bands on under such taps:
    // the user hears of it, and the file is kept out of the way of the next store's.
    const QString aside = platform::setAside(path);
    const QString text = aside.isEmpty() ? langText("StrMsgTapsRulesLeft").arg(QDir::toNativeSeparators(path))
                                         : langText("StrMsgTapsRulesSetAside")
                                               .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside));
    platform::showMessage(text, langText("StrZAZ"), platform::Buttons::Ok, platform::Icon::Warning);
}

TapsRule SectionHoldsTapsWithoutBands(int16_t zazKind) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || s->firTaps == 0) return TapsRule::None;
    const auto& kept = records();
    const auto record = std::find_if(kept.begin(), kept.end(), [&](const S::TapsWithoutBandsRecord& r) {
        return r.unitId == unitId() && r.zazKind == zazKind;
    });
    if (record == kept.end()) return TapsRule::None;
    const uint32_t bytes = uint32_t(ZP::kTapBytes) * uint32_t(s->firTaps);
    const std::vector<uint8_t> held = ZazLink::ReadUnitMemory(firAddress(*s), bytes);
    // Unread, the taps may still be there: better the IIR off than an earlier correction's bands on.
    if (held.size() != bytes)
        return UnitOffLine(ZazLink::state().ClientId) ? TapsRule::UnitOffLine : TapsRule::Unread;
    return S::tapsDigest(held) == record->tapsDigest ? TapsRule::Holds : TapsRule::None;
}

QString TapsWithoutBandsText(int16_t zazKind) {
    // What the slots hold follows "Reset unused filters" as it was when the taps were stored: on,
    // the band part bypassed every slot; off, the slots kept an earlier correction's bands.
    return langText(SlotsRunningBeyond(zazKind, 0) > 0 ? "StrMsgIirNoBands" : "StrMsgIirNoBandsNone");
}

void NoteTapsWithoutBands(int16_t zazKind, std::span<const double> coefficients) {
    const ZP::Section* s = ZP::section(zazKind);
    if (!s || s->firTaps == 0) return;
    // The unit holds the section's whole FIR: the payload's taps, cut or padded with zero taps.
    std::vector<uint8_t> taps = PackZazFir(zazKind, coefficients).payload;
    taps.resize(ZP::kTapBytes * size_t(s->firTaps), 0);
    dropSection(zazKind);
    auto& kept = records();
    if (kept.size() >= S::kMostTapsWithoutBandsRecords) kept.erase(kept.begin());
    kept.push_back({unitId(), zazKind, S::tapsDigest(taps)});
    save();
}

void ForgetTapsWithoutBands(int16_t zazKind) {
    if (dropSection(zazKind)) save();
}

}  // namespace zaz::ModZAZDevice
