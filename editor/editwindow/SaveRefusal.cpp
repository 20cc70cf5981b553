#include "editor/editwindow/SaveRefusal.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ParamRanges.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/editwindow/PeqBands.h"
#include "editor/editwindow/ViewStates.h"

#include <QStringList>
#include <algorithm>

namespace editor::SaveRefusal {
namespace {

namespace UV = common::UnitValues;
namespace Info = common::Info;
using UV::Place;
using UV::Setting;

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

bool validDevice(int16_t device) { return device >= 1 && device <= 24; }
bool isSub(int16_t device) { return Devices::record(device).Kind == 1; }

const DeviceImages::DeviceInfoBlock& infoOf(int16_t device) {
    const auto& images = DeviceImages::state();
    return isSub(device) ? images.SubInfoBlocks[size_t(device)] : images.SatInfoBlocks[size_t(device)];
}

bool admin(int16_t device) { return ViewStates::UserLevel(device) == 1; }
// The GUI lock holds for anybody but a logged-in administrator.
bool guiLocked(int16_t device) { return infoOf(device)[Info::GuiLock] != 0 && !admin(device); }
bool bridged(int16_t device) { return !isSub(device) && infoOf(device)[Info::OutputMode] != 0; }
// The LAN page shows only on the models that have the port.
bool lanPageShown(int16_t device) {
    const int16_t variant = Devices::record(device).ModelVariant;
    return variant == 1 || variant == 3 || variant == 6;
}

QString groupName(int16_t g) {
    const QString name = Groups::state().ZelvoGroups[size_t(g)].Name.trimmed();
    return name.isEmpty() ? QString::number(g + 1) : name;
}

// The group in use the unit is a member of, or -1.
int16_t groupOf(int16_t device) {
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g)
        if (groups[size_t(g)].InUse == -1 && groups[size_t(g)].Member[size_t(device)] != 0) return g;
    return -1;
}

bool groupBand(Setting s) {
    return s == Setting::GroupBandShape || s == Setting::GroupBandFrequency || s == Setting::GroupBandQ ||
           s == Setting::GroupBandGain;
}

// ---- Where ---------------------------------------------------------------------------------------

// The caption of an output's tab; `asBridged` false names it as it shows once the bridge is off.
QString outputCaption(int16_t device, int channel, bool asBridged) {
    if (channel == 1 && asBridged && bridged(device)) return QStringLiteral("OUTPUT");
    const bool numbered = Devices::record(device).Kind == 7;
    if (channel == 1) return numbered ? QStringLiteral("OUT-1") : QStringLiteral("LOW");
    return numbered ? QStringLiteral("OUT-2") : QStringLiteral("HIGH");
}

QString adminNote() { return text(" (shows after Login as administrator)", " (管理员登陆后显示)"); }
QString lockNote(int16_t device) {
    return guiLocked(device) ? text(" (unlock its GUI with the user password first)", " (请先用用户密码解锁界面)") : QString();
}

QString onPage(const QString& unit, const QString& page, const QString& note) {
    return text("%1, %2 page", "%1, %2 页").arg(unit, page) + note;
}

QString settingsPage(const QString& unit, const QString& page, const QString& note) {
    return text("%1, %2 page of its settings window", "%1, 设置窗口的 %2 页").arg(unit, page) + note;
}

// The caption of the settings window's page of the bridge and the speaker loads.
QString bridgePage(int16_t device) {
    return Devices::record(device).Kind == 7 ? QStringLiteral("LOAD") : QStringLiteral("BRIDGE / LOAD");
}

// The settings window's page that sets the field.
QString settingsPlace(int16_t device, const QString& unit, Setting s) {
    switch (s) {
    case Setting::LanMode:
        if (!lanPageShown(device))
            return text("%1, LAN page of its settings window, which this model does not show: no window of the editor "
                        "sets it",
                        "%1, 设置窗口的 LAN 页, 该型号不显示此页: 编辑器中没有可设置它的窗口")
                .arg(unit);
        return settingsPage(unit, QStringLiteral("LAN"), lockNote(device));
    case Setting::WlanOn:
    case Setting::WlanMode:
    case Setting::WlanSsidLength:
    case Setting::WlanSecurity:
    case Setting::WlanKeyLength: return settingsPage(unit, QStringLiteral("WLAN"), lockNote(device));
    case Setting::ApOn:
    case Setting::ApSsidLength:
    case Setting::ApSecurity:
    case Setting::ApKeyLength: return settingsPage(unit, text("ACCESS POINT", "热点"), lockNote(device));
    case Setting::SpeakerLoad:
    case Setting::PowerLimiter: return settingsPage(unit, bridgePage(device), adminNote());
    default: return settingsPage(unit, QStringLiteral("POWER SAVE"), lockNote(device));
    }
}

// A group value of a unit: its group's window while it is a member, else the reset of its
// settings window.
QString groupPlace(int16_t device, const QString& unit, Setting s) {
    const int16_t g = groupOf(device);
    if (g < 0)
        return settingsPage(unit, text("GROUP RESET", "编组复位"), lockNote(device)) +
               text(", as it is in no group", ", 因其不属于任何编组");
    const GroupRecord& group = Groups::state().ZelvoGroups[size_t(g)];
    const bool subMember = group.Layout == 1 && group.Role[RoleSub] == device;
    if (subMember && group.EqOnSub == 0 && groupBand(s))
        return text("%1, window of group %2: its group applies no EQ to it; clicking \"Apply EQ on SUB\" twice writes "
                    "the group's bands into it",
                    "%1, 编组 %2 的窗口: 该编组不对其应用 EQ; 点击两次 \"Apply EQ on SUB\" 即将编组的频段写入该设备")
            .arg(unit, groupName(g));
    return text("%1, window of group %2", "%1, 编组 %2 的窗口").arg(unit, groupName(g));
}

QString unitPlace(int16_t device, const UV::Fault& f) {
    const QString unit = ParamRanges::unitName(Devices::record(device));
    switch (f.place) {
    case Place::InputPage: return onPage(unit, QStringLiteral("INPUT"), lockNote(device));
    case Place::RoomEqPage: return onPage(unit, QStringLiteral("ROOM EQ"), lockNote(device));
    case Place::PreXoverPage: return onPage(unit, QStringLiteral("PRE X-OVER"), adminNote());
    case Place::OutputPage: return onPage(unit, QStringLiteral("OUTPUT"), adminNote());
    case Place::LowPage:
    case Place::HighPage: {
        const int channel = f.place == Place::HighPage ? 2 : 1;
        // A bridged unit shows one output page, without the L/H link: the rest shows once the
        // bridge is off.
        if (bridged(device) && (channel == 2 || f.setting == Setting::MakeupLink))
            return text("%1, %2 page, which shows only while its bridge is off (%3 page of its settings window, after "
                        "Login as administrator)",
                        "%1, %2 页, 仅在其桥接关闭时显示 (设置窗口的 %3 页, 管理员登陆后)")
                .arg(unit, outputCaption(device, channel, false), bridgePage(device));
        return onPage(unit, outputCaption(device, channel, true), adminNote());
    }
    case Place::Settings: return settingsPlace(device, unit, f.setting);
    case Place::Group: return groupPlace(device, unit, f.setting);
    case Place::EditWindow: break;
    }
    return text("%1, its edit window", "%1, 编辑窗口").arg(unit) + lockNote(device);
}

QString wherePlace(const Held& h) {
    if (h.device == 0) return text("window of group %1", "编组 %1 的窗口").arg(groupName(h.group));
    return unitPlace(h.device, h.fault);
}

// ---- What ----------------------------------------------------------------------------------------

QString bandSection(Place place, bool group) {
    if (group) return text("EQ band", "EQ 频段");
    if (place == Place::RoomEqPage) return text("IIR band", "IIR 频段");
    return text("PEQ band", "PEQ 频段");
}

// The field as its page names it; the place already says which page and channel.
QString fieldName(const UV::Fault& f, bool subUnit) {
    const bool group = groupBand(f.setting);
    const QString band = bandSection(f.place, group) + QStringLiteral(" %1").arg(int(f.band));
    const QString groupDelay = f.channel == 0 ? QStringLiteral("L/R") : f.channel == 1 || subUnit ? QStringLiteral("SUB")
                                                                                                 : QStringLiteral("L/R");
    switch (f.setting) {
    case Setting::Image: return text("parameter image", "参数映像");
    case Setting::SourceGain: return text("source gain %1", "音源增益 %1").arg(int(f.band));
    case Setting::Gain: return f.channel == 0 ? text("input gain", "输入增益") : text("output gain", "输出增益");
    case Setting::Delay: return text("delay Adj [ms]", "延时 Adj [ms]");
    case Setting::DelayFine: return text("delay Fine [1/48 ms]", "延时 Fine [1/48 ms]");
    case Setting::GateThreshold: return text("gate threshold", "噪声门 门限");
    case Setting::GateAttack: return text("gate attack", "噪声门 启动时间");
    case Setting::GateRelease: return text("gate release", "噪声门 释放时间");
    case Setting::LoudnessHigh: return text("loudness Hi-Boost", "响度 Hi-Boost");
    case Setting::LoudnessLow: return text("loudness Lo-Boost", "响度 Lo-Boost");
    case Setting::InputFilterType: return text("high-pass type", "高通类型");
    case Setting::InputFilterFrequency: return text("high-pass frequency", "高通频率");
    case Setting::BandShape:
    case Setting::GroupBandShape: return band + text(" shape", " 类型");
    case Setting::BandFrequency:
    case Setting::GroupBandFrequency: return band + text(" frequency", " 频率");
    case Setting::BandQ:
    case Setting::GroupBandQ: return band + text(" Q", " Q 值");
    case Setting::BandGain:
    case Setting::GroupBandGain: return band + text(" gain", " 增益");
    case Setting::FirTaps: return text("FIR taps", "FIR 抽头数");
    case Setting::CompThreshold: return text("compressor threshold", "压缩器 门限");
    case Setting::CompRatio: return text("compressor ratio", "压缩器 压缩比");
    case Setting::CompKnee: return text("compressor knee", "压缩器 拐点");
    case Setting::CompRelease: return text("compressor release", "压缩器 释放时间");
    case Setting::CompAttack: return text("compressor attack", "压缩器 启动时间");
    case Setting::CompMakeup: return text("compressor makeup", "压缩器 补偿增益");
    case Setting::HighPassType: return text("high-pass type", "高通类型");
    case Setting::HighPassFrequency: return text("high-pass frequency", "高通频率");
    case Setting::LowPassType: return text("low-pass type", "低通类型");
    case Setting::LowPassFrequency: return text("low-pass frequency", "低通频率");
    case Setting::LimThreshold: return text("peak limiter threshold", "峰值限幅器 门限");
    case Setting::LimRelease: return text("peak limiter release", "峰值限幅器 释放时间");
    case Setting::LimAttack: return text("peak limiter attack", "峰值限幅器 启动时间");
    case Setting::HardLimiter: return text("hard limiter", "硬限幅器");
    case Setting::MakeupGain:
    case Setting::MakeupGainHundredths: return text("makeup gain", "补偿增益");
    case Setting::FirLowPassFrequency: return text("FIR low-pass frequency", "FIR 低通频率");
    case Setting::FirHighPassFrequency: return text("FIR high-pass frequency", "FIR 高通频率");
    case Setting::FirWindow: return text("FIR window", "FIR 窗函数");
    case Setting::MirHighPassType: return text("MIR high-pass type", "MIR 高通类型");
    case Setting::MirLowPassType: return text("MIR low-pass type", "MIR 低通类型");
    case Setting::MakeupLink: return text("makeup gain L/H Link", "补偿增益 L/H 链接");
    case Setting::RoomCorrection: return text("room correction", "房间校正");
    case Setting::XoverMode: return text("crossover output mode", "分频输出模式");
    case Setting::LanMode:
    case Setting::WlanMode: return text("address mode", "地址模式");
    case Setting::WlanOn:
    case Setting::ApOn: return text("ENABLE", "允许");
    case Setting::WlanSsidLength:
    case Setting::ApSsidLength: return QStringLiteral("SSID");
    case Setting::WlanSecurity:
    case Setting::ApSecurity: return text("SECURITY", "安全");
    case Setting::WlanKeyLength:
    case Setting::ApKeyLength: return text("KEY", "密码");
    case Setting::NoiseOn: return text("noise generator", "噪声发生器");
    case Setting::NoiseType: return text("noise generator type", "噪声发生器类型");
    case Setting::NoiseLevel: return text("noise generator level", "噪声发生器电平");
    case Setting::SleepOn: return text("auto sleep", "自动休眠");
    case Setting::SleepTime: return text("auto sleep time", "自动休眠时间");
    case Setting::StandbyOn: return text("auto standby", "自动待机");
    case Setting::StandbyTime: return text("auto standby time", "自动待机时间");
    case Setting::GroupGain: return text("group gain offset", "编组增益偏移");
    case Setting::GroupDelay: return text("%1 delay Adj [ms]", "%1 延时 Adj [ms]").arg(groupDelay);
    case Setting::GroupDelayFine: return text("%1 delay Fine [1/48 ms]", "%1 延时 Fine [1/48 ms]").arg(groupDelay);
    case Setting::GroupMute: return text("group mute", "编组静音");
    case Setting::SpeakerLoad: return f.channel == 2 ? text("high way speaker load", "高音路 扬声器负载")
                                                     : text("low way speaker load", "低音路 扬声器负载");
    case Setting::PowerLimiter: return text("power limiter", "功率限制器");
    }
    return QString::fromStdString(f.field);
}

// ---- How it shows --------------------------------------------------------------------------------

// The value held and what its control shows of it; an empty `held` when the value means nothing
// beyond its list or control, an empty `shown` when the control shows nothing of it.
struct Look {
    QString held, shown;
    bool list = false;  // beyond a list of choices rather than a control's travel
};

QString db(const QString& number) { return number + QStringLiteral(" dB"); }
QString ms(const QString& number) { return number + QStringLiteral(" ms"); }
QString decimal(double v) { return FamilyValues::decimalText(v); }

QString slopeName(int type) {
    const auto& names = ValueTables::XoverSlopeNames;
    return type >= 0 && size_t(type) < names.size() ? QString::fromLatin1(names[size_t(type)]) : QStringLiteral("---");
}

// The shape byte of the band whose Q is held: the Q text depends on it.
int shapeOfBand(const Held& h) {
    const UV::Fault& f = h.fault;
    const int number = f.band - 1;
    if (h.shape) return *h.shape;
    if (h.device == 0) return Groups::state().ZelvoGroups[size_t(h.group)].EqType[size_t(std::clamp(number, 0, 4))];
    if (f.setting == Setting::GroupBandQ) return infoOf(h.device)[size_t(Info::GroupEqType + std::clamp(number, 0, 4))];
    const auto& images = DeviceImages::state();
    if (isSub(h.device)) {
        const int b = f.channel == 0 ? number : common::SubParam::kFirstOutputPeqBand + number;
        const int at = common::SubParam::peqByte(b, f.channel, 0);
        return at < 0 ? 0 : images.SubParams[size_t(h.device)][size_t(at)];
    }
    int slot = common::SatParam::kFirstOutputPeqBand + number;
    if (f.channel == 0) slot = f.place == Place::InputPage ? number : f.place == Place::RoomEqPage ? 10 + number : 41 + number;
    const int at = common::SatParam::peqByte(slot, f.channel, 0);
    return at < 0 ? 0 : images.SatParams[size_t(h.device)][size_t(at)];
}

Look lookOf(const Held& h) {
    const UV::Fault& f = h.fault;
    const int v = f.value;
    const bool subUnit = h.device != 0 && isSub(h.device);
    using FamilyValues::compText;
    using FamilyValues::gateText;
    using FamilyValues::limText;
    switch (f.setting) {
    case Setting::Image: return {text("%1 bytes", "%1 字节").arg(v), {}};
    case Setting::Delay: {
        const int last = f.channel == 0 ? (subUnit ? UV::subDelayLastMs(0) : UV::satDelayLastMs(0)) : UV::satDelayLastMs(1);
        return {QString::number(v), QString::number(std::min(v, last))};
    }
    case Setting::GroupDelay: {
        const bool lr = h.device == 0 ? f.channel == 0 : !subUnit;
        return {QString::number(v), QString::number(std::min(v, UV::groupDelayLastMs(lr)))};
    }
    case Setting::DelayFine:
    case Setting::GroupDelayFine: return {QString::number(v), QString::number(std::min<int>(v, FamilyValues::kDelayFineMax))};
    case Setting::GateThreshold: return {{}, db(gateText(0, v)), true};
    case Setting::GateAttack: return {{}, ms(gateText(1, v)), true};
    case Setting::GateRelease: return {{}, ms(gateText(2, v)), true};
    case Setting::InputFilterType:
    case Setting::MirHighPassType:
    case Setting::MirLowPassType: return {{}, slopeName(v), true};
    case Setting::HighPassType:
    case Setting::LowPassType:
        // A SUB's list ends at its ninth type and shows nothing past it.
        if (subUnit) return {{}, {}, true};
        return {{}, slopeName(v), true};
    case Setting::BandShape:
    case Setting::GroupBandShape: return {{}, PeqBands::peqShapeName(v), true};
    case Setting::BandQ:
    case Setting::GroupBandQ: return {{}, PeqBands::peqQText(shapeOfBand(h), v)};
    case Setting::BandGain:
    case Setting::GroupBandGain: {
        const int code = v & 0x7F;
        return {db(decimal(code / 2.0 - 15.0)),
                db(PeqBands::peqGainText(FamilyValues::positionOfIndex(code, PeqBands::kPeqSliderMax)))};
    }
    case Setting::InputFilterFrequency:
    case Setting::BandFrequency:
    case Setting::GroupBandFrequency:
    case Setting::HighPassFrequency:
    case Setting::LowPassFrequency:
    case Setting::FirLowPassFrequency:
    case Setting::FirHighPassFrequency: return {QStringLiteral("%1 Hz").arg(v), {}};
    case Setting::FirTaps: return {text("%1 taps", "%1 个抽头").arg(v), {}};
    case Setting::CompThreshold: return {db(decimal(v / 5.0 - 40.0)), db(compText(0, v))};
    case Setting::CompRatio: return {{}, compText(1, v), true};
    case Setting::CompKnee: return {QStringLiteral("%1 %").arg(v), compText(2, v) + QStringLiteral(" %")};
    case Setting::CompRelease: return {{}, ms(compText(3, v)), true};
    case Setting::CompAttack: return {{}, ms(compText(4, v)), true};
    case Setting::CompMakeup: return {db(decimal(v / 10.0)), db(compText(5, v))};
    case Setting::LimThreshold: return {db(decimal(v / 5.0 - 40.0)), db(limText(0, v))};
    case Setting::LimRelease: return {{}, ms(limText(1, v)), true};
    case Setting::LimAttack: return {{}, ms(limText(2, v)), true};
    case Setting::HardLimiter: {
        const auto& levels = ValueTables::SatHardLimitLevels;
        const int last = int(levels.size()) - 1;
        return {{}, db(decimal(levels[size_t(last - std::clamp(v, 0, last))])), true};
    }
    case Setting::MakeupGain: return {db(decimal(v / 100.0)), {}};
    case Setting::MakeupGainHundredths: return {{}, {}, false};
    case Setting::FirWindow: return {{}, {}, true};
    case Setting::XoverMode: return {{}, QStringLiteral("---"), true};
    case Setting::MakeupLink: return {{}, text("off", "关"), true};
    case Setting::WlanSsidLength:
    case Setting::ApSsidLength:
    case Setting::WlanKeyLength:
    case Setting::ApKeyLength: return {text("%1 characters", "%1 个字符").arg(v), {}};
    case Setting::SourceGain:
    case Setting::Gain:
    case Setting::GroupGain: return {db(ParamBytes::LevelCodeToText(uint8_t(v))), {}};
    case Setting::LoudnessHigh:
    case Setting::LoudnessLow:
    case Setting::RoomCorrection: return {QStringLiteral("%1 %").arg(v), {}};
    case Setting::NoiseLevel: return {db(decimal(v - 50.0)), {}};
    default: return {{}, {}, true};
    }
}

QString valueText(const Held& h) {
    const Look look = lookOf(h);
    if (!look.held.isEmpty() && (look.shown.isEmpty() || look.shown == look.held)) return look.held;
    if (!look.held.isEmpty()) return text("%1, shown as %2", "%1, 显示为 %2").arg(look.held, look.shown);
    const QString beyond = look.list ? text("not one of its choices", "不在可选项中") : text("beyond its control", "超出控件范围");
    if (look.shown.isEmpty()) return beyond;
    return text("%1, shown as %2", "%1, 显示为 %2").arg(beyond, look.shown);
}

QString lineOf(const Held& h) {
    const bool subUnit = h.device != 0 && isSub(h.device);
    return QStringLiteral("  %1: %2").arg(fieldName(h.fault, subUnit), valueText(h));
}

}  // namespace

