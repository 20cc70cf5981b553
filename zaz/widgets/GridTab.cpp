/*
 * Shows and edits a table of three-column rows with up to three buttons beneath. m_rows holds the
 * stored texts and flags and Rows the widgets at the same indices; InitGrid sizes both and has to
 * run before a row is written. Keys, pasted text and focus changes in a cell go to the grid, which
 * checks them and, once the row is complete, stores it and emits CurveChanged. The buttons only
 * emit signals; rows come and go through AddRow and RemoveRow. The menu callback and the number of
 * the grid it opened for are shared by all grids.
 */
#include "zaz/widgets/GridTab.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/UCvScroll.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace zaz {

using platform::setTwipsGeometry;

namespace {

using RV = RowViewport;  // the rows' measures
constexpr float kGridWidth = 3225;  // the title and the buttons span it, no wider
constexpr float kListAreaTop = 300;
constexpr float kBarWidth = 165;
constexpr std::array<float, 3> kCellLefts{30, 1080, 2130};
constexpr std::array<float, 3> kCellTops{30, 45, 30};
constexpr float kCellHeight = 240;
constexpr std::array<float, 3> kBorderLefts{15, 1045, 2100};
constexpr std::array<float, 3> kButtonLefts{1050, 2100, 15};  // ADD, REMOVE, AUTO
constexpr std::array<float, 3> kButtonWidths{1020, 1095, 1005};
constexpr uint32_t kButtonFill = 0x646464, kButtonBorder = 0x836352;

int16_t g_popupGridType = 0;
GridMenuPopup g_menuPopup;

using platform::sansSerifFont;

bool isDescendant(const QWidget* widget, const QWidget* ancestor) {
    for (; widget; widget = widget->parentWidget())
        if (widget == ancestor) return true;
    return false;
}

}  // namespace

int16_t& PopupGridType() { return g_popupGridType; }

// A single callback serves all grids, so a second call replaces the first; while none is set, a
// press on a menu cell only selects its row.
void installGridMenuPopup(GridMenuPopup popup) { g_menuPopup = std::move(popup); }

// Judges one character, not the number: "1-2" passes here in column 2 and is left to
// clampedCellText. A minus is let through for gains in column 2 and for slopes in column 3 of the
// segment grid.
CellKey cellKeyDecision(int16_t key, int column, bool segmentGrid) {
    if ((key >= '0' && key <= '9') || key == 8) return CellKey::Accept;
    if (key == '.' || key == ',') return CellKey::Separator;
    if (key == 13) return CellKey::Enter;
    if (key == '-' && (column == 2 || (column == 3 && segmentGrid))) return CellKey::Accept;
    return CellKey::Refuse;
}

// Nothing comes back for text that is no number. A value in range returns the text as typed, so
// its digits are kept; one out of range is rewritten from the limit: "30000" with a maximum of
// 24000 gives the text of 24000.
std::optional<QString> clampedCellText(const QString& text, double maximum, double minimum) {
    const std::optional<double> value = platform::Locale::numberOf(text);
    if (!value) return std::nullopt;
    double limited = *value;
    bool clamped = false;
    if (limited > maximum) { limited = maximum; clamped = true; }
    if (limited < minimum) { limited = minimum; clamped = true; }
    return clamped ? platform::Locale::numberText(limited) : text;
}

// A cell: a borderless line edit that hands its presses, keys, edits and departures to the grid.
class GridTab::Cell : public QLineEdit {
public:
    Cell(GridTab* grid, QWidget* parent, int16_t item, int column)
        : QLineEdit(parent), m_grid(grid), m_item(item), m_column(column) {
        setObjectName(QStringLiteral("TextCol%1(%2)").arg(column).arg(item));
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setFont(sansSerifFont(9.75, false));
        setTextMargins(0, 0, 0, 0);
        QPalette palette = this->palette();
        // All three colour groups are set, because a read-only grid disables its row frames and
        // its cells would otherwise fall back to the disabled colours.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, platform::bgrColor(0x000000));
            palette.setColor(group, QPalette::Text, platform::bgrColor(0xC0C0C0));
        }
        setPalette(palette);
        // Pasted or dropped text is checked here as typed text is checked key by key.
        connect(this, &QLineEdit::textEdited, this, [this] { m_grid->cellEdited(m_item, m_column); });
    }

