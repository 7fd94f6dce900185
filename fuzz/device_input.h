// The virtual audio device as the fuzzer's input drives it beside the real
// audio thread: faults switched on and off, frames taken in chunks of uneven
// size, and the checks on what the thread mixed.
//
// Reproducible despite a second thread: the device plays only when the input
// takes frames, and after every such action the fuzzer waits until the audio
// thread has answered it (a whole poll pass begun after it, or the thread
// blocked in a stalled call, or ended) before the next input is handled. Every
// block is therefore mixed from the same snapshot, in the same order, whatever
// the thread's timing; only the wall-clock moments differ.
#pragma once

#include <cstdint>

#include "fuzz_input.h"

// Before the program starts: a fresh device, with the faults an optional setup
// byte at the head of the input asks for (see the .cpp).
void PrepareDevice(Bytes& in);

// After the program has started its audio thread: waits until the thread has
// primed the device, failed to open it, or is blocked in a stalled call.
void AwaitAudioStart(int step);

// One device action decoded from the input: a fault switched, or frames taken.
void DeviceStep(Bytes& in, int step);

// The device plays what `ms` of virtual time holds, in blocks, as a real one
// would while the timer ticks.
void PlayAlong(std::uint64_t ms, int step);

// Before a close: a stall is lifted when the close path cannot leave a thread
// blocked in the device behind.
void PrepareClose();

// After the program has ended: no audio thread is left in the device.
void ReleaseDevice();

// What must hold between two inputs: mixed and played samples within the
// output's range, peakLevel within what the mixer can reach, the oscillator
// phases in range.
void CheckAudio(int step);

// For the step trace: the device's faults and the thread's progress.
void TraceDevice();
