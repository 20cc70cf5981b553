#pragma once
#include "platform/audio/AudioIo.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace editor::firwizard {

// In place of a sound card's own control panel: what the measurements use of the chosen card,
// its name and channels, the rate and the block they run at. Nothing in it changes the card.
class CardPanel : public QDialog {
public:
    CardPanel(const platform::audio::AudioCard& card, QWidget* owner);

    QLabel* LabelDevice = nullptr;
    QLabel* LabelChannels = nullptr;
    QLabel* LabelRate = nullptr;
    QLabel* LabelBuffer = nullptr;
    QPushButton* BtnClose = nullptr;
};

}  // namespace editor::firwizard
