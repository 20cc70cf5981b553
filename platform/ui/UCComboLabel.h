#pragma once
#include "platform/ui/UCCombo.h"

namespace platform {

// The combo face without its arrow: a caption box the user may click (the session name) or a
// read-out that is left disabled. Its caption sits 15 twips above the centre.
class UCComboLabel : public ComboFace {
    Q_OBJECT
public:
    explicit UCComboLabel(QWidget* parent = nullptr);

protected:
    double captionRaise() const override { return 15; }
};

}  // namespace platform
