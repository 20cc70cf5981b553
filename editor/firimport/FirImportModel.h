#pragma once
#include "editor/firimport/ExternalFirFile.h"
#include "editor/firimport/FirPhaseCurves.h"

#include <QString>
#include <cstdint>
#include <vector>

// What an FIR import window holds and does, apart from its controls: the FIR it serves, the
// file read into it, and the store into the unit. One model serves both windows: an input-side
// FIR (slot 0 of the ROOM EQ page, slot 1 of the PRE X-OVER page) or the FIR of output 1 or 2.
namespace editor::firimport {

class FirImportModel {
public:
    // output 0: the input-side FIR `inputSlot`; output 1 or 2: that output's FIR.
    FirImportModel(int16_t device, int16_t inputSlot, int16_t output);

    int16_t device() const { return m_device; }
    bool isOutput() const { return m_output != 0; }
    int tapLimit() const { return isOutput() ? 512 : 1024; }
    // The name the editor holds for the FIR served, for the caption at load.
    QString currentFirName() const;
    // The taps the editor holds for it, 1.0 unity.
    std::vector<double> currentTaps() const;

    // Shows the FIR the editor holds: its response, latency, phase curves and group delay.
    void showCurrentFir();

    // Asks for a file and reads it. False when the user cancelled or the file was refused (its
    // message shown); everything the window holds then stays as it was.
    bool ReadExternalFirFile();
    // Reads a file already chosen; the same results.
    bool readChosenFile(const QString& path, const QString& title);

    // Writes the pending FIR into the unit, then into its linked units. False, with "FIR not
    // updated" shown, when the unit did not take it; the import then stays pending.
    bool store(const std::function<void()>& stepDone = {});

    // The name cut to what a unit holds: without its 4-letter extension; longer than 16
    // characters, its first 13 and three blanks.
    static QString displayName(const QString& fileTitle);

    int16_t FirImportPending = 0;
    int16_t ImportedFileKind = 0;
    QString ImportedFirName;         // the display name after a read
    int ImportedFirTapCount = 0;
    double FeqDelay = 0;
    int16_t FeqDelaySet = 0;
    std::vector<uint8_t> FirTapBytes;  // 3 x tapLimit, device format
    std::vector<double> ImportedFirTaps;
    char SafMarker = 0;
    // The FIR shown: the one held at load, the imported one after a read.
    FirResponse FirShown;
    double FirLatencyMs = 0;
    FirPhaseCurves PhaseCurves;
    FirGroupDelay GroupDelay;

private:
    void refuse(FirReadFailure failure) const;
    void show(FirResponse response, double latencyMs);

    int16_t m_device;
    int16_t m_inputSlot;
    int16_t m_output;
};

}  // namespace editor::firimport
