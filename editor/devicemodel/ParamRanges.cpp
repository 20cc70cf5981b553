#include "editor/devicemodel/ParamRanges.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"

namespace editor::ParamRanges {

using common::UnitValues::Shown;

QString shownText(Shown shown, int value) {
    using ParamBytes::DecimalText;
    switch (shown) {
    case Shown::Number: break;
    case Shown::Level: return ParamBytes::LevelCodeToText(uint8_t(value)) + QStringLiteral(" dB");
    case Shown::Percent: return QStringLiteral("%1 %").arg(value);
    case Shown::Ms: return QStringLiteral("%1 ms").arg(value);
    case Shown::Steps: return QStringLiteral("%1/48 ms").arg(value);
    case Shown::Hz: return QStringLiteral("%1 Hz").arg(value);
    case Shown::Taps: return QStringLiteral("%1 taps").arg(value);
    case Shown::TenthsDb: return DecimalText(value / 10.0) + QStringLiteral(" dB");
    case Shown::HundredthsDb: return DecimalText(value / 100.0) + QStringLiteral(" dB");
    case Shown::CompDb: return DecimalText(value / 5.0 - 40.0) + QStringLiteral(" dB");
    case Shown::PeqGainDb: return DecimalText(value / 2.0 - 15.0) + QStringLiteral(" dB");
    case Shown::NoiseDb: return DecimalText(value - 50.0) + QStringLiteral(" dB");
    case Shown::Shape:
        if (value >= 0 && size_t(value) < ValueTables::PeqShapeNames.size()) return QString::fromLatin1(ValueTables::PeqShapeNames[size_t(value)]);
        return QStringLiteral("shape %1").arg(value);
    case Shown::FilterType: return QStringLiteral("type %1").arg(value);
    case Shown::Index: return QStringLiteral("position %1").arg(value);
    }
    return QString::number(value);
}

Fault fromTable(const common::UnitValues::Fault& fault) {
    return Fault{fault.at, fault.value, QString::fromStdString(fault.field), shownText(fault.shown, fault.value), {},
                 fault.shown, fault.place};
}

std::optional<Fault> fromTable(const std::optional<common::UnitValues::Fault>& fault) {
    if (!fault) return std::nullopt;
    return fromTable(*fault);
}

QString unitName(const DeviceRecord& record) {
    return QStringLiteral("%1 (%2)").arg(record.Name.trimmed(), record.Address);
}

QString heldText(const Fault& fault) {
    return QString::fromUtf8(tr2("%1 holds %2 as its %3", "%1 的 %3 为 %2")).arg(fault.unit, fault.shown, fault.parameter);
}

namespace {

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

// The page's caption as its tab shows it, in either language; empty outside a page.
QString pageCaption(common::UnitValues::Place place) {
    using common::UnitValues::Place;
    switch (place) {
    case Place::InputPage: return QStringLiteral("INPUT");
    case Place::LowPage: return QStringLiteral("LOW");
    case Place::HighPage: return QStringLiteral("HIGH");
    case Place::RoomEqPage: return QStringLiteral("ROOM EQ");
    case Place::PreXoverPage: return QStringLiteral("PRE X-OVER");
    case Place::OutputPage: return QStringLiteral("OUTPUT");
    case Place::EditWindow:
    case Place::Settings:
    case Place::Group: break;
    }
    return {};
}

// "choose a type on its LOW page", "set its gate threshold in its settings window".
QString whatToDo(const Fault& fault) {
    using common::UnitValues::Place;
    const QString page = pageCaption(fault.place);
    if (!page.isEmpty()) {
        if (fault.as == Shown::FilterType)
            return text("choose a type on its %1 page", "请在其 %1 页上选择类型").arg(page);
        if (fault.as == Shown::Shape)
            return text("choose a shape on its %1 page", "请在其 %1 页上选择形状").arg(page);
        return text("set its %2 on its %1 page", "请在其 %1 页上设置 %2").arg(page, fault.parameter);
    }
    switch (fault.place) {
    case Place::Settings: return text("set its %1 in its settings window", "请在其设置窗口中设置 %1").arg(fault.parameter);
    case Place::Group: return text("set its %1 in the window of its group", "请在其组的窗口中设置 %1").arg(fault.parameter);
    default: return text("set its %1 in its edit window", "请在其编辑窗口中设置 %1").arg(fault.parameter);
    }
}

}  // namespace

QString notSavedText(const Fault& fault, Save save) {
    const QString said = save == Save::Project
                             ? text("The project is not saved: %1, which the editor does not save: %2.",
                                    "项目没有保存: %1, 编辑器不保存该值: %2。")
                             : text("The program is not saved: %1, which the editor does not save: %2.",
                                    "程序没有保存: %1, 编辑器不保存该值: %2。");
    return said.arg(heldText(fault), whatToDo(fault));
}

std::optional<Fault> FirstInfoOutOfRange(const DeviceImages::DeviceInfoBlock& info, bool sat) {
    return fromTable(common::UnitValues::firstInfoFault(info, sat));
}

}  // namespace editor::ParamRanges