protected:
    // A true answer from cellKey means the grid has dealt with the key, so the line edit must not
    // see it too. Menu cells and read-only grids skip the check, as typing cannot change them.
    void keyPressEvent(QKeyEvent* event) override {
        if (!isReadOnly() && m_grid->cellKey(m_item, m_column, *event)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_grid->cellPressed(m_item, m_column);
        QLineEdit::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLineEdit::mouseReleaseEvent(event);
        if (rect().contains(event->position().toPoint())) m_grid->cellReleased(m_item, m_column);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Only the focus going to another widget of this window leaves the cell: a message box,
        // a popup menu or another window taking it leaves the edit pending.
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
        const QWidget* now = QApplication::focusWidget();
        if (now && now->window() != window()) return;
        m_grid->cellLeft(m_item, m_column);
    }

private:
    GridTab* m_grid;
    int16_t m_item;
    int m_column;
};

GridTab::GridTab(QWidget* parent) : QWidget(parent) {
    platform::setBackColor(this, 0x202020);
    setTwipsGeometry(this, QRectF(0, 0, 3330, 2955));

    FrameTitle = new QWidget(this);
    FrameTitle->setObjectName(QStringLiteral("FrameTitle"));
    platform::setBackColor(FrameTitle, 0x202020);
    const std::array<const char*, 3> designCaptions{"FREQ", "MAGN", "Q"};
    for (size_t c = 0; c < 3; ++c) {
        auto* title = new QLabel(QString::fromLatin1(designCaptions[c]), FrameTitle);
        title->setObjectName(QStringLiteral("Label1(%1)").arg(c));
        title->setAlignment(Qt::AlignCenter);
        title->setFont(sansSerifFont(9.75, true));
        platform::setBackColor(title, 0x646464);
        Label1[c] = title;
    }

    m_view = RowViewport::create(this, QStringLiteral("VScroll1"));
    FrameBase = m_view.FrameBase;
    FrameMobile = m_view.FrameMobile;
    VScroll1 = m_view.bar;

    FrameBtn = new QWidget(this);
    FrameBtn->setObjectName(QStringLiteral("FrameBtn"));
    platform::setBackColor(FrameBtn, 0x202020);
    // Each button is a shape with a transparent label over it. The shape is created first, so the
    // label is stacked above it and takes the clicks.
    for (size_t b = 0; b < 3; ++b) {
        auto* body = new platform::Shape(FrameBtn, platform::Shape::Kind::RoundedRectangle);
        body->setObjectName(QStringLiteral("ShapeBtn(%1)").arg(b));
        body->setFillColor(kButtonFill);
        body->setBorderColor(kButtonBorder);
        ShapeBtn[b] = body;
        auto* caption = new platform::ClickableLabel(FrameBtn);
        caption->setObjectName(QStringLiteral("LabelBtn(%1)").arg(b));
        caption->setTransparent(true);
        caption->setHandCursor(true);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(sansSerifFont(8.25, true));
        QPalette palette = caption->palette();
        palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
        caption->setPalette(palette);
        LabelBtn[b] = caption;
        setTwipsGeometry(body, QRectF(kButtonLefts[b], 0, kButtonWidths[b], 285));
        setTwipsGeometry(caption, QRectF(kButtonLefts[b], 45, kButtonWidths[b], 195));
    }
    connect(LabelBtn[0], &platform::ClickableLabel::clicked, this, [this] {
        if (m_editEnable) emit SendAddRow();
    });
    connect(LabelBtn[1], &platform::ClickableLabel::clicked, this, [this] {
        if (m_editEnable) emit SendRemoveRow();
    });
    connect(LabelBtn[2], &platform::ClickableLabel::clicked, this, [this] {
        if (m_editEnable) emit SendAutoCorr();
    });

    // Moves between two cells of this grid are not reported, and neither is focus that goes to or
    // comes from no widget at all, as when another application is activated.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && now && isDescendant(old, this) && !isDescendant(now, this)) emit LostFocus();
    });
}

