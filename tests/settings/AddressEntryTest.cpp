/*
 * Checks the octet rules behind the address fields as plain functions, without opening a window.
 * Text first meets a filter that judges its rounded value; a separate range check judges the exact
 * value and names the bound to put in its place. So 0.6 as a first octet passes the filter and
 * fails the range check. The last tests cover the conversions to the bytes a unit stores.
 */
#include "editor/settings/AddressEntry.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using editor::AddressEntry::Octet;
namespace AE = editor::AddressEntry;

struct FilterCase {
    const char* typed;
    Octet octet;
    // An empty string is a real result, the field is cleared, and must not be confused with
    // nothing.
    std::optional<const char*> becomes;  // nothing: the field keeps what was typed
};

TEST(AddressEntry, EntryFilterKeepsEachOctetInItsRange) {
    // The cases write fractions with a point, so the process-wide default locale is pinned to C.
    QLocale::setDefault(QLocale::c());
    const FilterCase cases[] = {
        {"0", Octet::First, "1"},         {"0", Octet::Last, "1"},        {"-5", Octet::Middle, "0"},
        {"3", Octet::First, std::nullopt}, {"30", Octet::First, std::nullopt}, {"300", Octet::First, "223"},
        {"25", Octet::Last, std::nullopt}, {"255", Octet::Last, "254"},   {"256", Octet::Middle, "255"},
        {"a", Octet::Middle, ""},          {"1a", Octet::First, ""},       {"", Octet::Mask, ""},
        {"0", Octet::Mask, std::nullopt},  {"-1", Octet::Mask, "0"},       {"999", Octet::Mask, "255"},
        {"0.6", Octet::First, std::nullopt}, {"1.5", Octet::First, std::nullopt}, {"0.4", Octet::First, "1"},
        {"-.4", Octet::Middle, std::nullopt},
        // An exponent form beyond every bound takes the bound instead of failing.
        {"9e9", Octet::First, "223"},      {"9e9", Octet::Mask, "255"},    {"-9e9", Octet::Last, "1"},
        {"1e2", Octet::First, std::nullopt}, {"1e", Octet::First, ""},
        // The shown-only fields are only kept numeric.
        {"999", Octet::ShownOnly, std::nullopt}, {"x", Octet::ShownOnly, ""},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " as octet " + std::to_string(int(c.octet)));
        const auto got = AE::filteredOctet(QString::fromLatin1(c.typed), c.octet);
        if (!c.becomes) EXPECT_EQ(got, std::nullopt);
        else EXPECT_EQ(got, QString::fromLatin1(*c.becomes));
    }
}

TEST(AddressEntry, RangeChecksUseTheValueAndCorrectToTheNearerBound) {
    EXPECT_FALSE(AE::octetInRange(0.6, Octet::First));  // rounds to 1 in the filter, but is below 1
    EXPECT_EQ(AE::octetCorrection(0.6, Octet::First), QString("1"));
    // -0.4 rounds to 0, which a Middle octet allows, yet the exact value lies below that bound.
    EXPECT_EQ(AE::octetCorrection(-0.4, Octet::Middle), QString("0"));
    EXPECT_TRUE(AE::octetInRange(1.5, Octet::First));
    EXPECT_EQ(AE::octetCorrection(254.5, Octet::Last), QString("254"));
    EXPECT_EQ(AE::octetCorrection(200, Octet::First), std::nullopt);
}

TEST(AddressEntry, OctetBytesRoundHalfToEven) {
    // A half goes to the even neighbour: 2.5 gives 2, not 3. Unreadable text gives 0 and 9e9 stops
    // at 255.
    const std::pair<const char*, int> cases[] = {{"1.5", 2}, {"2.5", 2}, {"254.5", 254}, {"0", 0}, {"255", 255},
                                                 {"", 0},    {"x", 0},   {"9e9", 255}};
    for (const auto& [text, byte] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AE::octetByte(QString::fromLatin1(text)), byte);
    }
}

TEST(AddressEntry, SingleByteTextsAreLatin1) {
    EXPECT_EQ(AE::singleByteText(QString::fromUtf8("Caf\u00e9")), QByteArray("Caf\xe9"));
    // This character lies above U+00FF: the whole text is refused rather than stored with a
    // substitute.
    EXPECT_EQ(AE::singleByteText(QString::fromUtf8("\u8bbe")), std::nullopt);
    const uint8_t bytes[] = {'A', 0xE9};
    EXPECT_EQ(AE::textOfBytes(bytes, 2), QString::fromUtf8("A\u00e9"));
}

}  // namespace
