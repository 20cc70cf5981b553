/*
 * Tests the access point, LAN and WLAN pages, numbered 0, 1 and 2, against simulated units. A page
 * is filled from the unit's values; the status timer, run by hand with tick, compares the two and
 * sets PageModified to -1 where they differ. Apply works on a marked page: it asks about the
 * restart, checks the fields, and writes the page as one or two memory blocks. The tests compare
 * those frames, the unit's memory and the editor's copy of it. Where a static address is given to
 * the interface the editor uses, they also follow the address recorded for the unit.
 */
#include "tests/settings/SettingsFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace editor;
using platform::Answer;
using testsupport::block;
using testsupport::Journal;

namespace {

// Gives the form in which the unit stores an SSID or a key: 32 bytes, padded with blanks, the
// length being kept in a byte of its own. The text must not exceed 32 bytes, or the copy would run
// past the vector.
std::vector<uint8_t> text32(const std::string& text) {
    std::vector<uint8_t> out(32, ' ');
    std::copy(text.begin(), text.end(), out.begin());
    return out;
}

void fill(const std::array<QLineEdit*, 4>& boxes, std::array<const char*, 4> texts) {
    // setText goes through the same octet filter as typing, so a value out of range would not
    // arrive unchanged.
    for (size_t i = 0; i < 4; ++i) boxes[i]->setText(QString::fromLatin1(texts[i]));
}

TEST_F(SettingsUnits, AccessPointApplyWritesTwoBlocksTheUnitThenHolds) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    EXPECT_EQ(w.TextAPSSID->text(), "NAXOSAT");
    EXPECT_EQ(w.LabelAPChannel->text(), "Channel 6");
    EXPECT_TRUE(w.TextAPKey->text().isEmpty());
    tick(w);
    // A page just opened equals the unit, even though the key field is shown empty and the unit
    // has a key.
    EXPECT_EQ(w.PageModified[0], 0);

    w.LabelAPSecurity_Click(3);
    EXPECT_TRUE(w.TextAPKey->isVisible());
    const std::string ssid = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32: the last 5 go in the second block
    w.TextAPSSID->setText(QString::fromStdString(ssid));
    typeText(w.TextAPKey, "secret99");
    w.UpDownAPChannel->setValue(11);
    fill(w.TextAPIP, {"10", "0", "0", "9"});
    tick(w);
    ASSERT_EQ(w.PageModified[0], -1);
    EXPECT_EQ(w.APParModified, -1);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(0);

    // The 81 bytes from 121 to 201 go out in two frames. The SSID starts at 135, so the first
    // frame, ending at 161, holds 27 of its characters and the other 5 open the second.
    EXPECT_EQ(journal(1), (Journal{block(121, 41), block(162, 40)}));
    // In order: enable, address, mask, gateway, SSID length and SSID, then security, key length,
    // key and channel. That is 1 + 12 + 1 + 32 + 1 + 1 + 32 + 1 = 81 bytes.
    std::vector<uint8_t> expected = {1, 10, 0, 0, 9, 255, 255, 255, 0, 192, 168, 0, 1, 32};
    const auto s = text32(ssid);
    expected.insert(expected.end(), s.begin(), s.end());
    expected.push_back(3);
    expected.push_back(8);
    const auto k = text32("secret99");
    expected.insert(expected.end(), k.begin(), k.end());
    expected.push_back(11);
    EXPECT_EQ(memory(1, 121, 81), expected);
    EXPECT_EQ(image(1, 121, 81), expected);
    // The restart question is the one box; a successful apply shows no further message.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The settings will be applied after reboot the device,\r\ndo you want to continue?");
    EXPECT_EQ(boxes.shown()[0].title, "Apply");
    // The key typed is not kept on show: the page is the unit's again.
    EXPECT_TRUE(w.TextAPKey->text().isEmpty());
    tick(w);
    EXPECT_EQ(w.PageModified[0], 0);
}

TEST_F(SettingsUnits, AccessPointChannelOutsideItsRangeShowsAndWritesChannelOne) {
    addUnit(1, 0);
    const uint8_t twelve[] = {12};
    unit(1).write(201, twelve);
    // The unit and the editor's copy both get the 12, so the mark below comes from the page's own
    // correction and not from a difference between those two.
    DeviceImages::state().SatInfoBlocks[1][201] = 12;
    unit(1).clearReceived();
    FrmSettings& w = openSettings(1);
    EXPECT_EQ(w.LabelAPChannel->text(), "Channel 1");
    tick(w);
    // Nothing was edited. The page shows 1 where the unit has 12, and that difference alone marks
    // it.
    ASSERT_EQ(w.PageModified[0], -1);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(0);
    EXPECT_EQ(journal(1), (Journal{block(121, 41), block(162, 40)}));
    EXPECT_EQ(memory(1, 201, 1)[0], 1);
    // Security OPEN sends back the key the unit had.
    EXPECT_EQ(memory(1, 168, 9), (std::vector<uint8_t>{8, 'n', 'a', 'x', 'o', '5', '6', '7', '8'}));
}

