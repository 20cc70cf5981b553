#pragma once
#include <array>

// The titles and column heads of the SAT edit window's sections: the frame each stands in and its
// place there, in twips. The window makes a label of each; its face test finds each whole on its
// page.
namespace editor::EditSatCaptions {

enum class Frame {
    InputEq,           // FrameEq(0), INPUT page
    RoomEq,            // FrameEq(1), ROOM EQ page
    PreXoverEq,        // FrameEq(2), PRE X-OVER page
    OutputEq,          // FrameEq(3), output pages
    InputCompressor,   // FrameCmp(0)
    Gate,              // FrameNG
    Loudness,          // Frame4
    InputPolarity,     // FrameParam(21)
    InputHighPass,     // FrameHpLp(2)
    OutputCompressor,  // FrameCmp(1)
    PeakLimiter,       // FrameLim
    OutputPolarity,    // FrameParam(2)
};

struct Caption {
    Frame frame;
    const char* name;  // the label's object name
    const char* text;
    int left, top, width, height;
    bool small;  // in the band fields' small face
};

// Tops of the band strips' rows in every EQ section, each row under its head: the shape caption,
// then the gain, frequency and Q fields.
struct BandRows {
    int type, gain, frequency, q;
};
inline constexpr BandRows kBandRows{225, 2250, 2730, 3210};
// The foot of the EQ sections: the title, then the section's ON and FLAT switches.
inline constexpr int kSectionFootTop = 4170;
inline constexpr int kSectionSwitchesLeft = 780;     // after the title
inline constexpr int kRoomEqSwitchesLeft = 17475;    // ROOM EQ's, at the right of its 19635 twips

extern const std::array<Caption, 24> kCaptions;

}  // namespace editor::EditSatCaptions
