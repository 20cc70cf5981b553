// init.cfg, the search window's last address range: only a file of exactly one record is read,
// anything else leaves the record as it was; a record read and written again gives the same file.
#include "editor/transport/FrmSearch.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace editor;

namespace {
QTemporaryDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = g_dir->filePath(QStringLiteral("init.cfg"));
    const QString copyPath = g_dir->filePath(QStringLiteral("copy.cfg"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    InitCfgRecord untouched;
    untouched.Reserved.fill(0xEE);
    untouched.From = {-7, -7, -7, -7};
    untouched.To = {-9, -9, -9, -9};
    untouched.UsbComPort = 4242;
    InitCfgRecord record = untouched;
    const InitCfgRead result = ReadInitCfg(path, record);
    if (result != InitCfgRead::Read) {
        FUZZ_CHECK(record == untouched);
        FUZZ_CHECK((result == InitCfgRead::Missing) == (size == 0));
        FUZZ_CHECK(size != size_t(kInitCfgSize));
        return 0;
    }
    FUZZ_CHECK(size == size_t(kInitCfgSize));
    FUZZ_CHECK(WriteInitCfg(copyPath, record));
    QFile copy(copyPath);
    FUZZ_CHECK(copy.open(QIODevice::ReadOnly));
    FUZZ_CHECK(copy.readAll() == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
