/*
 * Builds a dialog that shows the chosen card's name and channel counts next to the rate and block
 * size of the measurements. The values are put into labels once, in the constructor; the rate and
 * block are program constants and are not asked of the card, and no reference to the card is kept.
 */
#include "editor/firwizard/CardPanel.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "platform/audio/SweepMeasurement.h"
#include "platform/roomeq/RoomEqEngine.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor::firwizard {

namespace {
QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }
}  // namespace

CardPanel::CardPanel(const platform::audio::AudioCard& card, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("CardPanel"));
    setWindowTitle(QString::fromStdString(card.name) + text(" - Control Panel", " - 控制面板"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* form = new QFormLayout;
    LabelDevice = new QLabel(QString::fromStdString(card.name), this);
    LabelChannels = new QLabel(text("%1 in, %2 out", "%1 输入, %2 输出").arg(card.inputs.size()).arg(card.outputs.size()), this);
    const int rate = platform::roomeq::kSampleRate;
    const int block = platform::audio::SweepMeasurement::kBlockFrames;
    LabelRate = new QLabel(QStringLiteral("%1 Hz").arg(rate), this);
    // Multiplying by 1000.0 first keeps the division out of whole numbers; 512 samples at 48000 Hz
    // would read 10.7 ms.
    LabelBuffer = new QLabel(text("%1 samples (%2 ms)", "%1 采样 (%2 ms)").arg(block).arg(1000.0 * block / rate, 0, 'f', 1), this);
    form->addRow(text("Device:", "设备:"), LabelDevice);
    form->addRow(text("Channels:", "通道:"), LabelChannels);
    form->addRow(text("Sample rate:", "采样率:"), LabelRate);
    form->addRow(text("Buffer:", "缓冲:"), LabelBuffer);
    BtnClose = new QPushButton(text("Close", "关闭"), this);
    // accept() ends the exec() that openControlPanel() waits in.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BtnClose, 0, Qt::AlignRight);
}

}  // namespace editor::firwizard
