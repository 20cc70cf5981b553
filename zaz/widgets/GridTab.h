#pragma once
#include "zaz/widgets/RowViewport.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace platform {
class ClickableLabel;
class Shape;
}  // namespace platform

namespace zaz {

class UCvScroll;

// The two choice menus of the window that holds the grids: bandwidths of a correction band,
// smoothing fractions of a smoothing range.
enum class GridMenu { Bandwidth, Smoothing };

// Twin index of the grid whose choice cell opened a menu last (0 magnitude, 1 phase): the
// window's menu handlers give the choice to that grid of the pair.
int16_t& PopupGridType();

// How the window pops one of its menus with its top-left corner at a screen point. Without one
// installed a choice cell opens nothing.
using GridMenuPopup = std::function<void(GridMenu menu, QPoint globalTopLeft)>;
void installGridMenuPopup(GridMenuPopup popup);

// What a key typed into a numeric cell does: Accept goes to the cell unchanged, Separator types
// the user's decimal separator, Enter confirms the cell, Refuse is answered with the refusal box.
enum class CellKey { Accept, Separator, Enter, Refuse };
// `key` is a character code as Locale::keyAsciiOf gives it (27 for Escape); columns 1..3. A minus
// goes in every second column and, in the target-segment grid, in the third.
CellKey cellKeyDecision(int16_t key, int column, bool segmentGrid);
// A numeric cell's text held within its column's limits: the text itself when inside, else the
// limit as the shortest text with the user's separator; nothing when it is not a number.
std::optional<QString> clampedCellText(const QString& text, double maximum, double minimum);

// One row of an edit grid: its committed texts and flags.
struct GridRow {
    QString strCol1, strCol2, strCol3;
    bool RowAdded = false;    // in use: shown, taking its place in the stack
    bool RowEnabled = false;  // a complete entry
    bool RowSelected = false;
};

// The room-EQ program's three-column edit grid: a fixed table of rows of which those in use
// are stacked, five visible at a time with a scroll bar; numeric cells typed and clamped,
// choice cells set from the window's menus. It decides nothing about what a row means: every
// commit, selection and button press goes out as a signal and the window pushes rows back.
// Places are twips.
class GridTab : public QWidget {
    Q_OBJECT
public:
    explicit GridTab(QWidget* parent = nullptr);
    ~GridTab() override;

    // Column kinds: 0 a typed number, 1 a choice (column 2 bandwidth, column 3 smoothing).
    // nbtns shows that many of ADD, REMOVE, AUTO in that order: 0 none, 2 ADD and REMOVE, 3 all.
    // tGridType is the twin index, or 255 for the target-segment grid (twin 0, a minus in the
    // third column, start not above stop). Called once, before anything else.
    void InitGrid(int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2, const QString& TitleCol3,
                  int16_t TypeCol1, int16_t TypeCol2, int16_t TypeCol3, int16_t nbtns, double tCol1Max,
                  double tCol1Min, double tCol2Max, double tCol2Min, double tCol3Max, double tCol3Min,
                  int16_t tGridType, const QString& tooltip1, const QString& tooltip2, const QString& tooltip3,
                  bool tEditEnable);
    // The column titles and their tips (the long headers), and the ADD and REMOVE captions, in the
    // language of the run.
    void SetColumnTexts(const std::array<QString, 3>& titles, const std::array<QString, 3>& tips);
    void setSelection(int16_t row);  // -1 clears the marks without a signal
    void setRemoveFocus(int16_t row);
    void refreshGrid();
    void SettaFocus(int16_t row);
    void RefreshRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3);
    void AddAllRowUsed(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                       bool RowAdded, bool RowEnabled, bool RowSelected);
    void AddRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3, bool RowAdded,
                bool RowEnabled, bool RowSelected);
    void RemoveRowNotUsed(int16_t RemoveItem);
    void RemoveRow(bool fRemoveAll, int16_t RemoveItem);
    void BtnAutoCorr(bool flag);
    void BWCorrMenuItemSelected(int16_t index);
    void SmothingOctMenuItemSelected(int16_t index);
    void ChangeVScroll(int16_t IncDecr);

    int16_t nItemMax() const { return m_nItemMax; }
    const GridRow& row(int16_t item) const { return m_rows.at(size_t(item)); }
    int16_t menuRow() const { return m_menuRow; }
    bool editEnabled() const { return m_editEnable; }
    int32_t scrollPosition() const;

    // The elements, named as the window's designer named them.
    struct RowElements {
        QWidget* FrameRow = nullptr;
        std::array<QLineEdit*, 3> TextCol{};
        std::array<platform::Shape*, 3> ShapeCol{};
    };
    QWidget* FrameTitle = nullptr;
    std::array<QLabel*, 3> Label1{};
    QWidget* FrameBase = nullptr;
    QWidget* FrameMobile = nullptr;
    std::vector<RowElements> Rows;
    QWidget* FrameBtn = nullptr;
    std::array<platform::ClickableLabel*, 3> LabelBtn{};  // 0 ADD, 1 REMOVE, 2 AUTO
    std::array<platform::Shape*, 3> ShapeBtn{};
    UCvScroll* VScroll1 = nullptr;

    static constexpr uint32_t kBorderColor = 0x848182;
    static constexpr uint32_t kSelectedColor = 0x1CA0FA;

signals:
    void CurveChanged(int16_t Item, const QString& Col1, const QString& Col2, const QString& Col3);
    void AutoSizeGrid();
    void SendAutoCorr();
    void SendAddRow();
    void SendRemoveRow();
    void SendItemSelect(int16_t Item);
    void LostFocus();  // the keyboard focus went from a cell to a widget outside the grid

private:
    class Cell;
    friend class Cell;

    void buildRow(int16_t item);
    bool validRow(int16_t item) const { return item >= 0 && item <= m_nItemMax; }
    int rowsInUse() const;
    void setDefaultFirstRow();
    void applyButtonRule();
    void layoutColumns(int inUse);
    void writeRow(int16_t item, const QString& t1, const QString& t2, const QString& t3);
    void storeFlags(int16_t item, bool added, bool enabled, bool selected);
    QString storedText(int16_t item, int column) const;
    bool numericColumn(int column) const { return m_type[size_t(column - 1)] == 0; }

    // Cell editing.
    void cellPressed(int16_t item, int column);
    void cellReleased(int16_t item, int column);
    bool cellKey(int16_t item, int column, QKeyEvent& event);  // true when the key was dealt with
    void cellEdited(int16_t item, int column);
    void cellLeft(int16_t item, int column);
    void refuseCell(int16_t item, int column);
    void commitRow(int16_t item);
    void menuItemSelected(int column, const QString& text);

    RowViewport m_view;
    std::vector<GridRow> m_rows;
    int16_t m_nItemMax = 0;
    std::array<int16_t, 3> m_type{};
    std::array<double, 3> m_max{}, m_min{};
    int16_t m_tGridType = 0;
    bool m_editEnable = true;
    int16_t m_menuRow = 0;
    bool m_refusing = false;
};

}  // namespace zaz
