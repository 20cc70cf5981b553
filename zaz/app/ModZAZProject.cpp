#include "zaz/app/ModZAZProject.h"

#include "platform/ui/WholeFile.h"
#include "zaz/state/ColorSettingsFile.h"

#include <QDir>
#include <QFileInfo>

namespace zaz::ModZAZProject {

bool SaveColorSettings(const QString& path, const std::array<uint32_t, 11>& palette) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::writeFileWhole(path, state::encodeColorSettings(palette));
}

bool LoadColorSettings(const QString& path, std::array<uint32_t, 11>& palette) {
    // A longer file is still read for its first colours; a huge one is not a colour file.
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, 4096);
    if (!bytes) return false;
    const std::optional<state::ColorPalette> read = state::decodeColorSettings(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size())));
    if (!read) return false;
    palette = *read;
    return true;
}

}  // namespace zaz::ModZAZProject
