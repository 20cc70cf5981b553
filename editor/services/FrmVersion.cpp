/*
 * Shows three captioned values in a fixed-size window: the device record's unique ID and the
 * software and firmware texts given by the caller. All are read once in the constructor, so an
 * open window does not follow later changes to the record.
 */
#include "editor/services/FrmVersion.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QLabel>

namespace editor {
namespace {

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

}  // namespace

FrmVersion::FrmVersion(int16_t device, const QString& softwareText, const QString& firmwareText, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmVersion"));
    setWindowTitle(text("About", "关于"));
    setFixedSize(platform::twips(4200), platform::twips(3000));
    const DeviceRecord& r = Devices::record(device);
    const QString captions[3] = {text("UNIQUE ID", "唯一识别码"), text("SOFTWARE VERSION", "PC软件版本"),
                                 text("FIRMWARE VERSION", "机器固件版本")};
    // Values and captions are paired by index, so both arrays must keep the same order.
    const QString values[3] = {r.UniqueId, softwareText, r.IsOnline != 0 ? firmwareText : QStringLiteral("?")};
    for (int i = 0; i < 3; ++i) {
        // Rows start at 240, 1140 and 2040. The last value box ends at 2040 + 285 + 375 = 2700,
        // inside the height of 3000.
        const int top = 240 + i * 900;
        LabelCaption[size_t(i)] = new QLabel(captions[i], this);
        LabelCaption[size_t(i)]->setObjectName(QStringLiteral("LabelCaption(%1)").arg(i));
        LabelCaption[size_t(i)]->setGeometry(platform::twipsRect(240, top, 3720, 255));
        LabelValue[size_t(i)] = new QLabel(values[i], this);
        LabelValue[size_t(i)]->setObjectName(QStringLiteral("LabelValue(%1)").arg(i));
        LabelValue[size_t(i)]->setFrameShape(QFrame::Box);
        LabelValue[size_t(i)]->setAlignment(Qt::AlignCenter);
        LabelValue[size_t(i)]->setGeometry(platform::twipsRect(240, top + 285, 3720, 375));
    }
}

// Without a parent, the active window becomes the owner.
bool FrmVersion::showModal(QWidget* parent, const QString& softwareText, const QString& firmwareText) {
    FrmVersion window(EditState::state().CurrentDevice, softwareText, firmwareText,
                      parent ? parent : QApplication::activeWindow());
    window.exec();
    return true;
}

}  // namespace editor
