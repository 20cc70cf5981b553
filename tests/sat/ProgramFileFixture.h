#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "tests/sat/LinkedSats.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace sattest {

// Program files saved and loaded against simulated units: the taps, their packing, the stored view
// states and the file hooks start fresh, files go to a temporary folder, the file dialogs answer as
// scripted.
class ProgramFileFixture : public LinkedSats {
protected:
    static constexpr int16_t kSat = 1;

    void SetUp() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    editor::DeviceImages::SatParamImage& live(int16_t slot = kSat);
    // The file's bytes; none when it cannot be read.
    static std::vector<uint8_t> fileBytes(const QString& path);
    static void writeFile(const QString& path, const std::vector<uint8_t>& bytes);

    QTemporaryDir dir;
    testsupport::ScriptedFileDialogs dialogs;
};

}  // namespace sattest
