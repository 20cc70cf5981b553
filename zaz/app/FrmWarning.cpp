/*
 * Builds a small modal question with a YES and a NO button and a check box, and records the
 * outcome in ModZAZDevice's shared state instead of returning it. The check box and the label
 * beside it both change DontAskAgain, and showDontAskAgain recolours that label after each change.
 * A caller runs ask and then reads the state.
 */
#include "zaz/app/FrmWarning.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazMain.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

namespace zaz {
namespace {

constexpr uint32_t kBackColour = 0x141414;
constexpr uint32_t kTextColour = 0xC0C0C0;
// Colours are written blue, green, red: 0x1CA0FA is red FA, green A0, blue 1C, an orange.
constexpr uint32_t kOnColour = 0x1CA0FA;
constexpr uint32_t kButtonFill = 0x646464;
constexpr uint32_t kButtonBorder = 0x836352;
// The values a Windows message box returns for Yes and No.
constexpr int kYes = 6, kNo = 7;


QFont sansFont(bool bold) { return platform::sansSerifFont(9.75, bold); }

void colour(QWidget* widget, uint32_t bgr) { platform::setForeColor(widget, bgr); }

}  // namespace

FrmWarning::FrmWarning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmWarning"));
    setFixedSize(platform::twips(5430), platform::twips(2790));
    setWindowTitle(langText("StrSTORE"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(kBackColour));
    setPalette(palette);

    // The texts of lines 0, 1 and 3 come from the language file. Line 2's own key gives the
    // check box's caption in the run's language, its English text where the file has none.
    const std::array<QString, 4> texts{langText("StrMsgWarning_3"), langText("StrMsgWarning_1"),
                                       GetLangString("StrMsgWarning_2").empty() ? QStringLiteral("Don't ask me again")
                                                                                : langText("StrMsgWarning_2"),
                                       langText("StrMsgWarning_5")};
    // Index order is not reading order: by their tops the lines stand 0 (180), 3 (570), 1 (930),
    // and 2 (1980) beside the check box.
    const std::array<QRect, 4> places{platform::twipsRect(120, 180, 5190, 315), platform::twipsRect(120, 930, 5190, 315),
                                      platform::twipsRect(420, 1980, 4890, 255),
                                      platform::twipsRect(120, 570, 5190, 315)};
    for (size_t i = 0; i < Label1.size(); ++i) {
        auto* label = new platform::ClickableLabel(this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setGeometry(places[i]);
        label->setFont(sansFont(false));
        label->setText(texts[i]);
        colour(label, kTextColour);
        Label1[i] = label;
        connect(label, &platform::ClickableLabel::clicked, this, [this, i] { Label1_Click(int16_t(i)); });
    }

    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(platform::twipsRect(120, 1980, 225, 225));
    // The clicked signal comes from the user's action and not from setChecked, so setting the box
    // from code does not run Check1_Click.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    const bool chinese = ZazMain::state().LanguageFlag == 1;
    const std::array<QString, 2> captions{chinese ? QStringLiteral("好的") : QStringLiteral("YES"),
                                          chinese ? QStringLiteral("取消") : QStringLiteral("NO")};
    // YES has index 0 but stands at the right; NO is at the left edge.
    const std::array<int, 2> lefts{4380, 120};
    for (size_t b = 0; b < FrameBtn.size(); ++b) {
        FrameBtn[b] = new QWidget(this);
        FrameBtn[b]->setObjectName(QStringLiteral("FrameBtn(%1)").arg(b));
        FrameBtn[b]->setGeometry(platform::twipsRect(lefts[b], 1410, 795, 315));
        const QRect face = platform::twipsRect(0, 0, 795, 315);
        ShapeBtn[b] = new platform::Shape(FrameBtn[b]);
        ShapeBtn[b]->setObjectName(QStringLiteral("ShapeBtn(%1)").arg(b));
        ShapeBtn[b]->setGeometry(face);
        ShapeBtn[b]->setFillColor(kButtonFill);
        ShapeBtn[b]->setBorderColor(kButtonBorder);
        LabelBtnFix[b] = new QLabel(captions[b], FrameBtn[b]);
        LabelBtnFix[b]->setObjectName(QStringLiteral("LabelBtnFix(%1)").arg(b));
        LabelBtnFix[b]->setGeometry(face);
        LabelBtnFix[b]->setAlignment(Qt::AlignCenter);
        LabelBtnFix[b]->setFont(sansFont(true));
        // Created last, so it lies above the shape and the caption and receives the click for the
        // whole button face.
        LabelBtn[b] = new platform::ClickableLabel(FrameBtn[b]);
        LabelBtn[b]->setObjectName(QStringLiteral("LabelBtn(%1)").arg(b));
        LabelBtn[b]->setGeometry(face);
        LabelBtn[b]->setTransparent(true);
        LabelBtn[b]->setHandCursor(true);
        connect(LabelBtn[b], &platform::ClickableLabel::clicked, this, [this, b] { LabelBtn_Click(int16_t(b)); });
    }

    // Shows the choice already made in this run, so the box and the flag agree from the start.
    Check1->setChecked(ModZAZDevice::state().DontAskAgain == 1);
    showDontAskAgain();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void FrmWarning::ask(QWidget* parent) {
    // Owned by the program's window, so it stays out of the task bar and above that window.
    FrmWarning window(parent ? parent : QApplication::activeWindow());
    // exec runs its own event loop until accept or a close, so the window can live on the stack.
    window.exec();
}

void FrmWarning::LabelBtn_Click(int16_t index) {
    if (index != 0 && index != 1) return;
    // Both answers close the window through accept, so the dialog's result code cannot tell them
    // apart; WarningAnswer does.
    ModZAZDevice::state().WarningAnswer = index == 0 ? kYes : kNo;
    accept();
}

void FrmWarning::Label1_Click(int16_t index) {
    if (index != 2) return;
    auto& flag = ModZAZDevice::state().DontAskAgain;
    // Flips between 0 and 1, which needs the flag to hold one of the two: 0 gives 1, 1 gives 0.
    flag = int16_t(1 - flag);
    Check1->setChecked(flag == 1);
    showDontAskAgain();
}

void FrmWarning::Check1_Click() {
    // Qt has already switched the box when clicked arrives, so its state is copied, not flipped.
    ModZAZDevice::state().DontAskAgain = Check1->isChecked() ? 1 : 0;
    showDontAskAgain();
}

void FrmWarning::showDontAskAgain() {
    colour(Label1[2], ModZAZDevice::state().DontAskAgain == 1 ? kOnColour : kTextColour);
}

}  // namespace zaz
