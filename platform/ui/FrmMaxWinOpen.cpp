/*
 * Builds a small fixed-size notice and runs it modally. The constructor places two message lines
 * and a button made of three stacked widgets. A left click on the topmost one passes through
 * eventFilter to LabelButton1_Click, which accepts the dialog and so ends the exec() in
 * showMaxWinOpen.
 */
#include "platform/ui/FrmMaxWinOpen.h"

#include "platform/ui/MousePointer.h"
#include "platform/ui/Units.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace platform {
namespace {

constexpr uint32_t kBackColour = 0x00202020;
constexpr uint32_t kTextColour = 0x00C0C0C0;
constexpr uint32_t kButtonFill = 0x00646464;
// The one constant here whose three bytes differ, so the one where swapping red and blue would
// show; the others are greys.
constexpr uint32_t kButtonBorder = 0x00836352;

// name() gives the "#rrggbb" form, which a style sheet accepts.
QString rgb(uint32_t bgr) { return bgrColor(bgr).name(); }

// The transparent background matters for the button caption, which lies over the painted button
// face. The parent owns the label.
QLabel* makeLabel(QWidget* parent, const QString& name, QRect geometry, int pointSize) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgb(kTextColour)));
    return label;
}

}  // namespace

// CustomizeWindowHint switches off the default title bar hints, so the title and the close button
// have to be asked for by name.
FrmMaxWinOpen::FrmMaxWinOpen(int16_t languageFlag, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmMaxWinOpen"));
    setWindowTitle(QStringLiteral("Tamblet"));
    setFixedSize(twips(5055), twips(1725));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, bgrColor(kBackColour));
    setPalette(palette);

    const bool chinese = languageFlag == 1;
    Label1[0] = makeLabel(this, QStringLiteral("Label1(0)"), twipsRect(0, 120, 5055, 375), 12);
    Label1[1] = makeLabel(this, QStringLiteral("Label1(1)"), twipsRect(0, 540, 5055, 375), 12);
    Label1[0]->setText(chinese ? QStringLiteral("内存不足") : QStringLiteral("Out of Memory"));
    Label1[1]->setText(chinese ? QStringLiteral("请关闭一些窗口再继续")
                               : QStringLiteral("Please close some windows to continue"));

    // Face, caption and click area share this rectangle. Siblings created later lie on top, so the
    // order of creation keeps the caption visible over the face and lets the click area get the
    // mouse.
    const QRect button = twipsRect(3720, 1140, 1095, 360);
    ShapeButton1[0] = new QFrame(this);
    ShapeButton1[0]->setObjectName(QStringLiteral("ShapeButton1(0)"));
    ShapeButton1[0]->setGeometry(button);
    ShapeButton1[0]->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;")
                                       .arg(rgb(kButtonFill), rgb(kButtonBorder)));
    LabelBtnFix1[0] = makeLabel(this, QStringLiteral("LabelBtnFix1(0)"), button, 9);
    LabelBtnFix1[0]->setText(chinese ? QStringLiteral("确定") : QStringLiteral("OK"));
    LabelButton1[0] = new QLabel(this);
    LabelButton1[0]->setObjectName(QStringLiteral("LabelButton1(0)"));
    LabelButton1[0]->setGeometry(button);
    LabelButton1[0]->setStyleSheet(QStringLiteral("background: transparent;"));
    setPointerCode(LabelButton1[0], 99);
    // A QLabel has no clicked signal, so the dialog watches its mouse events instead.
    LabelButton1[0]->installEventFilter(this);
    setPointerCode(LabelBtnFix1[0], 99);

    // Without a screen the dialog keeps its default place. The fixed size was set above, so
    // width() and height() are already final here.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void FrmMaxWinOpen::LabelButton1_Click(int index) {
    if (index == 0) accept();
}

bool FrmMaxWinOpen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelButton1[0] && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so a press dragged off the button and let go there does not close the notice.
        if (mouse->button() == Qt::LeftButton && LabelButton1[0]->rect().contains(mouse->position().toPoint())) {
            LabelButton1_Click(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void showMaxWinOpen(int16_t languageFlag, QWidget* parent) {
    FrmMaxWinOpen notice(languageFlag, parent);
    notice.exec();
}

}  // namespace platform
