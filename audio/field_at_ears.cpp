/*
 * Splits the simulated field into one tone per distinct source frequency and follows each tone's
 * amplitude as a real and an imaginary part, so that the tones' sum of re * cosine - im * sine
 * comes close to the field. Some tracks own a map with an amplitude for each cell; the rest are
 * fitted at the two ears alone. FollowFieldAtEars drives it: it matches the tracks to the sources,
 * corrects the amplitudes by what the sum still misses, moves the phases on and lists the result
 * for HeardTones.
 */
#include "audio/field_at_ears.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/state.h"
#include "simulation/scene.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

FieldAtEarsState& State() { return audioState.fieldAtEars; }

void Prepare(FieldAtEarsState& f) {
    if (f.ready) return;
    f.ready = true;
    // Room for kMaxSources entries is taken up front, so the lists need not grow while the scene
    // has no more sources than that.
    f.frequencies.reserve(kMaxSources);
    f.distinct.reserve(kMaxSources);
    f.tracks.reserve(kMaxSources);
    f.nextTracks.reserve(kMaxSources);
    f.heard.reserve(kMaxSources);
    for (int m = 0; m < kMappedTones; ++m) {
        f.mapRe[m].assign(kCellCount, 0.0);
        f.mapIm[m].assign(kCellCount, 0.0);
    }
    f.fieldGeneration = scene.fieldGeneration;
}

void ClearMap(FieldAtEarsState& f, int m) {
    std::fill(f.mapRe[m].begin(), f.mapRe[m].end(), 0.0);
    std::fill(f.mapIm[m].begin(), f.mapIm[m].end(), 0.0);
}

void ClearEarEstimates(ToneTrack& t) {
    t.earRe[0] = t.earRe[1] = t.earIm[0] = t.earIm[1] = 0.0;
}

// The field began again from rest: nothing of what it carried before holds.
void ForgetField(FieldAtEarsState& f) {
    for (const ToneTrack& t : f.tracks)
        if (t.map >= 0) ClearMap(f, t.map);
    for (ToneTrack& t : f.tracks) ClearEarEstimates(t);
    f.meanSquare = 0;
}

bool SameFrequencies(const FieldAtEarsState& f) {
    // Compares the frequencies as the sources give them, before clamping; against clamped ones, a
    // source outside the range would differ on each call and be matched anew.
    if (f.frequencies.size() != scene.sources.size()) return false;
    for (std::size_t i = 0; i < scene.sources.size(); ++i)
        if (f.frequencies[i] != scene.sources[i].frequency) return false;
    return true;
}

// Each group of tracks takes steps of kToneFollowing times its phase step,
// scaled down together where they would add up to more than 1.
void SetGains(std::vector<ToneTrack>& tracks) {
    // A correction changes a track's own share of the sum by gain times the residual, since the
    // squares of cosine and sine add up to 1. Gains adding up to 1 close the gap in one step, and
    // more would overshoot: 0.6, 0.5 and 0.4 add up to 1.5 and become 0.4, 0.33 and 0.27. The two
    // groups are scaled apart because each corrects a residual of its own.
    double mapped = 0, unmapped = 0;
    for (ToneTrack& t : tracks) {
        t.gain = kToneFollowing * t.step;
        (t.map >= 0 ? mapped : unmapped) += t.gain;
    }
    for (ToneTrack& t : tracks) {
        const double sum = t.map >= 0 ? mapped : unmapped;
        if (sum > 1.0) t.gain /= sum;
    }
}