GridTab::~GridTab() = default;

int32_t GridTab::scrollPosition() const { return VScroll1->ucmValue(); }

void GridTab::SetColumnTexts(const std::array<QString, 3>& titles, const std::array<QString, 3>& tips) {
    for (size_t c = 0; c < 3; ++c) {
        Label1[c]->setText(titles[c]);
        Label1[c]->setToolTip(tips[c]);
    }
    LabelBtn[0]->setText(QString::fromStdString(AddButtonText()));
    LabelBtn[1]->setText(QString::fromStdString(GetLangString("StrRemoveuc")));
}

// Has to be called in rising order from 0: the row is appended to Rows, and item must equal its
// index there. The frame stays hidden until refreshGrid finds the row in use.
void GridTab::buildRow(int16_t item) {
    RowElements row;
    row.FrameRow = new QWidget(FrameMobile);
    row.FrameRow->setObjectName(QStringLiteral("FrameRow(%1)").arg(item));
    platform::setBackColor(row.FrameRow, 0x141414);
    for (int c = 1; c <= 3; ++c) {
        auto* border = new platform::Shape(row.FrameRow, platform::Shape::Kind::Rectangle);
        border->setObjectName(QStringLiteral("ShapeCol%1(%2)").arg(c).arg(item));
        border->setBorderColor(kBorderColor);
        row.ShapeCol[size_t(c - 1)] = border;
    }
    for (int c = 1; c <= 3; ++c) {
        auto* cell = new Cell(this, row.FrameRow, item, c);
        const bool numeric = numericColumn(c);
        cell->setReadOnly(!numeric);
        // After the read-only switch, which gives a line edit its own pointer: a menu cell opens
        // its menu on a click as a number cell takes typing, and both show the hand.
        platform::setPointerCode(cell, 99);
        cell->setFocusPolicy(numeric ? Qt::StrongFocus : Qt::ClickFocus);
        row.TextCol[size_t(c - 1)] = cell;
        setTwipsGeometry(row.ShapeCol[size_t(c - 1)], QRectF(kBorderLefts[size_t(c - 1)], 0, 1005, 315));
        setTwipsGeometry(cell, QRectF(kCellLefts[size_t(c - 1)], kCellTops[size_t(c - 1)], 965, kCellHeight));
    }
    setTwipsGeometry(row.FrameRow, QRectF(0, 0, RV::kFullWidth, RV::kRowPitch));
    row.FrameRow->hide();
    Rows.push_back(row);
}

// The order of steps matters: the column types are stored before buildRow asks for them, and the
// default first row needs m_rows and Rows at full size. A repeated call drops the old rows.
void GridTab::InitGrid(int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2, const QString& TitleCol3,
                       int16_t TypeCol1, int16_t TypeCol2, int16_t TypeCol3, int16_t nbtns, double tCol1Max,
                       double tCol1Min, double tCol2Max, double tCol2Min, double tCol3Max, double tCol3Min,
                       int16_t tGridType, const QString& tooltip1, const QString& tooltip2,
                       const QString& tooltip3, bool tEditEnable) {
    // nItemMax is the last index, not a count: 39 gives 40 rows. A negative value becomes 0, so
    // row 0 exists for the code that reads m_rows[0].
    m_nItemMax = std::max<int16_t>(nItemMax, 0);
    m_rows.assign(size_t(m_nItemMax) + 1, GridRow{});

    SetColumnTexts({TitleCol1, TitleCol2, TitleCol3}, {tooltip1, tooltip2, tooltip3});
    setTwipsGeometry(FrameTitle, QRectF(0, 0, kGridWidth, 295));

    m_type = {TypeCol1, TypeCol2, TypeCol3};
    m_max = {tCol1Max, tCol2Max, tCol3Max};
    m_min = {tCol1Min, tCol2Min, tCol3Min};
    m_tGridType = tGridType;

    LabelBtn[2]->setText(QStringLiteral("AUTO"));
    // The window asks for as many buttons as the grid needs, in the order ADD, REMOVE, AUTO.
    for (size_t b = 0; b < 3; ++b) {
        const bool shown = int(b) < nbtns;
        LabelBtn[b]->setVisible(shown);
        ShapeBtn[b]->setVisible(shown);
    }
    setTwipsGeometry(FrameBtn, QRectF(0, 0, kGridWidth, 315));

    // Deleting a row's frame also deletes its cells and borders, which are its children; the
    // pointers left in Rows dangle until the clear that follows.
    for (auto& row : Rows) delete row.FrameRow;
    Rows.clear();
    for (int16_t i = 0; i <= m_nItemMax; ++i) buildRow(i);

    VScroll1->InitUCvScroll(100, 0, 0, true, 200);
    setDefaultFirstRow();

    m_editEnable = tEditEnable;
    // Comes after the rows are built, since buildRow makes number cells editable. Disabled frames
    // also keep mouse presses from the cells, so a read-only grid gets no selection from clicks.
    if (!m_editEnable) {
        for (auto& row : Rows) {
            for (QLineEdit* cell : row.TextCol) {
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::NoFocus);
            }
            row.FrameRow->setEnabled(false);
        }
    }
    refreshGrid();
}

