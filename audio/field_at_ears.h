// What the field brings to the listener's ears, worked out on the UI thread
// at every tick from the field the step has just made, for the snapshot.
//
// Waves: each distinct source frequency's amplitude and phase at each ear. The
// field swings at a frequency's visible rate (its frequency slowed
// kFieldPlaybackSlowdown times), and is demodulated there: every cell keeps a
// complex amplitude per frequency, and at each step the cell's value less what
// all of them together predict moves each amplitude towards the field, by a
// share of that frequency's phase step (a bank of lock-ins on one shared
// residual: the least-mean-squares fit of the frequencies present). A steady
// field is fitted exactly, each frequency's image and its neighbours' swings
// included, so a still listener hears still tones; a change of the field is
// followed within about one of the frequency's visible periods; and as every
// cell is followed, a listener who moves hears at once what the new place
// carries. Sources of one frequency share one amplitude, as their waves add
// in the field. Frequencies beyond the first kMappedTones are followed at the
// ears only, so after a move they take about a period to settle.
//
// Paths: how strong the field at the ears has run over the last seconds, the
// scale of its swell.
#pragma once

#include <vector>

#include "audio/snapshot.h"
#include "simulation/solver.h"

// Frequencies whose amplitude is followed at every cell (2.8 MB of doubles).
constexpr int kMappedTones = 8;
// A frequency's estimate moves by this share of its phase step a tick: its
// time constant is about 0.6 of the frequency's visible period. The steps of
// all together are kept to at most 1, where the shared fit stays stable.
constexpr double kToneFollowing = 0.5;
// The field's amplitude heard as a tone's: a lone source at 20 cells in the
// open sounds as loud in Waves as in Paths. Paths gives each ear half the path
// gain there, 0.5 * 1.35 * air / (0.004 * 20^2 + 0.07 * 20 + 1) = 0.165 per
// unit of amplitude at 440 Hz and humidity 0.7; the field there is 0.47 per
// unit (kFieldAmplitudeAt20Cells less the air's damping and the near field).
constexpr double kWavesEarGain = 0.165 / 0.47;
// Paths' swell: its scale is this many times the field's RMS at the ears over
// about kSwellSeconds, never below kSwellFloor (a silent field then leaves the
// tones as they are).
constexpr double kSwellSpread = 1.3;
constexpr double kSwellSeconds = 4.0;
constexpr double kSwellFloor = 0.01;

// Once per tick, after the step, with the ears it sampled. fieldAdvanced is
// false while the field is held: the estimates hold too, and the ears read
// them where the listener stands now.
void FollowFieldAtEars(const EarValues& ears, bool fieldAdvanced);

// What the last call worked out: one tone per distinct source frequency, by
// rising frequency, each ear's amplitude in output units (0 without a
// listener); and the swell's scale.
const std::vector<HeardTone>& HeardTones();
double SwellScale();

// Back to the start: nothing followed yet.
void ResetFieldAtEars();
