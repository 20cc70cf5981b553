#include "editor/devicemodel/SmallHelpers.h"

#include "editor/devicemodel/DeviceTable.h"
#include "platform/ui/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace editor::SmallHelpers {

bool CreateFolderIfMissing(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    // Only the last folder is made: a missing parent is the caller's mistake, not created here.
    return QDir().mkdir(path);
}

void PlaceFrame(QWidget* frame, int16_t visible, int height, int left, int top, int width) {
    if (!frame) return;
    frame->setGeometry(platform::twipsRect(left, top, width, height));
    frame->setVisible(visible != 0);
}

int16_t IsAsciiName(const QString& text, int16_t n) {
    if (n > text.size()) return 0;
    for (int i = 0; i < n; ++i)
        if (text.at(i).unicode() > 127) return 0;
    return -1;
}

int16_t CountOpenEditWindows() {
    int16_t count = 0;
    for (int i = 1; i <= kMaxDevices; ++i)
        if (Devices::record(i).EditWindowOpen == -1) ++count;
    return count;
}

QString TwoDigitText(int16_t value) {
    const QString text = QString::number(value);
    return value < 10 ? QStringLiteral("0") + text : text;
}

QString ByteToHex(uint8_t value) {
    return QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
}

QString TrimBoth(const QString& text) {
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

}  // namespace editor::SmallHelpers
