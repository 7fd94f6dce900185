// What the probes, the ears, the level map and a clap measure, against the
// field they read and the physics it stands for. Each test steps the solver
// directly, in the atmosphere of the sliders' start, with no paints.
#include <cmath>
#include <limits>
#include <vector>

#include "fresh_scene.h"
#include "simulation/clap.h"
#include "simulation/measurements.h"
#include "simulation/probes.h"
#include "simulation/scenes.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Measured : public FreshScene {
protected:
    void SetUp() override {
        FreshScene::SetUp();
        scene.temperature = 17.8;
        scene.humidity = 0.7;
        scene.speedBoost = 3.6;
    }
    static void Run(int steps) {
        for (int n = 0; n < steps; ++n) StepAndMeasure(kFieldStep);
    }
    static double WavelengthInCells(double frequency) {
        return WavelengthCells(frequency, scene.temperature, scene.humidity, scene.speedBoost);
    }
};

using ProbeTable = Measured;

TEST_F(ProbeTable, TracesAreTheFieldAtTheirCellsAndLevelsFollowTheFarFieldLaw) {
    LoadOpenScene();
    scene.sources[0].amplitude = 1.0;  // at (48, 58): 0 dB at 20 cells by definition
    struct Case {
        CellCoord cell;
        double distance;  // from the source, cells
    };
    const Case cases[] = {
        {{68, 58}, 20.0},                      // on the axis
        {{62, 72}, std::hypot(14.0, 14.0)},    // at 45 degrees
        {{88, 58}, 40.0},                      // twice as far: 3 dB down
        {{48, 98}, 40.0},                      // straight down, 17 cells from the edge
    };
    for (const Case& c : cases) ASSERT_TRUE(PlaceProbe(c.cell).has_value());
    // Long enough for the wave to pass the farthest probe and two periods more.
    const double period = VisiblePeriodSteps();
    const int steps = int(40.0 / WaveCellsPerSecond(17.8, 0.7, 3.6) / kFieldStep + 3 * period);
    std::vector<std::vector<double>> own(std::size(cases));
    for (int n = 0; n < steps; ++n) {
        const EarValues ears = StepAndMeasure(kFieldStep);
        ASSERT_EQ(HistoryValue(measurements.history, kLeftEarChannel, 0), ears.earLeft);
        ASSERT_EQ(HistoryValue(measurements.history, kRightEarChannel, 0), ears.earRight);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const double here = scene.curField[CellIndex(cases[i].cell.x, cases[i].cell.y)];
            ASSERT_EQ(HistoryValue(measurements.history, int(i), 0), here) << "probe " << i + 1;
            own[i].push_back(here);
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The RMS over the last two whole periods, as the test counts them.
        const int window = int(std::lround(2 * period));
        double sum = 0;
        for (int k = 0; k < window; ++k) sum += own[i][own[i].size() - 1 - std::size_t(k)] * own[i][own[i].size() - 1 - std::size_t(k)];
        const double level = ChannelLevelDb(int(i));
        EXPECT_NEAR(level, LevelDb(std::sqrt(sum / window)), 0.3) << "probe " << i + 1;
        // A 2-D wave's amplitude falls as one over the root of the distance.
        EXPECT_NEAR(level, 10.0 * std::log10(20.0 / cases[i].distance), 1.0) << "probe " << i + 1;
    }
    // The history's time is the field's own, a step after another.
    EXPECT_DOUBLE_EQ(HistoryTime(measurements.history, 0), steps * kFieldStep);
    EXPECT_DOUBLE_EQ(HistoryTime(measurements.history, 29), (steps - 29) * kFieldStep);
}

