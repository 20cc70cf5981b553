/*
 * Gives the arrowless combo face its starting caption, colours and size through Initialize.
 */
#include "platform/ui/UCComboLabel.h"

namespace platform {

UCComboLabel::UCComboLabel(QWidget* parent) : ComboFace(parent, UCCombo::kBorderColor) {
    Initialize(QStringLiteral("Bypass"), 8, QString(), 0x000000, 0xC0C0C0, true, 270, 2910);
}

}  // namespace platform
