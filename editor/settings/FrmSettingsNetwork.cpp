/*
 * Fills, checks and sends the access point, LAN and WLAN pages of the settings window. An Init
 * method copies the page's bytes from the device's block into SettingsWorkCopy and shows them.
 * Switch and channel changes go into that copy at once, while addresses, SSID and key stay as text
 * in the fields until a Send method packs them. The Verify methods return 0 to pass and -1 to
 * refuse, and belong before Send, which converts the octets without range checks of its own. A
 * successful LAN or WLAN send can also change the address under which the editor knows the device.
 */
#include "editor/settings/FrmSettings.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/settings/AddressEntry.h"
#include "editor/settings/SettingsWrites.h"
#include "editor/transport/DeviceListHooks.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

namespace editor {

namespace I = common::Info;
using AddressEntry::Octet;

namespace {

// The field is rewritten only when the filter hands back a replacement. QLineEdit::setText moves
// the cursor to the end, so rewriting a text that needs no change would disturb typing in the
// middle of it.
void filterField(QLineEdit* box, Octet octet) {
    if (const auto text = AddressEntry::filteredOctet(box->text(), octet)) box->setText(*text);
}

// Reads four consecutive bytes, so the caller must point at the first octet of an address inside
// the block. Each byte is shown as a plain decimal number without leading zeros.
void showOctets(const std::array<QLineEdit*, 4>& boxes, const uint8_t* octets) {
    for (size_t i = 0; i < 4; ++i) boxes[i]->setText(QString::number(octets[i]));
}

// Bytes of an SSID or key field: its length, then 32 characters padded with blanks.
void putText(common::InfoBlockBytes& block, int lengthAt, int at, const QByteArray& bytes) {
    // Longer input is cut at the capacity and the length byte records the cut length. A text of 5
    // bytes stores 5, then the 5 bytes, then 27 blanks, so nothing of an earlier, longer text
    // stays behind it.
    const int n = std::min<int>(int(bytes.size()), I::TextCapacity);
    block[size_t(lengthAt)] = uint8_t(n);
    for (int j = 0; j < I::TextCapacity; ++j) block[size_t(at + j)] = j < n ? uint8_t(bytes[j]) : uint8_t(' ');
}

// The length byte comes from the unit, so it is capped before use: a stored 255 still reads no
// more than the 32 bytes of the field.
QString storedText(const common::InfoBlockBytes& block, int lengthAt, int at) {
    return AddressEntry::textOfBytes(block.data() + at, std::min<int>(block[size_t(lengthAt)], I::TextCapacity));
}

// The Chinese messages that differ from page to page. The English ones, and the Chinese one for
// the subnet mask, are the same for each page and stand in verifyAddress itself.
struct CheckTexts {
    const char* ipCn;
    const char* gatewayCn;
    const char* ipRangeCn;
    const char* gatewayRangeCn;
};

// Steps 1 to 3 of the network page checks: numeric fields, then the IP and the gateway ranges.
int16_t verifyAddress(const std::array<QLineEdit*, 4>& ip, const std::array<QLineEdit*, 4>& net,
                      const std::array<QLineEdit*, 4>& gateway, const CheckTexts& cn) {
    const bool chinese = globals().LanguageFlag == 1;
    // Returns -1 so that a failed check can show its message and leave verifyAddress in one
    // statement.
    auto warn = [chinese](const char* english, const char* chineseText) {
        platform::showMessage(QString::fromUtf8(chinese ? chineseText : english),
                              QString::fromUtf8(tr2("Apply", "应用")), platform::Buttons::Ok, platform::Icon::Warning);
        return int16_t(-1);
    };
    // This pass has to come first: the range steps below dereference octetValue without testing
    // it, which is valid only once all the IP and gateway fields are known to hold a number. The
    // mask gets no range step, so being numeric is all that is asked of it here.
    for (size_t i = 0; i < 4; ++i) {
        if (!AddressEntry::octetValue(ip[i]->text()))
            return warn("Please insert a correct IP Address", "请输入正确的 IP 地址");
        if (!AddressEntry::octetValue(net[i]->text()))
            return warn("Please insert a correct Subnet Mask", "请输入正确的子网掩码");
        if (!AddressEntry::octetValue(gateway[i]->text())) return warn("Please insert a correct Gateway", cn.gatewayCn);
    }
    // Checks all four octets before reporting, so one message covers the whole address. After the
    // message, each octet for which octetCorrection gives a bound is overwritten with it. The
    // result is still -1, so the user sees the corrected address and has to apply again.
    auto rangeStep = [&warn](const std::array<QLineEdit*, 4>& fields, const char* english, const char* chinese) {
        bool inRange = true;
        for (size_t i = 0; i < 4; ++i)
            inRange = AddressEntry::octetInRange(*AddressEntry::octetValue(fields[i]->text()),
                                                 AddressEntry::addressOctet(int(i))) && inRange;
        if (inRange) return int16_t(0);
        warn(english, chinese);
        for (size_t i = 0; i < 4; ++i)
            if (const auto bound = AddressEntry::octetCorrection(*AddressEntry::octetValue(fields[i]->text()),
                                                                 AddressEntry::addressOctet(int(i))))
                fields[i]->setText(*bound);
        return int16_t(-1);
    };
    // A wrong IP address ends the check here, so the gateway is neither reported nor corrected
    // until the IP address passes.
    if (rangeStep(ip, "Wrong IP Address, the range of the IP address is from 1.0.0.1 to 223.255.255.254",
                  cn.ipRangeCn) == -1)
        return -1;
    return rangeStep(gateway,
                     "Wrong Gateway Address, the range of the Gateway address is from 1.0.0.1 to 223.255.255.254",
                     cn.gatewayRangeCn);
}

// Step 5: the key, against the security chosen and the one the unit has.
int16_t verifyKey(common::InfoBlockBytes& work, const common::InfoBlockBytes& device, int securityAt, int keyAt,
                  const QString& key, int minimum, const char* english, const char* chinese) {
    // The work copy holds the security chosen on the page and the device block the one in force.
    // Whether they differ decides if an empty key field is acceptable.
    const uint8_t s = work[size_t(securityAt)];
    const uint8_t d = device[size_t(securityAt)];
    bool accepted;
    // With the security unchanged, no key is needed for 0, an empty field stands for the present
    // key, and a typed key must reach the minimum. With a minimum of 8, a typed key of 7
    // characters is refused, while an empty field passes.
    if (s == d) {
        if (s == 0) {
            accepted = true;
        } else if (key.isEmpty()) {
            // An empty field keeps the key the unit has.
            std::copy_n(device.begin() + keyAt, I::TextCapacity, work.begin() + keyAt);
            accepted = true;
        } else {
            accepted = key.size() >= minimum;
        }
    } else {
        // A change to 0 needs no key. A change to another security always needs a newly typed one:
        // going from 2 to 3 with an empty field is refused, even though the unit already has a
        // key.
        accepted = s == 0 || (!key.isEmpty() && key.size() >= minimum);
    }
    if (accepted) return 0;
    platform::showMessage(QString::fromUtf8(globals().LanguageFlag == 1 ? chinese : english),
                          QString::fromUtf8(tr2("Apply", "应用")), platform::Buttons::Ok, platform::Icon::Warning);
    return -1;
}

}  // namespace

// Returns true, after telling the user, when the text cannot be stored. Two tests apply: the ASCII
// test only for the Sat kind, and the single-byte conversion for all kinds. Callers depend on the
// second one, since they dereference singleByteText for the same text without a further test.
bool FrmSettings::refusedText(const QString& text) {
    const bool outsideAscii = m_kind == SettingsKind::Sat && SmallHelpers::IsAsciiName(text, int16_t(text.size())) != -1;
    if (!outsideAscii && AddressEntry::singleByteText(text)) return false;
    platform::showMessage(QStringLiteral("The following name ") + text + QStringLiteral(" is not admitted"),
                          QStringLiteral("Store"), platform::Buttons::Ok, platform::Icon::Warning);
    return true;
}

// ---- Entry filters ------------------------------------------------------------------------------

void FrmSettings::TextAPIP_Change(int16_t i) { filterField(TextAPIP[size_t(i)], AddressEntry::addressOctet(i)); }
void FrmSettings::TextAPGateway_Change(int16_t i) {
    filterField(TextAPGateway[size_t(i)], AddressEntry::addressOctet(i));
}
// Mask octets share one rule whatever their position, unlike IP and gateway octets, whose rule
// depends on the index.
void FrmSettings::TextAPNet_Change(int16_t i) { filterField(TextAPNet[size_t(i)], Octet::Mask); }
// The LAN arrays hold eight boxes: 0 to 3 are the editable octets and 4 to 7 show a second copy of
// them. The copies take the ShownOnly rule, and addressOctet is asked only for positions 0 to 3.
void FrmSettings::TextLANIP_Change(int16_t i) {
    filterField(TextLANIP[size_t(i)], i > 3 ? Octet::ShownOnly : AddressEntry::addressOctet(i));
}
void FrmSettings::TextLANGateway_Change(int16_t i) {
    filterField(TextLANGateway[size_t(i)], i > 3 ? Octet::ShownOnly : AddressEntry::addressOctet(i));
}
void FrmSettings::TextLANNet_Change(int16_t i) { filterField(TextLANNet[size_t(i)], Octet::Mask); }
void FrmSettings::TextWLANIP_Change(int16_t i) { filterField(TextWLANIP[size_t(i)], AddressEntry::addressOctet(i)); }
void FrmSettings::TextWLANGateway_Change(int16_t i) {
    filterField(TextWLANGateway[size_t(i)], AddressEntry::addressOctet(i));
}
void FrmSettings::TextWLANNet_Change(int16_t i) { filterField(TextWLANNet[size_t(i)], Octet::Mask); }

// ---- ACCESS POINT -------------------------------------------------------------------------------

void FrmSettings::InitAPPar() {
    // The end of a copy range is exclusive, so the + 1 takes in the channel byte itself.
    const auto& block = deviceBlock();
    std::copy(block.begin() + I::ApEnable, block.begin() + I::ApChannel + 1, SettingsWorkCopy.begin() + I::ApEnable);
    uint8_t& channel = SettingsWorkCopy[I::ApChannel];
    // Channels outside 1 to 11 become 1 before the spin box and label are filled, so a stored 0 or
    // 14 shows as Channel 1. Only the work copy changes; the device block keeps its value until a
    // send succeeds.
    if (channel < 1 || channel > 11) channel = 1;
    ShowAPEnable();
    ShowAPSecurity();
    UpDownAPChannel->setValue(channel);
    ShowAPChannel();
    ShowAPAddress();
    TextAPSSID->setText(storedText(SettingsWorkCopy, I::ApSsidLength, I::ApSsid));
    // ShowAPSecurity clears the key field only when a key is in use, so it is cleared here for
    // security 0 as well.
    TextAPKey->clear();
}

void FrmSettings::LabelAPEnable_Click() {
    SettingsWorkCopy[I::ApEnable] = uint8_t(1 - SettingsWorkCopy[I::ApEnable]);
    ShowAPEnable();
}

// The index is stored as the security value itself, and verifyKey later compares that value with
// the one in the device block.
void FrmSettings::LabelAPSecurity_Click(int16_t index) {
    SettingsWorkCopy[I::ApSecurity] = uint8_t(index);
    ShowAPSecurity();
}

void FrmSettings::UpDownAPChannel_Change() {
    SettingsWorkCopy[I::ApChannel] = uint8_t(UpDownAPChannel->value());
    ShowAPChannel();
}

void FrmSettings::ShowAPEnable() { platform::showSwitchLook(ShapeAPEnable, SettingsWorkCopy[I::ApEnable] != 0); }

// Lamps exist here for the values 0, 2 and 3 only. A stored 1 lights none of them, yet it still
// shows the key field, because any value but 0 counts as keyed. Choosing a keyed security also
// drops a key typed before, so the key has to be entered after the choice.
void FrmSettings::ShowAPSecurity() {
    const uint8_t security = SettingsWorkCopy[I::ApSecurity];
    for (int i : {0, 2, 3}) platform::showSwitchLook(ShapeAPSecurity[size_t(i)], security == i);
    const bool keyed = security != 0;
    LabelAPKey->setVisible(keyed);
    TextAPKey->setVisible(keyed);
    ShapeAPKey->setVisible(keyed);
    if (keyed) TextAPKey->clear();
}

void FrmSettings::ShowAPChannel() {
    LabelAPChannel->setText(QStringLiteral("Channel ") + QString::number(SettingsWorkCopy[I::ApChannel]));
}

void FrmSettings::ShowAPAddress() {
    showOctets(TextAPIP, SettingsWorkCopy.data() + I::ApAddress);
    showOctets(TextAPNet, SettingsWorkCopy.data() + I::ApMask);
    showOctets(TextAPGateway, SettingsWorkCopy.data() + I::ApGateway);
}

// Checks the address first, then the SSID, then the key, and stops at the first failure, so one
// call shows at most one message. The key comes last because verifyKey may write the unit's key
// into the work copy.
int16_t FrmSettings::VerifyAPPar() {
    if (verifyAddress(TextAPIP, TextAPNet, TextAPGateway,
                      {"请输入正确的 IP 地址", "请输入正确的网关", "错误的 IP 地址, IP地址的范围从 1.0.0.1 到 223.255.255.254",
                       "错误的网关地址, 网关地址的范围从 1.0.0.1 到 223.255.255.254"}) == -1)
        return -1;
    if (TextAPSSID->text().isEmpty()) {
        platform::showMessage(QString::fromUtf8(tr2("Please insert a SSID", "请输入一个 SSID")),
                              QString::fromUtf8(tr2("Apply", "应用")), platform::Buttons::Ok, platform::Icon::Warning);
        return -1;
    }
    return verifyKey(SettingsWorkCopy, deviceBlock(), I::ApSecurity, I::ApKey, TextAPKey->text(), 8,
                     "Key has to be min 8 digits", "密码至少需要8个字符");
}

// Packs the fields into the work copy and writes it in two parts. It returns 0 on each path, a
// refused name or a failed write included, so the result does not tell whether the unit took the
// settings.
int16_t FrmSettings::SendAPPar() {
    const QString ssid = TextAPSSID->text();
    // Has to come before the SSID is packed: only a text that passes here is sure to give
    // singleByteText a value to dereference.
    if (refusedText(ssid)) return 0;
    auto& w = SettingsWorkCopy;
    for (size_t i = 0; i < 4; ++i) {
        w[I::ApAddress + i] = AddressEntry::octetByte(TextAPIP[i]->text());
        w[I::ApMask + i] = AddressEntry::octetByte(TextAPNet[i]->text());
        w[I::ApGateway + i] = AddressEntry::octetByte(TextAPGateway[i]->text());
    }
    putText(w, I::ApSsidLength, I::ApSsid, *AddressEntry::singleByteText(ssid));
    // With an empty field the key bytes of the work copy stay as they are; verifyKey has put the
    // unit's own key characters there when the security is unchanged.
    if (w[I::ApSecurity] != 0 && !TextAPKey->text().isEmpty())
        putText(w, I::ApKeyLength, I::ApKey, AddressEntry::singleByteText(TextAPKey->text()).value_or(QByteArray()));
    // Each block reaches the image only once the unit has taken it.
    if (!SettingsWrites::writeInfoRange(SettingsDevice, deviceBlock(), w, I::ApEnable, 41)) return 0;
    // The two parts cover 81 bytes, offsets 0 to 40 and 41 to 80 from ApEnable. If this second one
    // fails, the first part is already in the unit and in the image, and the typed key stays in
    // its field for another try.
    if (!SettingsWrites::writeInfoRange(SettingsDevice, deviceBlock(), w, I::ApEnable + 41, 40)) return 0;
    // The stored key is never shown: a key typed and taken leaves the field empty again.
    TextAPKey->clear();
    return 0;
}

// ---- LAN ----------------------------------------------------------------------------------------

void FrmSettings::InitLANPar() {
    FrameSubSetup[0]->setEnabled(false);
    const auto& block = deviceBlock();
    // The + 4 ends the copy just behind the last gateway octet, so mode, address, mask and gateway
    // are all taken over.
    std::copy(block.begin() + I::LanMode, block.begin() + I::LanGateway + 4, SettingsWorkCopy.begin() + I::LanMode);
    ShowLANMode();
    ShowLANAddress();
}

void FrmSettings::LabelLANMode_Click(int16_t index) {
    SettingsWorkCopy[I::LanMode] = uint8_t(index);
    ShowLANMode();
}

// In mode 1 the four editable octets of each address are hidden, since the unit does not use a
// static address then. The copies in boxes 4 to 7 stay visible.
void FrmSettings::ShowLANMode() {
    const uint8_t mode = SettingsWorkCopy[I::LanMode];
    for (size_t i = 0; i < 2; ++i) platform::showSwitchLook(ShapeLANMode[i], mode == i);
    for (size_t i = 0; i < 4; ++i)
        for (QLineEdit* box : {TextLANIP[i], TextLANNet[i], TextLANGateway[i]}) box->setVisible(mode != 1);
}

// Fills the editable octets from the work copy, then sets boxes 4 to 7 from them, so both sets
// start out showing the same address.
void FrmSettings::ShowLANAddress() {
    for (size_t i = 0; i < 4; ++i) {
        TextLANIP[i]->setText(QString::number(SettingsWorkCopy[I::LanAddress + i]));
        TextLANNet[i]->setText(QString::number(SettingsWorkCopy[I::LanMask + i]));
        TextLANGateway[i]->setText(QString::number(SettingsWorkCopy[I::LanGateway + i]));
        TextLANIP[4 + i]->setText(TextLANIP[i]->text());
        TextLANNet[4 + i]->setText(TextLANNet[i]->text());
        TextLANGateway[4 + i]->setText(TextLANGateway[i]->text());
    }
}

int16_t FrmSettings::VerifyLANPar() {
    // verifyAddress takes arrays of exactly four fields, so the editable half of each eight-box
    // array is picked out here.
    const std::array<QLineEdit*, 4> ip{TextLANIP[0], TextLANIP[1], TextLANIP[2], TextLANIP[3]};
    const std::array<QLineEdit*, 4> net{TextLANNet[0], TextLANNet[1], TextLANNet[2], TextLANNet[3]};
    const std::array<QLineEdit*, 4> gateway{TextLANGateway[0], TextLANGateway[1], TextLANGateway[2], TextLANGateway[3]};
    return verifyAddress(ip, net, gateway,
                         {"请输入正确的 IP 地址", "请输入正确的网关",
                          "错误的 IP 地址, IP 地址的范围从 1.0.0.1 到 223.255.255.254",
                          "错误的网关地址, 网关地址范围从 from 1.0.0.1 到 223.255.255.254"});
}

// A unit reached over the interface whose settings were just written takes its new address as
// the editor's only for a static address: with DHCP nobody knows the address it will get until
// an announce or a search finds it.
static void takeNewAddress(int16_t device, DeviceInterface interface, const common::InfoBlockBytes& block,
                           int modeAt, int addressAt) {
    // Nothing changes when the device is reached over the other interface: writing WLAN settings
    // to a unit connected by LAN leaves its recorded address alone. Mode 0 is the static case.
    DeviceRecord& r = Devices::record(device);
    if (r.Interface != interface || block[size_t(modeAt)] != 0) return;
    r.Address = QStringLiteral("%1.%2.%3.%4")
                    .arg(block[size_t(addressAt)])
                    .arg(block[size_t(addressAt + 1)])
                    .arg(block[size_t(addressAt + 2)])
                    .arg(block[size_t(addressAt + 3)]);
    DeviceListHooks::hooks().PrintDeviceInfo(device);
    Devices::state().EditCaptionLink[size_t(device)] = ComposeEditCaptionLink(device);
    ShowEditTitle(device);
}

int16_t FrmSettings::SendLANPar() {
    auto& w = SettingsWorkCopy;
    for (size_t i = 0; i < 4; ++i) {
        w[I::LanAddress + i] = AddressEntry::octetByte(TextLANIP[i]->text());
        w[I::LanMask + i] = AddressEntry::octetByte(TextLANNet[i]->text());
        w[I::LanGateway + i] = AddressEntry::octetByte(TextLANGateway[i]->text());
    }
    auto& block = deviceBlock();
    // The 13 bytes are the mode and three groups of four octets: 1 + 4 + 4 + 4.
    if (!SettingsWrites::writeInfoRange(SettingsDevice, block, w, I::LanMode, 13)) return 0;
    // The copies follow the typed octets only after the write succeeded, so after a failure they
    // still show the earlier address beside the new entry.
    for (size_t i = 0; i < 4; ++i) {
        TextLANIP[4 + i]->setText(TextLANIP[i]->text());
        TextLANNet[4 + i]->setText(TextLANNet[i]->text());
        TextLANGateway[4 + i]->setText(TextLANGateway[i]->text());
    }
    // Must follow the write, because the address is read from the device block, which takes the
    // new bytes only when the unit has accepted them.
    takeNewAddress(SettingsDevice, InterfaceLan, block, I::LanMode, I::LanAddress);
    return 0;
}

// ---- WLAN ---------------------------------------------------------------------------------------

void FrmSettings::InitWLANPar() {
    const auto& block = deviceBlock();
    // The range runs to the end of the key characters, so the work copy starts with the unit's own
    // SSID and key. The key is not shown; its field is left empty.
    std::copy(block.begin() + I::WlanEnable, block.begin() + I::WlanKey + I::TextCapacity,
              SettingsWorkCopy.begin() + I::WlanEnable);
    ShowWLANEnable();
    ShowWLANSecurity();
    ShowWLANMode();
    ShowWLANAddress();
    TextWLANSSID->setText(storedText(SettingsWorkCopy, I::WlanSsidLength, I::WlanSsid));
    TextWLANKey->clear();
}

void FrmSettings::LabelWLANEnable_Click() {
    SettingsWorkCopy[I::WlanEnable] = uint8_t(1 - SettingsWorkCopy[I::WlanEnable]);
    ShowWLANEnable();
}

void FrmSettings::LabelWLANMode_Click(int16_t index) {
    SettingsWorkCopy[I::WlanMode] = uint8_t(index);
    ShowWLANMode();
}

void FrmSettings::LabelWLANSecurity_Click(int16_t index) {
    SettingsWorkCopy[I::WlanSecurity] = uint8_t(index);
    ShowWLANSecurity();
}

void FrmSettings::ShowWLANEnable() {
    platform::showSwitchLook(ShapeWLANEnable, SettingsWorkCopy[I::WlanEnable] != 0);
}

void FrmSettings::ShowWLANMode() {
    const uint8_t mode = SettingsWorkCopy[I::WlanMode];
    for (size_t i = 0; i < 2; ++i) platform::showSwitchLook(ShapeWLANMode[i], mode == i);
    for (size_t i = 0; i < 4; ++i)
        for (QLineEdit* box : {TextWLANIP[i], TextWLANNet[i], TextWLANGateway[i]}) box->setVisible(mode != 1);
}

// All four securities have a lamp on this page. As on the access point page, a keyed security
// clears the key field each time this runs.
void FrmSettings::ShowWLANSecurity() {
    const uint8_t security = SettingsWorkCopy[I::WlanSecurity];
    for (size_t i = 0; i < 4; ++i) platform::showSwitchLook(ShapeWLANSecurity[i], security == i);
    const bool keyed = security != 0;
    LabelWLANKey->setVisible(keyed);
    TextWLANKey->setVisible(keyed);
    ShapeWLANKey->setVisible(keyed);
    if (keyed) TextWLANKey->clear();
}

void FrmSettings::ShowWLANAddress() {
    showOctets(TextWLANIP, SettingsWorkCopy.data() + I::WlanAddress);
    showOctets(TextWLANNet, SettingsWorkCopy.data() + I::WlanMask);
    showOctets(TextWLANGateway, SettingsWorkCopy.data() + I::WlanGateway);
}

// There is no SSID test here, so an empty SSID passes, unlike on the access point page. The key
// minimum is 1, so any typed key is long enough, and only an empty field after a change to a keyed
// security is refused.
int16_t FrmSettings::VerifyWLANPar() {
    if (verifyAddress(TextWLANIP, TextWLANNet, TextWLANGateway,
                      {"请输入正确的 IP 地址", "请输入正确的网关地址",
                       "错误的 IP 地址, IP 地址范围从 1.0.0.1 到 223.255.255.254",
                       "错误的网关地址, 网关地址范围从 1.0.0.1 到 223.255.255.254"}) == -1)
        return -1;
    return verifyKey(SettingsWorkCopy, deviceBlock(), I::WlanSecurity, I::WlanKey, TextWLANKey->text(), 1,
                     "Key has to be min 1 digits", "密码至少需要1个字符");
}

int16_t FrmSettings::SendWLANPar() {
    const QString ssid = TextWLANSSID->text();
    if (refusedText(ssid)) return 0;
    auto& w = SettingsWorkCopy;
    for (size_t i = 0; i < 4; ++i) {
        w[I::WlanAddress + i] = AddressEntry::octetByte(TextWLANIP[i]->text());
        w[I::WlanMask + i] = AddressEntry::octetByte(TextWLANNet[i]->text());
        w[I::WlanGateway + i] = AddressEntry::octetByte(TextWLANGateway[i]->text());
    }
    putText(w, I::WlanSsidLength, I::WlanSsid, *AddressEntry::singleByteText(ssid));
    if (w[I::WlanSecurity] != 0 && !TextWLANKey->text().isEmpty())
        putText(w, I::WlanKeyLength, I::WlanKey,
                AddressEntry::singleByteText(TextWLANKey->text()).value_or(QByteArray()));
    auto& block = deviceBlock();
    // Same split as for the access point: 41 bytes, then 40. The key field is cleared and the
    // address taken over only after both parts succeeded.
    if (!SettingsWrites::writeInfoRange(SettingsDevice, block, w, I::WlanEnable, 41)) return 0;
    if (!SettingsWrites::writeInfoRange(SettingsDevice, block, w, I::WlanEnable + 41, 40)) return 0;
    TextWLANKey->clear();
    takeNewAddress(SettingsDevice, InterfaceWlan, block, I::WlanMode, I::WlanAddress);
    return 0;
}

}  // namespace editor