// A smoothing or band grid starts with a usable range; a number grid gets a row that is added but
// not enabled, an empty place to type in. Only the row is written, so refreshGrid has to follow
// for it to show.
void GridTab::setDefaultFirstRow() {
    if (m_type[2] == 1) {
        writeRow(0, QStringLiteral("0"), QStringLiteral("24000"), QString::fromStdString(GetLangString("StrOFF")));
        storeFlags(0, true, true, true);
    } else if (m_type[1] == 1) {
        writeRow(0, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"));
        storeFlags(0, true, true, true);
    } else {
        writeRow(0, QString(), QString(), QString());
        storeFlags(0, true, false, false);
    }
}

// Counts added rows, complete or not: a fresh PEQ grid with its blank entry row gives 1.
int GridTab::rowsInUse() const {
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const GridRow& r) { return r.RowAdded; }));
}

// Stacks the rows in use without gaps, whatever their indices: with only rows 0 and 2 added, row 2
// is drawn at the second place. Before InitGrid there are no rows and nothing happens.
void GridTab::refreshGrid() {
    if (Rows.empty()) return;
    int inUse = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        QWidget* frame = Rows[i].FrameRow;
        if (m_rows[i].RowAdded) {
            platform::setTwipsTop(frame, inUse * RV::kRowPitch);
            // isHidden asks for the frame's own state; isVisible would also be false while the
            // whole grid is off screen.
            if (frame->isHidden()) frame->show();
            ++inUse;
        } else if (!frame->isHidden()) {
            frame->hide();
        }
    }
    // An empty list still keeps the height of one row, and a long one stops at kRowsShown. With
    // one row of pitch p the buttons start at 300 + p + 120 and the grid is p + 855 high.
    const float areaHeight = inUse == 0 ? RV::kRowPitch : float(std::min(inUse, RV::kRowsShown)) * RV::kRowPitch;
    const float buttonsTop = kListAreaTop + areaHeight + 120;
    platform::setTwipsTop(FrameBase, kListAreaTop);
    platform::setTwipsLeft(FrameBase, 0);
    platform::setTwipsHeight(FrameBase, areaHeight);
    platform::setTwipsHeight(FrameMobile, float(inUse) * RV::kRowPitch);
    platform::setTwipsTop(FrameBtn, buttonsTop);
    applyButtonRule();
    layoutColumns(inUse);
    setTwipsGeometry(this, QRectF(platform::twipsGeometry(this).topLeft(), QSizeF(kGridWidth, buttonsTop + 315 + 120)));
    emit AutoSizeGrid();
}

