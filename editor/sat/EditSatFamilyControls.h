#pragma once
#include <QObject>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace platform {
class ClickableLabel;
class KnobFader;
class Shape;
}  // namespace platform

// Small builders the parameter families of the SAT edit window share for their own controls.
namespace editor::EditSatFamilyControls {

// A lamp switch: the shape under a transparent click label of the same place, both named.
void makeSwitch(QWidget* parent, const QString& labelName, const QString& shapeName, const QString& caption, int l,
                int t, int w, int h, platform::ClickableLabel*& label, platform::Shape*& shape);
// The up or down arrow button of 450 x 330 twips, lit while pressed.
QPixmap arrowPicture(bool up, bool pressed);

// A frequency in whole hertz into its high and low parameter bytes.
void storeFrequency(uint8_t& hi, uint8_t& lo, double hz);
// A typed crossover frequency into its byte pair: a refused text shows the message and puts back
// the frequency the pair holds; one outside minHz..maxHz is taken at the limit, the box shows it.
// True when the pair took the value.
bool enterFrequency(QLineEdit* box, uint8_t& hi, uint8_t& lo, int minHz, int maxHz);

// Runs each key of a numeric field through the key filter and calls onEnter after Enter.
class NumericEntryFilter : public QObject {
public:
    NumericEntryFilter(QLineEdit* field, int16_t allowDecimal, std::function<void()> onEnter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    int16_t m_allowDecimal;
    std::function<void()> m_onEnter;
};

}  // namespace editor::EditSatFamilyControls
