/*
 * Works as a lookup table. framesOf lists all seven frames for a known mode, hidden ones included,
 * shows searches that list for one frame, and heightOf gives the heights that the listed tops have
 * to leave room for.
 */
#include "editor/editwindow/XoverColumn.h"

#include <algorithm>

namespace editor::XoverColumn {

std::vector<Place> framesOf(int mode, int output, uint8_t lowPassTypeOfLow, uint8_t highPassTypeOfHigh) {
    const bool low = output == 1;
    if (mode == 0) {
        const bool lowNxf = lowPassTypeOfLow >= kFirstNxfType, highNxf = highPassTypeOfHigh >= kFirstNxfType;
        return {{Frame::ModeBar, true, 0},
                {Frame::FirBar, true, 450},
                {Frame::MirBar, false, 450},
                {Frame::HighPass, low ? !lowNxf : true, 900},
                {Frame::LowPass, low ? true : !highNxf, 1965},
                {Frame::FirXover, false, 1530},
                {Frame::Cover, low ? lowNxf : highNxf, low ? 900 : 1965}};
    }
    // Tops and heights must be changed together: for LOW the high-pass frame ends at 450 + 1020 =
    // 1470, above the FIR frame at 1530; for HIGH the FIR frame ends at 450 + 1455 = 1905, above
    // the low-pass frame at 1965.
    if (mode == 1)
        return {{Frame::ModeBar, true, 0},
                {Frame::FirBar, false, 450},
                {Frame::MirBar, false, 450},
                {Frame::HighPass, low, 450},
                {Frame::LowPass, !low, 1965},
                {Frame::FirXover, true, low ? 1530 : 450},
                {Frame::Cover, false, 0, false}};
    if (mode == 2)
        return {{Frame::ModeBar, true, 0},
                {Frame::FirBar, false, 450},
                {Frame::MirBar, true, 450},
                {Frame::HighPass, true, 900},
                {Frame::LowPass, true, 1965},
                {Frame::FirXover, false, 1530},
                {Frame::Cover, false, low ? 900 : 1965}};
    return {};
}

// An unknown mode yields an empty list, so the answer is false for every frame.
bool shows(int mode, int output, Frame frame, uint8_t lowPassTypeOfLow, uint8_t highPassTypeOfHigh) {
    const std::vector<Place> places = framesOf(mode, output, lowPassTypeOfLow, highPassTypeOfHigh);
    return std::any_of(places.begin(), places.end(), [frame](const Place& p) { return p.frame == frame && p.shown; });
}

int heightOf(Frame frame) {
    switch (frame) {
    case Frame::ModeBar:
    case Frame::FirBar:
    case Frame::MirBar: return 405;
    case Frame::FirXover: return 1455;
    // The cover has the height of the filter frame it replaces, so it fills the same place.
    default: return 1020;
    }
}

}  // namespace editor::XoverColumn