void GridTab::layoutColumns(int inUse) {
    for (size_t c = 0; c < 3; ++c)
        setTwipsGeometry(Label1[c], QRectF(kBorderLefts[c], 30, std::array<float, 3>{1005, 1020, 1095}[c], 225));
    platform::setTwipsLeft(FrameBtn, 0);
    // Only the third column gives way to the scroll bar: its cells shrink from 1035 to 840 and its
    // borders from 1095 to 880. Without scrolling the bar is parked at kBarParkedLeft.
    const bool scrolling = inUse > RV::kRowsShown;
    const float width = scrolling ? RV::kNarrowWidth : RV::kFullWidth;
    platform::setTwipsWidth(FrameBase, width);
    platform::setTwipsWidth(FrameMobile, width);
    // Read back after refreshGrid has set the top and height, so the bar is exactly as tall as the
    // list.
    const QRectF area = platform::twipsGeometry(FrameBase);
    setTwipsGeometry(VScroll1, QRectF(scrolling ? RV::kBarLeft : RV::kBarParkedLeft, area.top(), kBarWidth, area.height()));
    const std::array<float, 3> cellWidths{965, 965, scrolling ? 840.f : 1035.f};
    const std::array<float, 3> borderWidths{1005, 1020, scrolling ? 880.f : 1095.f};
    for (RowElements& row : Rows) {
        platform::setTwipsWidth(row.FrameRow, width);
        for (size_t c = 0; c < 3; ++c) {
            setTwipsGeometry(row.TextCol[c], QRectF(kCellLefts[c], kCellTops[c], cellWidths[c], kCellHeight));
            setTwipsGeometry(row.ShapeCol[c], QRectF(kBorderLefts[c], 0, borderWidths[c], 315));
        }
    }
    m_view.fit(inUse);
}

// c is the last place in use. REMOVE is off when there is nothing but a blank first row; ADD is
// off when the grid is full, which for a limit of 9 means c = 9, or ten rows.
void GridTab::applyButtonRule() {
    const int c = rowsInUse() - 1;
    bool removeEnabled = true, addEnabled = true;
    if (c <= 0 && !m_rows[0].RowEnabled) removeEnabled = false;
    else if (c >= m_nItemMax) addEnabled = false;
    if (LabelBtn[1]->isEnabled() != removeEnabled) LabelBtn[1]->setEnabled(removeEnabled);
    if (LabelBtn[0]->isEnabled() != addEnabled) LabelBtn[0]->setEnabled(addEnabled);
}

// Keeps the stored texts and the cells in step without a signal to the owner. setText does not
// raise textEdited, so cellEdited is not run; equal text is skipped, which leaves the cursor where
// it is.
void GridTab::writeRow(int16_t item, const QString& t1, const QString& t2, const QString& t3) {
    GridRow& row = m_rows[size_t(item)];
    row.strCol1 = t1;
    row.strCol2 = t2;
    row.strCol3 = t3;
    const std::array<const QString*, 3> texts{&t1, &t2, &t3};
    for (size_t c = 0; c < 3; ++c)
        if (Rows[size_t(item)].TextCol[c]->text() != *texts[c]) Rows[size_t(item)].TextCol[c]->setText(*texts[c]);
}

void GridTab::storeFlags(int16_t item, bool added, bool enabled, bool selected) {
    GridRow& row = m_rows[size_t(item)];
    row.RowAdded = added;
    row.RowEnabled = enabled;
    row.RowSelected = selected;
}

// The last committed text, not what the cell shows; edits are compared with it and fall back to
// it.
QString GridTab::storedText(int16_t item, int column) const {
    const GridRow& row = m_rows[size_t(item)];
    return column == 1 ? row.strCol1 : (column == 2 ? row.strCol2 : row.strCol3);
}

// Clears every row before marking one, so an invalid row number, or a read-only grid, ends with no
// selection and no signal.
void GridTab::setSelection(int16_t row) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].RowSelected = false;
        for (platform::Shape* border : Rows[i].ShapeCol)
            if (border->borderColor() != kBorderColor) border->setBorderColor(kBorderColor);
    }
    if (!m_editEnable || !validRow(row)) return;
    m_rows[size_t(row)].RowSelected = true;
    for (platform::Shape* border : Rows[size_t(row)].ShapeCol)
        if (border->borderColor() != kSelectedColor) border->setBorderColor(kSelectedColor);
    // Sent even when the row was selected already: a click in column 1 sends it on the press and
    // again on the release.
    emit SendItemSelect(row);
}

