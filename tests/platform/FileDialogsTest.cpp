#include "platform/ui/FileDialogs.h"

#include <gtest/gtest.h>

TEST(FileDialogs, FiltersListWhatThePatternSaysNotWhatTheLabelSpells) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"FIR (*.Saf)|*.saf", "FIR (*.saf)"},
        {"file program (*.Sat)|*.sat", "file program (*.sat)"},
        {"Text|*.txt;*.csv|All|*.*", "Text (*.txt *.csv);;All (*.*)"},
        {"", ""},
        {"dangling label", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::qtNameFilters(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