std::vector<Held> ofUnit(int16_t device, const std::vector<common::UnitValues::Fault>& faults) {
    std::vector<Held> held;
    for (const auto& f : faults) held.push_back(Held{device, -1, f, {}});
    return held;
}

std::vector<Held> ofGroup(int16_t group, const std::vector<common::UnitValues::Fault>& faults) {
    std::vector<Held> held;
    for (const auto& f : faults) held.push_back(Held{0, group, f, {}});
    return held;
}

namespace {

// Units in slot order, then groups; a unit's places in the order of its page tabs, then the row
// above them, its settings and its group.
int rankOf(const Held& h) {
    static constexpr int kPlaces = 16;
    const int owner = h.device != 0 ? h.device : 100 + h.group;
    int place = 0;
    switch (h.fault.place) {
    case Place::InputPage: place = 0; break;
    case Place::RoomEqPage: place = 1; break;
    case Place::PreXoverPage: place = 2; break;
    case Place::LowPage:
    case Place::OutputPage: place = 3; break;
    case Place::HighPage: place = 4; break;
    case Place::EditWindow: place = 5; break;
    case Place::Settings: place = 6; break;
    case Place::Group: place = 7; break;
    }
    return owner * kPlaces + place;
}

}  // namespace

QStringList valueLines(std::span<const Held> held) {
    QStringList lines;
    for (const Held& h : held) lines << lineOf(h);
    return lines;
}

