#include "platform/ui/ColorDialogs.h"

#include "platform/ui/Units.h"

#include <QApplication>
#include <QColorDialog>

namespace platform {
namespace {

class QtColorDialogs final : public ColorDialogs {
public:
    ColorChoice show(const ColorRequest& request) override {
        QColorDialog dialog(QApplication::activeWindow());
        // Qt's own dialog always shows its custom colours, which is the full-open look; the
        // platform's dialog would start collapsed.
        dialog.setOption(QColorDialog::DontUseNativeDialog, request.fullOpen);
        if (request.hasInitialColor) dialog.setCurrentColor(bgrColor(request.initialColor));
        if (dialog.exec() != QDialog::Accepted) return {};
        const QColor chosen = dialog.selectedColor();
        if (!chosen.isValid()) return {ColorOutcome::Failed, 0};
        return {ColorOutcome::Picked, toBgr(chosen)};
    }
};

ColorDialogs* g_installedColorDialogs = nullptr;

}  // namespace

ColorDialogs& colorDialogs() {
    static QtColorDialogs dialogs;  // stateless
    return g_installedColorDialogs ? *g_installedColorDialogs : dialogs;
}

void installColorDialogs(ColorDialogs* dialogs) { g_installedColorDialogs = dialogs; }

}  // namespace platform
