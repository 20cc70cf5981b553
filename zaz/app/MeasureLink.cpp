/*
 * Carries the measuring dialogs' switching of the unit over the editor link and builds their
 * shared widgets. MeasureProcesses works out the steps from the options, and send passes each one
 * on as an editor command or a tunnelled device command. A run switches off through
 * SetMeasureProcesses and ends through RestoreProcesses, which calls it again with on set. The
 * options array ties the two halves together: clicks on the rows change it, and the steps are made
 * from it.
 */
#include "zaz/app/MeasureLink.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/AudioMeasurer.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/frmImages.h"

#include <QLabel>
#include <QPalette>
#include <set>

namespace zaz::MeasureLink {
namespace {

namespace MP = MeasureProcesses;

Settings g_settings;

// True when the link took the step. The two routes report differently: the editor command's result
// is used as it is, while a tunnelled command has succeeded when it returns 0.
bool send(const MP::Step& step) {
    auto& link = ZazLink::state();
    if (step.target == MP::Step::Target::Editor)
        return ZazLink::SendEditorCommand(link.ClientId, link.LinkMarker, step.command, 0, step.value);
    const auto& d = step.data;
    // The whole data block goes into the shared buffer before the command is issued; the call
    // itself carries just the first eight values. std::copy checks no bounds, so the buffer must
    // be at least as long as the step's data.
    std::copy(d.begin(), d.end(), link.TunnelDataBuffer.begin());
    return ZazLink::TunnelDeviceCommand(step.command, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]) == 0;
}

}  // namespace

Settings& settings() { return g_settings; }

bool SetMeasureProcesses(const MP::Options& options, int16_t measureMode, bool on) {
    const auto& main = ZazMain::state();
    const std::vector<MP::Step> steps = MP::steps(options, main.ZazKind, measureMode, main.ZazSatParams, on);
    if (on) {
        bool all = true;
        // send stands on the left of && so that it runs even after a failure; the other way round,
        // the first failed step would keep the rest from being switched back on.
        for (const MP::Step& step : steps) all = send(step) && all;
        return all;
    }
    std::set<int> touched;
    for (const MP::Step& step : steps) {
        // Noted before sending, so a block whose command fails is among those put back. If blocks
        // 3 and 5 were tried and 5 failed, the steps of both are sent back and blocks not yet
        // reached are left alone.
        touched.insert(step.block);
        if (send(step)) continue;
        // What may have reached the unit goes back as it was stored.
        for (const MP::Step& back : MP::steps(options, main.ZazKind, measureMode, main.ZazSatParams, true))
            if (touched.count(back.block)) send(back);
        return false;
    }
    return true;
}

bool UnitOnLine(const QString& title) {
    if (ZazLink::AskDeviceOnline()) return true;
    platform::showMessage(langText("StrMsgBox_0"), title, platform::Buttons::Ok, platform::Icon::Warning);
    return false;
}

QString switchOffFailedText() { return langText("StrMsgMeasureSwitchFailed"); }

QString restoreFailedText() { return langText("StrMsgMeasureRestoreFailed"); }

// The click handlers keep a reference to options, so the caller's array must live as long as the
// rows do. The widgets belong to parent; the returned struct just points at them.
OptionControls buildOptions(QWidget* parent, double left, double top, MP::Options& options, bool firShown) {
    OptionControls c;
    const std::array<const char*, 3> keys{"strMisWin_7", "strMisWin_8", "strMisWin_9"};
    for (size_t i = 0; i < 3; ++i) {
        auto* image = new platform::ClickableLabel(parent);
        image->setObjectName(QStringLiteral("ImgOptions(%1)").arg(i));
        platform::setTwipsGeometry(image, QRectF(left, top + 330.0 * double(i), 195, 195));
        auto* label = new platform::ClickableLabel(parent);
        label->setObjectName(QStringLiteral("LabelOptionCorr(%1)").arg(i));
        label->setText(langText(keys[i]));
        platform::setTwipsGeometry(label, QRectF(left + 300, top - 30 + 330.0 * double(i), 3600, 285));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
        label->setPalette(palette);
        c.ImgOptions[i] = image;
        c.LabelOptionCorr[i] = label;
    }
    // A second loop, because each handler takes its own copy of c and showOptions goes through all
    // three marks. Connected in the first loop, the handler of row 0 would hold null pointers for
    // rows 1 and 2.
    for (size_t i = 0; i < 3; ++i) {
        const auto toggle = [&options, c, i] {
            options[i] = options[i] != 0 ? int16_t(0) : int16_t(-1);
            showOptions(c, options);
        };
        QObject::connect(c.ImgOptions[i], &platform::ClickableLabel::clicked, c.ImgOptions[i], toggle);
        QObject::connect(c.LabelOptionCorr[i], &platform::ClickableLabel::clicked, c.LabelOptionCorr[i], toggle);
    }
    // Hiding the row leaves options[2] at the value the caller gave it.
    c.ImgOptions[2]->setVisible(firShown);
    c.LabelOptionCorr[2]->setVisible(firShown);
    showOptions(c, options);
    return c;
}

void showOptions(const OptionControls& controls, const MP::Options& options) {
    for (size_t i = 0; i < 3; ++i)
        controls.ImgOptions[i]->setPixmap(pictureStore().Picture(frmImages::Tool::ImgCheck, options[i] != 0 ? 1 : 0));
}

QLabel* dialogLabel(QWidget* parent, const QString& name, const QRectF& twips, uint32_t colour, int points) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    platform::setTwipsGeometry(label, twips);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::bgrColor(colour));
    label->setPalette(palette);
    if (points > 0) {
        QFont font = label->font();
        font.setPointSize(points);
        label->setFont(font);
    }
    return label;
}

void StopMeasurer(bool& started) {
    // The measuring object may not exist; the flag is cleared in that case too.
    if (started)
        if (AudioMeasurer* m = audioMeasurer()) m->Stop();
    started = false;
}

void RestoreProcesses(bool& switchedOff, const MeasureProcesses::Options& options, int16_t measureMode,
                      const QString& title) {
    if (!switchedOff) return;
    // Cleared before anything is sent or shown, so a further call returns at the test above and
    // does not send the steps a second time.
    switchedOff = false;
    if (!SetMeasureProcesses(options, measureMode, true))
        platform::showMessage(restoreFailedText(), title, platform::Buttons::Ok, platform::Icon::Warning);
}

}  // namespace zaz::MeasureLink
