/*
 * Builds and runs a scrolling list of named rows, with each row's state in m_rows and its widgets
 * in Rows under the same index. AddAllRowUsed writes state and widgets for one index, and
 * refreshGrid later stacks the rows in use and sizes the control around them. Clicks, and the
 * owner's calls that set a selection, meet in selectRow, which clears the marks on each row up to
 * m_last before marking one. m_last is the highest valid index and bounds both vectors, so code
 * that changes it must keep both long enough.
 */
#include "zaz/widgets/GridTabFile.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/UCvScroll.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace zaz {

using platform::setTwipsGeometry;

namespace {

using RV = RowViewport;  // the rows' measures
constexpr float kRowHeight = 315;
// The name starts at 330, so it ends at 3195, or at 2940 when the scroll bar takes its strip.
constexpr float kLabelWidth = 2865, kNarrowLabelWidth = 2610;
constexpr float kFileBarWidth = 195;
constexpr float kViewportHeightEmpty = 1;

// The 13 x 13 pixel check box of a row: a light frame on black, a tick inside when checked.
QPixmap checkPicture(bool checked) {
    QImage image(13, 13, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0));
    QPainter painter(&image);
    painter.setPen(QColor(192, 192, 192));
    // A one-pixel outline covers one pixel more than the given size, so 12 fills the 13-pixel
    // image edge to edge.
    painter.drawRect(0, 0, 12, 12);
    if (checked) {
        // The same colour as kSelectedColor, which is written blue first: 0x1CA0FA gives red 250,
        // green 160, blue 28.
        QPen tick(QColor(250, 160, 28));  // the selection's orange
        tick.setWidth(2);
        painter.setPen(tick);
        painter.drawLine(3, 6, 5, 9);
        painter.drawLine(5, 9, 10, 3);
    }
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

// The pictures and FrameMobile have to exist before createRowElements uses them. Row 0 is made
// here, so InitGrid can rely on Rows[0].
GridTabFile::GridTabFile(QWidget* parent) : QWidget(parent) {
    ImgCheck = {checkPicture(false), checkPicture(true)};
    platform::setBackColor(this, 0x202020);
    m_view = RowViewport::create(this, QStringLiteral("vScroll1"));
    FrameBase = m_view.FrameBase;
    FrameMobile = m_view.FrameMobile;
    vScroll1 = m_view.bar;
    setTwipsGeometry(this, QRectF(0, 0, 3225, 1395));
    setTwipsGeometry(FrameBase, QRectF(0, 0, RV::kFullWidth, RV::kRowPitch));
    setTwipsGeometry(FrameMobile, QRectF(0, 0, RV::kFullWidth, RV::kRowPitch));
    setTwipsGeometry(vScroll1, QRectF(RV::kBarParkedLeft, 0, kFileBarWidth, RV::kRowPitch));
    m_rows.assign(1, FileRow{});
    createRowElements(0);
}

GridTabFile::~GridTabFile() = default;

void GridTabFile::createRowElements(int16_t item) {
    RowElements row;
    row.FrameRow = new QWidget(FrameMobile);
    row.FrameRow->setObjectName(QStringLiteral("FrameRow(%1)").arg(item));
    platform::setBackColor(row.FrameRow, 0x141414);
    row.ShapeCol1 = new platform::Shape(row.FrameRow, platform::Shape::Kind::Rectangle);
    row.ShapeCol1->setObjectName(QStringLiteral("ShapeCol1(%1)").arg(item));
    row.ShapeCol1->setFillColor(0x000000);
    row.ShapeCol1->setBorderColor(kBorderColor);
    row.LabelFile = new platform::ClickableLabel(row.FrameRow);
    row.LabelFile->setObjectName(QStringLiteral("LabelFile(%1)").arg(item));
    row.LabelFile->setTransparent(true);
    QPalette palette = row.LabelFile->palette();
    palette.setColor(QPalette::WindowText, platform::bgrColor(0xC0C0C0));
    row.LabelFile->setPalette(palette);
    row.ImgCheckBox = new platform::ClickableImage(row.FrameRow);
    row.ImgCheckBox->setObjectName(QStringLiteral("ImgCheckBox(%1)").arg(item));
    row.ImgCheckBox->setHandCursor(true);
    row.ImgCheckBox->setPicture(ImgCheck[0]);
    setTwipsGeometry(row.FrameRow, QRectF(0, 0, RV::kFullWidth, kRowHeight));
    setTwipsGeometry(row.ShapeCol1, QRectF(0, 0, RV::kFullWidth, kRowHeight));
    setTwipsGeometry(row.LabelFile, QRectF(330, 60, kLabelWidth, 225));
    setTwipsGeometry(row.ImgCheckBox, QRectF(90, 60, 195, 195));
    // The filled rectangle spans the whole row, so it goes to the back and the name and picture
    // are raised over it.
    row.ShapeCol1->raise();
    row.LabelFile->raise();
    row.ImgCheckBox->raise();
    // Each handler keeps the index the row was created with, so a row's widgets must stay at that
    // place in Rows.
    connect(row.LabelFile, &platform::ClickableLabel::clicked, this, [this, item] { nameClicked(item); });
    connect(row.LabelFile, &platform::ClickableLabel::doubleClicked, this, [this, item] { nameDoubleClicked(item); });
    connect(row.ImgCheckBox, &platform::ClickableLabel::clicked, this, [this, item] { pictureClicked(item); });
    // A child added to a parent already on screen stays hidden until shown. Row 0 skips this
    // because it is created in the constructor.
    if (!Rows.empty()) row.FrameRow->show();
    Rows.push_back(row);
}

void GridTabFile::InitGrid(int16_t nItemMax, bool tEditEnable) {
    // nItemMax is the last index, not a count: 4 gives five rows. A negative value still leaves
    // row 0.
    const int16_t last = std::max<int16_t>(nItemMax, 0);
    m_rows.assign(size_t(last) + 1, FileRow{});
    while (int(Rows.size()) <= last) createRowElements(int16_t(Rows.size()));
    m_last = last;
    vScroll1->InitUCvScroll(100, 0, 0, true, 200);
    m_rows[0].used = true;
    Rows[0].LabelFile->clear();
    Rows[0].ImgCheckBox->setPicture(ImgCheck[0]);
    m_editEnable = tEditEnable;
    refreshGrid();
}

// Overwrites the row's whole state, growing the list when Item lies past the end. With m_last 4
// and Item 7, rows 5 and 6 are created too but stay out of use, and refreshGrid hides them.
// Nothing is placed until refreshGrid runs.
void GridTabFile::AddAllRowUsed(int16_t Item, const QString& strName, bool fCheck, bool RowEnabled, bool RowSelected) {
    if (Item < 0) return;
    if (Item > m_last) {
        m_last = Item;
        m_rows.resize(size_t(Item) + 1);
        while (int(Rows.size()) <= Item) createRowElements(int16_t(Rows.size()));
    }
    // Taken after the resize, which may move the rows in memory.
    FileRow& row = m_rows[size_t(Item)];
    row = {strName, fCheck, true, RowEnabled, RowSelected};
    RowElements& elements = Rows[size_t(Item)];
    if (elements.ShapeCol1->borderColor() != kBorderColor) elements.ShapeCol1->setBorderColor(kBorderColor);
    if (elements.LabelFile->text() != strName) elements.LabelFile->setText(strName);
    elements.ImgCheckBox->setPicture(ImgCheck[fCheck ? 1 : 0]);
    elements.LabelFile->setToolTip(QStringLiteral("Double Click to Store ZAZ"));
}

// n counts the rows in use and not the index, so gaps close: with rows 0 and 2 in use, row 2 sits
// one pitch from the top.
void GridTabFile::refreshGrid() {
    int n = 0;
    for (size_t i = 0; i < m_rows.size() && i < Rows.size(); ++i) {
        QWidget* frame = Rows[i].FrameRow;
        if (m_rows[i].used) {
            platform::setTwipsTop(frame, float(n) * RV::kRowPitch);
            if (frame->isHidden()) frame->show();
            ++n;
        } else if (!frame->isHidden()) {
            frame->hide();
        }
    }
    // With no row in use the viewport keeps a height of 1, not 0.
    const float viewport = n == 0 ? kViewportHeightEmpty : float(std::min(n, RV::kRowsShown)) * RV::kRowPitch;
    const bool scrolling = n > RV::kRowsShown;
    const float width = scrolling ? RV::kNarrowWidth : RV::kFullWidth;
    platform::setTwipsHeight(FrameBase, viewport);
    platform::setTwipsWidth(FrameBase, width);
    platform::setTwipsHeight(FrameMobile, float(n) * RV::kRowPitch);
    platform::setTwipsWidth(FrameMobile, width);
    for (RowElements& row : Rows) {
        platform::setTwipsLeft(row.ShapeCol1, 0);
        platform::setTwipsWidth(row.ShapeCol1, width);
        platform::setTwipsLeft(row.LabelFile, 330);
        platform::setTwipsWidth(row.LabelFile, scrolling ? kNarrowLabelWidth : kLabelWidth);
    }
    // The bar is never hidden, only moved to its parked place.
    if (scrolling) setTwipsGeometry(vScroll1, QRectF(RV::kBarLeft, 0, kFileBarWidth, viewport));
    else platform::setTwipsLeft(vScroll1, RV::kBarParkedLeft);
    m_view.fit(n);
    const float controlWidth = scrolling ? RV::kBarLeft + kFileBarWidth + 30 : width + 30;
    // Only the size changes; the position the owner gave stays.
    setTwipsGeometry(this, QRectF(platform::twipsGeometry(this).topLeft(), QSizeF(controlWidth, viewport + 60)));
    emit AutoSizeGrid();
}

void GridTabFile::RemoveAllRow() {
    // Deleting a frame also deletes the child widgets in it. Row 0 keeps its widgets, so Rows is
    // never empty.
    for (size_t i = 1; i < Rows.size(); ++i) delete Rows[i].FrameRow;
    Rows.resize(1);
    m_last = 0;
    m_rows.assign(1, FileRow{});
}

void GridTabFile::RefreshName(int16_t Item, const QString& strName) {
    if (Item < 0 || Item > m_last) return;
    m_rows[size_t(Item)].name = strName;
    if (Rows[size_t(Item)].LabelFile->text() != strName) Rows[size_t(Item)].LabelFile->setText(strName);
}

// Sets selected and checked together and reports even an unchanged row. The index is not checked
// here, so callers must pass 0 to m_last.
void GridTabFile::setRowMarks(int16_t item, bool marked) {
    FileRow& row = m_rows[size_t(item)];
    row.selected = marked;
    row.checked = marked;
    RowElements& elements = Rows[size_t(item)];
    const uint32_t border = marked ? kSelectedColor : kBorderColor;
    if (elements.ShapeCol1->borderColor() != border) elements.ShapeCol1->setBorderColor(border);
    elements.ImgCheckBox->setPicture(ImgCheck[marked ? 1 : 0]);
    emit SendCheckFile(item, marked);
}

// With three rows, selecting row 1 sends SendCheckFile false for 0, 1 and 2, then true for 1, then
// SendItemSelect if announced. An index out of range, such as -1, or a disabled list ends with the
// marks cleared.
void GridTabFile::selectRow(int16_t item, bool announce) {
    for (int16_t i = 0; i <= m_last; ++i) setRowMarks(i, false);
    if (!m_editEnable || item < 0 || item > m_last) return;
    setRowMarks(item, true);
    if (announce) emit SendItemSelect(item);
}

void GridTabFile::setSelection(int16_t Index) { selectRow(Index, true); }

void GridTabFile::SettaItemFocus(int16_t Item) { selectRow(Item, false); }

void GridTabFile::setRemoveFocus() {
    for (int16_t i = 0; i <= m_last; ++i) setRowMarks(i, false);
}

void GridTabFile::SettaFocus(int16_t) {}

void GridTabFile::ChangeVScroll(int16_t IncDecr) { m_view.ChangeVScroll(IncDecr); }

void GridTabFile::nameClicked(int16_t item) {
    // Tested here as well because selectRow would clear the marks of a disabled list.
    if (m_editEnable) setSelection(item);
}

void GridTabFile::nameDoubleClicked(int16_t item) {
    if (!m_editEnable) return;
    // Selecting first means SendItemSelect goes out before SendStoreFile.
    setSelection(item);
    emit SendStoreFile(item);
}

void GridTabFile::pictureClicked(int16_t item) {
    // A checked row ignores the click, so the picture can't uncheck it and no signal is sent.
    if (!m_editEnable || m_rows[size_t(item)].checked) return;
    setSelection(item);
}

}  // namespace zaz
