#pragma once
#include "zaz/widgets/GridTab.h"

#include <QLineEdit>
#include <QString>
#include <QTest>

#include <array>
#include <cstdint>

namespace zaz::test {

// The user types the cells of a row, pressing Enter after each; the last commits the row. A null
// text leaves its cell (a menu column's, say) as it is.
inline void typeRow(GridTab& g, int16_t row, const QString& a, const QString& b, const QString& c) {
    const std::array<QString, 3> texts{a, b, c};
    for (size_t col = 0; col < 3; ++col) {
        if (texts[col].isNull()) continue;
        QLineEdit* cell = g.Rows[size_t(row)].TextCol[col];
        cell->selectAll();
        QTest::keyClicks(cell, texts[col]);
        QTest::keyClick(cell, Qt::Key_Return);
    }
}

// A click into the row's first cell: the grid selects the row and takes the focus.
inline void pick(GridTab& g, int16_t row) { QTest::mouseClick(g.Rows[size_t(row)].TextCol[0], Qt::LeftButton); }

}  // namespace zaz::test
