/*
 * Builds the widgets of the settings window and writes their captions in English or Chinese.
 * createControls makes the tabs and the page frames, then calls the methods that fill those
 * frames, so the frames have to exist first. Positions are in twips and relative to the parent,
 * and the controls land in arrays whose index is how the rest of the class finds them; some
 * entries stay unused. Which pages exist depends on the window kind, so code that runs for both
 * kinds must expect null controls. setCaptions changes text only and needs the controls to exist.
 */
#include "editor/settings/FrmSettings.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QValidator>

namespace editor {

namespace {

using platform::indexed;
using platform::makeClickLabel;
using platform::makeEntry;
using platform::makeLabel;
using platform::makeShape;

// In twips, twentieths of a point. The tab column ends at 120 + 2280 = 2400, so a page starting at
// 2520 leaves a gap of 120.
constexpr int kPageLeft = 2520;
constexpr int kPageWidth = 7080;
constexpr int kPageHeight = 6840;

// Keys and passwords take only characters the unit can store in one byte each.
class SingleByteValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Never answers Intermediate: text is either taken or refused as it is typed, and an empty
    // field is accepted. For example é (U+00E9) passes, while € (U+20AC) is refused because its
    // code does not fit one byte.
    State validate(QString& input, int&) const override {
        for (const QChar c : input)
            if (c.unicode() > 0xFF) return Invalid;
        return Acceptable;
    }
};

// A lamp beside its caption; the caption takes the clicks.
platform::ClickableLabel* lampOption(QWidget* parent, const QString& label, const QString& shape, const QString& text,
                                     int l, int t, int w, platform::Shape*& lamp) {
    // The lamp is 195 high beside a caption of 285, so the drop of 45 centres it. InitLoadLabels
    // moves the speaker load options with the same offsets, 45 down for the lamp and 255 right for
    // the caption, so the two places have to change together.
    lamp = makeShape(parent, shape, l, t + 45, 195, 195);
    auto* click = makeClickLabel(parent, label, text, l + 255, t, w, 285);
    click->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return click;
}

QLineEdit* octetField(QWidget* parent, const QString& name, int l, int t) {
    QLineEdit* box = makeEntry(parent, name, l, t, 495, 285);
    // Three characters are enough for 255 but do not limit the value: 999 still fits, so the range
    // has to be judged where the text is read.
    box->setMaxLength(3);
    return box;
}

// Three rows of four octet fields: address, mask, gateway, each with its caption on the left.
void addressRows(QWidget* parent, int top, std::array<QLabel*, 31>& label2, std::array<int, 3> captions,
                 const char* ip, const char* net, const char* gateway, QLineEdit** ipBoxes, QLineEdit** netBoxes,
                 QLineEdit** gatewayBoxes, int firstIndex) {
    // captions holds the Label2 index of each row, in the order of these tables. firstIndex only
    // numbers the object names; the box pointers must already point at the matching entry.
    const char* names[3] = {ip, net, gateway};
    QLineEdit** boxes[3] = {ipBoxes, netBoxes, gatewayBoxes};
    const char* texts[3] = {"IP ADDRESS:", "SUBNET MASK:", "GATEWAY:"};
    for (int row = 0; row < 3; ++row) {
        const int t = top + row * 390;
        label2[size_t(captions[size_t(row)])] =
            makeLabel(parent, indexed("Label2", captions[size_t(row)]), texts[row], 120, t, 1800, 285);
        for (int i = 0; i < 4; ++i)
            boxes[row][i] = octetField(parent, indexed(names[row], firstIndex + i), 2040 + i * 600, t);
    }
}

}  // namespace

