/*
 * Keeps the target being edited apart from the device's record, and moves values between the two,
 * the designer and target files. Edits gather in the working copy in g_state. On closing they are
 * either copied into the record or overwritten with the record's values, which the designer is
 * then told. Opening a file decodes it into Spare, copies that into the working copy and passes it
 * to the designer, so the record itself changes only on a Yes at closing. The state is shared by
 * the whole program and serves one device at a time.
 */
#include "editor/firwizard/EqTargetRecord.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardObjects.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFile>

namespace editor::firwizard::EqTargets {

namespace {

State g_state;

// at() checks the index: a negative device turns into a huge size_t and throws, just as one past
// the end does.
DeviceImages::FirEqTarget& recordOf(int16_t device) { return DeviceImages::state().FirEqTargets.at(size_t(device)); }

bool writeWhole(const QString& path, const DeviceImages::FirEqTarget& target) {
    return platform::writeFileWhole(path, DeviceImages::EncodeFirEqTarget(target));
}

platform::FileRequest targetRequest(bool save, const QString& programFolder) {
    platform::FileRequest request;
    request.save = save;
    request.filter = QStringLiteral("file target (*.Eqt)|*.eqt");
    request.filterIndex = 0;
    request.folder = QDir(programFolder).filePath(QStringLiteral("TargetEq"));
    return request;
}

// The window treats exactly 1 as bypassed.
double handedGain(const DeviceImages::FirEqTarget& t, size_t band) { return t.EqBypass == 1 ? 0.0 : t.BandGain[band]; }

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

QString defaultTargetPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("DefEqTarget.ini"));
}

void loadWorkingCopy(int16_t device) { g_state.EqTargetEdit = recordOf(device); }

// The test is exact inequality, so a frequency of 30 Hz in the record that the window raised to 50
// also counts as an edit.
bool IsEqTargetEdited(int16_t device) {
    const DeviceImages::FirEqTarget& r = recordOf(device);
    const DeviceImages::FirEqTarget& e = g_state.EqTargetEdit;
    return e.EqSmoothType != r.EqSmoothType || e.EqBypass != r.EqBypass || e.BandType != r.BandType ||
           e.BandFreq != r.BandFreq || e.BandGain != r.BandGain || e.BandQ != r.BandQ;
}

bool closeWorkingCopy(int16_t device, FirDesigner& designer, const QString& programFolder) {
    DeviceImages::FirEqTarget& r = recordOf(device);
    DeviceImages::FirEqTarget& e = g_state.EqTargetEdit;
    if (IsEqTargetEdited(device)) {
        const platform::Answer answer = platform::showMessage(
            QString::fromUtf8(tr2("Do you want to apply EQ target changes?", "是否应用 EQ 目标的更改?")),
            QString::fromUtf8(tr2("EQ Target", "EQ 目标")), platform::Buttons::YesNoCancel, platform::Icon::Question);
        // Cancel leaves before anything is copied or written, so the edit can go on where it
        // stopped.
        if (answer == platform::Answer::Cancel) return false;
        if (answer == platform::Answer::Yes) {
            // The designer needs no call here: the window told it the values while they were
            // edited.
            r = e;
        } else {
            // Take back what differs and tell the designer each value, so its target curve is
            // the record's again.
            if (e.EqSmoothType != r.EqSmoothType) {
                e.EqSmoothType = r.EqSmoothType;
                designer.setSmoothType(e.EqSmoothType);
            }
            // Taken before the next line makes the two equal, since the band loop still has to
            // know.
            const bool bypassDiffered = e.EqBypass != r.EqBypass;
            if (bypassDiffered) e.EqBypass = r.EqBypass;
            for (size_t i = 0; i < 10; ++i) {
                const auto band = int32_t(i);
                if (e.BandFreq[i] != r.BandFreq[i]) {
                    e.BandFreq[i] = r.BandFreq[i];
                    designer.setBandFreq(band, e.BandFreq[i]);
                }
                // A changed bypass alters what the designer holds even where the stored gains
                // agree. With 3 dB in both copies and only the working copy bypassed, the designer
                // has 0 and must get 3 again.
                if (bypassDiffered) {
                    e.BandGain[i] = r.BandGain[i];
                    designer.setBandGain(band, handedGain(r, i));
                } else if (e.BandGain[i] != r.BandGain[i]) {
                    e.BandGain[i] = r.BandGain[i];
                    // With bypass on in both copies the designer already works with 0, so only the
                    // stored number is restored.
                    if (r.EqBypass != 1) designer.setBandGain(band, e.BandGain[i]);
                }
                if (e.BandQ[i] != r.BandQ[i]) {
                    e.BandQ[i] = r.BandQ[i];
                    designer.setBandQ(band, e.BandQ[i]);
                }
                if (e.BandType[i] != r.BandType[i]) {
                    e.BandType[i] = r.BandType[i];
                    designer.setBandType(band, e.BandType[i]);
                }
            }
        }
    }
    // Nothing reads this file back; it only has to hold the last record whole.
    writeWhole(defaultTargetPath(programFolder), r);
    // True means that the window may close; the result of the file write does not enter into it.
    return true;
}

bool SaveEqTargetFile(const QString& programFolder) {
    const auto choice = platform::fileDialogs().show(targetRequest(true, programFolder));
    if (!choice) return false;
    // The working copy is saved, including edits not yet applied to the record.
    if (writeWhole(choice->path, g_state.EqTargetEdit)) return true;
    warn("The file could not be written.", "无法写入文件.", "EQ Target", "EQ Target");
    return false;
}

bool OpenEqTargetFile(FirDesigner& designer, const QString& programFolder) {
    const auto choice = platform::fileDialogs().show(targetRequest(false, programFolder));
    if (!choice) return false;
    QFile file(choice->path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // One byte more than a target tells a longer file from a whole one.
    const QByteArray bytes = file.read(qint64(DeviceImages::kFirEqTargetBytes) + 1);
    file.close();
    const auto target = DeviceImages::DecodeFirEqTargetFile(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    if (!target) return false;
    g_state.Spare = *target;
    g_state.EqTargetEdit = g_state.Spare;
    const DeviceImages::FirEqTarget& e = g_state.EqTargetEdit;
    // A bypassed target reaches the designer with gains of 0, while the working copy keeps the
    // gains from the file for when bypass is turned off.
    designer.setSmoothType(e.EqSmoothType);
    for (size_t i = 0; i < 10; ++i)
        designer.setBand(int32_t(i), e.BandType[i], handedGain(e, i), e.BandFreq[i], e.BandQ[i]);
    return true;
}

}  // namespace editor::firwizard::EqTargets