void GridTab::setRemoveFocus(int16_t row) {
    if (!validRow(row)) return;
    m_rows[size_t(row)].RowSelected = false;
    for (platform::Shape* border : Rows[size_t(row)].ShapeCol)
        if (border->borderColor() != kBorderColor) border->setBorderColor(kBorderColor);
}

void GridTab::SettaFocus(int16_t row) {
    if (validRow(row)) Rows[size_t(row)].TextCol[0]->setFocus(Qt::OtherFocusReason);
}

void GridTab::RefreshRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3) {
    if (validRow(Item)) writeRow(Item, strCol1, strCol2, strCol3);
}

// Fills a row without laying out the grid, which suits a run of many rows; a row newly in use
// stays hidden until refreshGrid runs.
void GridTab::AddAllRowUsed(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                            bool RowAdded, bool RowEnabled, bool RowSelected) {
    if (!validRow(Item)) return;
    writeRow(Item, strCol1, strCol2, strCol3);
    storeFlags(Item, RowAdded, RowEnabled, RowSelected);
}

// Item is the place to write, not an insertion point: a row already there is overwritten and none
// moves down.
void GridTab::AddRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                     bool RowAdded, bool RowEnabled, bool RowSelected) {
    if (!validRow(Item)) return;
    AddAllRowUsed(Item, strCol1, strCol2, strCol3, RowAdded, RowEnabled, RowSelected);
    refreshGrid();
    const int c = rowsInUse() - 1;
    LabelBtn[1]->setEnabled(true);
    // Set anew after refreshGrid applied its own rule: with a limit of 9, nine rows give c = 8 and
    // ADD stays on, ten give 9 and it goes off.
    LabelBtn[0]->setEnabled(c < m_nItemMax);
    // The new row comes into view; a row sent again (the window re-sends every row after a
    // removal) never scrolls past the last row.
    if (c > 4 && c < m_nItemMax && VScroll1->ucmValue() < VScroll1->ucmMax()) {
        VScroll1->setUcmValue(VScroll1->ucmValue() + 1);
        m_view.showPosition(VScroll1->ucmValue());
    }
}

void GridTab::RemoveRowNotUsed(int16_t RemoveItem) {
    if (!validRow(RemoveItem)) return;
    writeRow(RemoveItem, QString(), QString(), QString());
    storeFlags(RemoveItem, false, false, false);
}

// With fRemoveAll the index is ignored. Later rows keep their indices, so a gap stays in m_rows
// although refreshGrid closes it on screen.
void GridTab::RemoveRow(bool fRemoveAll, int16_t RemoveItem) {
    if (!fRemoveAll && !validRow(RemoveItem)) return;
    for (int16_t i = 0; i <= m_nItemMax; ++i)
        if (fRemoveAll || i == RemoveItem) RemoveRowNotUsed(i);
    refreshGrid();
    const int c = rowsInUse() - 1;
    if (m_type[2] == 1 || m_type[1] == 1) {
        // Smoothing and correction-band grids always keep one range; the window shows it with
        // its next AddRow.
        if (c < 0) setDefaultFirstRow();
        // c was counted before the default row came back, so REMOVE goes off after the last row is
        // removed.
        LabelBtn[1]->setEnabled(c >= 0);
        LabelBtn[0]->setEnabled(true);
        return;
    }
    // Only an empty grid gets its blank first row back: a remaining complete row keeps its values.
    if (c < 0) {
        LabelBtn[1]->setEnabled(false);
        LabelBtn[0]->setEnabled(true);
        setDefaultFirstRow();
        // The refresh above hid every frame; this second one shows the blank row again.
        refreshGrid();
    } else {
        LabelBtn[1]->setEnabled(true);
        LabelBtn[0]->setEnabled(true);
    }
}

// Only paints the AUTO button; the flag is not kept, so the caller has to hold it.
void GridTab::BtnAutoCorr(bool flag) {
    ShapeBtn[2]->setFillColor(flag ? kSelectedColor : kButtonFill);
    ShapeBtn[2]->setBorderColor(flag ? kSelectedColor : kButtonBorder);
}

void GridTab::ChangeVScroll(int16_t IncDecr) { m_view.ChangeVScroll(IncDecr); }

// ---- cell editing ----