// One attempt to apply the access point page. The unit starts with deviceSecurity, and the texts
// are set after the optional click on another security, so a case can tell a changed mode from an
// unchanged one.
struct CheckCase {
    const char* name;
    int deviceSecurity;   // byte 167 the unit holds
    int chosenSecurity;   // clicked, -1 none
    const char* ssid;
    const char* key;
    const char* firstIp;
    const char* gateway2;
    const char* message;  // nullptr: accepted
};

TEST_F(SettingsUnits, AccessPointCheckRefusesWithOneMessageAndSendsNothing) {
    addUnit(1, 0);
    // The pairs mark the borders: 7 and 8 key characters, or an empty key with WPA unchanged
    // against WPA newly chosen, where the unit's old key does not count. An empty SSID together
    // with a short key gives the SSID message, which fixes the order of the checks. The octets 0.6
    // and -.4 pass the field filter by their rounded value and are refused here by their exact
    // one.
    const CheckCase cases[] = {
        {"key of 7 with WPA", 2, -1, "AP", "1234567", "10", "0", "Key has to be min 8 digits"},
        {"key of 8 with WPA", 2, -1, "AP", "12345678", "10", "0", nullptr},
        {"unchanged WPA, empty key keeps the unit's", 2, -1, "AP", "", "10", "0", nullptr},
        {"OPEN to WPA, empty key", 0, 2, "AP", "", "10", "0", "Key has to be min 8 digits"},
        {"WPA to OPEN, any key", 2, 0, "AP", "", "10", "0", nullptr},
        {"empty SSID before a short key", 2, -1, "", "123", "10", "0", "Please insert a SSID"},
        {"fraction below the first octet", 0, -1, "AP", "", "0.6", "0",
         "Wrong IP Address, the range of the IP address is from 1.0.0.1 to 223.255.255.254"},
        {"fraction 1.5 passes", 0, -1, "AP", "", "1.5", "0", nullptr},
        {"empty gateway field", 0, -1, "AP", "", "10", "", "Please insert a correct Gateway"},
        {"negative fraction in a gateway octet", 0, -1, "AP", "", "10", "-.4",
         "Wrong Gateway Address, the range of the Gateway address is from 1.0.0.1 to 223.255.255.254"},
    };
    int n = 0;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new SSID each time: what an accepted case applied is no change for the next one.
        const QString ssid = *c.ssid ? QString::fromLatin1(c.ssid) + QString::number(++n) : QString();
        const uint8_t security[] = {uint8_t(c.deviceSecurity)};
        unit(1).write(167, security);
        // Set on both sides before the window opens, as the page must load this security as the
        // unit's current one.
        DeviceImages::state().SatInfoBlocks[1][167] = uint8_t(c.deviceSecurity);
        // Taken after the security byte is written, so a refused case can be compared with it byte
        // for byte.
        const auto before = memory(1, 121, 81);
        FrmSettings& w = openSettings(1);
        if (c.chosenSecurity >= 0) w.LabelAPSecurity_Click(int16_t(c.chosenSecurity));
        w.TextAPSSID->setText(ssid);
        w.TextAPKey->setText(c.key);
        w.TextAPIP[0]->setText(c.firstIp);
        w.TextAPGateway[2]->setText(c.gateway2);
        // Cleared after the window is open and filled, so the counts below cover Apply alone.
        unit(1).clearReceived();
        boxes.clear();
        tick(w);
        ASSERT_EQ(w.PageModified[0], -1);
        boxes.answerNext(Answer::Yes);
        w.LabelApply_Click(0);
        if (c.message) {
            // The question comes first and is answered Yes; the fields are checked after it, so a
            // refusal is the second box. A refused case must leave both the journal and the unit's
            // memory untouched.
            ASSERT_EQ(boxes.shown().size(), 2u);
            EXPECT_EQ(boxes.shown()[1].text, c.message);
            EXPECT_EQ(boxes.shown()[1].icon, platform::Icon::Warning);
            EXPECT_TRUE(journal(1).empty());
            EXPECT_EQ(memory(1, 121, 81), before);
        } else {
            EXPECT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(journal(1), (Journal{block(121, 41), block(162, 40)}));
            if (c.deviceSecurity == 2 && c.chosenSecurity < 0 && !*c.key) {
                // The key length and key the unit had went back to it.
                EXPECT_EQ(memory(1, 168, 33), std::vector<uint8_t>(before.begin() + 47, before.begin() + 80));
            }
        }
    }
}

