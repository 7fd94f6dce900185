#include <cmath>
#include <cstring>
#include <functional>

#include "audio/gains.h"
#include "tests/simulation/fresh_scene.h"

namespace {

using PathGains = FreshScene;

TEST_F(PathGains, PathTransmissionThroughWalls) {
    EXPECT_EQ(PathTransmission(10, 58, 100, 58), 1.0);

    Wall(50, 58, Concrete, 1.0);
    const double t1 = 1 - 0.92 * 0.63;
    EXPECT_NEAR(PathTransmission(10, 58, 100, 58), t1 + (1 - t1) * 0.022, 1e-12);
    EXPECT_NEAR(PathTransmission(10, 58, 100, 58), 0.433, 0.001);

    // Thickness is clamped to 3 where it is read: two sample points in thick
    // concrete leave essentially the leak, and never less than 0.001.
    SetUp();
    Wall(50, 58, Concrete, 9.0);
    Wall(51, 58, Concrete, 3.0);
    const double t2 = 0.005 * 0.005;
    EXPECT_NEAR(PathTransmission(10, 58, 100, 58), t2 + (1 - t2) * 0.044, 1e-12);

    // A wall sample with walls on all four sides is not on a surface: no leak.
    SetUp();
    for (int x = 49; x <= 51; ++x)
        for (int y = 57; y <= 59; ++y) Wall(x, y, Glass, 0.05);
    const double glass = 1 - 0.6 * (0.05 * 0.28 + 0.35);
    const double t3 = glass * glass * glass;
    EXPECT_NEAR(PathTransmission(10, 58, 100, 58), t3 + (1 - t3) * 0.044, 1e-12);

    // Material ids outside the table read as the nearest one.
    SetUp();
    Wall(50, 58, -4, 1.0);
    EXPECT_NEAR(PathTransmission(10, 58, 100, 58), t1 + (1 - t1) * 0.022, 1e-12);
}

// The figure the Insulation slider names is what a path across such a wall,
// three cells thick, finds in the grid.
TEST_F(PathGains, AStraightWallLetsThroughWhatAPathAcrossItFinds) {
    struct Case {
        MaterialId material;
        double thickness;
        int cells;
    };
    for (const Case c : {Case{Concrete, 0.581, 3}, Case{Concrete, 0.05, 3}, Case{Concrete, 3.0, 3},
                         Case{Wood, 1.4, 1}, Case{Glass, 0.1, 5}}) {
        SetUp();
        for (int x = 50; x < 50 + c.cells; ++x)
            for (int y = 20; y <= 90; ++y) Wall(x, y, c.material, c.thickness);
        EXPECT_NEAR(StraightWallTransmission(c.material, c.thickness, c.cells),
                    PathTransmission(20, 58, 100, 58), 1e-12)
            << c.material << " " << c.thickness << " x" << c.cells;
    }
    EXPECT_NEAR(20 * std::log10(StraightWallTransmission(Concrete, 0.581, 3)), -14.6, 0.1);
    EXPECT_EQ(StraightWallTransmission(Concrete, 1.0, 0), 1.0);
}

TEST_F(PathGains, LeakSaturatesAtThirteenSurfaceSamples) {
    // A one-cell-thin wall along the path: every sample in it borders air, and
    // thick concrete leaves essentially the leak term.
    for (int x = 20; x <= 31; ++x) Wall(x, 58, Concrete, 3.0);
    EXPECT_NEAR(PathTransmission(20, 58, 60, 58), 12 * 0.022, 1e-12);
    Wall(32, 58, Concrete, 3.0);
    EXPECT_NEAR(PathTransmission(20, 58, 60, 58), 0.28, 1e-12);
    for (int x = 33; x <= 60; ++x) Wall(x, 58, Concrete, 3.0);
    EXPECT_NEAR(PathTransmission(20, 58, 60, 58), 0.28, 1e-12);
}

TEST_F(PathGains, WithoutAListenerNothingIsHeardAndASourceOnItIsCentred) {
    AudioSnapshot snap;
    snap.sources = {SoundSource{60, 40, 440, 0.5, 0, 0}, SoundSource{90, 40, 440, 0.5, 0, 0}};
    ComputeSourceGains(snap);
    ASSERT_EQ(snap.gains.size(), 2u);
    for (const SourceGain& g : snap.gains) {
        EXPECT_EQ(g.left, 0.0);
        EXPECT_EQ(g.right, 0.0);
    }

    snap.listenerPresent = true;
    snap.listenerX = 60;
    snap.listenerY = 40;
    ComputeSourceGains(snap);
    EXPECT_NEAR(snap.gains[0].left, 0.628, 0.001);
    EXPECT_EQ(snap.gains[0].left, snap.gains[0].right);
    EXPECT_GT(snap.gains[1].right, snap.gains[1].left);
}

// Far to one side the far ear hears the tone 18 dB below the near one, never
// the 34 dB of a pan to silence.
TEST_F(PathGains, PanReachesItsLimitAt24CellsWithTheFarEar18DbDown) {
    AudioSnapshot snap;
    snap.listenerPresent = true;
    snap.listenerX = 100;
    snap.listenerY = 58;
    snap.sources = {SoundSource{124, 58, 440, 1, 0, 0}, SoundSource{76, 58, 440, 1, 0, 0},
                    SoundSource{190, 58, 440, 1, 0, 0}, SoundSource{84, 58, 440, 1, 0, 0}};
    ComputeSourceGains(snap);
    const double spread = 1 / (0.004 * 24 * 24 + 0.07 * 24 + 1);
    const double air = std::exp(-(0.44 * 0.44 * 0.00035 + 0.0008 + 0.3 * 0.0025) * 24 * 0.65);
    const double g = spread * air * 1.35;
    EXPECT_NEAR(snap.gains[0].left + snap.gains[0].right, g, 1e-12);
    EXPECT_NEAR(snap.gains[0].left / snap.gains[0].right, 0.125, 1e-12);
    EXPECT_NEAR(20 * std::log10(snap.gains[0].right / snap.gains[0].left), 18.06, 0.01);
    EXPECT_EQ(snap.gains[1].left, snap.gains[0].right);
    EXPECT_EQ(snap.gains[1].right, snap.gains[0].left);
    EXPECT_NEAR(snap.gains[2].left / snap.gains[2].right, 0.125, 1e-12);
    // 16 cells to the left: two thirds of the way, about 10 dB between the ears.
    const double db16 = 20 * std::log10(snap.gains[3].left / snap.gains[3].right);
    EXPECT_GT(db16, 9.0);
    EXPECT_LT(db16, 11.0);
}

TEST_F(PathGains, DryAirAndHighFrequenciesAbsorbMore) {
    AudioSnapshot snap;
    snap.listenerPresent = true;
    snap.listenerX = 150;
    snap.listenerY = 58;
    snap.sources = {SoundSource{20, 58, 440, 1, 0, 0}, SoundSource{20, 58, 1600, 1, 0, 0}};
    ComputeSourceGains(snap);
    const double humid = snap.gains[0].left;
    EXPECT_LT(snap.gains[1].left, humid);
    snap.humidity = 0.1;
    ComputeSourceGains(snap);
    EXPECT_LT(snap.gains[0].left, humid);
}

TEST_F(PathGains, GainsFollowTheSourceList) {
    AudioSnapshot snap;
    snap.listenerPresent = true;
    snap.sources = {SoundSource{10, 10, 440, 1, 0, 0}, SoundSource{50, 10, 440, 1, 0, 0}};
    ComputeSourceGains(snap);
    EXPECT_EQ(snap.gains.size(), 2u);
    snap.sources.pop_back();
    ComputeSourceGains(snap);
    EXPECT_EQ(snap.gains.size(), 1u);
    snap.sources.clear();
    ComputeSourceGains(snap);
    EXPECT_TRUE(snap.gains.empty());
}

// Gains as they come after the grid is written anew with the same cells: a new
// generation, so nothing of an earlier computation can be reused.
std::vector<SourceGain> GainsFromScratch(AudioSnapshot snap) {
    const CellGrid cells = scene.grid;
    scene.grid.Fill(kDefaultCell);
    for (std::size_t i = 0; i < cells.size(); ++i) scene.grid.Set(i, cells[i]);
    ComputeSourceGains(snap);
    return snap.gains;
}

bool SameGains(const std::vector<SourceGain>& a, const std::vector<SourceGain>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SourceGain)) == 0;
}

