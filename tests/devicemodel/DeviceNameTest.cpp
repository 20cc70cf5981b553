/*
 * Exercises the reading and writing of device and FIR names in the byte images of device slots. A
 * test marks a slot as used with a kind, writes through Devices, then looks at the raw bytes in
 * DeviceImages or at the text that comes back. The kind decides which image is used, so it has to
 * be set before a name call. Images, device records and hooks are shared global state, which is
 * why the fixture resets them before a test runs.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"

#include <gtest/gtest.h>

namespace {
using namespace editor;

class DeviceNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceImages::reset();
        Devices::reset();
        Devices::resetHooks();
    }
    // The tile hook set in one test captures a local vector by reference, so a hook left in place
    // would write to a dead object later.
    void TearDown() override { Devices::resetHooks(); }
    static void use(int16_t index, uint8_t kind) {
        // -1 is the in-use mark; UpdateDeviceName acts on slot 7 marked this way and skips slot 8,
        // which has a kind but no mark.
        Devices::record(index).InUse = -1;
        Devices::record(index).Kind = kind;
    }
    static QByteArray nameBytes(const DeviceImages::DeviceInfoBlock& b) {
        // The name fills bytes 5 to 20, so byte 21 is the first one behind it.
        return QByteArray(reinterpret_cast<const char*>(&b[5]), 16);
    }
};

TEST_F(DeviceNameTest, NameLivesInTheInfoBlockOfTheSlotsKind) {
    use(2, 1);
    use(3, 5);
    Devices::SetDeviceName(2, QStringLiteral("Sub A"));
    Devices::SetDeviceName(3, QStringLiteral("Top B"));
    EXPECT_EQ(nameBytes(DeviceImages::state().SubInfoBlocks[2]), QByteArray("Sub A           "));
    EXPECT_EQ(nameBytes(DeviceImages::state().SatInfoBlocks[3]), QByteArray("Top B           "));
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[2], DeviceImages::DeviceInfoBlock{});
    EXPECT_EQ(Devices::GetDeviceName(2), QStringLiteral("Sub A"));
    EXPECT_EQ(Devices::GetDeviceName(3), QStringLiteral("Top B"));
}

TEST_F(DeviceNameTest, KindTwoHasNoName) {
    use(4, 2);
    // A marker in the first name byte shows both directions at once: the getter has to ignore it
    // and the setters must leave it standing.
    DeviceImages::state().SatInfoBlocks[4][5] = 'X';
    EXPECT_EQ(Devices::GetDeviceName(4), QString());
    Devices::SetDeviceName(4, QStringLiteral("abc"));
    QString padded = QStringLiteral("ab");
    Devices::SetDeviceNameFixed(4, padded);
    EXPECT_EQ(padded, QStringLiteral("ab              ")) << "the caller's text is still padded";
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[4][5], 'X');
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[4][6], 0);
    EXPECT_EQ(DeviceImages::state().SubInfoBlocks[4], DeviceImages::DeviceInfoBlock{});
}

TEST_F(DeviceNameTest, FixedNameIsPaddedOrCutToSixteen) {
    use(5, 0);
    QString shortName = QStringLiteral("AB");
    Devices::SetDeviceNameFixed(5, shortName);
    EXPECT_EQ(nameBytes(DeviceImages::state().SatInfoBlocks[5]), QByteArray("AB              "));
    EXPECT_EQ(shortName.size(), 16);
    QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    Devices::SetDeviceNameFixed(5, longName);
    EXPECT_EQ(nameBytes(DeviceImages::state().SatInfoBlocks[5]), QByteArray("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(longName, QStringLiteral("ABCDEFGHIJKLMNOPQRST")) << "a long text is not changed";
    // A seventeenth character would land in byte 5 + 16 = 21.
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[5][21], 0);
    QString empty;
    Devices::SetDeviceNameFixed(5, empty);
    EXPECT_EQ(empty, QString(16, QLatin1Char(' ')));
    // Sixteen blanks are stored and come back trimmed; a null QString compares equal to an empty
    // one.
    EXPECT_EQ(Devices::GetDeviceName(5), QString());
}

TEST_F(DeviceNameTest, ALongNameNeverRunsIntoTheNetworkSettings) {
    use(6, 3);
    DeviceImages::state().SatInfoBlocks[6][21] = 0x42;
    DeviceImages::state().SatInfoBlocks[6][27] = 1;
    Devices::SetDeviceName(6, QStringLiteral("A name that is far too long"));
    EXPECT_EQ(nameBytes(DeviceImages::state().SatInfoBlocks[6]), QByteArray("A name that is f"));
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[6][21], 0x42);
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[6][27], 1);
}

TEST_F(DeviceNameTest, UpdateDeviceNameShowsItOnTheTileOfASlotInUse) {
    std::vector<std::pair<int16_t, QString>> shown;
    Devices::hooks().setTileName = [&](int16_t index, const QString& name) { shown.emplace_back(index, name); };
    use(7, 4);
    Devices::SetDeviceName(7, QStringLiteral("  Front fill"));
    Devices::UpdateDeviceName(7);
    EXPECT_EQ(Devices::record(7).Name, QStringLiteral("Front fill"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(int16_t(7), QStringLiteral("Front fill")));
    Devices::record(8).Kind = 4;  // not in use
    Devices::UpdateDeviceName(8);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Devices::record(8).Name, QString());
}

TEST_F(DeviceNameTest, FirNamesReadTheInterleavedCharacters) {
    use(9, 6);
    auto& p = DeviceImages::state().SatParams[9];
    // Two names share one run of bytes, a character from each in turn: input slot 0 takes 291, 293
    // and so on up to 321, input slot 1 takes 292 up to 322.
    for (int i = 0; i < 16; ++i) {
        p[size_t(291 + 2 * i)] = uint8_t('a' + i);   // input slot 0
        p[size_t(292 + 2 * i)] = uint8_t('A' + i);   // input slot 1
        p[size_t(438 + 2 * i)] = uint8_t('0' + (i % 10));  // output 1
        p[size_t(439 + 2 * i)] = i < 4 ? uint8_t("High"[i]) : uint8_t(' ');  // output 2
    }
    EXPECT_EQ(Devices::GetFirName(9, 0, 0), QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(Devices::GetFirName(9, 1, 0), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(Devices::GetFirName(9, 0, 1), QStringLiteral("0123456789012345"));
    EXPECT_EQ(Devices::GetFirName(9, 0, 2), QStringLiteral("High"));
    EXPECT_EQ(Devices::GetFirName(9, 1, 2), QStringLiteral("High")) << "k only matters for inputs";
    EXPECT_EQ(Devices::GetFirName(9, 0, 3), QString());
    EXPECT_EQ(Devices::GetFirName(9, 2, 0), QString());
    // The bytes written above are still there, so the empty result comes from the kind alone.
    Devices::record(9).Kind = 1;
    EXPECT_EQ(Devices::GetFirName(9, 0, 0), QString()) << "SUB devices have no FIR names";
}

}  // namespace
