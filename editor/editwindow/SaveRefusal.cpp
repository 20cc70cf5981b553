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
#include "editor/editwindow/XoverColumn.h"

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

bool online(int16_t device) { return Devices::record(device).IsOnline == -1; }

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

// The settings window applies nothing, and resets no group value, on a unit off line.
QString connectedFirst(int16_t device, const QString& place) {
    if (online(device)) return place;
    return place + text(": connect it first (click \"Off-line\" on its tile), as its settings window changes nothing "
                        "on a unit off line",
                        ": 请先连接该设备 (点击其图块上的 \"离线\"), 设备离线时其设置窗口不做任何更改");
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
        return connectedFirst(device, settingsPage(unit, QStringLiteral("LAN"), lockNote(device)));
    case Setting::WlanOn:
    case Setting::WlanMode:
    case Setting::WlanSsidLength:
    case Setting::WlanSecurity:
    case Setting::WlanKeyLength:
        return connectedFirst(device, settingsPage(unit, QStringLiteral("WLAN"), lockNote(device)));
    case Setting::ApOn:
    case Setting::ApSsidLength:
    case Setting::ApSecurity:
    case Setting::ApKeyLength:
        return connectedFirst(device, settingsPage(unit, text("ACCESS POINT", "热点"), lockNote(device)));
    case Setting::SpeakerLoad:
    case Setting::PowerLimiter: return connectedFirst(device, settingsPage(unit, bridgePage(device), adminNote()));
    default: return connectedFirst(device, settingsPage(unit, QStringLiteral("POWER SAVE"), lockNote(device)));
    }
}

// A group window opens compact, where only the members and the mute show: the rest needs its full
// layout.
QString groupWindow(int16_t g, Setting s) {
    const QString window = text("window of group %1", "编组 %1 的窗口").arg(groupName(g));
    if (s == Setting::GroupMute || Groups::state().GroupWindowCompact[size_t(g)] != 1) return window;
    return window + text(" (open its full layout with the arrow button left of its close button)",
                         " (点击其关闭按钮左侧的箭头按钮展开完整布局)");
}

// A group value of a unit: its group's window while it is a member, else the reset of its
// settings window.
QString groupPlace(int16_t device, const QString& unit, Setting s) {
    const int16_t g = groupOf(device);
    if (g < 0)
        return connectedFirst(device, settingsPage(unit, text("GROUP RESET", "编组复位"), lockNote(device)) +
                                          text(", as it is in no group", ", 因其不属于任何编组"));
    const GroupRecord& group = Groups::state().ZelvoGroups[size_t(g)];
    const bool subMember = group.Layout == 1 && group.Role[RoleSub] == device;
    const QString place = unit + QStringLiteral(", ") + groupWindow(g, s);
    if (subMember && group.EqOnSub == 0 && groupBand(s))
        return place + text(": its group applies no EQ to it; clicking \"Apply EQ on SUB\" twice writes the group's "
                            "bands into it",
                            ": 该编组不对其应用 EQ; 点击两次 \"Apply EQ on SUB\" 即将编组的频段写入该设备");
    return place;
}

// ---- The crossover column ------------------------------------------------------------------------