// One track per distinct frequency of the sources: those that stay keep what
// they have followed, those that go free their map, new ones start from
// silence, with a map while one is free.
void MatchSources(FieldAtEarsState& f) {
    f.frequencies.clear();
    f.distinct.clear();
    for (const SoundSource& src : scene.sources) {
        f.frequencies.push_back(src.frequency);
        f.distinct.push_back(std::clamp(src.frequency, kMinSourceFrequency, kMaxSourceFrequency));
    }
    std::sort(f.distinct.begin(), f.distinct.end());
    f.distinct.erase(std::unique(f.distinct.begin(), f.distinct.end()), f.distinct.end());

    f.nextTracks.clear();
    std::size_t old = 0;
    for (double frequency : f.distinct) {
        // Both lists ascend, so one pass pairs them. With old 200, 300 and new 300, 400, the 200
        // is passed and its map freed, 300 is copied with its phase and amplitude, and 400 starts
        // new.
        while (old < f.tracks.size() && f.tracks[old].frequency < frequency) {
            if (f.tracks[old].map >= 0) f.mapUsed[f.tracks[old].map] = false;
            ++old;
        }
        if (old < f.tracks.size() && f.tracks[old].frequency == frequency) {
            f.nextTracks.push_back(f.tracks[old++]);
            continue;
        }
        ToneTrack t{};
        t.frequency = frequency;
        t.step = kTwoPi * FieldFrequency(frequency) * kFieldStep;
        t.cosine = 1.0;
        t.map = -1;
        f.nextTracks.push_back(t);
    }
    for (; old < f.tracks.size(); ++old)
        if (f.tracks[old].map >= 0) f.mapUsed[f.tracks[old].map] = false;
    // Maps go to new tracks in order of frequency, once the gone ones are free.
    for (ToneTrack& t : f.nextTracks) {
        // A kept track without a map gets a free one here too; its ear estimate is dropped and it
        // starts again from zero.
        if (t.map >= 0) continue;
        for (int m = 0; m < kMappedTones; ++m) {
            if (f.mapUsed[m]) continue;
            f.mapUsed[m] = true;
            t.map = m;
            // Freeing a map leaves its values in place, so they are cleared as the next track
            // takes it.
            ClearMap(f, m);
            ClearEarEstimates(t);
            break;
        }
    }
    SetGains(f.nextTracks);
    f.tracks.swap(f.nextTracks);
}

// A track's amplitude at the two ears now.
struct AtEars {
    double leftRe, leftIm, rightRe, rightIm;
};

AtEars TrackAtEars(const FieldAtEarsState& f, const ToneTrack& t) {
    if (t.map < 0) return {t.earRe[0], t.earIm[0], t.earRe[1], t.earIm[1]};
    const EarValues re = SampleEarsOf(f.mapRe[t.map].data());
    const EarValues im = SampleEarsOf(f.mapIm[t.map].data());
    return {re.earLeft, im.earLeft, re.earRight, im.earRight};
}

// The tracks without a map, fitted to the field at the ears alone, after what
// the mapped ones already give there.
void FollowAtEars(FieldAtEarsState& f, const EarValues& ears) {
    // These become the residual at each ear. The shares of all tracks are subtracted before one is
    // corrected, or each track would be pulled towards the others' share as well.
    double left = ears.earLeft, right = ears.earRight;
    bool any = false;
    for (const ToneTrack& t : f.tracks) {
        const AtEars z = TrackAtEars(f, t);
        left -= z.leftRe * t.cosine - z.leftIm * t.sine;
        right -= z.rightRe * t.cosine - z.rightIm * t.sine;
        any = any || t.map < 0;
    }
    if (!any) return;
    for (ToneTrack& t : f.tracks) {
        if (t.map >= 0) continue;
        const double c = t.gain * t.cosine, s = t.gain * t.sine;
        t.earRe[0] += c * left;
        t.earIm[0] -= s * left;
        t.earRe[1] += c * right;
        t.earIm[1] -= s * right;
    }
}

