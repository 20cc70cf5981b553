/*
 * Builds the widgets of the trace selector once in the constructor, then copies a model it reads
 * but does not change into them. The constructor creates the title, the fold picture and the
 * hidden rows, routes clicks to the handler members, and ends with sync(), which gives the rows
 * their place, text, colour and check picture. A click alters nothing here; the display follows
 * once the model has changed and sync() runs again. The model is held by reference, so it must
 * outlive the widget.
 */
#include "zaz/plots/UCSelTrace.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "zaz/plots/SelTraceModel.h"
#include "zaz/widgets/frmImages.h"

#include <QLabel>

namespace zaz::plots {

namespace {

// element("FrameTrace", 3) gives "FrameTrace(3)".
QString element(const char* name, size_t index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Changes a copy of the widget's own palette, so the roles other than the text colour stay as they
// were.
void setGrey(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, platform::bgrColor(bgr));
    widget->setPalette(palette);
}

// Equal cache keys mean the same pixmap contents, so an unchanged picture is not set again.
void setPicture(platform::ClickableImage* image, frmImages::Tool tool, int index) {
    const QPixmap& picture = pictureStore().Picture(tool, index);
    if (image->picture().cacheKey() != picture.cacheKey()) image->setPicture(picture);
}

}  // namespace

UCSelTrace::UCSelTrace(const SelTraceModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    // Makes the first sync() paint every square. A cache left at zero would match a black trace
    // and skip it.
    m_shownColour.fill(kNoColour);
    setObjectName(QStringLiteral("UCSelTrace1"));
    platform::setBackColor(this, 0x00404040);
    Label1 = new platform::ClickableLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("TRACES"));
    QFont titleFont(QStringLiteral("MS Serif"));
    titleFont.setPointSizeF(6.75);
    Label1->setFont(titleFont);
    setGrey(Label1, 0x00A0A0A0);
    platform::setTwipsGeometry(Label1, QRectF(105, 15, 1200, 180));
    // The handler is tested when the click arrives, so it can be assigned after construction;
    // calling an empty std::function would throw.
    connect(Label1, &platform::ClickableLabel::doubleClicked, this, [this] {
        if (Label1_DblClick) Label1_DblClick();
    });
    ImageEdit = new platform::ClickableImage(this);
    ImageEdit->setObjectName(QStringLiteral("ImageEdit"));
    platform::setTwipsGeometry(ImageEdit, QRectF(1740, 0, 180, 180));
    connect(ImageEdit, &platform::ClickableLabel::clicked, this, [this] {
        if (ImageEdit_Click) ImageEdit_Click();
    });

    QFont nameFont(QStringLiteral("Arial Narrow"));
    nameFont.setPointSizeF(8.25);
    for (size_t i = 0; i < FrameTrace.size(); ++i) {
        const int16_t index = int16_t(i);
        QWidget* row = new QWidget(this);
        row->setObjectName(element("FrameTrace", i));
        platform::setBackColor(row, 0x00202020);
        // All rows start at one place; sync() later moves them by left and top, while width and
        // height stay as set here.
        platform::setTwipsGeometry(row, QRectF(60, 225, SelTraceModel::kRowWidth, SelTraceModel::kRowHeight));
        FrameTrace[i] = row;
        // Centred in the 255-twip row.
        ShapeTraceShow[i] = new QWidget(row);
        ShapeTraceShow[i]->setObjectName(element("ShapeTraceShow", i));
        platform::setTwipsGeometry(ShapeTraceShow[i], QRectF(60, 60, 135, 135));
        LabelTraceFix[i] = new QLabel(row);
        LabelTraceFix[i]->setObjectName(element("LabelTraceFix", i));
        LabelTraceFix[i]->setFont(nameFont);
        setGrey(LabelTraceFix[i], 0x00A0A0A0);
        platform::setTwipsGeometry(LabelTraceFix[i], QRectF(300, 15, 1350, 225));
        ImgSingleView[i] = new platform::ClickableImage(row);
        ImgSingleView[i]->setObjectName(element("ImgSingleView", i));
        platform::setTwipsGeometry(ImgSingleView[i], QRectF(1665, 30, 195, 195));
        connect(ImgSingleView[i], &platform::ClickableLabel::clicked, this, [this, index] {
            if (ImgSingleView_Click) ImgSingleView_Click(index);
        });
        LabelTrace[i] = new platform::ClickableLabel(row);
        LabelTrace[i]->setObjectName(element("LabelTrace", i));
        LabelTrace[i]->setTransparent(true);
        LabelTrace[i]->setTextFormat(Qt::PlainText);
        platform::setTwipsGeometry(LabelTrace[i], QRectF(0, 0, 1695, SelTraceModel::kRowHeight));
        // The click area ends at 1695 twips and the check picture starts at 1665, so in that
        // narrow overlap the click goes to the label in front.
        LabelTrace[i]->raise();
        connect(LabelTrace[i], &platform::ClickableLabel::clicked, this, [this, index] {
            if (LabelTrace_Click) LabelTrace_Click(index);
        });
        row->hide();
    }
    sync();
}

void UCSelTrace::sync() {
    const SelTraceModel& m = m_model;
    setPicture(ImageEdit, frmImages::Tool::ImageEdit, m.expanded == 1 ? 0 : 1);
    for (size_t i = 0; i < FrameTrace.size(); ++i) {
        const SelTraceRow& row = m.rows[i];
        QWidget* frame = FrameTrace[i];
        // isVisibleTo() ignores whether the selector itself is shown. isVisible() would be false
        // for every row of a hidden selector and could not tell a hidden row from a shown one.
        if (frame->isVisibleTo(this) != row.visible) frame->setVisible(row.visible);
        platform::setTwipsLeft(frame, row.left);
        platform::setTwipsTop(frame, row.top);
        const QString name = QString::fromStdString(row.name);
        if (LabelTraceFix[i]->text() != name) LabelTraceFix[i]->setText(name);
        // A tool tip is rich text when it looks like markup; a trace name is shown as typed.
        const QString tip = row.tip.empty() ? QString() : QString::fromStdString(row.tip).toHtmlEscaped();
        // Both sides are in escaped form, so a name with markup characters does not look changed
        // on each call.
        if (LabelTrace[i]->toolTip() != tip) LabelTrace[i]->setToolTip(tip);
        if (m_shownColour[i] != row.colour) {
            platform::setBackColor(ShapeTraceShow[i], row.colour);
            m_shownColour[i] = row.colour;
        }
        setPicture(ImgSingleView[i], frmImages::Tool::ImgCheck, row.checked ? 1 : 0);
    }
}

}  // namespace zaz::plots