TEST_F(ProbeTable, ProbesKeepTheirNumbersAndAFifthIsRefused) {
    for (int x = 10; x < 50; x += 10) ASSERT_TRUE(PlaceProbe({x, 20}).has_value());
    EXPECT_FALSE(PlaceProbe({60, 20}).has_value());
    DeleteProbe(1);
    EXPECT_EQ(ProbeCount(), 3);
    // The free number is given again; the others keep theirs.
    EXPECT_EQ(PlaceProbe({70, 30}), std::optional<int>(1));
    EXPECT_EQ(scene.probes[1].x, 70);
    EXPECT_EQ(scene.probes[2].x, 30);
    EXPECT_EQ(FindProbeNear({71, 31}), std::optional<int>(1));
    EXPECT_EQ(FindProbeNear({75, 30}), std::nullopt);
    // An empty slot reads NaN in the history, and a new scene forgets them.
    DeleteProbe(3);
    Run(1);
    EXPECT_TRUE(std::isnan(HistoryValue(measurements.history, 3, 0)));
    EXPECT_FALSE(std::isnan(HistoryValue(measurements.history, 0, 0)));
    LoadRoomScene();
    EXPECT_EQ(ProbeCount(), 0);
    EXPECT_EQ(HistoryLength(measurements.history), 0);
}

TEST(ChannelRms, TakesItsWindowFromTheNewestBackAndStopsAtAGap) {
    MeasureHistory h;
    const double values[] = {kNaN, 3, 4, 1, 2};  // oldest first
    for (double v : values) {
        h.ring[std::size_t(h.steps % kMeasureHistorySteps)].values[0] = v;
        ++h.steps;
    }
    struct Case {
        double window;
        double rms;
    };
    const Case cases[] = {
        {1, 2},                                      // the newest alone
        {2, std::sqrt((4 + 1) / 2.0)},               // two whole steps
        {2.5, std::sqrt((4 + 1 + 0.5 * 16) / 2.5)},  // half of the third
        {10, std::sqrt((4 + 1 + 16 + 9) / 4.0)},     // all there is since the gap
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ChannelRms(h, 0, c.window), c.rms) << c.window;
    EXPECT_TRUE(std::isnan(ChannelRms(MeasureHistory{}, 0, 5)));
    EXPECT_EQ(HistoryLength(h), 5);
    EXPECT_EQ(HistoryValue(h, 0, 0), 2);
    EXPECT_TRUE(std::isnan(HistoryValue(h, 0, 5)));
}

using LevelMap = Measured;

// Two in-phase sources: on a nodal line their waves arrive half a wavelength
// apart and cancel, on the line between them they add.
TEST_F(LevelMap, NodeOfTwoInPhaseSourcesIsFarBelowTheAntinodeBetween) {
    ClearScene();
    AddSource({96, 43}, {440, 1.0});
    AddSource({96, 73}, {440, 1.0});
    const double lambda = WavelengthInCells(440);
    // On the column 50 cells off, the antinode is on the middle row; the
    // first node is where the paths differ by half a wavelength.
    constexpr int kColumn = 146;
    const auto pathDifference = [&](int y) {
        return std::hypot(kColumn - 96.0, y - 43.0) - std::hypot(kColumn - 96.0, y - 73.0);
    };
    int node = 58;
    while (pathDifference(node) < lambda / 2) ++node;
    if (lambda / 2 - pathDifference(node - 1) < pathDifference(node) - lambda / 2) --node;
    // The waves reach the column, then the average settles over a few of its
    // time constants.
    Run(int(70.0 / WaveCellsPerSecond(17.8, 0.7, 3.6) / kFieldStep + 5 * VisiblePeriodSteps()));
    const double antinode = CellLevelDb(CellIndex(kColumn, 58));
    const double nodal = CellLevelDb(CellIndex(kColumn, node));
    EXPECT_GE(antinode - nodal, 10.0) << "antinode " << antinode << " dB, node at row " << node
                                      << ' ' << nodal << " dB";
    // The map's mean square is that of the field: at the antinode, two waves of
    // about half their amplitude at 55 cells each, in phase.
    EXPECT_NEAR(antinode, 20 * std::log10(2 * std::sqrt(20 / std::hypot(50.0, 15.0))), 1.5);
    EXPECT_NEAR(measurements.levelTimeConstant, VisiblePeriodSteps(), 1e-9);
}