void FrmSettings::createControls() {
    setWindowTitle(QStringLiteral("Settings"));
    // CustomizeWindowHint turns off the default title bar buttons, so only the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Width is 2520 + 7080 + 120 = 9720 and height 6840 + 240 = 7080, which leaves a margin of 120
    // right of the page and 120 above and below it.
    setFixedSize(platform::twips(kPageLeft + kPageWidth + 120), platform::twips(kPageHeight + 240));
    // Labels are frames too: they stay transparent, or they would paint over the tab and button
    // shapes drawn beneath their captions. A class of a namespace is named with "--".
    setStyleSheet(QStringLiteral("editor--FrmSettings, QFrame { background-color: rgb(40, 40, 40); }"
                                 "QLabel { color: rgb(210, 210, 210); background-color: transparent; }"));

    Label1[2] = makeLabel(this, indexed("Label1", 2), "SETTINGS", 120, 120, 2280, 360, Qt::AlignCenter);
    // Tab order from the top; the SAT window has no DEVICE NAME tab and the bridge tab last.
    const std::vector<int> order = m_kind == SettingsKind::Sat ? std::vector<int>{1, 2, 0, 4, 10, 5, 7, 8, 6}
                                                                : std::vector<int>{1, 2, 0, 3, 4, 10, 5, 7, 8};
    const char* tabCaptions[11] = {"ACCESS POINT", "LAN",  "WLAN", "DEVICE NAME", "POWER SAVE", "RECALL MODE",
                                   "BRIDGE MODE",  "USER", "ADMIN", "",           "GROUP RESET"};
    for (size_t slot = 0; slot < order.size(); ++slot) {
        // slot gives the place in the column and i the page number used as array index. The fourth
        // tab sits at 600 + 3 * 480 = 2040 and is page 4 in the Sat window but page 3 in the
        // other.
        const int i = order[slot];
        const int t = 600 + int(slot) * 480;
        // Shape, caption and click label share one rectangle and are made in this order, because a
        // later sibling lies on top in Qt. The empty click label has to be last to receive the
        // mouse.
        ShapeSetup[size_t(i)] = makeShape(this, indexed("ShapeSetup", i), 120, t, 2280, 390);
        LblSetupFix[size_t(i)] = makeLabel(this, indexed("LblSetupFix", i), tabCaptions[i], 120, t, 2280, 390,
                                           Qt::AlignCenter);
        LblSetup[size_t(i)] = makeClickLabel(this, indexed("LblSetup", i), QString(), 120, t, 2280, 390);
        ShapeSetup[size_t(i)]->addCaption(LblSetupFix[size_t(i)]);
    }
    ShapeSetup[22] = makeShape(this, indexed("ShapeSetup", 22), 120, 6360, 2280, 390);
    LblSetup[22] = makeClickLabel(this, indexed("LblSetup", 22), "EXIT", 120, 6360, 2280, 390);
    ShapeSetup[22]->addCaption(LblSetup[22]);

    const char* titles[11] = {"ACCESS POINT", "LAN",           "WLAN", "DEVICE NAME", "POWER SAVE", "RECALL MODE",
                              "BRIDGE MODE",  "USER SETTINGS", "ADMIN SETTINGS", "",  "GROUP RESET"};
    // Label1 index of each page title. Page 9 has -1, which must never be used as an index, so
    // hasPage has to refuse that page.
    const int titleLabel[11] = {0, 3, 1, 5, 4, 8, 9, 10, 11, -1, 6};
    for (int16_t i = 0; i <= 10; ++i) {
        // A page that is skipped gets no frame or buttons. createOtherPages tests FramePage[3] and
        // setCaptions tests its labels for null, so these pointers have to be null beforehand.
        if (!hasPage(i)) continue;
        auto* page = platform::makeFrame(this, indexed("FramePage", i), kPageLeft, 120, kPageWidth, kPageHeight);
        // All pages share one rectangle, so each starts hidden; two visible at once would cover
        // each other.
        page->hide();
        FramePage[size_t(i)] = page;
        Label1[size_t(titleLabel[i])] =
            makeLabel(page, indexed("Label1", titleLabel[i]), titles[i], 120, 90, 6840, 360, Qt::AlignCenter);
        if (i == 10) continue;  // the reset acts at once
        ShapeApply[size_t(i)] = makeShape(page, indexed("ShapeApply", i), 3600, 6240, 1500, 420);
        LabelApplyFix[size_t(i)] =
            makeLabel(page, indexed("LabelApplyFix", i), "APPLY", 3600, 6240, 1500, 420, Qt::AlignCenter);
        LabelApply[size_t(i)] = makeClickLabel(page, indexed("LabelApply", i), QString(), 3600, 6240, 1500, 420);
        ShapeApply[size_t(i)]->addCaption(LabelApplyFix[size_t(i)]);
        ShapeCancel[size_t(i)] = makeShape(page, indexed("ShapeCancel", i), 5280, 6240, 1500, 420);
        LabelCancelFix[size_t(i)] =
            makeLabel(page, indexed("LabelCancelFix", i), "CANCEL", 5280, 6240, 1500, 420, Qt::AlignCenter);
        LabelCancel[size_t(i)] = makeClickLabel(page, indexed("LabelCancel", i), QString(), 5280, 6240, 1500, 420);
        ShapeCancel[size_t(i)]->addCaption(LabelCancelFix[size_t(i)]);
    }
    createNetworkPages();
    createOtherPages();
    if (m_kind == SettingsKind::Sat) createBridgePage();

    // The window owns the timer and deletes it. It is only created at this point, without an
    // interval or a start.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
}

