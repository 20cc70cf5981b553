/*
 * Turns a list of number triples into text and back. Parse walks the text with one index shared by
 * its small helpers, gathers the triples in a list of its own, and hands them over only when the
 * whole text has passed.
 */
#include "tests/support/BandsFile.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace bandsfile {

std::string Format(const std::vector<Band>& bands) {
    std::ostringstream text;
    text << "[";
    for (size_t b = 0; b < bands.size(); ++b)
        text << (b ? ", " : "") << "[" << bands[b][0] << ", " << bands[b][1] << ", " << bands[b][2] << "]";
    text << "]\n";
    return text.str();
}

bool Parse(const std::string& text, std::vector<Band>& bands) {
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    // A mismatch consumes only white space, so the loop below can try for a comma and then for the
    // closing bracket.
    auto expect = [&](char c) {
        skip();
        if (i >= text.size() || text[i] != c) return false;
        ++i;
        return true;
    };
    auto number = [&](int& value) {
        skip();
        const char* first = text.data() + i;
        // A fraction such as 20.5 yields 20 here and is refused at the point by the next expect; a
        // number too large for int gives an error.
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        if (error != std::errc() || end == first) return false;
        i += static_cast<size_t>(end - first);
        return true;
    };
    std::vector<Band> read;
    if (!expect('[')) return false;
    skip();
    if (i < text.size() && text[i] == ']') {
        ++i;
    } else {
        // A comma commits to another triple, so a trailing one as in [[100, 30, 50],] is refused.
        do {
            Band band{};
            if (!expect('[') || !number(band[0]) || !expect(',') || !number(band[1]) || !expect(',') ||
                !number(band[2]) || !expect(']'))
                return false;
            if (band[0] < 20 || band[0] > 20000 || band[1] < 0 || band[1] > 60 || band[2] < 0 || band[2] > 100)
                return false;
            read.push_back(band);
        } while (expect(','));
        if (!expect(']')) return false;
    }
    skip();
    if (i != text.size()) return false;
    bands = std::move(read);
    return true;
}

}  // namespace bandsfile
