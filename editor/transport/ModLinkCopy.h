#pragma once
#include <QString>
#include <cstdint>
#include <functional>

// SAT devices of one model that share a link-group bit (info block byte 260, bits 0..2) are
// linked. The link test tells whole-program operations whether to offer the linked devices; the
// link copy gives each of them the complete parameter record and FIR taps of a device into which
// a program file has just been loaded.
namespace editor::ModLinkCopy {

// What the copy needs of the SAT parameter modules above it; the default does nothing.
struct Hooks {
    // Raises a partner's hard-limiter steps to the least its own model and loads take, in its
    // record before the record is written; sends nothing.
    std::function<void(int16_t device)> RaiseHardLimiterFloor = [](int16_t) {};
};
Hooks& hooks();
void resetHooks();

// Which devices a Link reaches besides the common rules (in use, not the source, sharing the link
// bit, and of the source's model: a SAT unit links to SAT units of its own kind only).
struct LinkRule {
    bool sameOutputMode = false;   // output values: info byte 261 equal to the source's
    bool sameXoverMode = false;    // output FIRs: parameter byte 520 equal to the source's
    bool secondSourceOnly = false; // the input source: ModelVariant 1 or 6
    // SUB units link to every other SUB through the link bits of their own info blocks.
    bool subUnits = false;
};
// Calls visit(target) for every device linked to `device`, once per shared link bit 0..2 (outer
// loop bits, inner loop devices 1..24). Off-line devices are visited: TxCommand refuses them.
void ForEachLinkedDevice(int16_t device, LinkRule rule, const std::function<void(int16_t target)>& visit);
// The same; visit answers false to end the current link bit: a failure at one unit ends what is
// sent to that group only, and the next bit's group is served.
void ForEachLinkedDeviceUntil(int16_t device, LinkRule rule, const std::function<bool(int16_t target)>& visit);

// -1 when another listed SAT device of the same model shares a link-group bit with the device
// (on-line or not), else 0.
int16_t IsSatLinked(int16_t device);

// For each link bit of the source, in bit order, each partner in the same output mode gets the
// source's parameter record (bytes its recall mode protects kept), the four FIR filters, and
// command 27; an open edit window of the partner is refreshed without sending and its title
// shows `fileTitle`. Blocks for the block writes. A partner whose write fails gets nothing more
// (no command 27), the copy goes on with the others and then names the failed ones in a
// message. -1 when every partner on-line got the whole program, 0 when one did not.
int16_t CopySatParamsToLinkedDevices(int16_t source, const QString& fileTitle);

// The same copy after a stored program was recalled on the source: the whole record goes over,
// the bytes a partner's recall mode protects included, and the partners' titles stay; a failure
// is named under "Recall Program".
int16_t CopyRecalledProgramToLinkedDevices(int16_t source);

}  // namespace editor::ModLinkCopy
