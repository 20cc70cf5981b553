#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The trace selector of a calculate plot as numbers: its copies of the hand-over lists, the fold
// state, and where each of its twelve rows stands, in twips of the control. The widget UCSelTrace
// shows this; the owning plot raises nothing itself, it acts when a handler says the lists changed.
// No Qt.
namespace zaz::plots {

// One trace of a plot type, as the plot's tables and its selector hold it.
struct TraceRecord {
    int16_t index = 0;
    int16_t visible = 0;  // -1 shown
    std::string name;
    std::string colour;   // the &H00BBGGRR value as decimal text
    bool operator==(const TraceRecord&) const = default;
};

// What the trace selector and its plot hand each other, shared by the three plots.
struct TraceSelectorList {
    std::vector<TraceRecord> records;
    std::vector<int16_t> positions;  // 0 is the top row and the trace drawn last
    int16_t selected = 0;            // the trace at position 0 when the plot loaded the lists
};
TraceSelectorList& traceSelectorList();

struct SelTraceRow {
    bool visible = false;
    double left = 60, top = 0;  // twips
    std::string name, tip;      // the short name, the long name as the tool tip
    uint32_t colour = 0;        // &H00BBGGRR of the square
    bool checked = false;       // the check picture: the trace is drawn
};

class SelTraceModel {
public:
    static constexpr int kRows = 12;
    static constexpr double kRowWidth = 1920, kRowHeight = 255;  // twips
    static constexpr double kFoldedHeight = 210;                  // twips: the title bar alone
    static constexpr double kRowPitch = 220, kFirstRowTop = 225;  // twips

    // Takes the lists of traceSelectorList() for plot idPlot, which shows plotType, lays the rows
    // out and unfolds.
    void InizializeTraceSelector(int16_t idPlot, int16_t plotType);
    // Brings trace t to position 0, each trace above it one row down, and refreshes the rows.
    void MoveTraceToTop(int16_t t);
    // The row and check handlers: each leaves the selector's lists in traceSelectorList() and
    // returns true, which the owner answers with its UpdateTraceList(idPlot, selected); a row
    // outside the lists changes nothing and returns false.
    bool LabelTrace_Click(int16_t index);
    bool ImgSingleView_Click(int16_t index);
    // The visible flags of records 0..size - 1, handed back as records only; no event.
    void setCheckbox(const std::vector<int16_t>& valCheckbox);
    void ToggleSelectorFold();  // the fold picture's click and the title's double click

    // The tool tip of a short trace name; empty for names it does not know.
    static std::string LongTraceName(const std::string& name);

    int16_t idPlot = 0;
    int16_t N = -1;  // the highest row in use
    std::vector<TraceRecord> records;
    std::vector<int16_t> positions;
    int16_t selected = 0;
    int16_t expanded = 1;
    double expandedHeight = 0;  // twips, as the last InizializeTraceSelector set it
    // The control's size in twips; the design size until the first InizializeTraceSelector.
    double width = 2175, height = 3165;
    int16_t plotType = 1;
    // The calculate plots' frequency types leave row 2 ("IR-S") out; the other selectors list
    // every trace and keep the time type's height on every type.
    bool listsEveryRow = false;
    std::array<SelTraceRow, kRows> rows;

private:
    void refreshRows();
    void handBack();
};

}  // namespace zaz::plots
