#include "audio/oscillator_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A bank of oscillators of random tone, phase and gains, not a whole number of
// lane groups, with a ramp over the chunk.
OscillatorBank RandomBank(int count, std::mt19937& rng) {
    std::uniform_real_distribution<double> freq(20, 1600), unit(0, 1);
    OscillatorBank bank;
    ResizeOscillators(bank, count);
    for (int j = 0; j < count; ++j) {
        TuneOscillator(bank, j, freq(rng), unit(rng), 48000);
        bank.phase[j] = kTwoPi * unit(rng);
        bank.fromLeft[j] = unit(rng);
        bank.fromRight[j] = unit(rng);
        bank.deltaLeft[j] = unit(rng) - 0.5;
        bank.deltaRight[j] = unit(rng) - 0.5;
    }
    return bank;
}

// Both lane widths against the plain tone, two sines of the phase as the phase
// rule leaves it, over several whole and partial chunks: the rotation stays
// within 1e-9 of it and the phases come out the same to the bit.
TEST(OscillatorBank, BothLaneWidthsFollowThePlainToneAndThePhaseRuleExactly) {
    std::mt19937 rng(11);
    OscillatorBank wide = RandomBank(37, rng);
    OscillatorBank narrow = wide;
    OscillatorBank plain = wide;
    std::vector<double> ramp(kChunkFrames);
    for (int k = 0; k < kChunkFrames; ++k) ramp[k] = (k + 1.0) / kChunkFrames;

    for (int frames : {kChunkFrames, kChunkFrames, 100, 1, kChunkFrames}) {
        std::vector<double> wideL(frames), wideR(frames), narrowL(frames), narrowR(frames);
        std::vector<double> plainL(frames, 0.0), plainR(frames, 0.0);
        AddOscillatorChunk(wide, ramp.data(), frames, wideL.data(), wideR.data());
        AddOscillatorChunkTwoLanes(narrow, ramp.data(), frames, narrowL.data(), narrowR.data());
        for (int j = 0; j < plain.count; ++j) {
            double& phi = plain.phase[j];
            for (int k = 0; k < frames; ++k) {
                phi = plain.step[j] + phi;
                if (phi > kTwoPi) phi -= kTwoPi;
                const double tone = (std::sin(phi) + 0.22 * std::sin(2 * phi)) * plain.amplitude[j];
                plainL[k] += tone * (plain.fromLeft[j] + plain.deltaLeft[j] * ramp[k]);
                plainR[k] += tone * (plain.fromRight[j] + plain.deltaRight[j] * ramp[k]);
            }
        }
        for (int k = 0; k < frames; ++k) {
            EXPECT_NEAR(wideL[k], plainL[k], 1e-9) << frames << " " << k;
            EXPECT_NEAR(wideR[k], plainR[k], 1e-9) << frames << " " << k;
            EXPECT_NEAR(narrowL[k], plainL[k], 1e-9) << frames << " " << k;
            EXPECT_NEAR(narrowR[k], plainR[k], 1e-9) << frames << " " << k;
        }
        EXPECT_EQ(wide.phase, plain.phase);
        EXPECT_EQ(narrow.phase, plain.phase);
    }
}

// Where no gain moves, the chunk leaves the ramp out; its sums must be those the
// ramp gives with gains that hold. A ramp of zeros holds every gain at its
// start whatever the deltas, and so takes the ramped way to the same gains.
TEST(OscillatorBank, GainsThatHoldGiveTheRampedSumsToTheBit) {
    std::mt19937 rng(5);
    for (auto add : {AddOscillatorChunk, AddOscillatorChunkTwoLanes}) {
        OscillatorBank still = RandomBank(37, rng);
        // One group of four moving among holding ones: each group chooses alone.
        for (int j = 0; j < still.count; ++j)
            if (j / kOscillatorLanes != 3) still.deltaLeft[j] = still.deltaRight[j] = 0.0;
        OscillatorBank ramped = still;
        for (int j = 0; j < ramped.count; ++j)
            if (j / kOscillatorLanes != 3) ramped.deltaLeft[j] = ramped.deltaRight[j] = 0.25;
        std::vector<double> ramp(kChunkFrames);
        for (int k = 0; k < kChunkFrames; ++k) ramp[k] = (k + 1.0) / kChunkFrames;
        const std::vector<double> zeros(kChunkFrames, 0.0);
        std::vector<double> stillL(kChunkFrames), stillR(kChunkFrames);
        std::vector<double> rampedL(kChunkFrames), rampedR(kChunkFrames);
        add(still, zeros.data(), kChunkFrames, stillL.data(), stillR.data());
        add(ramped, zeros.data(), kChunkFrames, rampedL.data(), rampedR.data());
        EXPECT_EQ(stillL, rampedL);
        EXPECT_EQ(stillR, rampedR);
        EXPECT_EQ(still.phase, ramped.phase);
        // The moving group still ramps: with the real ramp its sums differ.
        std::vector<double> movingL(kChunkFrames), movingR(kChunkFrames);
        OscillatorBank moving = still;
        add(moving, ramp.data(), kChunkFrames, movingL.data(), movingR.data());
        EXPECT_NE(movingL, stillL);
    }
}

}  // namespace
