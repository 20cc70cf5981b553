#pragma once
#include "editor/editwindow/SatParamRanges.h"

#include <QString>
#include <cstdint>

// Crossovers of SAT units: the IIR filters (input high pass 31..33, output high and low passes
// 344..355, command 10), the FIR switches (bits of 290 and 437, command 13), the FIR and MIR
// crossover parameters and taps (command-23 blocks, command 17) and the output mode of both
// outputs (520, command 31). Filter codes: 0 output high pass, 1 output low pass, 2 input high
// pass. Channels: 0 input, 1 LOW (OUT when bridged), 2 HIGH; outputs 1 and 2. Every procedure
// shows what it stores on the device's edit window when it has one, and sends through TxCommand,
// which sends nothing while SuspendSend is held: a refresh that calls them only shows.
namespace editor::ModEditSat {

// ---- IIR crossover filters (command 10) and FIR switches (command 13) -----------------------

using SatParamRanges::kXoverFrequencyMaxHz;  // the frequency boxes' limits
using SatParamRanges::kXoverFrequencyMinHz;

// Takes the frequency typed into the window's box (the stored one without a window, or when the
// text is not a number), held to 20..20000 Hz and cut to whole hertz, stores it, shows the type
// and the NXF cover of the output page, and sends the filter. The type must be stored already.
void SendXoverHpLp_SAT(int16_t device, int16_t filter, int16_t channel);
// A filter the device changed itself: taken from SatReadback, its response recomputed and, when
// the window shows it, shown. Sends nothing.
void SyncXoverHpLp_SAT(int16_t device, int16_t filter, int16_t channel);
// Repeats the filter on every linked device; an output filter only where the output mode (520)
// and the bridge mode (info 261) equal the source's.
void LinkXoverHpLp_SAT(int16_t device, int16_t filter, int16_t channel);

// Shows the FIR switch (input FIR `fir` 0 ROOM EQ / 1 PRE X-OVER on channel 0, the output FIR on
// channel 1 or 2) from its off bit and sends the bit.
void SendFirEnable_SAT(int16_t device, int16_t channel, int16_t fir);
void SyncFirEnable_SAT(int16_t device, int16_t channel, int16_t fir);
void LinkFirEnable_SAT(int16_t device, int16_t channel, int16_t fir);

// ---- FIR and MIR crossover parameters, names and loads ----------------------------------------

// Index 0..8 of the output's tap count in FirTapsList; 8 (512) for a count not in the list.
int16_t GetFirTapsIndex_SAT(int16_t device, int16_t output);
// The "Minimize Latency" switch of the output page from bit o of 525 (set = on).
void ShowMirMinLatency_SAT(int16_t device, int16_t output);
// Tap count, window type, FIR frequency and window attenuation of the output on its page.
void ShowFirParams_SAT(int16_t device, int16_t output);
// Output mode 0 only: the output's taps become a unit impulse named "FLAT" in the images. Sends
// nothing; the callers send the name with SendFirName_SAT.
void ResetFirToFlat_SAT(int16_t device, int16_t output);
// Keeps the name (at most 16 characters; a longer one is cut) as the output's FIR name, blank
// padded in SatParams, and writes the 16 characters to the device.
void SendFirName_SAT(int16_t device, int16_t output, const QString& name);
// Block writes of both outputs' FIR tap counts (854, 4 bytes) and FIR design bytes (887, 14).
void SendFirParams_SAT(int16_t device, int16_t output = 0);
// Block writes of both outputs' crossover frequencies (730, 10 bytes) and MIR bytes (905, 5).
void SendMirParams_SAT(int16_t device, int16_t output = 0);
// After the output's FIR (MIR) crossover was designed and loaded on `device`: copies its design
// bytes to every linked device in output mode 1 (2), designs and loads it there and refreshes an
// open window. Output 2 passes over a bridged linked device.
void LoadFirToDevice_SAT(int16_t device, int16_t output);
void LoadMirToDevice_SAT(int16_t device, int16_t output);

// ---- Output mode (520, command 31) -------------------------------------------------------------

// OutputModeNames entry of a mode on an output: 0 in mode 0, the mode on output 1, mode + 2 on
// output 2; empty for a mode above 2.
QString outputModeCaption(int16_t mode, int16_t output);
// "Latency = " with the milliseconds rounded to 2 decimals in their shortest form, and " ms".
QString latencyCaption(double ms);
double firLatencyMs(int16_t device, int16_t output);
double mirLatencyMs(int16_t device, int16_t output);

// The first steps of an output-mode pick in either window: false when the device already runs
// the mode, or when the question was asked (not on kind 7, not bridged, not after "Don't ask me
// again") and not answered YES. Shows FrmInfoModal modally.
bool ConfirmXoverOutModeChange(int16_t device, int16_t mode);
// Switches the device to the mode: stores 520, shows the output's column for it, resets (mode 0)
// or designs (1, 2) both outputs' crossover taps and writes them with their names, redraws, and
// sends command 31. Nothing when the device already runs the mode.
void SendXoverOutMode_SAT(int16_t device, int16_t output, int16_t mode);
// The same on every linked device of the same kind and bridge mode; a linked window open on an
// output page is brought to the mode without sending.
void LinkXoverOutMode_SAT(int16_t device, int16_t output, int16_t mode);
void ApplyXoverOutModeToLinked_SAT(int16_t device, int16_t output, int16_t mode);

// ---- The crossover column of the output page ---------------------------------------------------

// Mode caption, column and crossover curves of the output from the images; sends nothing under
// the callers' SuspendSend. Redraws no graph.
void ShowXoverOutMode_SAT(int16_t device, int16_t output);
void LayoutXoverFrames_SAT(int16_t device, int16_t output);

// The crossover steps of the whole-window refresh: the input high pass and the input FIR
// switches; the page's output column and its latency captions.
void RefreshInputXover_SAT(int16_t device);
void RefreshOutputXover_SAT(int16_t device);
// Every crossover filter and FIR switch the device changed itself.
void SyncXover_SAT(int16_t device);

}  // namespace editor::ModEditSat
