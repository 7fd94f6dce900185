/*
 * Drives the solver one step at a time from small, hand-made states and compares single cells,
 * ears or source positions with values computed in the test. A step leaves its new field in
 * curField, so that is where results are read, while a value written there beforehand is the
 * input. Tests that try several cases call SetUp before each one, because fields, sources and
 * atmosphere live in the shared global scene and would otherwise carry over. Exact comparisons are
 * used where the expected expression repeats the solver's own order of operations, and tolerances
 * where rounding may differ.
 */
#include <cmath>
#include <numeric>

#include "fresh_scene.h"
#include "simulation/scenes.h"

namespace {

constexpr double kDt = 1.0 / 30.0;
// Held as a double so that table positions such as kN - 1 can be written without casts.
constexpr double kN = kWaveTableLength;

struct CellCoordPair { int x, y; };

using SolverStep = FreshScene;

// Compares with exact zero rather than a tolerance, since even a tiny offset would build up over
// 300 steps.
TEST_F(SolverStep, SilentEmptyFieldStaysExactlyZero) {
    scene.listener = Listener{96, 58, true};
    for (int i = 0; i < 300; ++i) {
        const EarValues ears = StepSimulation(kDt);
        ASSERT_EQ(ears.earLeft, 0.0);
        ASSERT_EQ(ears.earRight, 0.0);
    }
    for (const auto* field : {&scene.prevField, &scene.curField, &scene.nextField})
        for (double v : *field) ASSERT_EQ(v, 0.0);
}

TEST_F(SolverStep, WallFarFromEdgesKeepsMostOfItsValueWhateverTheMaterial) {
    for (std::int32_t material : {0, 1, 2, -1, 3, 7}) {
        SetUp();
        Wall(60, 40, material, 1.4);
        scene.curField[CellIndex(60, 40)] = 1.0;
        StepSimulation(kDt);
        // A wall's new value is r times its current value plus a share of its previous one, which
        // is zero here. What remains is r at its upper limit of 0.92, also for the ids -1, 3 and
        // 7.
        EXPECT_NEAR(scene.curField[CellIndex(60, 40)], 0.92, 1e-15) << material;
    }
}

TEST_F(SolverStep, WallsOnTheBorderRingAreUpdatedAsWalls) {
    // A wall keeps 0.92 of its value wherever it stands, on the ring and in a
    // corner too; air there takes the open edge's condition instead.
    for (const CellCoordPair c : {CellCoordPair{0, 58}, CellCoordPair{191, 0}, CellCoordPair{60, 115},
                                  CellCoordPair{191, 115}}) {
        SetUp();
        Wall(c.x, c.y, Glass, 1.0);
        scene.curField[CellIndex(c.x, c.y)] = 1.0;
        StepSimulation(kDt);
        EXPECT_NEAR(scene.curField[CellIndex(c.x, c.y)], 0.92, 1e-15) << c.x << "," << c.y;
    }
}

TEST_F(SolverStep, InteriorValueIsClamped) {
    struct Case { int x, y; double start, end; };
    // With a fresh scene a lone value grows by about 1.168 in one step, so 5 would become 5.84 and
    // 9 about 10.5; both are held at 3, and -5 at -3.
    for (const Case& c : {Case{5, 58, 5.0, 3.0}, Case{60, 40, -5.0, -3.0}, Case{1, 1, 9.0, 3.0}}) {
        SetUp();
        scene.curField[CellIndex(c.x, c.y)] = c.start;
        StepSimulation(kDt);
        EXPECT_EQ(scene.curField[CellIndex(c.x, c.y)], c.end) << c.x << "," << c.y;
    }
}

TEST_F(SolverStep, AirCellBetweenFourWallsReadsThemAndTheirLeaks) {
    const double c = 0.5, p = 0.1;
    const double walls[4] = {0.3, -0.2, 0.7, 0.4};
    const int nx[4] = {59, 61, 60, 60}, ny[4] = {40, 40, 39, 41};
    const double thick[4] = {0.05, 1.0, 3.0, 0.5};
    const std::int32_t mat[4] = {Concrete, Glass, Wood, 9};
    scene.curField[CellIndex(60, 40)] = c;
    scene.prevField[CellIndex(60, 40)] = p;
    // The centre enters the Laplacian as -4 * c, and the loop adds the four walls to it. A wall is
    // thus read like any other neighbour, and its leak comes on top.
    double leak = 0, lap = -4 * c;
    for (int n = 0; n < 4; ++n) {
        Wall(nx[n], ny[n], mat[n], thick[n]);
        scene.curField[CellIndex(nx[n], ny[n])] = walls[n];
        lap += walls[n];
        // Thickness weakens the transmission linearly: 0.05 leaves a factor of 0.994, while 3.0
        // leaves 0.64.
        leak += (1 - 0.12 * thick[n]) * LookupMaterial(mat[n]).transmission * walls[n] * 0.06;
    }
    // Rebuilds the fresh scene's figures: 18 degrees, humidity 0.7 and boost 3. The courant number
    // comes to about 0.455 and the damping b to 0.00234, with no heat term because that starts
    // above 22 degrees.
    const double courant = SpeedOfSound(18, 0.7) / 343 * 12.5 * (1 + 3.0 / 35) * kDt;
    const double b = 0.0012 + 0.0038 * 0.3;
    StepSimulation(kDt);
    EXPECT_NEAR(scene.curField[CellIndex(60, 40)],
                courant * courant * lap + (2 - b) * c - (1 - b) * p + leak, 1e-14);
}

TEST_F(SolverStep, WallsOnTheBorderRingNeverLeak) {
    // The air cell next to a loud wall gets the same value as next to equally
    // loud air, unless the wall is an interior one.
    struct Case { int wallX, wallY, airX, airY; bool leaks; };
    for (const Case& c : {Case{0, 40, 1, 40, false}, Case{1, 0, 1, 1, false},
                          Case{2, 40, 3, 40, true}}) {
        // Runs the same loud cell once as wall and once as air. The Laplacian sees the same 1.0
        // both times, so a difference in the neighbour can come only from the leak.
        const auto airValue = [&](bool wall) {
            SetUp();
            if (wall) Wall(c.wallX, c.wallY, Glass, 0.1);
            scene.curField[CellIndex(c.wallX, c.wallY)] = 1.0;
            StepSimulation(kDt);
            return scene.curField[CellIndex(c.airX, c.airY)];
        };
        const double nextToWall = airValue(true);
        const double nextToAir = airValue(false);
        EXPECT_EQ(nextToWall != nextToAir, c.leaks) << c.wallX << "," << c.wallY;
    }
}

TEST_F(SolverStep, CourantNumberIsCappedAt022) {
    // A single unit spike: its four neighbours receive c2 each.
    struct Case { double temperature, boost, c2; };
    const double fresh = SpeedOfSound(18, 0.7) / 343 * 12.5 * kDt;
    // Boost 30 would add 30 / 35, but the increase is limited to 0.18, giving 0.4194 * 1.18 =
    // 0.495 and a square of 0.245, above the cap. At 50 degrees with boost 3.6 the square is about
    // 0.240, capped as well.
    for (const Case& k : {Case{18, 0, fresh * fresh}, Case{18, 30, 0.22}, Case{50, 3.6, 0.22}}) {
        SetUp();
        scene.temperature = k.temperature;
        scene.speedBoost = k.boost;
        scene.curField[CellIndex(60, 40)] = 1.0;
        StepSimulation(kDt);
        EXPECT_NEAR(scene.curField[CellIndex(61, 40)], k.c2, 1e-15) << k.temperature << " " << k.boost;
    }
    // The uncapped figure at the start atmosphere without boost.
    SetUp();
    scene.speedBoost = 0;
    scene.curField[CellIndex(60, 40)] = 1.0;
    StepSimulation(kDt);
    EXPECT_NEAR(scene.curField[CellIndex(61, 40)], 0.176, 0.001);
}

TEST_F(SolverStep, SpeedOfSoundAndHumidityFactor) {
    EXPECT_EQ(HumidityFactor(30, 0), 1.0);
    EXPECT_EQ(HumidityFactor(10, 1), 1.0);
    // At 10 degrees the humidity factor is 1 whatever the humidity, so only the linear temperature
    // law is left.
    EXPECT_DOUBLE_EQ(SpeedOfSound(10, 0.4), 331.3 + 0.606 * 10);
    EXPECT_EQ(HumidityFactor(50, 1), 1.012);
    EXPECT_EQ(HumidityFactor(-20, 1), 0.998);
    EXPECT_DOUBLE_EQ(HumidityFactor(20, 0.5), 1.008);
}

TEST_F(SolverStep, WaveTableIsBuiltOnce) {
    ASSERT_EQ(scene.waveTable.size(), 88200u);
    EXPECT_EQ(scene.waveTable[0], 0.0f);
    // The constant is 2 * pi * 440, so entry 25 lies just short of a quarter cycle. The table's
    // 88200 entries hold 880 whole cycles, which lets playback wrap without a jump.
    EXPECT_EQ(scene.waveTable[25], static_cast<float>(std::sin(2764.601535159018 * 25 / 44100.0)));
    float peak = 0;
    for (float v : scene.waveTable) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.9999f);
    // A marker value: a second build that refilled the table would overwrite it.
    scene.waveTable[3] = 42.0f;
    BuildWaveTable();
    EXPECT_EQ(scene.waveTable[3], 42.0f);
}

