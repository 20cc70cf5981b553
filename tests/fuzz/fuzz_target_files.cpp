// The room-EQ program's target and post-EQ preset files: any bytes read as either kind with
// either decimal mark. A file taken keeps its lines in range, and what it fills writes a file
// that reads back to the same rows.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/state/TargetFiles.h"

#include <cstdio>

using namespace zaz::state;

namespace {

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto kind = (data[0] & 1) ? TargetFileKind::PostTarget : TargetFileKind::Target;
    const char separator = (data[0] & 2) ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<TargetFileContent> file = readTargetFile(text, kind, separator);
    if (!file) return 0;
    for (const TargetFileLine& f : file->Filters) {
        FUZZ_CHECK(f.Value1 >= 20 && f.Value1 <= 20000);
        FUZZ_CHECK(f.Value2 >= 0.1 && f.Value2 <= 20);
        FUZZ_CHECK(f.Value3 >= -15 && f.Value3 <= 15);
    }
    platform::roomeq::PostEqSettings post;
    ZazGridTable postRows = makeGridTable(9);
    takePostTargetFile(*file, post, postRows);
    FUZZ_CHECK(post.filters.size() == 10);
    const std::string postAgain = postTargetFileText(post.filters, postRows, number);
    FUZZ_CHECK(readTargetFile(postAgain, TargetFileKind::PostTarget, ',').has_value());
    // The program takes a file as a target only when it was read as one: a post-EQ file's
    // segment lines are not checked as a curve.
    if (kind != TargetFileKind::Target) return 0;

    platform::roomeq::TargetSettings target;
    ZazGridTable segments = makeGridTable(39), peq = makeGridTable(9);
    ThreeArrays stored;
    takeTargetFile(*file, target, segments, peq, &stored);
    FUZZ_CHECK(!target.segments.empty() && target.segments.size() <= 40);
    FUZZ_CHECK(stored.a.size() == target.segments.size());
    FUZZ_CHECK(target.filters.size() == 10);
    FUZZ_CHECK(segments.LastRow >= 0 && segments.LastRow <= 39);

    // What was taken, written and read again, fills the same rows.
    const std::string again = targetFileText(2, target.segments, target.filters, peq, number);
    const std::optional<TargetFileContent> reread = readTargetFile(again, TargetFileKind::Target, '.');
    FUZZ_CHECK(reread.has_value());
    platform::roomeq::TargetSettings target2;
    ZazGridTable segments2 = makeGridTable(39), peq2 = makeGridTable(9);
    takeTargetFile(*reread, target2, segments2, peq2);
    FUZZ_CHECK(target2.segments.size() == target.segments.size());
    FUZZ_CHECK(segments2.LastRow == segments.LastRow && peq2.LastRow == peq.LastRow);
    return 0;
}
