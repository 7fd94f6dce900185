/*
 * Runs SimulationTick directly, with no audio stream, and checks what it leaves in the shared
 * scene against the snapshot it publishes for the audio side. Each test arranges the scene, ticks,
 * and only then copies the snapshot, which holds the state as of the last tick rather than later
 * edits. The braced inputs are positional: temperature, humidity, speed boost, volume, listener
 * step.
 */
#include "audio/snapshot.h"
#include "display/heatmap.h"
#include "tests/simulation/fresh_scene.h"
#include "simulation/editing.h"
#include "simulation/scenes.h"
#include "engine/tick.h"

namespace {

using Tick = FreshScene;

TEST_F(Tick, SilentEmptySceneStaysSilent) {
    // A filler colour, so a pixel the tick failed to redraw would show up below.
    scene.pixels.assign(kCellCount, 0xFFu);
    // The step to the right has no listener to move.
    SimulationTick({17.8, 0.7, 3.6, 0.5, {1, 0}});
    for (double v : scene.curField) ASSERT_EQ(v, 0.0);
    for (std::uint32_t p : scene.pixels) ASSERT_EQ(p, HeatmapPressureColour(0.0));
    const AudioSnapshot snap = CopyAudioSnapshot();
    EXPECT_FALSE(snap.listenerPresent);
    EXPECT_TRUE(snap.sources.empty());
    EXPECT_TRUE(snap.gains.empty());
    EXPECT_EQ(snap.earLeft, 0.0);
    EXPECT_EQ(snap.earRight, 0.0);
    EXPECT_EQ(volume.load(), 0.5);
    EXPECT_EQ(scene.temperature, 17.8);
    EXPECT_EQ(scene.humidity, 0.7);
    EXPECT_EQ(scene.speedBoost, 3.6);
}

TEST_F(Tick, OrderOfTheTick) {
    LoadDemoScene();
    const TickInputs inputs{17.8, 0.7, 3.6, 0.92, {-1, 0}};
    for (int i = 0; i < 120; ++i) SimulationTick(inputs);
    // The listener walked left one cell per tick until the wooden block stopped it.
    EXPECT_EQ(scene.listener.x, 105.0);
    // The heat map shows the field the ears sampled: a copy rendered again matches.
    const std::vector<std::uint32_t> shown = scene.pixels;
    // Draws over scene.pixels from the current field, hence the copy taken first.
    RenderHeatmap();
    EXPECT_EQ(shown, scene.pixels);

    const AudioSnapshot snap = CopyAudioSnapshot();
    ASSERT_EQ(snap.sources.size(), 2u);
    ASSERT_EQ(snap.gains.size(), 2u);
    EXPECT_EQ(snap.sources[0].samplePos, scene.sources[0].samplePos);
    // 44100 / 30 is 1470 per tick, so 120 ticks give 176400 * 1.5 / 784 = 337.5.
    EXPECT_NEAR(snap.sources[1].samplePos, 120 * 44100.0 / 30 * 1.5 / 784, 1e-9);
    EXPECT_EQ(snap.listenerX, 105.0);
    const std::vector<double>& f = scene.curField;
    const int k = CellIndex(105, 58);
    // The weights 0.4756, 0.1044 and 0.42 sum to 1. The comparison is exact, so regrouping the
    // arithmetic on either side could fail it through rounding.
    EXPECT_EQ(snap.earLeft, 0.58 * (0.82 * f[k - 1] + 0.18 * f[k - 2]) + 0.42 * f[k]);
    EXPECT_EQ(snap.earRight, 0.58 * (0.82 * f[k + 1] + 0.18 * f[k + 2]) + 0.42 * f[k]);
    EXPECT_NE(snap.earLeft, 0.0);
}

TEST_F(Tick, ListenerStepIntoAWallIsRefused) {
    PlaceListener({60, 40});
    Wall(61, 40, Concrete, 1);
    scene.sources = {SoundSource{62, 40, 440, 1, 0, 300}};
    SimulationTick({17.8, 0.7, 3.6, 0.92, {1, 0}});
    EXPECT_EQ(scene.listener.x, 60.0);
    EXPECT_EQ(CopyAudioSnapshot().listenerX, 60.0);
}

TEST_F(Tick, AbsentListenerKeepsTheLastPublishedPosition) {
    PlaceListener({60, 40});
    SimulationTick({17.8, 0.7, 3.6, 0.92, {}});
    // No tick runs between this move and the deletion, so 70 is never published and 60 must
    // remain.
    PlaceListener({70, 40});
    DeleteListener();
    SimulationTick({17.8, 0.7, 3.6, 0.92, {}});
    const AudioSnapshot snap = CopyAudioSnapshot();
    EXPECT_FALSE(snap.listenerPresent);
    EXPECT_EQ(snap.listenerX, 60.0);
}

TEST_F(Tick, DemoSceneStaysBoundedOverEightSeconds) {
    // Measured: the field's energy reaches about 800 by 8 s and stays within
    // 800 to 860 over the first minute, as its waves leave through the open edge.
    LoadDemoScene();
    // 240 ticks at 30 per second make the eight seconds.
    for (int i = 0; i < 240; ++i) SimulationTick({17.8, 0.7, 3.6, 0.92, {}});
    EXPECT_GT(SumOfSquares(), 600.0);
    EXPECT_LT(SumOfSquares(), 1000.0);
}

}  // namespace