// Every cell's mapped amplitudes one step towards its field value. Cells go in
// blocks, so the residual of a block stays at hand while each map passes.
void FollowMaps(FieldAtEarsState& f, const double* field) {
    int slot[kMappedTones];
    double c[kMappedTones], s[kMappedTones], gc[kMappedTones], gs[kMappedTones];
    int count = 0;
    for (const ToneTrack& t : f.tracks) {
        if (t.map < 0) continue;
        // A map belongs to one track at a time, so count stays within kMappedTones.
        slot[count] = t.map;
        c[count] = t.cosine;
        s[count] = t.sine;
        gc[count] = t.gain * t.cosine;
        gs[count] = t.gain * t.sine;
        ++count;
    }
    if (count == 0) return;
    constexpr int kBlock = 64;
    static_assert(kCellCount % kBlock == 0);
    for (int start = 0; start < kCellCount; start += kBlock) {
        double residual[kBlock];
        for (int i = 0; i < kBlock; ++i) residual[i] = field[start + i];
        for (int k = 0; k < count; ++k) {
            const double* __restrict re = f.mapRe[slot[k]].data() + start;
            const double* __restrict im = f.mapIm[slot[k]].data() + start;
            const double ck = c[k], sk = s[k];
            for (int i = 0; i < kBlock; ++i) residual[i] -= re[i] * ck - im[i] * sk;
        }
        // A separate pass, so that the maps are all corrected by the same residual. At cosine 1,
        // sine 0 and a gain of 0.1, a residual of 2 adds 0.2 to re and nothing to im.
        for (int k = 0; k < count; ++k) {
            double* __restrict re = f.mapRe[slot[k]].data() + start;
            double* __restrict im = f.mapIm[slot[k]].data() + start;
            const double gck = gc[k], gsk = gs[k];
            for (int i = 0; i < kBlock; ++i) {
                re[i] += gck * residual[i];
                im[i] -= gsk * residual[i];
            }
        }
    }
}

void Advance(std::vector<ToneTrack>& tracks) {
    for (ToneTrack& t : tracks) {
        t.phase += t.step;
        // One subtraction is enough as long as a step is less than a full turn.
        if (t.phase >= kTwoPi) t.phase -= kTwoPi;
        t.cosine = std::cos(t.phase);
        t.sine = std::sin(t.phase);
    }
}

void WorkOutHeard(FieldAtEarsState& f) {
    f.heard.clear();
    const bool listening = scene.listener.present;
    for (const ToneTrack& t : f.tracks) {
        HeardTone tone;
        tone.frequency = t.frequency;
        if (listening) {
            const AtEars z = TrackAtEars(f, t);
            tone.leftRe = kWavesEarGain * z.leftRe;
            tone.leftIm = kWavesEarGain * z.leftIm;
            tone.rightRe = kWavesEarGain * z.rightRe;
            tone.rightIm = kWavesEarGain * z.rightIm;
        }
        f.heard.push_back(tone);
    }
}

}  // namespace

void FollowFieldAtEars(const EarValues& ears, bool fieldAdvanced) {
    FieldAtEarsState& f = State();
    Prepare(f);
    if (f.fieldGeneration != scene.fieldGeneration) {
        f.fieldGeneration = scene.fieldGeneration;
        ForgetField(f);
    }
    if (!SameFrequencies(f)) MatchSources(f);
    if (!scene.listener.present)
        for (ToneTrack& t : f.tracks) ClearEarEstimates(t);
    if (fieldAdvanced) {
        if (scene.listener.present) {
            FollowAtEars(f, ears);
            const double square = 0.5 * (ears.earLeft * ears.earLeft + ears.earRight * ears.earRight);
            // A running mean: each step closes kFieldStep / kSwellSeconds of the gap, and without
            // a listener the last mean stands.
            f.meanSquare += (square - f.meanSquare) * (kFieldStep / kSwellSeconds);
        }
        // The maps go on without a listener, so one put down later finds them already following.
        // The phases move last, because both corrections need the phase of this field step.
        FollowMaps(f, scene.curField.data());
        Advance(f.tracks);
    }
    // Done even when the field stood still, so that a change of sources or listener reaches the
    // list.
    WorkOutHeard(f);
}

// The next FollowFieldAtEars rewrites the list behind this reference.
const std::vector<HeardTone>& HeardTones() { return State().heard; }

// The root mean square at the ears times the spread; the floor takes over when the ears have been
// near silence.
double SwellScale() { return std::max(kSwellSpread * std::sqrt(State().meanSquare), kSwellFloor); }

void ResetFieldAtEars() { State() = FieldAtEarsState{}; }