TEST_F(SettingsUnits, RangeMessageSetsTheOctetToItsBound) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    w.TextAPIP[0]->setText("0.6");
    EXPECT_EQ(w.TextAPIP[0]->text(), "0.6");  // its whole value is 1: the filter keeps it
    tick(w);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(0);
    // The refusal also repairs the field: 0.6 is nearer to the lower bound, so 1 is put in.
    EXPECT_EQ(w.TextAPIP[0]->text(), "1");
}

TEST_F(SettingsUnits, OctetFieldsFilterWhatIsTyped) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    // One field typed key by key; seen[i] is the text after key i, so both lists need the same
    // length. With 300 the first two keys stay and the third exceeds 223, which replaces the text.
    struct Typed {
        QLineEdit* box;
        const char* keys;
        std::vector<const char*> seen;
    } cases[] = {
        {w.TextAPIP[0], "300", {"3", "30", "223"}},
        {w.TextAPIP[3], "255", {"2", "25", "254"}},
        {w.TextAPIP[0], "0", {"1"}},
        {w.TextAPGateway[1], "-5", {"", "5"}},  // one wrong character empties the field
        {w.TextAPNet[0], "x", {""}},
        {w.TextAPNet[3], "0", {"0"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.keys);
        c.box->clear();
        c.box->setFocus();
        for (size_t i = 0; i < c.seen.size(); ++i) {
            QTest::keyClick(c.box, c.keys[i]);
            EXPECT_EQ(c.box->text(), c.seen[i]);
        }
    }
    // Set in one go, -5 reads as a number below 0 and becomes the bound. Typed, the lone minus
    // sign is not a number yet and empties the field, so the 5 stands alone.
    w.TextAPGateway[1]->setText("-5");
    EXPECT_EQ(w.TextAPGateway[1]->text(), "0");
}

TEST_F(SettingsUnits, AddressOfZerosShowsAsTheLeastAddress) {
    addUnit(1, 0);
    // The twelve bytes from 122 cover address, mask and gateway. The first and last octet of an
    // address start at 1, those of a mask at 0, so the same zeros show differently.
    const uint8_t zeros[12] = {};
    unit(1).write(122, zeros);
    std::fill_n(DeviceImages::state().SatInfoBlocks[1].begin() + 122, 12, 0);
    FrmSettings& w = openSettings(1);
    const char* ip[4] = {"1", "0", "0", "1"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w.TextAPIP[i]->text(), ip[i]);
        EXPECT_EQ(w.TextAPNet[i]->text(), "0");
    }
}

TEST_F(SettingsUnits, LanApplyOnALanUnitTakesTheNewStaticAddress) {
    addUnit(1, 0);
    Devices::record(1).ModelVariant = 1;
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(1);
    EXPECT_FALSE(w.TextLANIP[0]->isVisible());  // the unit is on DHCP
    EXPECT_FALSE(w.FrameSubSetup[0]->isEnabled());
    w.LabelLANMode_Click(0);
    EXPECT_TRUE(w.TextLANIP[0]->isVisible());
    // These arrays go on past index 3, so the four editable fields are picked one by one. The
    // fields from index 4 on show the unit's current values.
    fill({w.TextLANIP[0], w.TextLANIP[1], w.TextLANIP[2], w.TextLANIP[3]}, {"10", "1", "2", "3"});
    fill({w.TextLANNet[0], w.TextLANNet[1], w.TextLANNet[2], w.TextLANNet[3]}, {"255", "255", "0", "0"});
    tick(w);
    ASSERT_EQ(w.LANParModified, -1);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(1);
    // One frame is enough here: bytes 27 to 39 hold the mode, with 0 for static, then address,
    // mask and gateway.
    EXPECT_EQ(journal(1), (Journal{block(27, 13)}));
    const std::vector<uint8_t> expected{0, 10, 1, 2, 3, 255, 255, 0, 0, 192, 168, 0, 1};
    EXPECT_EQ(memory(1, 27, 13), expected);
    EXPECT_EQ(image(1, 27, 13), expected);
    // The unit is reached over LAN, so its new static address becomes the one the editor uses, and
    // the caption follows.
    EXPECT_EQ(Devices::record(1).Address, "10.1.2.3");
    EXPECT_EQ(Devices::state().EditCaptionLink[1], "IP:10.1.2.3");
    // The fields for the current values are refreshed from the block just written: index 4 is the
    // first octet and index 6 the third.
    EXPECT_EQ(w.TextLANIP[4]->text(), "10");
    EXPECT_EQ(w.TextLANNet[6]->text(), "0");
    EXPECT_EQ(w.TextLANGateway[4]->text(), "192");
}

