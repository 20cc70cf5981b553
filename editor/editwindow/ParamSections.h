#pragma once
#include "common/UnitValues.h"
#include "editor/transport/ModLinkCopy.h"

#include <array>
#include <cstdint>
#include <span>

// One section of a unit's parameters: the bytes one command carries for a channel, the frame that
// carries them, the page of the edit window that shows them and the devices a change is repeated
// on. Send, Sync and Link of every family run on this one skeleton; a family describes its section
// once and adds only the window steps that are its own, and its named procedures call in here.
//
// An element picks one of several sections of a family on the same channel: a PEQ band, an EQ
// section, a source, the hard limiter's two controls. Families with one section per channel pass 0.
namespace editor::ParamSections {

// The image bytes of a section for one channel and element; count 0 where it has none. A switch
// that shares its byte with others (an output's mute, an EQ section's bypass) is one bit of it.
struct SectionBytes {
    std::array<int16_t, 8> at{};
    int16_t count = 0;
    int16_t bit = -1;  // -1: whole bytes
};

// The copy of a unit's memory a section lives in: the live image and the one read back.
struct SectionImage {
    uint8_t* (*live)(int16_t device);
    const uint8_t* (*readback)(int16_t device);
};
extern const SectionImage kSatParamImage;  // SatParams and SatReadback
extern const SectionImage kSatInfoImage;   // SatInfoBlocks and the one shared SatInfoReadback
extern const SectionImage kSubParamImage;  // SubParams and SubReadback
extern const SectionImage kSubInfoImage;   // SubInfoBlocks and the one shared SubInfoReadback

// Where a device's edit window shows the section of a channel.
enum class ShownOn : uint8_t {
    ChannelPage,  // the input on INPUT, ROOM EQ and PRE X-OVER; an output on its own page
    InputAlways,  // the input's own controls on every page; an output on its own page
    AnyPage,      // one set of controls on every page
};

using SectionStep = void (*)(int16_t device, int16_t channel, int16_t element);
using SectionFrame = std::array<uint8_t, 8> (*)(int16_t device, int16_t channel, int16_t element);

struct Section {
    const SectionImage* image = &kSatParamImage;
    SectionBytes (*bytes)(int16_t channel, int16_t element) = nullptr;
    bool syncWhileOpen = false;  // the read-back bytes are taken only while the window is open
    ShownOn shownOn = ShownOn::ChannelPage;
    bool syncOnAnyPage = false;  // Sync shows a taken value on any page: its Show finds what is on screen
    ModLinkCopy::LinkRule link{};             // a SAT output channel further needs the source's output mode
    uint8_t command = 0;
    SectionFrame frame = nullptr;  // the eight parameter bytes, from the image
    // The family's own window steps. take: Send's step, the controls' values into the image and
    // the texts and knobs from it (a switch only shows). place: the controls that hold the value,
    // set from the image before a Send shows it. syncShow and linkShow replace "place, then Send"
    // where a family shows a taken or linked value another way.
    SectionStep take = nullptr;
    SectionStep place = nullptr;
    SectionStep syncShow = nullptr;
    SectionStep linkShow = nullptr;
    SectionStep transmit = nullptr;               // instead of the one command, where it takes several
    SectionStep linkTransmit = nullptr;           // to a linked unit whose window does not show it, where
                                                  // that differs from Send's commands
    SectionStep hold = nullptr;                   // a linked value held within the target's own limits
    bool (*holdsBack)(int16_t device) = nullptr;  // Send shows but does not send while true
    // A value shown through the window redraws the graph where the window shows the channel; a
    // linked output's graph is redrawn on either output page.
    bool redrawsGraph = false;
    // After each linked device, whichever way it went (graphs, group windows).
    void (*afterLink)(int16_t source, int16_t target, int16_t channel, int16_t element, bool shown) = nullptr;
};


// Sections whose faders stand for their bytes one to one, in the order of the section's bytes: a
// fader's position is its maximum less the byte's index, and one field (offField) keeps an OFF
// switch in bit 7 that the fader leaves as it is.
void faderPositions(const uint8_t* image, const SectionBytes& b, std::span<const int16_t> maxima, int offField,
                    std::span<int16_t> positions);
template <size_t N>
std::array<int16_t, N> faderPositions(const uint8_t* image, const SectionBytes& b, const std::array<int16_t, N>& maxima,
                                      int offField) {
    std::array<int16_t, N> positions{};
    faderPositions(image, b, maxima, offField, positions);
    return positions;
}
// A fader that still stands where its byte placed it leaves the byte as it is, beyond the fader's
// travel or not.
void storeFaderPositions(uint8_t* image, const SectionBytes& b, std::span<const int16_t> maxima, int offField,
                         std::span<const int16_t> positions);

// Whether the device's window is open on an output page.
bool windowOnOutputPage(int16_t device);
// Whether the device's open window shows the section of the channel.
bool SectionShown(const Section& s, int16_t device, int16_t channel);
// The section's command from the device's image; nothing shown.
void TransmitSection(const Section& s, int16_t device, int16_t channel, int16_t element = 0);
// take, then the command.
void SendSection(const Section& s, int16_t device, int16_t channel, int16_t element = 0);
// The read-back bytes into the image; the window repaints when it shows them (through Send,
// which SuspendSend, held by the automatic update, keeps from sending). True when bytes differed
// and were taken.
bool SyncSection(const Section& s, int16_t device, int16_t channel, int16_t element = 0);
// The section's bytes into every linked device's image, then shown and sent through its window
// where that shows the section, else sent from its image.
void LinkSection(const Section& s, int16_t device, int16_t channel, int16_t element = 0);

// The noise generator's elements, alike on SAT and SUB units: 0 on and type, 1 the level, 2 all
// three (a link copies them together).
enum NoiseElement : int16_t { kNoiseSwitch = 0, kNoiseLevel = 1, kNoiseAll = 2 };
SectionBytes noiseBytes(int16_t channel, int16_t element);

}  // namespace editor::ParamSections
