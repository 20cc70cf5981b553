#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;

namespace editor {

// About: the unit's unique ID, the editor's version and the unit's firmware version.
class FrmVersion : public QDialog {
    Q_OBJECT
public:
    // `firmwareText` is the unit's version as built at its connect; an off-line unit shows "?"
    // and its stored text is left alone for the next reader.
    FrmVersion(int16_t device, const QString& softwareText, const QString& firmwareText, QWidget* parent = nullptr);

    std::array<QLabel*, 3> LabelCaption{};  // UNIQUE ID, SOFTWARE VERSION, FIRMWARE VERSION
    std::array<QLabel*, 3> LabelValue{};    // framed, under their captions

    // Opens the window modally for CurrentDevice; returns once it is closed.
    static bool showModal(QWidget* parent, const QString& softwareText, const QString& firmwareText);
};

}  // namespace editor
