// What FollowFieldAtEars (audio/field_at_ears.h) carries from one tick to the
// next, kept in the audio record (audio/state.h). The UI thread's only.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/field_at_ears.h"
#include "audio/snapshot.h"

// One distinct frequency. Its reference swings at the field's rate; an
// amplitude z means the field's part at this frequency is Re(z e^(i phase)).
struct ToneTrack {
    double frequency;       // Hz, within the sources' range
    double step;            // of the reference's phase, a tick
    double phase;           // radians in [0, 2 pi)
    double cosine, sine;    // of phase
    double gain;            // how far an estimate moves towards the field a tick
    int map;                // slot in the maps, or -1: followed at the ears only
    double earRe[2], earIm[2];  // at the left and right ear, without a map
};

struct FieldAtEarsState {
    bool ready = false;
    std::uint64_t fieldGeneration = 0;
    std::vector<double> frequencies;  // the sources' frequencies at the last look
    std::vector<double> distinct;     // scratch
    std::vector<ToneTrack> tracks, nextTracks;  // by rising frequency
    std::vector<double> mapRe[kMappedTones], mapIm[kMappedTones];
    bool mapUsed[kMappedTones] = {};
    std::vector<HeardTone> heard;
    double meanSquare = 0;  // of the ears' field, for the swell
};