// What a source of amplitude 1 at this frequency adds per unit of sample, in
// the fresh scene's atmosphere.
double Injection(double frequency) {
    const double c2 = StepWaveSpeed(scene.temperature, scene.humidity, scene.speedBoost, kDt).courantSquared;
    return SourceInjection(frequency, 1.0, kDt, c2);
}

// One source on a silent field; returns what it injected at its cell.
double InjectOnce(SoundSource source) {
    scene.sources = {source};
    StepSimulation(kDt);
    const int cx = std::clamp(static_cast<int>(source.x), 1, 190);
    const int cy = std::clamp(static_cast<int>(source.y), 1, 114);
    return scene.curField[CellIndex(cx, cy)];
}

TEST_F(SolverStep, PlaybackAdvancesSlowedDownAndWraps) {
    // One step at rate 1 advances 44100 / 30 / 784 = 1.875 table positions; the
    // rate is held to the Frequency slider's range, 60 to 1600 Hz.
    struct Case { double frequency, startPos, endPos; };
    const Case cases[] = {
        {440, 0, 1.875},
        {1600, 0, 1.875 * 1600 / 440},
        {2000, 0, 1.875 * 1600 / 440},
        {60, 0, 1.875 * 60 / 440},
        {50, 0, 1.875 * 60 / 440},
        {440, kN - 1, 0.875},  // wraps past the table's end
    };
    for (const Case& k : cases) {
        SetUp();
        scene.sources = {SoundSource{60, 40, k.frequency, 0.5, 0, k.startPos}};
        StepSimulation(kDt);
        EXPECT_NEAR(scene.sources[0].samplePos, k.endPos, 1e-9) << k.frequency << " " << k.startPos;
    }
}