// With DHCP the unit's next address is unknown: the editor keeps the one it reaches it at. A
// unit reached over WLAN keeps its address whatever its LAN settings become.
TEST_F(SettingsUnits, LanApplyKeepsTheAddressInDhcpOrOverAnotherInterface) {
    struct Case {
        const char* name;
        uint8_t networkInterface;
        bool staticMode;
    } cases[] = {{"LAN unit, DHCP", 2, false}, {"WLAN unit, static LAN", 1, true}};
    int16_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before addUnit, which builds the simulated unit from this configuration.
        configureUnits = [&c](devicesim::Config& config) { config.networkInterface = c.networkInterface; };
        addUnit(slot, 0);
        Devices::record(slot).ModelVariant = 3;
        const QString before = Devices::record(slot).Address;
        FrmSettings& w = openSettings(slot);
        if (c.staticMode) w.LabelLANMode_Click(0);
        // The octet is changed in both cases, so the page is marked even where DHCP stays on and
        // the address fields are hidden.
        w.TextLANIP[3]->setText("77");
        w.LblSetup_Click(1);
        tick(w);
        boxes.answerNext(Answer::Yes);
        w.LabelApply_Click(1);
        EXPECT_EQ(journal(slot), (Journal{block(27, 13)}));
        // Byte 31 is the fourth address octet. It is stored in DHCP mode too, while the recorded
        // address below stays as it was.
        EXPECT_EQ(memory(slot, 31, 1)[0], 77);
        EXPECT_EQ(Devices::record(slot).Address, before);
        ++slot;
    }
}

TEST_F(SettingsUnits, WlanApplyOnAWlanUnitSplitsTheSsidAndTakesTheStaticAddress) {
    configureUnits = [](devicesim::Config& config) { config.networkInterface = 1; };
    addUnit(1, 0);
    // Makes sure the configured interface reached the editor's record, since the address taken
    // over at the end depends on it.
    ASSERT_EQ(Devices::record(1).Interface, InterfaceWlan);
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(2);
    EXPECT_EQ(w.TextWLANSSID->text(), "NAXOLAN");
    w.LabelWLANEnable_Click();
    w.LabelWLANMode_Click(0);
    w.LabelWLANSecurity_Click(1);
    const std::string ssid = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!";  // 27
    w.TextWLANSSID->setText(QString::fromStdString(ssid));
    typeText(w.TextWLANKey, "k");
    fill(w.TextWLANIP, {"127", "0", "0", "9"});
    tick(w);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(2);
    const auto frames = unit(1).received();
    ASSERT_EQ(journal(1), (Journal{block(40, 41), block(81, 40)}));
    // 26 characters in the first block, the 27th and five blanks in the second.
    EXPECT_EQ(frames[0].data[40], 'Z');
    EXPECT_EQ(frames[1].data[0], '!');
    EXPECT_EQ(frames[1].data[5], ' ');
    // Unlike the access point block, this one has a mode byte after the enable byte and no channel
    // at the end. It covers bytes 40 to 120, again 81 in all.
    std::vector<uint8_t> expected{1, 0, 127, 0, 0, 9, 255, 255, 255, 0, 192, 168, 0, 1, 27};
    const auto s = text32(ssid);
    expected.insert(expected.end(), s.begin(), s.end());
    expected.push_back(1);
    expected.push_back(1);
    const auto k = text32("k");
    expected.insert(expected.end(), k.begin(), k.end());
    EXPECT_EQ(memory(1, 40, 81), expected);
    EXPECT_EQ(image(1, 40, 81), expected);
    // The counterpart of the LAN case: the page for the interface in use changes the recorded
    // address.
    EXPECT_EQ(Devices::record(1).Address, "127.0.0.9");
}