void FrmSettings::createNetworkPages() {
    // ACCESS POINT.
    QFrame* ap = FramePage[0];
    LabelAPEnable = lampOption(ap, "LabelAPEnable", "ShapeAPEnable", "ENABLE", 120, 600, 1500, ShapeAPEnable);
    Label2[4] = makeLabel(ap, indexed("Label2", 4), "SECURITY", 120, 1050, 1800, 285);
    const char* apSecurity[4] = {"OPEN", "", "WPA", "WPA2"};
    // The index matches the WLAN page, where 1 is WEP; this page does not offer it, and entry 1
    // gets no control. The position closes the gap: 0, 2 and 3 land at 2040, 3240 and 4440.
    for (int i : {0, 2, 3})
        LabelAPSecurity[size_t(i)] = lampOption(ap, indexed("LabelAPSecurity", i), indexed("ShapeAPSecurity", i),
                                                apSecurity[i], 2040 + (i == 0 ? 0 : i - 1) * 1200, 1050, 900,
                                                ShapeAPSecurity[size_t(i)]);
    Label2[5] = makeLabel(ap, indexed("Label2", 5), "SSID", 120, 1500, 1800, 285);
    TextAPSSID = makeEntry(ap, "TextAPSSID", 2040, 1500, 3600, 285);
    LabelAPKey = makeLabel(ap, "LabelAPKey", "KEY", 120, 1950, 1800, 285);
    // Made before the entry so that it lies behind it, reaching 60 past it on the left and right
    // and 30 above and below.
    ShapeAPKey = makeShape(ap, "ShapeAPKey", 1980, 1920, 3720, 345);
    TextAPKey = makeEntry(ap, "TextAPKey", 2040, 1950, 3600, 285);
    Label2[7] = makeLabel(ap, indexed("Label2", 7), "WLAN CHANNEL", 120, 2400, 1800, 285);
    UpDownAPChannel = new QSpinBox(ap);
    UpDownAPChannel->setObjectName("UpDownAPChannel");
    // QSpinBox pulls any value set from code into this range, so a channel above 11 would show as
    // 11.
    UpDownAPChannel->setRange(1, 11);
    UpDownAPChannel->setButtonSymbols(QSpinBox::UpDownArrows);
    UpDownAPChannel->setGeometry(platform::twipsRect(3360, 2370, 600, 345));
    LabelAPChannel = makeLabel(ap, "LabelAPChannel", "Channel 1", 2040, 2400, 1260, 285);
    Label2[9] = makeLabel(ap, indexed("Label2", 9), "ACCESS POINT ADDRESS", 120, 2940, 4000, 285);
    // The three numbers are Label2 indexes for address, mask and gateway; setCaptions lists the
    // same numbers again to translate them.
    addressRows(ap, 3360, Label2, {2, 3, 1}, "TextAPIP", "TextAPNet", "TextAPGateway", TextAPIP.data(),
                TextAPNet.data(), TextAPGateway.data(), 0);

    // LAN.
    QFrame* lan = FramePage[1];
    Label2[19] = makeLabel(lan, indexed("Label2", 19), "MODE", 120, 600, 1800, 285);
    const char* modes[2] = {"STATIC IP", "DHCP"};
    for (int i = 0; i < 2; ++i)
        LabelLANMode[size_t(i)] = lampOption(lan, indexed("LabelLANMode", i), indexed("ShapeLANMode", i), modes[i],
                                             2040 + i * 1800, 600, 1400, ShapeLANMode[size_t(i)]);
    Label2[17] = makeLabel(lan, indexed("Label2", 17), "NEW IP SETTINGS", 120, 1050, 4000, 285);
    FrameSubSetup[3] = platform::makeFrame(lan, indexed("FrameSubSetup", 3), 0, 1380, 6960, 1260, false);
    addressRows(FrameSubSetup[3], 60, Label2, {24, 23, 22}, "TextLANIP", "TextLANNet", "TextLANGateway",
                TextLANIP.data(), TextLANNet.data(), TextLANGateway.data(), 0);
    Label2[30] = makeLabel(lan, indexed("Label2", 30), "CURRENT IP SETTINGS", 120, 2880, 4000, 285);
    FrameSubSetup[0] = platform::makeFrame(lan, indexed("FrameSubSetup", 0), 0, 3210, 6960, 1260, false);
    // The second address block uses entries 4 to 7 of the same arrays. The pointer offset and the
    // first index must both be 4, or the object names would no longer match the entries.
    addressRows(FrameSubSetup[0], 60, Label2, {8, 10, 28}, "TextLANIP", "TextLANNet", "TextLANGateway",
                TextLANIP.data() + 4, TextLANNet.data() + 4, TextLANGateway.data() + 4, 4);

    // WLAN.
    QFrame* wlan = FramePage[2];
    LabelWLANEnable = lampOption(wlan, "LabelWLANEnable", "ShapeWLANEnable", "ENABLE", 120, 600, 1500, ShapeWLANEnable);
    Label2[11] = makeLabel(wlan, indexed("Label2", 11), "MODE", 120, 1020, 1800, 285);
    for (int i = 0; i < 2; ++i)
        LabelWLANMode[size_t(i)] = lampOption(wlan, indexed("LabelWLANMode", i), indexed("ShapeWLANMode", i),
                                              modes[i], 2040 + i * 1800, 1020, 1400, ShapeWLANMode[size_t(i)]);
    Label2[13] = makeLabel(wlan, indexed("Label2", 13), "SECURITY", 120, 1440, 1800, 285);
    const char* wlanSecurity[4] = {"OPEN", "WEP", "WPA", "WPA2"};
    for (int i = 0; i < 4; ++i)
        LabelWLANSecurity[size_t(i)] = lampOption(wlan, indexed("LabelWLANSecurity", i),
                                                  indexed("ShapeWLANSecurity", i), wlanSecurity[i], 2040 + i * 1200,
                                                  1440, 900, ShapeWLANSecurity[size_t(i)]);
    Label2[12] = makeLabel(wlan, indexed("Label2", 12), "SSID", 120, 1860, 1800, 285);
    TextWLANSSID = makeEntry(wlan, "TextWLANSSID", 2040, 1860, 3600, 285);
    LabelWLANKey = makeLabel(wlan, "LabelWLANKey", "KEY", 120, 2280, 1800, 285);
    ShapeWLANKey = makeShape(wlan, "ShapeWLANKey", 1980, 2250, 3720, 345);
    TextWLANKey = makeEntry(wlan, "TextWLANKey", 2040, 2280, 3600, 285);
    Label2[6] = makeLabel(wlan, indexed("Label2", 6), "WLAN STATIC ADDRESS", 120, 2820, 4000, 285);
    addressRows(wlan, 3240, Label2, {16, 15, 14}, "TextWLANIP", "TextWLANNet", "TextWLANGateway", TextWLANIP.data(),
                TextWLANNet.data(), TextWLANGateway.data(), 0);

    for (QLineEdit* text : {TextAPSSID, TextWLANSSID, TextAPKey, TextWLANKey}) {
        text->setMaxLength(32);
        text->setToolTip(QStringLiteral("Max 32 characters"));
    }
    // Only the keys get the validator. An SSID field still takes a wider character, which
    // textDiffers then counts as a change.
    for (QLineEdit* key : {TextAPKey, TextWLANKey}) {
        key->setEchoMode(QLineEdit::Password);
        key->setStyleSheet(QStringLiteral("lineedit-password-character: 120;"));  // "x"
        // The field is the validator's parent and deletes it; setValidator alone does not take
        // ownership.
        key->setValidator(new SingleByteValidator(key));
    }
}

