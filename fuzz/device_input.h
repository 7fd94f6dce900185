// The virtual audio device as the fuzzer's input drives it beside the real
// audio thread: faults switched on and off, frames taken in chunks of uneven
// size, and the checks on what the thread mixed.
//
// Reproducible despite a second thread, and at the speed of the code: the
// stream runs in virtual time (virtual_audio.h), so the audio thread moves
// only when the input lets it, and after every device action the fuzzer lets
// it answer (two whole poll passes; a lost device closed; a device that can be
// opened again reopened and primed, its retry interval passed on the stream's
// clock; the thread blocked in a stalled call, or ended) before the next input
// is handled. Every block is therefore mixed from the same snapshot, in the
// same order, and the device state the window shows changes at the same step;
// the retry interval and the close's patience cost no real time.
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

// `ms` of virtual time pass for the stream too: a thread waiting to try a
// device again does so when its interval is up.
void TimePasses(std::uint64_t ms, int step);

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
