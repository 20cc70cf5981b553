/*
 * Reads filter coefficients from the bytes of a file and reports one failure reason when it can't.
 * FirFileKindOfName picks the kind from the name, and ReadExternalFirBytes sends SAF to the packed
 * reader and the text kinds through splitValues, which cuts the bytes into texts and hands each
 * one to a store. The store parses, checks and appends; its first failure ends the reading. For
 * CSV the separators are worked out first by csvLayout.
 */
#include "editor/firimport/ExternalFirFile.h"

#include "common/ZazPayload.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/sat/SafFile.h"
#include "platform/numeric/NumberText.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace ZP = common::ZazPayload;

namespace editor::firimport {

namespace {

using Separators = std::function<bool(uint8_t)>;
using ValueSink = std::function<FirReadFailure(const std::string&)>;

bool lineEnd(uint8_t b) { return b == '\r' || b == '\n'; }

// Runs of separators count as one; separators before the first value give an empty first value,
// which no store takes.
FirReadFailure splitValues(std::span<const uint8_t> bytes, const Separators& separator, const ValueSink& store) {
    // A value is handed on only when the next one begins or the bytes end. For "0.5\r\n-1\r\n" the
    // '-' sends "0.5" and the end sends "-1", so trailing separators add no empty value.
    std::string pending;
    bool separated = false;
    for (uint8_t b : bytes) {
        if (separator(b)) {
            separated = true;
            continue;
        }
        if (separated) {
            if (const FirReadFailure f = store(pending); f != FirReadFailure::None) return f;
            pending.clear();
            separated = false;
        }
        pending.push_back(char(b));
    }
    return store(pending);
}

class CoefficientStore {
public:
    CoefficientStore(std::vector<double>& taps, int limit) : m_taps(taps), m_limit(limit) {}
    FirReadFailure operator()(const std::string& text) const {
        // The limit is tested before the text is parsed, so one text too many gives TapLimit even
        // if it is no number.
        if (int(m_taps.size()) >= m_limit) return FirReadFailure::TapLimit;
        const std::optional<double> value = platform::numeric::ParseDecimal(text);
        if (!value) return FirReadFailure::WrongFile;
        if (*value >= 4.0 || *value <= -4.0) return FirReadFailure::Range;
        m_taps.push_back(*value);
        return FirReadFailure::None;
    }

private:
    // A reference: the vector must outlive the store and be moved from only after the last value.
    std::vector<double>& m_taps;
    int m_limit;
};

// The CSV layout, recognised on the file's first length - 9 bytes; nothing for none.
std::optional<Separators> csvLayout(std::span<const uint8_t> bytes) {
    if (bytes.size() < 10) return std::nullopt;
    // At least one byte is examined because shorter files were turned away above; without that
    // test the unsigned subtraction would wrap.
    const size_t examined = bytes.size() - 9;
    const auto endedBy = [&](uint8_t mark) {
        // Both the mark and the line end after it must lie within the examined bytes.
        for (size_t i = 0; i + 1 < examined; ++i)
            if (bytes[i] == mark && lineEnd(bytes[i + 1])) return true;
        return false;
    };
    const auto any = [&](const std::function<bool(uint8_t)>& test) {
        return std::any_of(bytes.begin(), bytes.begin() + std::ptrdiff_t(examined), test);
    };
    // The order of the tests matters. A file with ";" before each line end also passes the plain
    // line-end test, which would leave the semicolon attached to every value.
    if (endedBy(',')) return Separators([](uint8_t b) { return b == ',' || lineEnd(b); });
    if (endedBy(';')) return Separators([](uint8_t b) { return b == ';' || lineEnd(b); });
    if (any(lineEnd)) return Separators(lineEnd);
    if (any([](uint8_t b) { return b == ';'; })) return Separators([](uint8_t b) { return b == ';'; });
    // A point shows that the comma is not the decimal sign, so commas can separate:
    // "0.5,0.25,0.125" has its point within the 5 bytes examined of 14.
    if (any([](uint8_t b) { return b == '.'; })) return Separators([](uint8_t b) { return b == ','; });
    return std::nullopt;
}

// CR and LF are counted apart, so a line ending in CR LF counts once against the limit.
bool tooManyLines(std::span<const uint8_t> bytes) {
    return std::count(bytes.begin(), bytes.end(), uint8_t('\n')) > kMaxTextLines ||
           std::count(bytes.begin(), bytes.end(), uint8_t('\r')) > kMaxTextLines;
}

FirRead readSaf(std::span<const uint8_t> bytes, int tapLimit) {
    FirRead read;
    const SafFile::SafRead saf = SafFile::ReadSafFile(bytes, tapLimit);
    if (!saf.contents) {
        read.failure = saf.tooManyTaps ? FirReadFailure::TapLimit : FirReadFailure::WrongFile;
        return read;
    }
    read.contents.kind = FirFileKind::Saf;
    read.contents.safMarker = saf.contents->marker;
    for (int32_t raw : saf.contents->taps) read.contents.taps.push_back(ZP::TapToValue(raw));
    return read;
}

}  // namespace

std::optional<FirFileKind> FirFileKindOfName(std::string_view path, bool feqAllowed) {
    // Only the last three characters count and no dot is required, so "mytxt" is TXT as well.
    if (path.size() < 3) return std::nullopt;
    std::string ending(path.substr(path.size() - 3));
    // The cast is needed because toupper is undefined for negative char values.
    for (char& c : ending) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ending == "TXT") return FirFileKind::Txt;
    if (ending == "CSV") return FirFileKind::Csv;
    if (ending == "SAF") return FirFileKind::Saf;
    if (ending == "FEQ" && feqAllowed) return FirFileKind::Feq;
    return std::nullopt;
}

FirRead ReadExternalFirBytes(FirFileKind kind, std::span<const uint8_t> bytes, int tapLimit) {
    FirRead read;
    // Set beforehand so that the early returns below report WrongFile.
    read.failure = FirReadFailure::WrongFile;
    if (bytes.size() < 2) return read;
    if (kind == FirFileKind::Saf) {
        read = readSaf(bytes, tapLimit);
    } else {
        if (tooManyLines(bytes)) return read;
        Separators separators = lineEnd;
        if (kind == FirFileKind::Csv) {
            const std::optional<Separators> layout = csvLayout(bytes);
            if (!layout) return read;
            separators = *layout;
        }
        std::vector<double> taps;
        const CoefficientStore coefficient(taps, tapLimit);
        std::optional<double> delay;
        read.failure = splitValues(bytes, separators, [&](const std::string& text) {
            // For FEQ the first text becomes the delay; once that is set, later texts go to the
            // coefficient store. The delay therefore counts neither against tapLimit nor against
            // the ±4 range, and 600 is taken as 513.
            if (kind != FirFileKind::Feq || delay) return coefficient(text);
            delay = platform::numeric::ParseDecimal(text);
            if (!delay) return FirReadFailure::WrongFile;
            delay = std::min(*delay, kFeqDelayMax);
            return FirReadFailure::None;
        });
        // The taps are still in the local vector here, so a failed read hands out no partial FIR.
        if (read.failure != FirReadFailure::None) return read;
        read.contents.kind = kind;
        read.contents.taps = std::move(taps);
        if (kind == FirFileKind::Feq) read.contents.feqDelay = delay;
    }
    // Catches an FEQ file that holds a delay alone; the whole result is replaced, so that delay is
    // not passed on either.
    if (read.failure == FirReadFailure::None && read.contents.taps.empty()) read = FirRead{FirReadFailure::WrongFile, {}};
    return read;
}

}  // namespace editor::firimport