const DeviceImages::SatParamImage& satParams(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

// The frame of an output page's crossover column that holds the field's control, and whether it
// shows the control in mode m (its slope box shows the IIR types in modes 0 and 1, the MIR types in
// mode 2); nothing for a field outside the column.
struct ColumnControl {
    XoverColumn::Frame frame;
    bool (*inMode)(int mode);
};

bool anyMode(int) { return true; }
bool iirMode(int m) { return m == 0 || m == 1; }
bool mirMode(int m) { return m == 2; }

std::optional<ColumnControl> columnControl(const UV::Fault& f) {
    using XoverColumn::Frame;
    if (f.channel != 1 && f.channel != 2) return std::nullopt;
    switch (f.setting) {
    case Setting::HighPassType: return ColumnControl{Frame::HighPass, iirMode};
    case Setting::LowPassType: return ColumnControl{Frame::LowPass, iirMode};
    case Setting::MirHighPassType: return ColumnControl{Frame::HighPass, mirMode};
    case Setting::MirLowPassType: return ColumnControl{Frame::LowPass, mirMode};
    case Setting::HighPassFrequency: return ColumnControl{Frame::HighPass, anyMode};
    case Setting::LowPassFrequency: return ColumnControl{Frame::LowPass, anyMode};
    case Setting::FirTaps:
    case Setting::FirWindow:
    case Setting::FirLowPassFrequency:
    case Setting::FirHighPassFrequency: return ColumnControl{Frame::FirXover, anyMode};
    default: return std::nullopt;
    }
}

bool columnShows(int16_t device, const ColumnControl& c, int mode, int output) {
    const auto& p = satParams(device);
    return c.inMode(mode) && XoverColumn::shows(mode, output, c.frame, p[common::SatParam::OutputLowPassType],
                                                p[common::SatParam::OutputHighPassType + 1]);
}

// That model has no FIR crossover: its mode menu leaves XOVER FIR out.
bool modeOffered(int16_t device, int mode) { return mode != 1 || Devices::record(device).Kind != 7; }

QString modeName(int mode, int output) {
    const int k = mode == 0 ? 0 : output == 1 ? mode : mode + 2;
    return QString::fromLatin1(ValueTables::OutputModeNames[size_t(k)]);
}

// What the column needs before it shows the field's control: nothing when it shows it now; else the
// output modes that show it and the way to them, or the NXF slope that covers its frame in mode 0.
struct ColumnWay {
    QString mode;    // " in the output mode ..."
    QString advice;  // what to do first
};

std::optional<ColumnWay> columnWay(int16_t device, const UV::Fault& f, int output) {
    const std::optional<ColumnControl> c = columnControl(f);
    if (!c) return std::nullopt;
    const int current = satParams(device)[common::SatParam::XoverMode];
    if (columnShows(device, *c, current, output)) return std::nullopt;
    // In mode 0 an NXF crossing slope covers the way's other filter; another slope brings it back.
    if (current == 0 && c->inMode(0) && XoverColumn::shows(0, output, c->frame, 0, 0)) {
        return ColumnWay{{},
                         output == 1 ? text("its high-pass frame shows once the low-pass type is not an NXF type",
                                            "其低通类型不是 NXF 类型时才显示高通框")
                                     : text("its low-pass frame shows once the high-pass type is not an NXF type",
                                            "其高通类型不是 NXF 类型时才显示低通框")};
    }
    QStringList modes;
    for (int m = 0; m <= 2; ++m)
        if (modeOffered(device, m) && columnShows(device, *c, m, output)) modes << modeName(m, output);
    if (modes.isEmpty())
        return ColumnWay{{}, text("no output mode of this model shows it: no window of the editor sets it",
                                  "该型号的任何输出模式都不显示它: 编辑器中没有可设置它的窗口")};
    return ColumnWay{text(", in the output mode %1", ", 输出模式为 %1 时").arg(modes.join(text(" or ", " 或 "))),
                     text("pick that mode from the mode's name beside \"FIR / MIR / IIR\" on the page or in the "
                          "XOVER MODE window its EDIT button opens; a mode change replaces both outputs' FIR taps",
                          "在该页 \"FIR / MIR / IIR\" 旁的模式名称处, 或在其 EDIT 按钮打开的 XOVER MODE 窗口中选择该模式; "
                          "切换模式会替换两个输出的 FIR 抽头")};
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
        const bool behindBridge = bridged(device) && (channel == 2 || f.setting == Setting::MakeupLink);
        QString place = onPage(unit, outputCaption(device, channel, !behindBridge), adminNote());
        QStringList advice;
        if (behindBridge)
            advice << text("turn its bridge off first, on the %1 page of its settings window",
                           "请先在设置窗口的 %1 页关闭其桥接")
                          .arg(bridgePage(device));
        if (const auto way = columnWay(device, f, channel)) {
            place += way->mode;
            advice << way->advice;
        }
        if (!advice.isEmpty()) place += QStringLiteral(": ") + advice.join(QStringLiteral("; "));
        return place;
    }
    case Place::Settings: return settingsPlace(device, unit, f.setting);
    case Place::Group: return groupPlace(device, unit, f.setting);
    case Place::EditWindow: break;
    }
    return text("%1, its edit window", "%1, 编辑窗口").arg(unit) + lockNote(device);
}

QString wherePlace(const Held& h) {
    if (h.device == 0) return groupWindow(h.group, h.fault.setting);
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
    QString seen{};     // how its choices show it, where no value names it ("shown lit")
};

// Option lamps light only for a choice of their list.
QString noneLit() { return text("shown with none of its choices lit", "显示为各选项均未点亮"); }
// A list box shows nothing for a type past its list.
QString emptyBox() { return text("shown as an empty box", "显示为空框"); }

