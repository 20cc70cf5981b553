/*
 * Runs the modal dialog in which the user looks at the held FIR, loads another from disk and
 * stores it. Clicks go to FirImportModel, which does the reading and storing, and the window turns
 * its fields into titles, labels and button states. The model's FirImportPending steers the
 * window: it makes the store button blink, lets a store click through and brings up a question
 * before closing. Construction builds the controls before Form_Load() sets them, and a successful
 * store closes the dialog through accept(), past that question.
 */
#include "editor/firimport/FormExternalFIRPhase.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include <exception>

namespace editor::firimport {

namespace {

constexpr int kBlinkMs = 1000;

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

// The store button lit and dark; the blink alternates them while a FIR waits to be stored.
QPixmap storePicture(bool on) {
    const QRect area = platform::twipsRect(0, 0, 900, 600);
    QPixmap picture(area.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(on ? QColor(0xFF, 0x7F, 0x27) : QColor(0x40, 0x40, 0x40));
    painter.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 4, 4);
    return picture;
}

}  // namespace

FormExternalFIRPhase::FormExternalFIRPhase(int16_t device, int16_t inputFirIndex, QWidget* parent)
    : FormExternalFIRPhase(device, inputFirIndex, 0, parent) {}

// Both windows are built here; a non-zero output selects the output variant. Form_Load() has to
// come last, since it hides, shows and redraws controls that must exist by then.
FormExternalFIRPhase::FormExternalFIRPhase(int16_t device, int16_t inputFirIndex, int16_t output, QWidget* parent)
    : QDialog(parent), m_model(device, inputFirIndex, output), m_graph(output != 0) {
    buildWindow();
    buildGraph();
    wireGraph();
    Form_Load();
}

FormExternalFIRPhase::~FormExternalFIRPhase() = default;

FormExternalFIRPhaseOut::FormExternalFIRPhaseOut(int16_t device, int16_t output, QWidget* parent)
    : FormExternalFIRPhase(device, 0, output, parent) {
    // Replaces the name the base constructor has already set in buildWindow().
    setObjectName(QStringLiteral("FormExternalFIRPhaseOut"));
}

// Blocks until the window closes. True says that it was shown, not that a FIR was stored; false
// comes from an exception while it was built or ran.
bool FormExternalFIRPhase::showModal(QWidget* parent) {
    try {
        FormExternalFIRPhase window(EditState::state().CurrentDevice, ServiceWindows::state().FirInputSet, parent);
        window.exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool FormExternalFIRPhaseOut::showModal(int16_t output, QWidget* parent) {
    try {
        FormExternalFIRPhaseOut window(EditState::state().CurrentDevice, output, parent);
        window.exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Creates the controls and connects them. They are children of the window, which deletes them with
// itself, so the member pointers own nothing.
void FormExternalFIRPhase::buildWindow() {
    using platform::twipsRect;
    setObjectName(QStringLiteral("FormExternalFIRPhase"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(twipsRect(0, 0, 13890, 8265).size());
    platform::setBackColor(this, 0x202020);
    // Both pictures must be made before ImageBtnStore, which starts with the dark one;
    // Timer1_Timer() swaps them later.
    ImgStoreON = storePicture(true);
    ImgStoreOFF = storePicture(false);

    ImageBtn[0] = platform::makeImage(this, platform::indexed("ImageBtn", 0), storePicture(false), 240, 120, 900, 600);
    ImageBtn[0]->setToolTip(QStringLiteral("Load FIR from PC"));
    ImageBtn[0]->setHandCursor(true);
    LblBtn[0] = platform::makeClickLabel(this, platform::indexed("LblBtn", 0), QStringLiteral("Load"), 240, 120, 900, 600);
    ImageBtnStore = platform::makeImage(this, QStringLiteral("ImageBtnStore"), ImgStoreOFF, 1320, 120, 900, 600);
    ImageBtnStore->setToolTip(QStringLiteral("Update FIR to Device"));
    ImageBtnStore->setHandCursor(true);
    LabelBtnStore = platform::makeClickLabel(this, QStringLiteral("LabelBtnStore"), QStringLiteral("Store"), 1320, 120, 900, 600);
    LabelNameFir = platform::makeLabel(this, QStringLiteral("LabelNameFir"), QString(), 2520, 120, 4200, 285);
    LabelTaps = platform::makeLabel(this, QStringLiteral("LabelTaps"), QString(), 2520, 435, 4200, 285);
    for (QLabel* label : {LabelNameFir, LabelTaps}) label->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twipsRect(0, 0, 13890, 90));
    ProgressBar1->setTextVisible(false);
    if (m_model.isOutput()) {
        // The output window has its buttons in the header bar alone.
        LblBtn[0]->setText(QString());
        LabelBtnStore->setText(QString());
    }
    Timer1 = new QTimer(this);
    // Picture and label cover the same rectangle, so both lead to the same handler and a click
    // works whichever of them receives it.
    connect(ImageBtn[0], &platform::ClickableLabel::clicked, this, [this] { ImageBtn_Click(0); });
    connect(LblBtn[0], &platform::ClickableLabel::clicked, this, [this] { ImageBtn_Click(0); });
    connect(ImageBtnStore, &platform::ClickableLabel::clicked, this, [this] { ImageBtnStore_Click(); });
    connect(LabelBtnStore, &platform::ClickableLabel::clicked, this, [this] { ImageBtnStore_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// Puts the window in its starting state: nothing pending, the store controls hidden until a file
// has been read, and the held FIR in title and graph. The model's curves are computed before
// RedrawGraph() so that the graph has them.
void FormExternalFIRPhase::Form_Load() {
    setGraphSelectionsAtLoad();
    ProgressBar1->hide();
    m_model.FirImportPending = 0;
    for (QWidget* w : {static_cast<QWidget*>(LabelBtnStore), static_cast<QWidget*>(ImageBtnStore),
                       static_cast<QWidget*>(LabelTaps), static_cast<QWidget*>(LabelNameFir)})
        w->hide();
    ImageBtn[0]->show();
    LblBtn[0]->show();
    // Runs as long as the window lives; ticks without a pending FIR change nothing once the button
    // is dark.
    Timer1->start(kBlinkMs);
    setWindowTitle(QStringLiteral("Current FIR - ") + m_model.currentFirName());
    m_model.showCurrentFir();
    RedrawGraph();
}

// A cancelled or refused file returns before the first label is touched, so title, texts and graph
// go on showing the FIR from before. After a good read the store controls appear, and the blink
// starts with the next timer tick.
void FormExternalFIRPhase::ImageBtn_Click(int16_t index) {
    if (index != 0 || !m_model.ReadExternalFirFile()) return;
    const QString count = QString::number(m_model.ImportedFirTapCount);
    LabelTaps->setText(QStringLiteral("Filter FIR with ") + count + QStringLiteral(" taps."));
    LabelNameFir->setText(m_model.ImportedFirName);
    setWindowTitle(QStringLiteral("Imported FIR - ") + m_model.ImportedFirName + QStringLiteral(" - Taps = ") + count);
    // The name and tap texts stay hidden in the output window, as in its layout.
    if (!m_model.isOutput()) {
        LabelTaps->show();
        LabelNameFir->show();
    }
    RedrawGraph();
    LabelBtnStore->show();
    ImageBtnStore->show();
    FrameModeView->show();
}

// The store runs to its end inside this call, hence the busy pointer around it. On failure the
// model has shown its message and the window stays open with the FIR still pending, so the user
// can try again.
void FormExternalFIRPhase::ImageBtnStore_Click() {
    if (m_model.FirImportPending == 0) return;
    setCursor(Qt::BusyCursor);
    // The bar is for the input side, the one store that reports steps.
    if (!m_model.isOutput()) {
        // 1024 taps x 3 bytes / 384 = 8 steps, and 5 more: a maximum of 13.
        ProgressBar1->setMaximum(m_model.tapLimit() * 3 / 384 + 5);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    }
    // Called by the model after each step to move the bar on by one; for an output it is handed
    // over but not used.
    const bool stored = m_model.store([this] { ProgressBar1->setValue(ProgressBar1->value() + 1); });
    unsetCursor();
    ProgressBar1->hide();
    // accept() does not pass through reject(), so the closing question is not asked.
    if (stored) accept();
}

// Alternates the two pictures while a FIR waits, one change a second, starting with the lit one.
void FormExternalFIRPhase::Timer1_Timer() {
    Timer1->setInterval(kBlinkMs);
    if (m_model.FirImportPending != 0) {
        m_storeBlinkOn = !m_storeBlinkOn;
        ImageBtnStore->setPicture(m_storeBlinkOn ? ImgStoreON : ImgStoreOFF);
    } else if (m_storeBlinkOn) {
        // Reached when the FIR stopped waiting while the button was lit: it goes dark once, and
        // later ticks skip this branch.
        m_storeBlinkOn = false;
        ImageBtnStore->setPicture(ImgStoreOFF);
    }
}

// Only decides and closes nothing itself. Without a pending FIR it agrees at once; otherwise an
// answer other than Yes keeps the window open and the import pending.
bool FormExternalFIRPhase::Form_QueryUnload() {
    if (m_model.FirImportPending == 0) return true;
    const platform::Answer answer = platform::showMessage(
        text("               Are you sure ? ", "               您确定吗 ? "),
        m_model.isOutput() ? text("Exit - FIR not imported", "退出 - FIR 没有被导入")
                           : text("Exit - FIR not imported", "退出 - FIR 参数没有被导入"),
        platform::Buttons::YesNo, platform::Icon::Question);
    return answer == platform::Answer::Yes;
}

// Without the call to QDialog::reject() the dialog simply stays open, which is how a No takes
// effect.
void FormExternalFIRPhase::reject() {
    if (Form_QueryUnload()) QDialog::reject();
}

}  // namespace editor::firimport