void GridTab::cellPressed(int16_t item, int column) {
    // Selects the row in any column, then opens a menu if the cell is filled from a list. Row and
    // grid number are stored before the callback runs, because the choice comes back through
    // menuItemSelected without them.
    if (!m_editEnable) return;
    setSelection(item);
    const bool bandwidth = column == 2 && m_type[1] == 1;
    const bool smoothing = column == 3 && m_type[2] == 1;
    if (!bandwidth && !smoothing) return;
    PopupGridType() = m_tGridType == 255 ? int16_t(0) : m_tGridType;
    m_menuRow = item;
    if (!g_menuPopup) return;
    const QLineEdit* cell = Rows[size_t(item)].TextCol[size_t(column - 1)];
    const QRectF place = platform::twipsGeometry(cell);
    // The cell's bottom edge within the grid: the offsets of the list, the moving frame and the
    // row are added to the cell's own.
    const double y = kListAreaTop + platform::twipsGeometry(FrameMobile).top() +
                     platform::twipsGeometry(Rows[size_t(item)].FrameRow).top() + place.bottom();
    const QPoint below(platform::pixelsOf(place.left()), platform::pixelsOf(y));
    g_menuPopup(bandwidth ? GridMenu::Bandwidth : GridMenu::Smoothing, mapToGlobal(below));
}

void GridTab::cellReleased(int16_t item, int column) {
    if (m_editEnable && column == 1) setSelection(item);
}

bool GridTab::cellKey(int16_t item, int column, QKeyEvent& event) {
    if (!m_editEnable) return true;
    // Escape becomes 27, which cellKeyDecision refuses, so it brings up the message and restores
    // the stored text.
    const int16_t key = event.key() == Qt::Key_Escape ? int16_t(27) : platform::Locale::keyAsciiOf(event);
    if (key < 0) return false;  // arrows, Delete, Tab: the field's own
    QLineEdit* cell = Rows[size_t(item)].TextCol[size_t(column - 1)];
    switch (cellKeyDecision(key, column, m_tGridType == 255)) {
    case CellKey::Accept: return false;
    case CellKey::Separator: cell->insert(QString(platform::Locale::decimalSeparator())); return true;
    case CellKey::Refuse: refuseCell(item, column); return true;
    case CellKey::Enter: break;
    }
    const std::optional<QString> text = clampedCellText(cell->text(), m_max[size_t(column - 1)], m_min[size_t(column - 1)]);
    if (!text) {
        refuseCell(item, column);
        return true;
    }
    // commitRow reads the cells and not this text, so a limited value has to be in the cell first.
    // An unchanged value is not committed and sends no CurveChanged.
    if (cell->text() != *text) cell->setText(*text);
    if (*text != storedText(item, column)) commitRow(item);
    return true;
}

void GridTab::cellEdited(int16_t item, int column) {
    // Checks characters but not the range, since a number is often too small while being typed:
    // "2" is below a minimum of 20 on the way to "200".
    if (!m_editEnable) return;
    QLineEdit* cell = Rows[size_t(item)].TextCol[size_t(column - 1)];
    const QString text = cell->text();
    const QChar separator = platform::Locale::decimalSeparator();
    QString checked = text;
    for (QChar& c : checked) {
        // Codes from 127 up are all passed as 127, which is refused; this also keeps large codes
        // from turning negative in an int16_t.
        switch (cellKeyDecision(c.unicode() < 127 ? int16_t(c.unicode()) : int16_t(127), column, m_tGridType == 255)) {
        case CellKey::Accept: break;
        case CellKey::Separator: c = separator; break;
        case CellKey::Enter:
        case CellKey::Refuse: refuseCell(item, column); return;
        }
    }
    if (checked != text) {
        // setText puts the cursor at the end. Marks are swapped one for one, so the old position
        // still fits.
        const int cursor = cell->cursorPosition();
        cell->setText(checked);
        cell->setCursorPosition(cursor);
    }
}