QString db(const QString& number) { return number + QStringLiteral(" dB"); }
QString ms(const QString& number) { return number + QStringLiteral(" ms"); }
QString decimal(double v) { return FamilyValues::decimalText(v); }

QString slopeName(int type) {
    const auto& names = ValueTables::XoverSlopeNames;
    return type >= 0 && size_t(type) < names.size() ? QString::fromLatin1(names[size_t(type)]) : QStringLiteral("---");
}

// The byte of field k (0 shape, 1 and 2 frequency, 3 Q, 4 gain) of the unit's own band that a held
// value names, as its page numbers it; -1 for none.
int unitBandByte(const Held& h, int k) {
    const UV::Fault& f = h.fault;
    const int number = f.band - 1;
    if (isSub(h.device)) {
        const int b = f.channel == 0 ? number : common::SubParam::kFirstOutputPeqBand + number;
        return common::SubParam::peqByte(b, f.channel, k);
    }
    int slot = common::SatParam::kFirstOutputPeqBand + number;
    if (f.channel == 0) slot = f.place == Place::InputPage ? number : f.place == Place::RoomEqPage ? 10 + number : 41 + number;
    return common::SatParam::peqByte(slot, f.channel, k);
}

uint8_t unitByte(int16_t device, int at) {
    const auto& images = DeviceImages::state();
    return isSub(device) ? images.SubParams[size_t(device)][size_t(at)] : images.SatParams[size_t(device)][size_t(at)];
}

// The shape byte of the band whose Q is held: the Q text depends on it.
int shapeOfBand(const Held& h) {
    const UV::Fault& f = h.fault;
    const int number = f.band - 1;
    if (h.shape) return *h.shape;
    if (h.device == 0) return Groups::state().ZelvoGroups[size_t(h.group)].EqType[size_t(std::clamp(number, 0, 4))];
    if (f.setting == Setting::GroupBandQ) return infoOf(h.device)[size_t(Info::GroupEqType + std::clamp(number, 0, 4))];
    const int at = unitBandByte(h, 0);
    return at < 0 ? 0 : unitByte(h.device, at);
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
        if (subUnit) return {{}, {}, true, emptyBox()};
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
    case Setting::FirWindow: return {{}, {}, true, emptyBox()};
    case Setting::XoverMode: return {{}, QStringLiteral("---"), true};
    case Setting::MakeupLink: return {{}, text("off", "关"), true};
    case Setting::WlanSsidLength:
    case Setting::ApSsidLength:
    case Setting::WlanKeyLength:
    case Setting::ApKeyLength: return {text("%1 characters", "%1 个字符").arg(v), {}};
    case Setting::SourceGain:
    case Setting::Gain: return {db(ParamBytes::LevelCodeToText(uint8_t(v))), {}};
    case Setting::GroupGain:
        return {db(ParamBytes::LevelCodeToText(uint8_t(v))),
                db(ParamBytes::LevelCodeToText(uint8_t(std::min(v, UV::kGroupGainCodeLast))))};
    // The enable lamps light for any value but 0.
    case Setting::WlanOn:
    case Setting::ApOn:
    case Setting::SleepOn:
    case Setting::StandbyOn: return {{}, {}, true, text("shown lit", "显示为点亮")};
    // A SAT's switch reads any value but 0 as on, a SUB's only 1; either reads any type but 0 as PINK.
    case Setting::NoiseOn: return {{}, subUnit ? QStringLiteral("OFF") : QStringLiteral("ON"), true};
    case Setting::NoiseType: return {{}, QStringLiteral("PINK"), true};
    case Setting::LanMode:
    case Setting::WlanMode:
    case Setting::WlanSecurity:
    case Setting::ApSecurity:
    case Setting::SleepTime:
    case Setting::StandbyTime:
    case Setting::SpeakerLoad:
    case Setting::PowerLimiter: return {{}, {}, true, noneLit()};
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
    if (!look.seen.isEmpty()) return beyond + QStringLiteral(", ") + look.seen;
    if (look.shown.isEmpty()) return beyond;
    return text("%1, shown as %2", "%1, 显示为 %2").arg(beyond, look.shown);
}

QString ordinal(int n) {
    const int lastTwo = n % 100, last = n % 10;
    const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                         : last == 1                    ? "st"
                         : last == 2                    ? "nd"
                         : last == 3                    ? "rd"
                                                        : "th";
    return QString::number(n) + QString::fromLatin1(suffix);
}

