// The room-EQ program's numeric key filter: its minus flag and its Enter, beside the editor's form.
#include "platform/ui/Locale.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using platform::Locale::ValidateNumericKey;
using platform::Locale::ValidateNumericKeyZaz;

TEST(ZazKeyFilter, MinusAndEnterFollowTheFieldsSettings) {
    struct Case {
        const char* what;
        const char* text;
        int caret;
        // The flags use -1 for on and 0 for off.
        int16_t key, allowDecimal, strict, allowMinus;
        // A key of 0 afterwards means it was swallowed; an accepted key comes back unchanged.
        int16_t keyAfter;
        const char* textAfter;
        int16_t result;
    };
    // The filter only judges the key and does not insert it, so the text changes just for Enter,
    // which also alone returns 1.
    const Case cases[] = {
        {"minus at the start of a cut start", "5", 0, '-', -1, -1, -1, '-', "5", 0},
        {"minus where the field takes none (taps)", "5", 0, '-', 0, -1, 0, 0, "5", 0},
        {"minus after the first character", "5", 1, '-', -1, -1, -1, 0, "5", 0},
        {"a second minus", "-5", 0, '-', -1, -1, -1, 0, "-5", 0},
        {"minus with letters allowed", "5", 1, '-', -1, 0, 0, '-', "5", 0},
        {"point refused without decimals", "5", 1, '.', 0, -1, 0, 0, "5", 0},
        {"Enter keeps -00", "-005", 4, 13, -1, -1, -1, 13, "-005", 1},
        {"Enter drops 1: and :1", "1:12:1", 6, 13, -1, -1, -1, 13, "12", 1},
        {"a letter refused", "5", 1, 'x', -1, -1, -1, 0, "5", 0},
    };
    // The decimal sign is shared state, so it is fixed to the point here and reset at the end for
    // the tests that follow.
    platform::Locale::state().DecimalCommaFlag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit field;
        field.setText(QString::fromUtf8(c.text));
        // Placed after setText, which moves the caret to the end.
        field.setCursorPosition(c.caret);
        // A copy, because the filter changes the key in place.
        int16_t key = c.key;
        EXPECT_EQ(ValidateNumericKeyZaz(field, key, c.allowDecimal, c.strict, c.allowMinus), c.result);
        EXPECT_EQ(key, c.keyAfter);
        EXPECT_EQ(field.text(), QString::fromUtf8(c.textAfter));
    }
    // The editor's form rewrites "-00" and takes a minus wherever the field is strict.
    QLineEdit field;
    field.setText("-005");
    int16_t enter = 13;
    EXPECT_EQ(ValidateNumericKey(field, enter, -1, -1), 1);
    // "-00" became "-90." and the 5 stayed behind it.
    EXPECT_EQ(field.text(), "-90.5");
    platform::Locale::reset();
}

}  // namespace