void FrmSettings::createOtherPages() {
    // The Sat window has no such page, so TextNameDev is made only when the frame exists.
    if (QFrame* name = FramePage[3]) {
        Label4[35] = makeLabel(name, indexed("Label4", 35), "DEVICE NAME", 120, 900, 1800, 285);
        TextNameDev = makeEntry(name, "TextNameDev", 2040, 900, 3000, 285);
        TextNameDev->setMaxLength(16);
    }

    QFrame* power = FramePage[4];
    Label4[0] = makeLabel(power, indexed("Label4", 0), "AUTO SLEEP MODE", 120, 720, 4000, 285);
    LabelSleepModeEn = lampOption(power, "LabelSleepModeEn", "ShapeSleepModeEn", "ENABLE", 240, 1140, 1500,
                                  ShapeSleepModeEn);
    const char* sleepTimes[3] = {"3 Min.", "5 Min.", "10 Min."};
    const char* standbyTimes[3] = {"15 Min.", "30 Min.", "60 Min."};
    // The options start at 2040, 3540 and 5040, and the standby loop below uses the same columns
    // so that the two rows line up.
    for (int i = 0; i < 3; ++i)
        LabelSleepModeTime[size_t(i)] = lampOption(power, indexed("LabelSleepModeTime", i),
                                                   indexed("ShapeSleepModeTime", i), sleepTimes[i], 2040 + i * 1500,
                                                   1140, 1000, ShapeSleepModeTime[size_t(i)]);
    Label4[1] = makeLabel(power, indexed("Label4", 1), "AUTO STANDBY MODE", 120, 1860, 4000, 285);
    LabelStandByModeEn = lampOption(power, "LabelStandByModeEn", "ShapeStandByModeEn", "ENABLE", 240, 2280, 1500,
                                    ShapeStandByModeEn);
    for (int i = 0; i < 3; ++i)
        LabelStandByModeTime[size_t(i)] = lampOption(power, indexed("LabelStandByModeTime", i),
                                                     indexed("ShapeStandByModeTime", i), standbyTimes[i],
                                                     2040 + i * 1500, 2280, 1000, ShapeStandByModeTime[size_t(i)]);

    QFrame* recall = FramePage[5];
    const char* recallTitles[3] = {"KEEP ACTUAL MUTES", "KEEP ACTUAL INPUT SOURCES", "KEEP ACTUAL INPUT GAIN"};
    for (int i = 0; i < 3; ++i) {
        Label4[size_t(37 + i)] = makeLabel(recall, indexed("Label4", 37 + i), recallTitles[i], 120, 900 + i * 600,
                                           3600, 285);
        LabelRecallMode[size_t(i)] = lampOption(recall, indexed("LabelRecallMode", i),
                                                indexed("ShapeLabelRecallMode", i), "ENABLE", 4080, 900 + i * 600,
                                                1500, ShapeLabelRecallMode[size_t(i)]);
    }

    // Builds one password page and hands the two fields back through the reference parameters. The
    // label numbers come from the caller because Label2 is shared with the network pages, where a
    // repeated number would overwrite another page's pointer.
    auto passwordPage = [this](QFrame* page, int frameTitle, const char* title, int currentLabel, const char* current,
                               int newLabel, const char* fresh, const char* currentName, const char* newName,
                               QLineEdit*& currentBox, QLineEdit*& newBox) {
        Label2[size_t(frameTitle)] = makeLabel(page, indexed("Label2", frameTitle), title, 120, 720, 4000, 285);
        Label2[size_t(currentLabel)] = makeLabel(page, indexed("Label2", currentLabel), current, 240, 1200, 2700, 285);
        currentBox = makeEntry(page, currentName, 3000, 1200, 1500, 285);
        Label2[size_t(newLabel)] = makeLabel(page, indexed("Label2", newLabel), fresh, 240, 1680, 2700, 285);
        newBox = makeEntry(page, newName, 3000, 1680, 1500, 285);
        for (QLineEdit* box : {currentBox, newBox}) {
            box->setMaxLength(6);
            box->setValidator(new SingleByteValidator(box));
        }
        currentBox->setEchoMode(QLineEdit::Password);
        currentBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    };
    passwordPage(FramePage[7], 18, "CHANGE USER PASSWORD", 25, "USER PASSWORD", 27, "NEW USER PASSWORD", "TextUser",
                 "TextUserNew", TextUser, TextUserNew);
    passwordPage(FramePage[8], 26, "CHANGE ADMIN PASSWORD", 21, "ADMIN PASSWORD", 20, "NEW ADMIN PASSWORD",
                 "textAdmin", "textAdminNew", textAdmin, textAdminNew);

    QFrame* reset = FramePage[10];
    LabelResetFix[0] = makeLabel(reset, indexed("LabelResetFix", 0), "RESET GROUP SETTINGS", 120, 900, 3600, 285);
    // The parent frame owns this shape, so a local pointer is enough; nothing here needs it after
    // the caption is added.
    platform::Shape* resetLook = platform::makeShape(reset, indexed("ShapeReset", 0), 4080, 840, 1500, 420);
    LabelReset[0] = makeClickLabel(reset, indexed("LabelReset", 0), "RESET", 4080, 840, 1500, 420);
    resetLook->addCaption(LabelReset[0]);
}

