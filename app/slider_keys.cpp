#include "app/slider_keys.h"

#include <algorithm>
#include <cmath>

#include "app/key_filters.h"
#include "display/control_panel.h"
#include "platform/controls.h"
#include "platform/keys.h"

namespace {

constexpr double kTuningHz = 440.0;

std::intptr_t MusicalStepKeys(plat::Window w, const plat::Message& m) {
    if (m.kind == plat::MsgKind::KeyDown && !m.ctrl && !m.alt) {
        using namespace plat::key;
        int semitones = 0;
        if (m.shift && (m.key == Left || m.key == Down)) semitones = -1;
        if (m.shift && (m.key == Right || m.key == Up)) semitones = 1;
        if (!m.shift && m.key == PageUp) semitones = 12;
        if (!m.shift && m.key == PageDown) semitones = -12;
        if (semitones != 0) {
            const double next = MusicalStep(SliderValue(w, kFrequencyRange), semitones);
            plat::TrackbarMoveTo(w, SliderPositionFor(w, kFrequencyRange, next));
            return 0;
        }
    }
    return CallBehindFilter(MusicalStepKeys, w, m);
}

}  // namespace

double MusicalStep(double frequency, int semitones) {
    if (semitones == 12 || semitones == -12) {
        const double octave = std::round(semitones > 0 ? frequency * 2 : frequency / 2);
        return std::clamp(octave, kFrequencyRange.lo, kFrequencyRange.hi);
    }
    // Semitones walk the equal-tempered notes of A 440 Hz: from a note (to
    // within a tenth of a semitone, as whole hertz leave it) to the next one,
    // from between two notes to the nearer one in that direction.
    const double note = 12.0 * std::log2(frequency / kTuningHz);
    const double nearest = std::round(note);
    double next = 0;
    if (std::fabs(note - nearest) < 0.1) {
        next = nearest + semitones;
    } else {
        next = semitones > 0 ? std::ceil(note) : std::floor(note);
    }
    return std::clamp(std::round(kTuningHz * std::pow(2.0, next / 12.0)), kFrequencyRange.lo,
                      kFrequencyRange.hi);
}

void AddMusicalSteps(plat::Window frequencySlider) { PutFilterInFront(frequencySlider, MusicalStepKeys); }
