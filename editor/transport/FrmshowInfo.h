#pragma once
#include <QWidget>

class QLabel;

namespace editor {

// The small borderless window shown while the command exit retries a lost connection.
// It is repainted by hand because no events are processed while the retries block.
class FrmshowInfo : public QWidget {
    Q_OBJECT
public:
    explicit FrmshowInfo(QWidget* parent = nullptr);
    QLabel* LabelRetry = nullptr;
    QLabel* LabelAbort = nullptr;
};

// The one instance, created hidden on first use.
FrmshowInfo& showInfoWindow();
bool showInfoWindowExists();

}  // namespace editor
