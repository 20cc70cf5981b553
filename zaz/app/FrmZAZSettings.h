#pragma once
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QWidget;

namespace platform {
class ClickableLabel;
class RepeatTimer;
class Shape;
class UCButton;
}  // namespace platform

namespace zaz {

class FrmWizZunfeld;

// "ZAZ Settings": the eleven trace colours edited as a working copy, applied to every plot and
// kept in Tmp/TraceColor.tmp only through Apply; and the reset of the calculate and listen
// plots' trace order and visibility, which acts at once. Modal over the main window, loaded
// afresh each time it is shown.
class FrmZAZSettings : public QDialog {
    Q_OBJECT
public:
    using Palette = ModZAZPlotCalcolate::CurvePaletteColours;

    explicit FrmZAZSettings(FrmWizZunfeld& window);
    ~FrmZAZSettings() override;

    // Controls, named as the window names them.
    platform::Shape* Shape1 = nullptr;
    QLabel* Label3 = nullptr;
    std::array<platform::UCButton*, 1> UCButtonSettings{};
    platform::UCButton* UCButtonExit = nullptr;
    QWidget* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QLabel*, 2> Label2{};
    std::array<platform::ClickableLabel*, 11> LabelColor{};
    std::array<platform::ClickableLabel*, 11> LabelTraces{};
    platform::UCButton* UCButtonResetColor = nullptr;
    platform::UCButton* UCButtonResetTraces = nullptr;
    std::array<platform::UCButton*, 1> UCButtonApply{};
    std::array<platform::UCButton*, 1> UCButtonCancel{};

    Palette WorkColors{};
    int16_t SettingsPage = 0;
    std::array<int16_t, 1> PageChanged{};  // -1 while the page's values differ from those in use
    int16_t BlinkOn = 0;

    void LabelColor_Click(int16_t index) { PickTraceColor(index); }
    void LabelTraces_Click(int16_t index) { PickTraceColor(index); }
    void PickTraceColor(int16_t n);
    void ShowTraceColors();
    void ResetColors();
    void ResetTraceLayouts();
    void TimerBlink_Timer();
    void UCButtonApply_ButtonClick(int16_t index);
    void UCButtonCancel_ButtonClick(int16_t index);
    void UCButtonExit_ButtonClick() { close(); }
    // The working colours become the program's: every plot recoloured, the colour file written.
    void ApplyTraceColorSettings();

    // The labels beside the swatches, entry 0 first.
    static const std::array<const char*, 11> kTraceLabels;

private:
    void buildWindow();
    void Form_Load();
    bool ConfirmApplyPage();
    bool ConfirmCancelPage();
    void showSwatch(int16_t n, uint32_t bgr);
    QString settingsText(int index) const;

    FrmWizZunfeld& m_window;
    std::unique_ptr<platform::RepeatTimer> m_timerBlink;
};

// Shows the window modally over the main window; returns when it closed.
void showZazSettings(FrmWizZunfeld& window);

}  // namespace zaz
