// Pass filters of the SUB edit window: the input high-pass on the INPUT page, the output high- and
// low-pass on the OUTPUT page, each a slope combo and a frequency field.
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/sub/ModEditSub.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Units.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace editor {

using platform::indexed;
using platform::makeEntry;
using platform::makeFrame;
using platform::makeLabel;
namespace MES = ModEditSub;

namespace {
using SubHelpers::validDevice;
// Filter index -> the page (channel) it lies on.
int16_t channelOfFilter(int16_t filter) { return filter == 2 ? 0 : 1; }
}  // namespace

void FrmEditSub::createFilterControls() {
    struct Place { QWidget* page; int top; const char* title; };
    const std::array<Place, 3> places{{{FrameOut, 1920, "HIGH PASS FILTER"},
                                       {FrameOut, 3000, "LOW PASS FILTER"},
                                       {FrameInp, 2880, "HIGH PASS FILTER"}}};
    for (int16_t i = 0; i < 3; ++i) {
        const Place& at = places[size_t(i)];
        QFrame* frame = makeFrame(at.page, indexed("FrameHpLp", i), 60, at.top, 2280, 1020);
        FrameHpLp[size_t(i)] = frame;
        makeLabel(frame, indexed("LabelHpLpTitle", i), QString::fromLatin1(at.title), 60, 30, 2160, 240);
        makeLabel(frame, indexed("LabelHpLpType", i), QStringLiteral("Slope/Type"), 60, 300, 1020, 240);
        // Wider than its entry, in the small face of the captions under the faders, ending with it.
        QLabel* hz = makeLabel(frame, indexed("LabelHpLpHz", i), QStringLiteral("Frequency [Hz]"), 1080, 300, 1140, 240,
                               Qt::AlignRight | Qt::AlignVCenter);
        QFont small = hz->font();
        small.setPointSize(7);
        hz->setFont(small);
        // The longest type ("-24dB/oct BW") whole: the box takes what the frequency field can
        // spare and the small face.
        auto* combo = new QComboBox(frame);
        combo->setObjectName(indexed("ComboHpLp", i));
        combo->setGeometry(platform::twipsRect(60, 570, 1440, 300));
        combo->setFont(small);
        for (int type = 0; type <= MES::kHpLpLastType; ++type) combo->addItem(MES::hpLpTypeName(type));
        ComboHpLp[size_t(i)] = combo;
        // Only a pick of the user's applies: the program's own settings of the combo do not.
        connect(combo, &QComboBox::activated, this, [this, i](int) { ComboHpLp_Click(i); });
        TextHpLpF[size_t(i)] = makeEntry(frame, indexed("TextHpLpF", i), 1560, 570, 660, 300, QStringLiteral("1000"));
        // A key the field does not take is refused with the message and types "?" in its place.
        new platform::KeyFilter(
            TextHpLpF[size_t(i)],
            [](int16_t key) -> int16_t {
                if ((key >= '0' && key <= '9') || key == 8 || key == 13) return key;
                if (key == ',' || key == '.') return int16_t(platform::Locale::decimalSeparator().unicode());
                MES::ShowWrongFrequency_SUB();
                return '?';
            },
            [this, i] { TextHpLpF_Enter(i); });
    }
}

void FrmEditSub::ComboHpLp_Click(int16_t index) {
    if (globals().SuppressControlEvents == -1 || index < 0 || index > 2) return;
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    MES::LoadHPLP_SUB(device, index, channelOfFilter(index));
}

void FrmEditSub::TextHpLpF_Enter(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2) return;
    QLineEdit* box = TextHpLpF[size_t(index)];
    const std::optional<FamilyValues::Entry> entry = PeqBands::PeqFrequencyEntry(box->text());
    if (!entry) {
        MES::ShowWrongFrequency_SUB();
        return;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    MES::EnterHpLp_SUB(device, index, channelOfFilter(index));
}

}  // namespace editor
