#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace editor {

// Points the lower layers' window hooks (graph, block transfer, automatic update, link copy,
// small helpers) at the SAT edit windows. `setTitle` writes the title of the device's open edit
// window of either kind; the main window supplies it.
void installEditSatHooks(std::function<void(int16_t device, const QString& title)> setTitle);

}  // namespace editor