// Showing the box can take the focus from the cell. m_refusing makes cellLeft ignore that and
// holds back a second box; the stored text returns either way.
void GridTab::refuseCell(int16_t item, int column) {
    if (!m_refusing) {
        m_refusing = true;
        // The box names the column it refuses a value for, as the panels' boxes name their field.
        const QLabel* header = Label1[size_t(column - 1)];
        platform::showMessage(QString::fromStdString(GetLangString("StrWrongValue")),
                              header->toolTip().isEmpty() ? header->text() : header->toolTip());
        m_refusing = false;
    }
    Rows[size_t(item)].TextCol[size_t(column - 1)]->setText(storedText(item, column));
}

void GridTab::cellLeft(int16_t item, int column) {
    if (!m_editEnable || m_refusing || !validRow(item)) return;
    QLineEdit* cell = Rows[size_t(item)].TextCol[size_t(column - 1)];
    if (numericColumn(column)) {
        const std::optional<QString> text =
            clampedCellText(cell->text(), m_max[size_t(column - 1)], m_min[size_t(column - 1)]);
        if (!text) {
            // Unlike Enter, leaving with an unreadable number restores the stored text without a
            // message box.
            cell->setText(storedText(item, column));
            return;
        }
        if (cell->text() != *text) cell->setText(*text);
    }
    if (cell->text() == storedText(item, column)) return;
    // While a cell of the row is empty its values stay pending: in a blank PEQ row, 1000 and then
    // 3 are only shown, and the row is stored on leaving the third cell.
    for (QLineEdit* other : Rows[size_t(item)].TextCol)
        if (other->text().isEmpty()) return;
    commitRow(item);
}

// The cells are all checked before a text is stored, so a row is taken whole or not at all.
void GridTab::commitRow(int16_t item) {
    if (!m_editEnable) return;
    RowElements& cells = Rows[size_t(item)];
    std::array<QString, 3> texts;
    std::array<double, 3> values{};
    for (size_t c = 0; c < 3; ++c) {
        texts[c] = cells.TextCol[c]->text();
        if (texts[c].isEmpty()) return;
        if (m_type[c] == 0) {
            const std::optional<double> value = platform::Locale::numberOf(texts[c]);
            if (!value) return;
            values[c] = *value;
        }
    }
    // The first two columns are start and stop in these grids. The stop wins: 500 to 200 becomes
    // 200 to 200.
    if ((m_type[2] == 1 || m_tGridType == 255) && values[1] < values[0]) {
        texts[0] = texts[1];
        cells.TextCol[0]->setText(texts[0]);
    }
    GridRow& row = m_rows[size_t(item)];
    row.strCol1 = texts[0];
    row.strCol2 = texts[1];
    row.strCol3 = texts[2];
    // Marks the row as complete before the signal goes out, so that a slot reading the grid finds
    // the new values and flags.
    storeFlags(item, true, true, true);
    emit CurveChanged(item, texts[0], texts[1], texts[2]);
    // A blank first row may just have become an enabled one, and REMOVE then has to come on.
    applyButtonRule();
}

void GridTab::menuItemSelected(int column, const QString& text) {
    // Uses the row of the last menu press. Choosing the text already stored commits nothing; with
    // another cell empty commitRow returns and the choice stays pending.
    if (!m_editEnable || !validRow(m_menuRow)) return;
    QLineEdit* cell = Rows[size_t(m_menuRow)].TextCol[size_t(column - 1)];
    if (cell->text() != text) cell->setText(text);
    if (text != storedText(m_menuRow, column)) commitRow(m_menuRow);
}

void GridTab::BWCorrMenuItemSelected(int16_t index) {
    const auto& names = ModZAZPlotCalcolate::CorrectionBandwidthNames;
    // An index outside the list of names is dropped without a message, and the cell keeps its
    // text.
    if (index < 0 || size_t(index) >= names.size()) return;
    menuItemSelected(2, QString::fromUtf8(names[size_t(index)].data(), qsizetype(names[size_t(index)].size())));
}

void GridTab::SmothingOctMenuItemSelected(int16_t index) {
    const auto& names = ModZAZPlotCalcolate::SmoothingFractionNames;
    if (index < 0 || size_t(index) >= names.size()) return;
    menuItemSelected(3, QString::fromUtf8(names[size_t(index)].data(), qsizetype(names[size_t(index)].size())));
}

}  // namespace zaz
