/*
 * Turns faults found by the common range check into the form the editor shows to the user.
 * FirstInfoOutOfRange runs that check on an info block and passes its optional result through
 * fromTable, which copies the fields and has shownText write the value as text. No fault stays an
 * empty optional all the way through.
 */
#include "editor/devicemodel/ParamRanges.h"

#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"

namespace editor::ParamRanges {

using common::UnitValues::Shown;

QString shownText(Shown shown, int value) {
    using ParamBytes::DecimalText;
    switch (shown) {
    // Leaves the switch for the bare number at the end, which also serves a code that matches no
    // case.
    case Shown::Number: break;
    case Shown::Level: return ParamBytes::LevelCodeToText(uint8_t(value)) + QStringLiteral(" dB");
    case Shown::Percent: return QStringLiteral("%1 %").arg(value);
    case Shown::Ms: return QStringLiteral("%1 ms").arg(value);
    case Shown::Steps: return QStringLiteral("%1/48 ms").arg(value);
    case Shown::Hz: return QStringLiteral("%1 Hz").arg(value);
    case Shown::Taps: return QStringLiteral("%1 taps").arg(value);
    case Shown::TenthsDb: return DecimalText(value / 10.0) + QStringLiteral(" dB");
    case Shown::HundredthsDb: return DecimalText(value / 100.0) + QStringLiteral(" dB");
    // Fifth-dB steps from -40: a value of 100 gives 100 / 5 - 40 = -20 dB.
    case Shown::CompDb: return DecimalText(value / 5.0 - 40.0) + QStringLiteral(" dB");
    // Half-dB steps from -15, so 30 is 0 dB and 36 is 3 dB.
    case Shown::PeqGainDb: return DecimalText(value / 2.0 - 15.0) + QStringLiteral(" dB");
    case Shown::NoiseDb: return DecimalText(value - 50.0) + QStringLiteral(" dB");
    case Shown::Shape:
        // The value is a faulty one, so it may lie outside the name table and is tested before it
        // becomes an index.
        if (value >= 0 && size_t(value) < ValueTables::PeqShapeNames.size()) return QString::fromLatin1(ValueTables::PeqShapeNames[size_t(value)]);
        return QStringLiteral("shape %1").arg(value);
    case Shown::FilterType: return QStringLiteral("type %1").arg(value);
    case Shown::Index: return QStringLiteral("position %1").arg(value);
    }
    return QString::number(value);
}

Fault fromTable(const common::UnitValues::Fault& fault) {
    // The empty braces leave the unit blank, since the common fault does not say which unit it
    // came from.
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

std::optional<Fault> FirstInfoOutOfRange(const DeviceImages::DeviceInfoBlock& info, bool sat) {
    return fromTable(common::UnitValues::firstInfoFault(info, sat));
}

}  // namespace editor::ParamRanges
