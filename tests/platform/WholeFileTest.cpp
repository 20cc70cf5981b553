#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

std::vector<uint8_t> bytesOf(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
    return v;
}

QByteArray asArray(const std::vector<uint8_t>& v) { return {reinterpret_cast<const char*>(v.data()), qsizetype(v.size())}; }

int openDescriptors() { return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size()); }

}  // namespace

// Each write replaces the file whole, and the replaced file is let go: descriptors held over the
// rename are all closed again, however many files were replaced.
TEST(WholeFile, ReplacesTheFileAndLetsTheReplacedOneGo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.bck");
    const int before = openDescriptors();
    for (uint8_t round = 0; round < 20; ++round) {
        const auto bytes = bytesOf(size_t(20000 + round * 1000), round);
        ASSERT_TRUE(platform::writeFileWhole(path, bytes));
        EXPECT_EQ(platform::readFileWhole(path, 1 << 20), asArray(bytes)) << int(round);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"unit.bck"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (openDescriptors() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(openDescriptors(), before);
}

// What stands at the name is not always a regular file: a pipe there must neither block the
// write nor be held; a folder there refuses the write and stays as it was.
TEST(WholeFile, ANameThatIsNoRegularFile) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.bck");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto bytes = bytesOf(300, 5);
    EXPECT_TRUE(platform::writeFileWhole(pipe, bytes));
    EXPECT_EQ(platform::readFileWhole(pipe, 1 << 20), asArray(bytes));

    const QString folder = dir.filePath("folder.bck");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(platform::writeFileWhole(folder, bytes));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
