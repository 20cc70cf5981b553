#pragma once
#include "platform/ui/UCButton.h"

namespace zaz {

// The page button: the flat button on a black face whose border and caption are orange while
// the status is 1 and grey otherwise, whatever caption colour Initialize was given.
class UCButtonPage : public platform::UCButton {
    Q_OBJECT
public:
    explicit UCButtonPage(QWidget* parent = nullptr);

    static constexpr uint32_t kOnColor = 0x1CA0FA;
    static constexpr uint32_t kOffColor = 0x808080;

protected:
    void showStatusLook(bool on) override;

private:
    // The page button keeps the pointer its enabled state gives.
    using platform::UCButton::MousePointer;
    using platform::UCButton::myWait;
};

}  // namespace zaz
