#include "platform/base/ByteStream.h"
#include "platform/base/FlagScope.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteStream, WriterAndReaderAgreeFieldByFieldLittleEndian) {
    platform::ByteWriter w;
    w.i16(-1);
    w.u32(0x01020304);
    w.f32(1.5f);
    w.f64(-2.25);
    w.u8(0xAB);
    ASSERT_EQ(w.size(), 2u + 4 + 4 + 8 + 1);
    EXPECT_EQ(w.data()[2], 0x04);  // least significant byte first
    EXPECT_EQ(w.data()[5], 0x01);

    platform::ByteReader r(w.data());
    EXPECT_EQ(r.i16(), -1);
    EXPECT_EQ(r.u32(), 0x01020304u);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_EQ(r.f64(), -2.25);
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteStream, ShortInputFailsWithoutReadingPastTheEnd) {
    const std::vector<uint8_t> three{1, 2, 3};
    platform::ByteReader r(three);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u);  // only one byte left
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.u8(), 0);  // stays failed
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(r.bytes(out, 4));
    EXPECT_EQ(out[0], 0);
}

// An empty field is a field: read from an empty source, at the end, or into no buffer at all it
// succeeds without touching memory (ASan and UBSan builds see a null copy); past the end it fails.
TEST(ByteStream, ZeroLengthFieldsReadAnywhereWithinTheSource) {
    const std::vector<uint8_t> none, two{7, 8};
    struct Case {
        const char* what;
        const std::vector<uint8_t>& source;
        size_t before;  // bytes taken first
        bool ok;
    };
    const Case cases[] = {
        {"empty source", none, 0, true},
        {"at the start", two, 0, true},
        {"at the end", two, 2, true},
        {"after a short read", two, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ByteReader r(c.source);
        r.skip(c.before);
        EXPECT_EQ(r.bytes(nullptr, 0), c.ok);
        EXPECT_EQ(r.skip(0), c.ok);
        EXPECT_EQ(r.failed(), !c.ok);
        EXPECT_EQ(r.position(), c.ok ? c.before : 0u);
    }
    platform::ByteWriter w;
    w.bytes(nullptr, 0);
    EXPECT_EQ(w.size(), 0u);
}

TEST(FlagScope, RestoresTheValueItFoundNotZero) {
    int16_t flag = -1;
    {
        platform::FlagScope outer(flag, -1);
        {
            platform::FlagScope inner(flag, 0);
            EXPECT_EQ(flag, 0);
        }
        EXPECT_EQ(flag, -1);
    }
    EXPECT_EQ(flag, -1);
    int16_t clear = 0;
    { platform::FlagScope s(clear, -1); EXPECT_EQ(clear, -1); }
    EXPECT_EQ(clear, 0);
}

}  // namespace
