#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace platform {
namespace {

// The file a new one replaces, opened before the rename. Freeing the blocks of a replaced file
// waits for the file system's journal (as long as the new file's own sync): held open over the
// rename, the old file is freed when this descriptor is closed, off the caller's thread. -1 when
// there is no earlier regular file.
int holdEarlier(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseLater(int fd) {
    if (fd < 0) return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

}  // namespace

bool writeFileWhole(const QString& path, std::span<const uint8_t> bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    const int earlier = holdEarlier(path);
    const bool committed = file.commit();
    releaseLater(earlier);
    return committed;
}

std::optional<QByteArray> readFileWhole(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) return std::nullopt;
    return bytes;
}

QString setAside(const QString& path) {
    const QFileInfo file(path);
    const QDir folder = file.dir();
    constexpr int kMostNames = 99;
    for (int n = 1; n <= kMostNames; ++n) {
        const QString name = QStringLiteral("%1-refused%2.%3")
                                 .arg(file.completeBaseName(), n == 1 ? QString() : QStringLiteral("-%1").arg(n),
                                      file.suffix());
        const QString aside = folder.filePath(name);
        if (QFileInfo(aside).exists() || QFileInfo(aside).isSymLink()) continue;
        // A rename never replaces a file that is there.
        return QFile::rename(path, aside) ? aside : QString();
    }
    return QString();
}

}  // namespace platform
