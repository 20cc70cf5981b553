#pragma once
#include <cstdint>
#include <vector>

// The crossover column of a SAT's output page and of its crossover-mode window: which of its seven
// frames show, and where, by the unit's output mode and the output. One rule for both windows and
// for whatever names a control of the column to the user.
namespace editor::XoverColumn {

enum class Frame { ModeBar, FirBar, MirBar, HighPass, LowPass, FirXover, Cover };

struct Place {
    Frame frame;
    bool shown;
    int top;  // twips
    bool moved = true;  // false: only its visibility is set
};

// The NXF types (15 and up) of the way's crossing filter (LOW's low pass, HIGH's high pass) carry
// the way's other filter: in mode 0 its frame gives way to the empty cover frame.
constexpr int kFirstNxfType = 15;

// The frames of output 1 (LOW) or 2 (HIGH) in mode 0, 1 or 2, left 0 and 4035 twips wide; none for
// another mode, whose column stays as it was.
std::vector<Place> framesOf(int mode, int output, uint8_t lowPassTypeOfLow, uint8_t highPassTypeOfHigh);
bool shows(int mode, int output, Frame frame, uint8_t lowPassTypeOfLow, uint8_t highPassTypeOfHigh);
int heightOf(Frame frame);

}  // namespace editor::XoverColumn