void FrmSettings::createBridgePage() {
    QFrame* bridge = FramePage[6];
    LabelBridgeEnableFix = makeLabel(bridge, "LabelBridgeEnableFix", "BRIDGE ENABLE", 1140, 1830, 2400, 285);
    // The switch lies at 0, 0 within this frame, so moving or hiding the frame in InitBridgeLoad
    // takes shape and text along.
    FrameBtl = platform::makeFrame(bridge, "FrameBtl", 1140, 2130, 1800, 420, false);
    ShapeBridgeEnable = makeShape(FrameBtl, "ShapeBridgeEnable", 0, 0, 1500, 390);
    LabelBridgeEnable = makeClickLabel(FrameBtl, "LabelBridgeEnable", "OFF", 0, 0, 1500, 390);
    ShapeBridgeEnable->addCaption(LabelBridgeEnable);
    const char* rows[3] = {"LOAD LOW WAY", "LOAD HIGH WAY", "POWER LIMITER"};
    // The captions sit at 2760, 3660 and 4560 with each option frame 300 lower. Row numbers match
    // those ShowSpeakerLoad and ShowPowerLimiterRow use: 0 low way, 1 high way, 2 limiter.
    for (int row = 0; row < 3; ++row) {
        const int t = 2760 + row * 900;
        Label5[size_t(row)] = makeLabel(bridge, indexed("Label5", row), rows[row], 1140, t, 4000, 285);
        FrameInpedence[size_t(row)] =
            platform::makeFrame(bridge, indexed("FrameInpedence", row), 0, t + 300, 6960, 420, false);
    }
    // n is the load code the option stands for, which is why it starts at 1 and entry 0 gets no
    // control. Texts and positions here are only the starting state; InitLoadLabels sets them
    // again for the device kind.
    for (int n = 1; n <= 2; ++n) {
        const int left = n == 1 ? 1620 : 2670;
        LabelSpeakerLoadLow[size_t(n)] =
            lampOption(FrameInpedence[0], indexed("LabelSpeakerLoadLow", n), indexed("ShapeSpeakerLoadLow", n),
                       n == 1 ? "4 Ohm" : "8 Ohm", left, 60, 700, ShapeSpeakerLoadLow[size_t(n)]);
        LabelSpeakerLoadHigh[size_t(n)] =
            lampOption(FrameInpedence[1], indexed("LabelSpeakerLoadHigh", n), indexed("ShapeSpeakerLoadHigh", n),
                       n == 1 ? "4 Ohm" : "8 Ohm", left, 60, 700, ShapeSpeakerLoadHigh[size_t(n)]);
    }
    const char* limits[2] = {"LOW WAY: 300W - HIGH WAY: 300W", "LOW WAY: 450W - HIGH WAY: 150W"};
    for (int n = 0; n < 2; ++n)
        LabelPowerLimiter[size_t(n)] =
            lampOption(FrameInpedence[2], indexed("LabelPowerLimiter", n), indexed("ShapePowerLimiter", n), limits[n],
                       1620, 60 + 360 * n, 3600, ShapePowerLimiter[size_t(n)]);
    // The second option starts at 420 and ends at 705, beyond the height of 420 given above. With
    // 780 the frame ends at 4860 + 780 = 5640, still above the buttons at 6240.
    FrameInpedence[2]->setFixedHeight(platform::twips(780));
}