TEST_F(SolverStep, InjectionInterpolatesTheTableBeforeAdvancing) {
    // At position 0 the table is 0, so the Open scene's first step injects nothing.
    EXPECT_EQ(InjectOnce(SoundSource{48, 58, 440, 0.72, 0, 0}), 0.0);
    SetUp();
    const double pos = 1000.25;
    // A position a quarter of the way from entry 1000 to 1001 weighs them 0.75 and 0.25. Reading
    // after the advance would give a different sample.
    const double sample = scene.waveTable[1000] * 0.75 + scene.waveTable[1001] * 0.25;
    EXPECT_DOUBLE_EQ(InjectOnce(SoundSource{60, 40, 440, 0.8, 0, pos}), sample * 0.8 * Injection(440));
    EXPECT_NEAR(scene.curField[CellIndex(61, 40)], 0.35 * sample * 0.8 * Injection(440), 1e-15);
}

TEST_F(SolverStep, SineFallbackWithoutTable) {
    // The same tone as the table plays, at the same slowed rate.
    scene.waveTableReady = false;
    scene.sources = {SoundSource{60, 40, 300, 1.0, 1.0, 0}};
    StepSimulation(kDt);
    // The phase is used before it moves on, so the first step plays sin(1.0).
    EXPECT_DOUBLE_EQ(scene.curField[CellIndex(60, 40)], std::sin(1.0) * Injection(300));
    EXPECT_DOUBLE_EQ(scene.sources[0].phase, 1.0 + 6.283185307179586 * 300 / 784 * kDt);
    scene.sources[0].phase = 6.28;
    StepSimulation(kDt);
    // One step adds about 0.0801 radians, so 6.28 becomes 6.3601 and drops to about 0.0770 after
    // one full turn is subtracted.
    EXPECT_NEAR(scene.sources[0].phase, 6.28 + 6.283185307179586 * 300 / 784 * kDt - 6.283185307179586,
                1e-12);
    EXPECT_EQ(scene.sources[0].samplePos, 0.0);
}