TEST_F(PathGains, KeptPathsFollowEveryChangeOfWallsSourcesAndListener) {
    for (int y = 30; y <= 80; ++y) Wall(70, y, Concrete, 1.0);
    AudioSnapshot snap;
    snap.listenerPresent = true;
    snap.listenerX = 100;
    snap.listenerY = 58;
    for (int i = 0; i < 40; ++i) snap.sources.push_back(SoundSource{10.0 + i, 20.0 + i * 2, 440, 0.5, 0, 0});
    ComputeSourceGains(snap);

    struct Change {
        const char* name;
        std::function<void(AudioSnapshot&)> apply;
    };
    const Change changes[] = {
        {"nothing", [](AudioSnapshot&) {}},
        {"a wall opened on the paths", [](AudioSnapshot&) { scene.grid.Set(CellIndex(70, 50), kDefaultCell); }},
        {"a wall's material", [](AudioSnapshot&) { Wall(70, 60, Glass, 1.0); }},
        {"a wall's thickness", [](AudioSnapshot&) { Wall(70, 61, Glass, 2.5); }},
        {"the whole grid", [](AudioSnapshot&) { scene.grid.Fill(Cell{false, Wood, 0.2}); }},
        {"walls back", [](AudioSnapshot&) { for (int y = 30; y <= 80; ++y) Wall(70, y, Wood, 0.5); }},
        {"one source moved", [](AudioSnapshot& s) { s.sources[7].y += 1; }},
        {"the listener moved", [](AudioSnapshot& s) { s.listenerY += 1; }},
        {"no listener: all silent", [](AudioSnapshot& s) { s.listenerPresent = false; }},
        {"a source removed", [](AudioSnapshot& s) { s.sources.erase(s.sources.begin() + 3); }},
        {"a source added", [](AudioSnapshot& s) { s.sources.push_back(SoundSource{150, 90, 300, 1, 0, 0}); }},
        {"the listener back", [](AudioSnapshot& s) { s.listenerPresent = true; }},
    };
    for (const Change& change : changes) {
        const std::vector<SourceGain> before = snap.gains;
        change.apply(snap);
        ComputeSourceGains(snap);
        EXPECT_TRUE(SameGains(snap.gains, GainsFromScratch(snap))) << change.name;
        if (std::strcmp(change.name, "nothing") != 0) {
            EXPECT_FALSE(SameGains(snap.gains, before)) << change.name;
        }
    }
}

}  // namespace
