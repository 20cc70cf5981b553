#include "tests/sat/ProgramFileFixture.h"

#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/SatProgramFile.h"

#include <QFile>

namespace sattest {

using namespace editor;

void ProgramFileFixture::SetUp() {
    LinkedSats::SetUp();
    // Units holding the byte pattern, as these files were written against: it also has the units'
    // read-back link bits share group 1.
    deviceImage = devicesim::Image::Distinct;
    ASSERT_TRUE(dir.isValid());
}

DeviceImages::SatParamImage& ProgramFileFixture::live(int16_t slot) {
    return DeviceImages::state().SatParams[size_t(slot)];
}

std::vector<uint8_t> ProgramFileFixture::fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
}

void ProgramFileFixture::writeFile(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

}  // namespace sattest
