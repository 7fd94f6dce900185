// The virtual audio device as the fuzzer's input drives it beside the real
// audio thread: faults switched on and off, frames taken in chunks of uneven
// size, and the checks on what the thread mixed.
//
// Reproducible despite a second thread: the device plays only when the input
// takes frames, and after every device action the fuzzer waits until the audio
// thread has answered it (a whole poll pass begun after it; a lost device
// closed; a device that can be opened again reopened and primed, which the
// thread tries once a second; the thread blocked in a stalled call, or ended)
// before the next input is handled. Every block is therefore mixed from the
// same snapshot, in the same order, and the device state the window shows
// changes at the same step, whatever the thread's timing; only the wall-clock
// moments differ.
#pragma once

#include <cstdint>

#include "fuzz_input.h"

// Before the program starts: a fresh device, with the faults an optional setup
// byte at the head of the input asks for (see the .cpp).
void PrepareDevice(Bytes& in);

// After the program has started its audio thread: waits until the thread has
// primed the device, found none it can open, or is blocked in a stalled call.
void AwaitAudioStart(int step);

// One device action decoded from the input: a fault switched, or frames taken.
void DeviceStep(Bytes& in, int step);

// The device plays what `ms` of virtual time holds, in blocks, as a real one
// would while the timer ticks.
void PlayAlong(std::uint64_t ms, int step);

// Before the fuzzer closes the program at the end of an input: a stall is
// lifted, so that the close need not wait for the audio thread.
void PrepareTeardown();

// After the program has ended: a thread left blocked in a stalled device is
// let go and has ended.
void ReleaseDevice();

// What must hold between two inputs: mixed and played samples within the
// output's range, peakLevel within what the mixer can reach, the oscillator
// phases in range.
void CheckAudio(int step);

// For the step trace: the device's faults and the thread's progress.
void TraceDevice();
