#pragma once
#include "zaz/widgets/RowViewport.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
}  // namespace platform

namespace zaz {

class UCvScroll;

// The room-EQ program's one-column list of named rows, each behind a check picture: five rows
// visible at a time with a scroll bar from the sixth; one row carries the selection marks, and
// every rewrite of the marks is reported row by row. A click selects a row, a double click
// selects it and asks the owner to store it. Places are twips.
class GridTabFile : public QWidget {
    Q_OBJECT
public:
    explicit GridTabFile(QWidget* parent = nullptr);
    ~GridTabFile() override;

    struct FileRow {
        QString name;
        bool checked = false;
        bool used = false;
        bool enabled = false;  // kept for the owner; the list does not read it
        bool selected = false;
    };

    void InitGrid(int16_t nItemMax, bool tEditEnable);  // once, before anything else
    // Rows are added with consecutive indexes from 0, then FinishAdd lays them out.
    void AddAllRowUsed(int16_t Item, const QString& strName, bool fCheck, bool RowEnabled, bool RowSelected);
    void FinishAdd() { refreshGrid(); }
    void refreshGrid();
    void RemoveAllRow();  // one empty row 0 left, not in use; no layout
    void RefreshName(int16_t Item, const QString& strName);
    void setSelection(int16_t Index);
    void SettaItemFocus(int16_t Item);  // the marks of setSelection without SendItemSelect
    void setRemoveFocus();
    void SettaFocus(int16_t Item);  // the list has no keyboard focus to give
    void ChangeVScroll(int16_t IncDecr);

    int16_t lastIndex() const { return m_last; }
    const FileRow& row(int16_t item) const { return m_rows.at(size_t(item)); }
    bool editEnabled() const { return m_editEnable; }

    struct RowElements {
        QWidget* FrameRow = nullptr;
        platform::Shape* ShapeCol1 = nullptr;
        platform::ClickableImage* ImgCheckBox = nullptr;
        platform::ClickableLabel* LabelFile = nullptr;
    };
    QWidget* FrameBase = nullptr;
    QWidget* FrameMobile = nullptr;
    std::vector<RowElements> Rows;
    UCvScroll* vScroll1 = nullptr;
    std::array<QPixmap, 2> ImgCheck;  // 0 unchecked, 1 checked

    static constexpr uint32_t kBorderColor = 0x848182;
    static constexpr uint32_t kSelectedColor = 0x1CA0FA;

signals:
    void AutoSizeGrid();
    void SendItemSelect(int16_t Item);
    void SendCheckFile(int16_t Item, bool fval);
    void SendStoreFile(int16_t Item);

private:
    void createRowElements(int16_t item);
    void setRowMarks(int16_t item, bool marked);
    void selectRow(int16_t item, bool announce);
    void nameClicked(int16_t item);
    void nameDoubleClicked(int16_t item);
    void pictureClicked(int16_t item);

    RowViewport m_view;
    std::vector<FileRow> m_rows;
    int16_t m_last = 0;
    bool m_editEnable = true;
};

}  // namespace zaz