TEST_F(SettingsUnits, SsidCharactersTheWindowCannotStoreAreRefused) {
    addUnit(1, 0);
    addUnit(2, 1);
    // The same name is refused for kind 0 and accepted for kind 1, where it is stored as one byte,
    // E9. A character beyond Latin-1 is refused on kind 1 as well.
    struct Case {
        int16_t slot;
        const char* ssid;  // UTF-8
        bool refused;
        uint8_t lastByte;
    } cases[] = {{1, "Caf\u00e9", true, 0}, {2, "Caf\u00e9", false, 0xE9}, {2, "Wi\u8bbe", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ssid);
        FrmSettings& w = openSettings(c.slot);
        w.TextAPSSID->setText(QString::fromUtf8(c.ssid));
        unit(c.slot).clearReceived();
        boxes.clear();
        tick(w);
        boxes.answerNext(Answer::Yes);
        w.LabelApply_Click(0);
        if (c.refused) {
            ASSERT_EQ(boxes.shown().size(), 2u);
            EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("The following name ") + QString::fromUtf8(c.ssid) +
                                                 " is not admitted");
            EXPECT_EQ(boxes.shown()[1].title, "Store");
            EXPECT_TRUE(journal(c.slot).empty());
            // The refused text stays in the field, so the next comparison still marks the page.
            tick(w);
            EXPECT_EQ(w.PageModified[0], -1);
        } else {
            EXPECT_EQ(journal(c.slot).size(), 2u);
            // The stored length is 4, counting the bytes as stored; in UTF-8 the name would take
            // 5.
            EXPECT_EQ(memory(c.slot, 134, 5), (std::vector<uint8_t>{4, 'C', 'a', 'f', c.lastByte}));
        }
    }
}

TEST_F(SettingsUnits, StatusTimerBlinksTheApplyButtonOfAChangedPage) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    auto highlighted = [&] { return w.ShapeApply[0]->fillColor() == platform::kSwitchOnColor; };
    for (int i = 0; i < 3; ++i) {
        tick(w);
        EXPECT_FALSE(highlighted());
    }
    w.LabelAPEnable_Click();
    // The first tick after the change leaves the button unlit and the following ones alternate, so
    // four looks are needed to see the rhythm.
    std::vector<bool> looks;
    for (int i = 0; i < 4; ++i) {
        tick(w);
        looks.push_back(highlighted());
    }
    EXPECT_EQ(looks, (std::vector<bool>{false, true, false, true}));
    // A second click brings back the unit's value. The mark follows the comparison, not the number
    // of clicks, so the next tick clears it and turns off a button that was lit.
    w.LabelAPEnable_Click();
    tick(w);
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(w.PageModified[0], 0);
}

struct DiffCase {
    const char* name;
    std::function<void(FrmSettings&)> edit;
    bool modified;
};

TEST_F(SettingsUnits, StatusTimerFindsWhatDiffersFromTheUnit) {
    addUnit(1, 0);
    Devices::record(1).ModelVariant = 1;
    const DiffCase cases[] = {
        {"nothing", [](FrmSettings&) {}, false},
        // A shorter name is another name, though every character it keeps is the same.
        {"shortened SSID", [](FrmSettings& w) { w.TextAPSSID->setText("NAXO"); }, true},
        {"emptied SSID", [](FrmSettings& w) { w.TextAPSSID->clear(); }, true},
        // Whatever a key field holds counts: the timer never tells whether a guess is the key.
        {"the unit's own key typed", [](FrmSettings& w) {
             // The security goes to 2 and back to the unit's 0, so the text in the key field is
             // the one difference left.
             w.LabelAPSecurity_Click(2);
             w.LabelAPSecurity_Click(0);
             w.TextAPKey->setText("naxo5678");
         }, true},
        {"an emptied octet", [](FrmSettings& w) { w.TextAPNet[2]->clear(); }, true},
        {"security", [](FrmSettings& w) { w.LabelAPSecurity_Click(3); }, true},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew for each case. Nothing is applied, so the unit's values stay the same and no
        // edit carries over.
        FrmSettings& w = openSettings(1);
        c.edit(w);
        tick(w);
        EXPECT_EQ(w.PageModified[0], c.modified ? -1 : 0);
        EXPECT_EQ(w.APParModified, c.modified ? -1 : 0);
    }
    FrmSettings& lan = openSettings(1);
    lan.LblSetup_Click(1);
    // The unit is on DHCP and this field is hidden, yet emptying it still counts as a change.
    lan.TextLANIP[2]->clear();
    tick(lan);
    EXPECT_EQ(lan.PageModified[1], -1);
}