// The frequency box of the band a held value names, as the window that sets it shows it: the
// unit's own band on its page, a group band in its group's window; none for a unit in no group.
std::optional<int> frequencyBox(const Held& h) {
    const UV::Fault& f = h.fault;
    if (groupBand(f.setting)) {
        const int number = f.band - 1;
        const int16_t g = h.device == 0 ? h.group : groupOf(h.device);
        if (number < 0 || number > 4 || g < 0) return std::nullopt;
        const GroupRecord& group = Groups::state().ZelvoGroups[size_t(g)];
        return group.EqFreqHi[size_t(number)] * 256 + group.EqFreqLo[size_t(number)];
    }
    const int high = unitBandByte(h, 1), low = unitBandByte(h, 2);
    if (high < 0 || low < 0) return std::nullopt;
    return unitByte(h.device, high) * 256 + unitByte(h.device, low);
}

bool bandSetting(Setting s) {
    return groupBand(s) || s == Setting::BandShape || s == Setting::BandFrequency || s == Setting::BandQ ||
           s == Setting::BandGain;
}

// No strip is numbered: a band is found by its place among the strips, counted from the left as
// its page or its group's window lays them out, and by what its frequency box shows.
QString bandPlace(const Held& h) {
    const UV::Fault& f = h.fault;
    if (!bandSetting(f.setting) || h.shape || f.band < 1) return {};
    const std::optional<int> box = frequencyBox(h);
    if (!box) return {};
    const QString strip = text("the %1 from the left", "左起第 %1 个")
                              .arg(globals().LanguageFlag == 1 ? QString::number(f.band) : ordinal(f.band));
    if (f.setting == Setting::BandFrequency || f.setting == Setting::GroupBandFrequency)
        return QStringLiteral(" (%1)").arg(strip);
    return text(" (%1, its frequency box showing %2)", " (%1, 其频率框显示 %2)").arg(strip).arg(*box);
}

// Ticked and answered Yes, the L/H link copies the makeup of the page shown to the other output,
// whatever its question says: the page it is ticked on is the makeup both outputs keep.
QString linkAdvice(int16_t device) {
    const auto& p = satParams(device);
    const auto makeup = [&p](int o) {
        namespace S = common::SatParam;
        const int hundredths = 10 * p[size_t(S::MakeupTenths + o)] + p[size_t(S::MakeupHundredths + o)];
        return db(decimal(hundredths / 100.0));
    };
    const QString low = outputCaption(device, 1, false), high = outputCaption(device, 2, false);
    return text("; ticked and answered Yes, \"Link\" copies the makeup of the page shown to the other output, "
                "whatever its question says: tick it on the %1 page to keep %1's makeup (%2) on both, on the %3 "
                "page to keep %3's (%4)",
                "; 勾选 \"Link\" 并回答 Yes 会把当前页的补偿增益复制到另一输出 (无论其提问如何表述): 在 %1 页勾选则两个"
                "输出均为 %1 的补偿增益 (%2), 在 %3 页勾选则均为 %3 的 (%4)")
        .arg(high, makeup(1), low, makeup(0));
}

QString lineOf(const Held& h) {
    const bool subUnit = h.device != 0 && isSub(h.device);
    QString line = QStringLiteral("  %1%2: %3").arg(fieldName(h.fault, subUnit), bandPlace(h), valueText(h));
    if (h.fault.setting == Setting::MakeupLink && h.device != 0) line += linkAdvice(h.device);
    return line;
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

namespace {

// A member's group value that its group holds beyond a control too is set by that one control of
// the group's window, which gives it to the member: named once, as the group's. A SUB that its
// group applies no EQ to keeps its own bands.
bool setWithItsGroup(const Held& member, std::span<const Held> all) {
    if (!validDevice(member.device) || member.fault.place != Place::Group) return false;
    const int16_t g = groupOf(member.device);
    if (g < 0) return false;
    const GroupRecord& group = Groups::state().ZelvoGroups[size_t(g)];
    const bool sub = isSub(member.device);
    const Setting s = member.fault.setting;
    if (sub && groupBand(s) && group.EqOnSub == 0) return false;
    const bool delay = s == Setting::GroupDelay || s == Setting::GroupDelayFine;
    return std::any_of(all.begin(), all.end(), [&](const Held& h) {
        return h.device == 0 && h.group == g && h.fault.setting == s && h.fault.band == member.fault.band &&
               (!delay || h.fault.channel == (sub ? 1 : 0));
    });
}

}  // namespace

QString notSavedText(std::span<const Held> given, Save save) {
    std::vector<Held> held;
    for (const Held& h : given)
        if (!setWithItsGroup(h, given)) held.push_back(h);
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
