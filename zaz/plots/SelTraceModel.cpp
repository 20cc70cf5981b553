/*
 * Keeps a private copy of the shared trace lists, reorders or toggles traces in it, and derives
 * the rows a widget can show. InizializeTraceSelector has to run first, since it loads the copies
 * and sets N, the bound the click handlers check. A click changes the copies, refreshRows rebuilds
 * the rows from them, and handBack publishes the lists so that the plot can pick them up.
 */
#include "zaz/plots/SelTraceModel.h"

#include "zaz/widgets/LanguageTexts.h"

#include <algorithm>
#include <charconv>

namespace zaz::plots {

namespace {

uint32_t colourOf(const std::string& text) {
    // Parsed as 64 bits so that a value above the signed 32-bit range still fits before the cast.
    // Empty text, or text with anything left after the number, gives 0, which is black.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? uint32_t(value) : 0;
}

}  // namespace

void SelTraceModel::InizializeTraceSelector(int16_t plot, int16_t type) {
    const TraceSelectorList& list = traceSelectorList();
    idPlot = plot;
    plotType = type;
    // Twelve rows at most; a position list shorter than the records reads as the records' count.
    N = int16_t(std::min<size_t>(std::min(list.records.size(), list.positions.size()), kRows)) - 1;
    records.assign(list.records.begin(), list.records.begin() + (N + 1));
    positions.assign(list.positions.begin(), list.positions.begin() + (N + 1));
    selected = list.selected;
    for (int i = 0; i < kRows; ++i) {
        SelTraceRow& row = rows[size_t(i)];
        // The frequency types never list their trace 2 ("IR-S").
        row.visible = i <= N && (listsEveryRow || !(plotType != 0 && i == 2));
    }
    // The 320 is 540 less one row pitch of 220, for the trace the frequency types leave out.
    // Twelve rows of the time type give 220 * 11 + 540 = 2960.
    expandedHeight = kRowPitch * N + (plotType == 0 || listsEveryRow ? 540 : 320);
    height = expandedHeight;
    width = kRowWidth + 120;
    expanded = 1;
    MoveTraceToTop(selected);
}

void SelTraceModel::MoveTraceToTop(int16_t t) {
    if (t >= 0 && t <= N) {
        const size_t moved = size_t(t);
        // Climbs one place per pass by swapping with the trace just above, so the others keep
        // their relative order. Positions {0, 1, 2} with t = 2 become {0, 2, 1} and then {1, 2,
        // 0}.
        while (positions[moved] >= 1) {
            const int16_t p = positions[moved];
            positions[moved] = int16_t(p - 1);
            for (size_t j = 0; j < positions.size(); ++j)
                if (j != moved && positions[j] == positions[moved]) positions[j] = p;
        }
        selected = t;
    }
    refreshRows();
}

void SelTraceModel::refreshRows() {
    for (int16_t i = 0; i <= N; ++i) {
        SelTraceRow& row = rows[size_t(i)];
        const TraceRecord& record = records[size_t(i)];
        row.top = kFirstRowTop + kRowPitch * positions[size_t(i)];
        row.left = 60;
        row.name = record.name;
        row.tip = LongTraceName(record.name);
        row.colour = colourOf(record.colour);
        row.checked = record.visible != 0;
    }
}

void SelTraceModel::handBack() {
    TraceSelectorList& list = traceSelectorList();
    // The selected trace is not part of what is handed back; the owner passes it on itself.
    list.records = records;
    list.positions = positions;
}

bool SelTraceModel::LabelTrace_Click(int16_t index) {
    if (index < 0 || index > N) return false;
    MoveTraceToTop(index);
    handBack();
    return true;
}

bool SelTraceModel::ImgSingleView_Click(int16_t index) {
    if (index < 0 || index > N) return false;
    int16_t& visible = records[size_t(index)].visible;
    // The complement swaps -1 and 0, so the flag has to be one of these two: a 1 would turn into
    // -2 and still count as shown.
    visible = int16_t(~visible);
    // The selected trace stands at the top already: the order stays, the rows are refreshed.
    MoveTraceToTop(selected);
    handBack();
    return true;
}

void SelTraceModel::setCheckbox(const std::vector<int16_t>& valCheckbox) {
    for (size_t i = 0; i < valCheckbox.size() && i < records.size(); ++i) records[i].visible = valCheckbox[i];
    refreshRows();
    traceSelectorList().records = records;
}

void SelTraceModel::ToggleSelectorFold() {
    expanded = int16_t(1 - expanded);
    height = expanded == 1 ? expandedHeight : kFoldedHeight;
}

std::string SelTraceModel::LongTraceName(const std::string& name) {
    struct Entry {
        const char* shortName;
        const char* longName;
    };
    static constexpr Entry kNames[] = {
        {"IR", "IR"},
        {"IR-C", "IR Cut"},
        {"ZAZ", "ZAZ"},
        {"IR-C Equalized", "IR Cut Equalized"},
        {"IR-CS Equalized", "IR Cut Smooth Equalized"},
        {"IR-CS", "IR Cut Smooth"},
        {"Target", "Target"},
        {"PostEQ", "PostEQ"},
        {"Target + PostEQ", "Target + PostEQ"},
        {"IR-C Before", "IR Cut Before"},
        {"IR-C After", "IR Cut After"},
        {"IR-CS Before", "IR Cut Smooth Before"},
        {"IR-CS After", "IR Cut Smooth After"},
    };
    if (name == "IR-C Win") return GetLangString("StrIRCutWin");
    for (const Entry& entry : kNames)
        if (name == entry.shortName) return entry.longName;
    return {};
}

}  // namespace zaz::plots
