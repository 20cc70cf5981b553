// The factory defaults compared byte for byte with tables written out from the device's
// documented defaults, so a wrong value inside a range is caught, not only its ends.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FactorySecrets.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace {

using namespace editor;
using namespace editor::DeviceImages;

constexpr int16_t kDevice = 5;
constexpr int kFree = -1;  // a byte the defaults leave open (texts, text tails): any value passes

// One int for each byte of an image, kFree where the table has no opinion. The element type is
// int, not uint8_t, so that -1 cannot be mistaken for a stored 255.
template <size_t N>
struct Expected {
    std::array<int, N> value;
    Expected() { value.fill(kFree); }
    void set(size_t from, std::initializer_list<int> bytes) {
        // Writes consecutive bytes: thirteen values from 27 cover 27 to 39. Nothing checks the
        // end, so the start plus the count must stay within N.
        for (int b : bytes) value[from++] = b;
    }
    void fill(size_t from, size_t to, int v) {
        // Both ends are included: fill(21, 26, 0) sets six bytes.
        for (size_t i = from; i <= to; ++i) value[i] = v;
    }
};

template <size_t N>
void expectImage(const std::array<uint8_t, N>& image, const Expected<N>& expected, const char* what) {
    // EXPECT rather than ASSERT, so one run lists each wrong byte, and int() makes the message
    // print a number, not a character.
    for (size_t i = 0; i < N; ++i)
        if (expected.value[i] != kFree) { EXPECT_EQ(int(image[i]), expected.value[i]) << what << " byte " << i; }
}

// The network, power and group-EQ part both models share.
template <size_t N>
void commonInfo(Expected<N>& e) {
    // Bytes that depend on the model, such as 4, 134 and 261 to 264, are left to the caller. The
    // name, network texts and passwords stay free.
    e.set(1, {0, 0, 1});
    e.fill(21, 26, 0);
    e.set(27, {1, 192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1});
    e.set(40, {0, 1, 192, 168, 0, 110, 255, 255, 255, 0, 192, 168, 0, 1});
    e.set(54, {7});
    e.set(87, {0, 8});
    e.set(121, {1, 192, 168, 0, 1, 255, 255, 255, 0, 192, 168, 0, 1});
    e.set(167, {0, 8});
    e.set(201, {6, 0});
    e.fill(209, 211, 0);
    e.set(218, {0, 0, 7, 0, 0, 1, 0, 0, 0, 0, 1, 131, 0, 0, 0, 1});
    e.fill(234, 238, 0);
    // Five high bytes, then the five low bytes: 0 and 250 give 250, 1 * 256 + 244 gives 500, and
    // 15 * 256 + 160 gives 4000.
    e.set(239, {0, 1, 3, 7, 15, 250, 244, 232, 208, 160});
    e.fill(249, 253, 16);
    e.fill(254, 258, 30);
    e.set(259, {0, 0});
}

class DefaultImages : public ::testing::Test {
protected:
    void SetUp() override {
        // Images, hooks, device records and secrets live outside the fixture, so they are reset
        // before each test. Nothing here creates none.ini, which leaves the built-in secrets in
        // force.
        DeviceImages::reset();
        DeviceImages::resetHooks();
        Devices::reset();
        FactorySecrets::reset();
        FactorySecrets::setSecretsFile(m_dir.filePath("none.ini"));
    }
    void TearDown() override { FactorySecrets::reset(); }
    static void setKind(uint8_t kind) {
        Devices::record(kDevice).Kind = kind;
        Devices::record(kDevice).InUse = -1;
    }
    QTemporaryDir m_dir;
};

TEST_F(DefaultImages, SatInfoBlockOfEveryKind) {
    // The model code is the kind times 16, so kind 7 gives 112. Kinds 3, 7 and 8 have speaker load
    // 2, the others 0.
    const struct {
        uint8_t kind;
        int model;
        int load;
    } kinds[] = {{0, 0, 0}, {3, 48, 2}, {4, 64, 0}, {5, 80, 0}, {6, 96, 0}, {7, 112, 2}, {8, 128, 2}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(int(k.kind));
        setKind(k.kind);
        // 0xAA is 170, a value the SAT table does not contain, so a checked byte that the function
        // fails to write is reported.
        state().SatInfoBlocks[kDevice].fill(0xAA);
        SetSatDefaultInfo(kDevice, Live);
        Expected<384> e;
        commonInfo(e);
        e.set(4, {k.model});
        e.set(134, {7});
        e.set(261, {0, k.load, k.load, 0});
        e.fill(265, 383, 0);
        expectImage(state().SatInfoBlocks[kDevice], e, "SAT info");
    }
}

TEST_F(DefaultImages, SubInfoBlockAndFactoryProgram) {
    setKind(1);
    state().SubInfoBlocks[kDevice].fill(0xAA);
    state().SubParams[kDevice].fill(0xAA);
    LoadFactoryDefaults(kDevice, Live);

    Expected<384> info;
    commonInfo(info);
    info.set(4, {16});
    info.set(134, {6});
    info.fill(261, 383, 0);
    expectImage(state().SubInfoBlocks[kDevice], info, "SUB info");

    Expected<192> p;
    // Eighteen values, bytes 16 to 33. Bytes 0 to 15 hold the program name and stay free.
    p.set(16, {0, 23, 131, 131, 131, 0, 0, 0, 0, 0, 5, 10, 138, 228, 0, 0, 20, 1});
    p.fill(34, 38, 0);                      // input PEQ types
    p.fill(39, 43, 0);                      // frequency high bytes
    p.set(44, {31, 40, 50, 63, 125});       // frequency low bytes
    p.fill(49, 53, 44);                     // Q codes
    p.fill(54, 58, 30);                     // gains
    p.set(59, {0, 200, 31, 132, 30, 0, 0}); // input compressor
    p.set(66, {131, 0, 0, 0, 0, 0, 20, 6, 0, 100, 1});
    p.fill(77, 84, 0);                      // output PEQ types
    p.fill(85, 92, 0);
    p.set(93, {20, 25, 31, 40, 50, 55, 63, 125});
    p.fill(101, 108, 44);
    p.fill(109, 116, 30);
    p.set(117, {200, 31, 132, 30, 0, 0, 200, 9, 130, 0, 0});
    p.fill(128, 191, 0);
    expectImage(state().SubParams[kDevice], p, "SUB program");
}

}  // namespace