TEST_F(SolverStep, SourceOnTheBorderIsInjectedOneCellInwards) {
    const double pos = 500;
    // A whole-number position needs no interpolation, so entry 500 is the sample itself.
    const double a = scene.waveTable[500] * 1.0 * Injection(440);
    scene.sources = {SoundSource{0, 0, 440, 1.0, 0, pos}};
    StepSimulation(kDt);
    EXPECT_DOUBLE_EQ(scene.curField[CellIndex(1, 1)], a);
    EXPECT_DOUBLE_EQ(scene.curField[CellIndex(0, 1)], 0.35 * a);
    EXPECT_DOUBLE_EQ(scene.curField[CellIndex(1, 0)], 0.35 * a);
    // The injection reaches only the four direct neighbours, and the corner has its value before
    // sources are added, so it stays silent.
    EXPECT_EQ(scene.curField[CellIndex(0, 0)], 0.0);
    SetUp();
    // Truncation gives (191, 115), which the clamp moves to (190, 114).
    scene.sources = {SoundSource{191.7, 115.2, 440, 1.0, 0, pos}};
    StepSimulation(kDt);
    EXPECT_DOUBLE_EQ(scene.curField[CellIndex(190, 114)], a);
}

// Distinct values in every buffer, so each ear tap reads something of its own.
void FillFieldsWithDistinctValues() {
    for (int i = 0; i < kCellCount; ++i) {
        scene.prevField[i] = std::sin(i * 0.37) * 0.5;
        scene.curField[i] = std::cos(i * 0.91) * 0.5;
        scene.nextField[i] = std::sin(i * 1.73) * 0.5;
    }
}

TEST_F(SolverStep, EarTapsIncludingRowWrap) {
    struct Case { double lx, ly; CellCoordPair centre, left2, right2; };
    const Case cases[] = {
        {60, 40, {60, 40}, {58, 40}, {62, 40}},
        {1, 58, {1, 58}, {191, 57}, {3, 58}},      // outer left tap wraps to the row above
        {190, 58, {190, 58}, {188, 58}, {0, 59}},  // outer right tap wraps to the row below
        {0.9, 120, {1, 114}, {191, 113}, {3, 114}},  // truncated, then clamped inwards
    };
    for (const Case& c : cases) {
        SetUp();
        FillFieldsWithDistinctValues();
        scene.listener = Listener{c.lx, c.ly, true};
        const EarValues ears = StepSimulation(kDt);
        const std::vector<double>& f = scene.curField;
        const int k = CellIndex(c.centre.x, c.centre.y);
        // The weights add up to 1: 0.42 for the centre, 0.4756 for the near tap and 0.1044 for the
        // far one, so a uniform field is heard at its own level.
        const double centre = 0.42 * f[k];
        EXPECT_EQ(ears.earLeft,
                  0.58 * (0.82 * f[k - 1] + 0.18 * f[CellIndex(c.left2.x, c.left2.y)]) + centre);
        EXPECT_EQ(ears.earRight,
                  0.58 * (0.82 * f[k + 1] + 0.18 * f[CellIndex(c.right2.x, c.right2.y)]) + centre);
    }
}

TEST_F(SolverStep, AbsentListenerHearsNothingWhileSourcesStillInject) {
    // Filled fields make the zero ears meaningful; on a silent field they would prove nothing.
    FillFieldsWithDistinctValues();
    scene.listener = Listener{60, 40, false};
    scene.sources = {SoundSource{60, 40, 440, 1.0, 0, 300}};
    const EarValues ears = StepSimulation(kDt);
    EXPECT_EQ(ears.earLeft, 0.0);
    EXPECT_EQ(ears.earRight, 0.0);
    EXPECT_GT(scene.sources[0].samplePos, 300.0);
}

TEST_F(SolverStep, BuffersRotateWithoutCopying) {
    const double* prev = scene.prevField.data();
    const double* cur = scene.curField.data();
    const double* next = scene.nextField.data();
    StepSimulation(kDt);
    // Comparing addresses shows that the storage itself changes roles: current becomes previous,
    // next becomes current, and the old previous is reused for the following step.
    EXPECT_EQ(scene.prevField.data(), cur);
    EXPECT_EQ(scene.curField.data(), next);
    EXPECT_EQ(scene.nextField.data(), prev);
}

TEST_F(SolverStep, EveryBuiltInSceneVisiblyExcitesTheField) {
    for (auto load : {LoadOpenScene, LoadRoomScene, LoadCorridorScene, LoadDemoScene}) {
        load();
        for (int i = 0; i < 60; ++i) StepSimulation(kDt);
        EXPECT_GT(SumOfSquares(), 1.0);
    }
}

}  // namespace