TEST_F(SettingsUnits, OffLineUnitGetsTheMessageAndTheAnnounceGuardComesBack) {
    addUnit(1, 0);
    Devices::record(1).ModelVariant = 1;
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(1);
    tick(w);
    Devices::record(1).IsOnline = 0;
    w.LabelApply_Click(1);  // nothing pending: nothing shown
    EXPECT_TRUE(boxes.shown().empty());
    w.TextLANIP[3]->setText("9");
    tick(w);
    auto& busy = ModTxRx::state().CommBusy[0];
    // Apply must hand the guard back as it found it. Trying 0 and -1 catches code that simply
    // resets it to 0 on the way out.
    for (int16_t found : {0, -1}) {
        SCOPED_TRACE(found);
        busy = found;
        boxes.clear();
        w.LabelApply_Click(1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // No restart question comes before this message: the off-line state is tested first, and
        // the page stays marked for the next attempt.
        EXPECT_EQ(boxes.shown()[0].text, "Can't update LAN, device off-line");
        EXPECT_EQ(busy, found);
    }
    busy = 0;
    // The language is looked up when the message is shown, so the window already open switches
    // without being opened again.
    globals().LanguageFlag = 1;
    boxes.clear();
    w.LabelApply_Click(1);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("无法更新 LAN, 设备离线"));
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("应用"));
    EXPECT_TRUE(journal(1).empty());
}

TEST_F(SettingsUnits, NoToTheRestartQuestionLeavesThePageAsItWas) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(2);
    w.TextWLANSSID->setText("OTHER");
    tick(w);
    boxes.answerNext(Answer::No);
    w.LabelApply_Click(2);
    EXPECT_TRUE(journal(1).empty());
    EXPECT_EQ(w.TextWLANSSID->text(), "OTHER");
    tick(w);
    // Refusing keeps the edit and the mark, so the same Apply can be tried again without retyping.
    EXPECT_EQ(w.PageModified[2], -1);
}

TEST_F(SettingsUnits, CancelReloadsThePageFromTheUnitsBlock) {
    addUnit(1, 0);
    Devices::record(1).ModelVariant = 6;
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(1);
    w.LabelLANMode_Click(0);
    w.TextLANIP[0]->setText("20");
    tick(w);
    w.LabelCancel_Click(1);
    // Cancel clears the mark itself; the tick further down shows that the reloaded page gives no
    // cause to set it again.
    EXPECT_EQ(w.PageModified[1], 0);
    EXPECT_EQ(w.TextLANIP[0]->text(), "192");
    EXPECT_EQ(w.TextLANIP[4]->text(), "192");
    // The mode is reloaded along with the octets: back on DHCP, the address fields are hidden
    // again.
    EXPECT_FALSE(w.TextLANIP[0]->isVisible());
    tick(w);
    EXPECT_EQ(w.PageModified[1], 0);
    EXPECT_TRUE(journal(1).empty());
}

// The whole road: the LAN page gives the unit a new loopback address, the unit takes it when it
// restarts, and the editor's next command reaches it there.
TEST_F(SettingsUnits, UnitMovedByItsLanPageIsReachedAtTheNewAddressAfterARestart) {
    addUnit(1, 0);
    Devices::record(1).ModelVariant = 1;
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(1);
    w.LabelLANMode_Click(0);
    fill({w.TextLANIP[0], w.TextLANIP[1], w.TextLANIP[2], w.TextLANIP[3]}, {"127", "0", "0", "42"});
    tick(w);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(1);
    // The record changes with the apply, before the unit has moved. Until the restart the editor's
    // address is ahead of the one the unit listens on.
    EXPECT_EQ(Devices::record(1).Address, "127.0.0.42");
    EXPECT_EQ(unit(1).address(), "127.0.0.2");  // nothing changes before the restart
    unit(1).restart();
    EXPECT_EQ(unit(1).address(), "127.0.0.42");
    unit(1).clearReceived();
    // The test opens no connection itself: this command has to reach the unit at the recorded
    // address and leave it on-line. Of the eight bytes passed, the frame carries the first two.
    ASSERT_EQ(ModTxRx::TxCommand(1, 21, {0, 1, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(Devices::record(1).IsOnline, -1);
    EXPECT_EQ(journal(1), (Journal{testsupport::cmd(21, {0, 1})}));
    EXPECT_EQ(memory(1, 225, 2), (std::vector<uint8_t>{0, 1}));
}

}  // namespace