// The Room's walls hold 0, so they send a wave back whole: measured here, as
// the wave a clap sends back from a long wall against the free field's at the
// distance of its image.
double WallReflectionFactor() {
    constexpr int kSteps = 120;
    // The clap's own cell and one 40 cells off, with and without the wall.
    const auto run = [](bool wall, CellCoord at) {
        ClearScene();
        if (wall) FillWallRectangle({120, 0}, {123, kGridHeight - 1}, {Concrete, 1.2});
        Clap({100, 58});
        std::vector<double> values(kSteps);
        for (double& v : values) {
            StepAndMeasure(kFieldStep);
            v = scene.curField[CellIndex(at.x, at.y)];
        }
        return values;
    };
    // The wall's face is 20 cells from the clap, so its image is 40 cells off.
    const std::vector<double> walled = run(true, {100, 58}), free = run(false, {100, 58});
    const std::vector<double> image = run(false, {60, 58});
    double returned = 0, expected = 0;
    for (int n = 0; n < kSteps; ++n) {
        returned = std::max(returned, std::fabs(walled[std::size_t(n)] - free[std::size_t(n)]));
        expected = std::max(expected, std::fabs(image[std::size_t(n)]));
    }
    return returned / expected;
}

double DecayAfterClapAtListener() {
    Clap({int(scene.listener.x), int(scene.listener.y)});
    while (measurements.clap.running) StepAndMeasure(kFieldStep);
    return ClapDecaySeconds();
}

using ClapDecayTime = Measured;

TEST_F(ClapDecayTime, RoomDecaysAsSabineSaysAndTheOpenMuchFaster) {
    const double reflection = WallReflectionFactor();
    EXPECT_NEAR(reflection, 1.0, 0.02);

    LoadOpenScene();
    const double open = DecayAfterClapAtListener();
    LoadRoomScene();
    // Its 330 Hz source plays on: the clap's own field leaves it out.
    const double room = DecayAfterClapAtListener();
    LoadRoomScene();
    scene.sources.clear();
    const double silentRoom = DecayAfterClapAtListener();
    ASSERT_FALSE(std::isnan(open));
    ASSERT_FALSE(std::isnan(room));
    EXPECT_LT(open, room / 5) << "open " << open << " s, room " << room << " s";
    EXPECT_NEAR(room, silentRoom, 0.005 * silentRoom);

    // Sabine's law in two dimensions: a diffuse field's energy meets the walls
    // at c L / (pi A) a second, each time keeping 1 - alpha of it, alpha the
    // walls' absorption 1 - R^2; the air takes its own share every step.
    double area = 0, perimeter = 0;
    for (int y = 1; y < kGridHeight - 1; ++y)
        for (int x = 1; x < kGridWidth - 1; ++x) {
            if (At(x, y).isWall) continue;
            area += 1;
            perimeter += At(x - 1, y).isWall + At(x + 1, y).isWall + At(x, y - 1).isWall + At(x, y + 1).isWall;
        }
    const double c = WaveCellsPerSecond(17.8, 0.7, 3.6);
    const double alpha = 1 - reflection * reflection;
    const double airPerSecond = -std::log(1 - (0.0012 + 0.0038 * (1 - 0.7))) / kFieldStep;
    const double sabine =
        std::log(1e6) / (c * perimeter * alpha / (kPi * area) + airPerSecond) / kFieldPlaybackSlowdown;
    EXPECT_NEAR(room, sabine, 0.2 * sabine) << "Sabine " << sabine << " s";
}

TEST_F(ClapDecayTime, SilenceForgetsADecayUnderWayAndANewSceneAnyDecay) {
    LoadOpenScene();
    Clap({96, 58});
    Run(3);
    EXPECT_TRUE(measurements.clap.running);
    SilenceField();
    EXPECT_FALSE(measurements.clap.given);
    EXPECT_EQ(SumOfSquares(), 0.0);
    DecayAfterClapAtListener();
    EXPECT_FALSE(std::isnan(ClapDecaySeconds()));
    SilenceField();  // a decay told stays told
    EXPECT_FALSE(std::isnan(ClapDecaySeconds()));
    LoadOpenScene();
    EXPECT_TRUE(std::isnan(ClapDecaySeconds()));
}

}  // namespace
