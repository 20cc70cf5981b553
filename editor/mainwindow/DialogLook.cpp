/*
 * Builds style sheet strings by putting colours into fixed templates. It holds no state and
 * touches no widget; the caller applies the result.
 */
#include "editor/mainwindow/DialogLook.h"

namespace editor::DialogLook {
namespace {

const char* const kToolTip =
    "QToolTip { color: black; background-color: #FFFFE1; border: 1px solid #767676; padding: 1px; }";

}  // namespace

QString textSheet(const QColor& text) {
    return QStringLiteral("QLabel { color: %1; background: transparent; } %2").arg(text.name(), QLatin1String(kToolTip));
}

QString optionSheet(const QColor& text, const QColor& back) {
    // Each marker is replaced wherever it occurs. The gradient changes from text to back colour
    // between 0.55 and 0.6 of the radius, which gives the dot a sharp edge.
    return QStringLiteral(
               "QRadioButton { color: %1; background: transparent; spacing: 5px; }"
               " QRadioButton::indicator { width: 9px; height: 9px; border: 1px solid %1; border-radius: 5px;"
               " background: %2; }"
               " QRadioButton::indicator:checked { background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5,"
               " fx: 0.5, fy: 0.5, stop: 0 %1, stop: 0.55 %1, stop: 0.6 %2, stop: 1 %2); }")
        .arg(text.name(), back.name());
}

}  // namespace editor::DialogLook
