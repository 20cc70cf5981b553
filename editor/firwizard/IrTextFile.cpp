#include "editor/firwizard/IrTextFile.h"

#include <QList>
#include <QString>

#include <array>
#include <cmath>

namespace editor::firwizard {

std::optional<IrTextColumns> ReadIrTextFile(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    // A file that ends with a line break has no empty line after it.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    if (lines.size() < 3 || lines.size() - 2 > kIrTextMaxLines) return std::nullopt;
    IrTextColumns columns;
    std::array<std::vector<double>*, 4> out{&columns.field1, &columns.field2, &columns.field3, &columns.field4};
    std::array<double, 4> above{};
    for (qsizetype l = 2; l < lines.size(); ++l) {
        QByteArray line = lines[l];
        if (line.endsWith('\r')) line.chop(1);
        const QList<QByteArray> fields = line.split('\t');
        for (size_t f = 0; f < 4; ++f) {
            bool number = false;
            double value = 0.0;
            if (qsizetype(f) < fields.size()) {
                QByteArray field = fields[qsizetype(f)].trimmed();
                field.replace(',', '.');
                value = QString::fromLatin1(field).toDouble(&number);
            }
            if (number && !std::isfinite(value)) return std::nullopt;
            if (!number) {
                if (l == 2) return std::nullopt;
                value = above[f];
            }
            above[f] = value;
            out[f]->push_back(value);
        }
    }
    return columns;
}

}  // namespace editor::firwizard