void FrmSettings::setCaptions() {
    // Only a flag of 1 selects Chinese; any other value gives English.
    const bool cn = globals().LanguageFlag == 1;
    auto set = [cn](QLabel* label, const char* english, const char* chinese) {
        // Labels of pages this window kind does not have are null and are skipped.
        if (label) label->setText(QString::fromUtf8(cn ? chinese : english));
    };
    set(Label1[2], "SETTINGS", "设置");
    set(LblSetupFix[0], "ACCESS POINT", "热点");
    set(Label1[0], "ACCESS POINT", "热点");
    for (QLabel* l : {static_cast<QLabel*>(LabelAPEnable), static_cast<QLabel*>(LabelWLANEnable),
                      static_cast<QLabel*>(LabelRecallMode[0]), static_cast<QLabel*>(LabelRecallMode[1]),
                      static_cast<QLabel*>(LabelRecallMode[2])})
        set(l, "ENABLE", "允许");
    for (int i : {4, 13}) set(Label2[size_t(i)], "SECURITY", "安全");
    for (int i : {5, 12}) set(Label2[size_t(i)], "SSID", "SSID");
    set(LabelAPKey, "KEY", "密码");
    set(LabelWLANKey, "KEY", "密码");
    set(Label2[7], "WLAN CHANNEL", "WLAN 信道");
    set(Label2[9], "ACCESS POINT ADDRESS", "热点地址");
    // One number for each address block: 2 belongs to the access point, 8 to the current LAN
    // settings, 16 to WLAN and 24 to the new LAN settings. The mask and gateway lists below cover
    // the same four blocks.
    for (int i : {2, 8, 16, 24}) set(Label2[size_t(i)], "IP ADDRESS:", "IP 地址:");
    for (int i : {3, 10, 15, 23}) set(Label2[size_t(i)], "SUBNET MASK:", "子网掩码:");
    for (int i : {1, 14, 22, 28}) set(Label2[size_t(i)], "GATEWAY:", "网关:");
    set(LblSetupFix[1], "LAN", "LAN");
    set(Label1[3], "LAN", "LAN");
    set(Label2[30], "CURRENT IP SETTINGS", "当前 IP 设置");
    set(Label2[17], "NEW IP SETTINGS", "IP 新设置");
    set(Label2[19], "MODE", "模式");
    set(Label2[11], "MODE", "模式");
    set(LabelLANMode[0], "STATIC IP", "静态IP");
    set(LabelWLANMode[0], "STATIC IP", "静态 IP");
    set(LabelLANMode[1], "DHCP", "动态IP");
    set(LabelWLANMode[1], "DHCP", "动态IP");
    set(LblSetupFix[2], "WLAN", "WLAN");
    set(Label1[1], "WLAN", "WLAN");
    set(Label2[6], "WLAN STATIC ADDRESS", "WLAN 静态地址");
    set(LblSetupFix[5], "RECALL MODE", "调入模式");
    set(Label1[8], "RECALL MODE", "调入模式");
    set(Label4[37], "KEEP ACTUAL MUTES", "保留当前静音");
    set(Label4[38], "KEEP ACTUAL INPUT SOURCES", "保留当前输入音源");
    set(Label4[39], "KEEP ACTUAL INPUT GAIN", "保留当前监听音量");
    set(LblSetupFix[7], "USER", "用户");
    set(Label1[10], "USER SETTINGS", "用户设置");
    set(Label2[18], "CHANGE USER PASSWORD", "修改用户密码");
    set(Label2[25], "USER PASSWORD", "用户密码");
    set(Label2[27], "NEW USER PASSWORD", "用户新密码");
    set(LblSetupFix[8], "ADMIN", "管理员");
    set(Label1[11], "ADMIN SETTINGS", "管理员设置");
    set(Label2[26], "CHANGE ADMIN PASSWORD", "修改管理员密码");
    set(Label2[21], "ADMIN PASSWORD", "管理员密码");
    set(Label2[20], "NEW ADMIN PASSWORD", "管理员新密码");
    set(LblSetupFix[10], "GROUP RESET", "编组复位");
    set(Label1[6], "GROUP RESET", "编组复位");
    set(LabelResetFix[0], "RESET GROUP SETTINGS", "复位 编组设置");
    if (cn) LabelReset[0]->setText(QString::fromUtf8("复位"));
    // The POWER SAVE page keeps its English captions, its APPLY and CANCEL included.
    for (int i : {0, 1, 2, 5, 6, 7, 8}) {
        set(LabelApplyFix[size_t(i)], "APPLY", "应用");
        set(LabelCancelFix[size_t(i)], "CANCEL", "取消");
    }
    // This tab shows its text on the click label itself, which exists in both window kinds, so it
    // is set without the null test.
    LblSetup[22]->setText(QString::fromUtf8(cn ? "退出" : "EXIT"));
}

}  // namespace editor