QString notSavedText(std::span<const Held> given, Save save) {
    std::vector<Held> held(given.begin(), given.end());
    std::stable_sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return rankOf(a) < rankOf(b); });
    // The values under their places, the places in the order first met.
    struct PlaceLines {
        QString where;
        QStringList lines;
        int more = 0;
    };
    std::vector<PlaceLines> places;
    int listed = 0;
    for (const Held& h : held) {
        if (h.device != 0 && !validDevice(h.device)) continue;
        if (h.device == 0 && (h.group < 0 || h.group >= Groups::kGroupCount)) continue;
        const QString where = wherePlace(h);
        auto place = std::find_if(places.begin(), places.end(), [&](const PlaceLines& p) { return p.where == where; });
        if (place == places.end()) place = places.insert(places.end(), PlaceLines{where, {}, 0});
        if (listed < kListedValues) {
            place->lines << lineOf(h);
            ++listed;
        } else {
            ++place->more;
        }
    }
    QStringList out;
    out << (save == Save::Project
                ? text("The project is not saved: it would hold values beyond what their controls set, and such a file "
                       "does not load again. Set each value below where it is named, then save again.",
                       "项目没有保存: 其中有超出控件设置范围的值, 这样的文件无法再次调入。请在所列位置逐一设置以下各值, "
                       "然后再次保存。")
                : text("The program is not saved: it would hold values beyond what their controls set, and such a file "
                       "does not load again. Set each value below where it is named, then save again.",
                       "程序没有保存: 其中有超出控件设置范围的值, 这样的文件无法再次调入。请在所列位置逐一设置以下各值, "
                       "然后再次保存。"));
    for (const PlaceLines& p : places) {
        out << p.where + QStringLiteral(":");
        out << p.lines;
        if (p.more > 0) out << text("  and %1 more there", "  该处另有 %1 项").arg(p.more);
    }
    return out.join(QLatin1Char('\n'));
}

}  // namespace editor::SaveRefusal
