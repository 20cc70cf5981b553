#pragma once
#include "zaz/widgets/ParamColumns.h"

#include <QWidget>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace platform {
class ClickableLabel;
class ComboFace;
class UCButton;
class UCUpDown;
}  // namespace platform

namespace zaz {
class UCVerticalPic;
}

namespace zaztest {

// One column's elements as the main window lays them out at start, and its tab strip.
struct HostColumn {
    QWidget* page = nullptr;
    zaz::ParamColumnFrames frames;
    std::vector<zaz::UCVerticalPic*> tabs;
    std::vector<platform::ClickableLabel*> openPictures;
    int plotResizeCalls = 0;
    int selectedTab = -1;
};

// Stands in for the room-EQ main window: the measure, calculate and LISTEN pages side by side,
// each with its column of panels at the start heights, bar and tab strip; folding, the bars'
// events and the wheel answered as the main window answers them. Places are twips.
class WidgetHost : public QWidget {
public:
    WidgetHost();
    ~WidgetHost() override;

    enum Column { Measure = 0, Calculate = 1, Listen = 2 };
    HostColumn& column(Column c) { return m_columns[size_t(c)]; }
    zaz::ParamColumn& table(Column c);
    zaz::ParamColumns& columns() { return *m_tables; }

    // The start of the main window: every panel registered at its start state and heights.
    void registerPanels();
    // The page layout: the visible window to the page height less 75, the bar 15 taller.
    void plotResize(Column c);
    void refresh(Column c);
    void togglePanel(Column c, int16_t n);  // a click on the panel's open picture

    // The main window's buttons, combos, caption boxes and steppers, set up as it sets them up;
    // a page button selects its page's look.
    std::map<QString, platform::UCButton*> buttons;
    std::map<QString, platform::ComboFace*> combos;
    std::map<QString, platform::UCUpDown*> steppers;
    QString comboClicked;

    // Scrolls the column under the pointer by two positions, as the main window's hook does.
    void MouseWheel(int32_t keys, int32_t delta, int32_t x, int32_t y);
    struct WheelCall { int32_t keys, delta, x, y; };
    std::vector<WheelCall> wheelCalls;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildColumn(Column c, int pageLeftTwips, int panelCount);
    void buildControls(int leftTwips);
    std::array<HostColumn, 3> m_columns;
    std::unique_ptr<zaz::ParamColumns> m_tables;
};

}  // namespace zaztest
