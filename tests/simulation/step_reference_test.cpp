// The solver step is written for speed; this pins it, bit for bit, to a
// straightforward cell-by-cell transcription of the same rules.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

#include "fresh_scene.h"
#include "simulation/editing.h"
#include "simulation/scenes.h"

namespace {

// Sum of what the walls beside an air cell let through; a wall cell receives nothing.
double ReferenceLeak(const Scene& s, int x, int y) {
    if (s.grid[CellIndex(x, y)].isWall) return 0.0;
    const int nx[4] = {x - 1, x + 1, x, x};
    const int ny[4] = {y, y, y - 1, y + 1};
    double sum = 0.0;
    for (int n = 0; n < 4; ++n) {
        // Neighbours on the border ring are skipped, so an air cell at x = 1 gets no leak from a
        // wall at x = 0.
        if (nx[n] < 1 || nx[n] > 190 || ny[n] < 1 || ny[n] > 114) continue;
        const Cell& cell = s.grid[CellIndex(nx[n], ny[n])];
        if (!cell.isWall) continue;
        // The limits matter for walls outside the brush range: a thickness of 6.0 leaves a factor
        // of 0.28, and -2.0 gives 1.24, which would otherwise amplify.
        const double t = std::clamp(
            (1.0 - 0.12 * cell.thickness) * LookupMaterial(cell.material).transmission, 0.01, 0.95);
        sum += t * s.curField[CellIndex(nx[n], ny[n])] * 0.06;
    }
    return sum;
}

// The order is fixed by what each stage reads. The border needs the new interior, the corners need
// the new border, sources are added only after both, and the ears listen to the field that has
// just become current. Moving a stage changes the bits, and so the comparison.
EarValues ReferenceStep(Scene& s, double dt) {
    const double humidityFactor =
        std::clamp(1.0 + 0.0016 * s.humidity * (s.temperature - 10.0), 0.998, 1.012);
    const double cellSpeed = (331.3 + 0.606 * s.temperature) * humidityFactor / 343.0 * 12.5;
    const double boost = 1.0 + std::clamp(s.speedBoost / 35.0, 0.0, 0.18);
    // Dry and hot air damp more: at humidity 0 and 50 degrees this is 0.0012 + 0.0038 + 0.0056 =
    // 0.0106.
    const double b = 0.0012 + 0.0038 * (1.0 - s.humidity) + std::max(0.0, 0.0002 * (s.temperature - 22.0));
    const double q = cellSpeed * boost * dt;
    const double c2 = std::clamp(q * q, 0.0, 0.22);
    std::vector<double>& cur = s.curField;
    std::vector<double>& prev = s.prevField;
    std::vector<double>& next = s.nextField;
    for (int y = 1; y <= 114; ++y)
        for (int x = 1; x <= 190; ++x) {
            const int i = CellIndex(x, y);
            const double lap = cur[i - 1] + cur[i + 1] + cur[i - 192] + cur[i + 192] - 4.0 * cur[i];
            double value;
            if (s.grid[i].isWall) {
                const double z = LookupMaterial(s.grid[i].material).impedance;
                const double r = std::clamp((z - 413.0) / (z + 413.0), 0.08, 0.92);
                // A wall ignores its neighbours and only decays from its own two past values. An
                // impedance of 413 would give r = 0, which the clamp lifts to 0.08.
                value = r * cur[i] + 0.35 * (1.0 - r) * prev[i];
            } else {
                // The leak is added even when it is zero, and that has an effect: -0 plus +0 is
                // +0. Skipping the addition would change the sign bit of such a cell.
                value = c2 * lap + (2.0 - b) * cur[i] - (1.0 - b) * prev[i] + ReferenceLeak(s, x, y);
            }
            next[i] = std::clamp(value, -3.0, 3.0);
        }
    // The border ring: walls as walls, air by the one-way condition exact head on
    // and at 45 degrees, from the two cells inwards; then the corners.
    const double courant = std::sqrt(c2);
    const double a1 = (1.0 + courant) / 2, b1 = (1.0 - courant) / 2;
    const double a2 = (std::cos(0.7853981633974483) + courant) / 2,
                 b2 = (std::cos(0.7853981633974483) - courant) / 2;
    // Coefficients of the product (a1 + b1 * z) * (a2 + b2 * z), one factor for each of the two
    // angles. With c2 at 0.22 they are about 0.432, 0.244 and 0.032.
    const double p = a1 * a2, qq = a1 * b2 + b1 * a2, r = b1 * b2;
    // The argument in is the index step towards the interior: 1, -1, 192 or -192. Both cells it
    // reaches are interior ones, already computed, so the order in which the sides are visited
    // makes no difference.
    const auto ring = [&](int x, int y, int in) {
        const int i = CellIndex(x, y);
        const Cell& cell = s.grid[i];
        double value;
        if (cell.isWall) {
            const double z = LookupMaterial(cell.material).impedance;
            const double rw = std::clamp((z - 413.0) / (z + 413.0), 0.08, 0.92);
            value = rw * cur[i] + 0.35 * (1.0 - rw) * prev[i];
        } else {
            // The grouping of the terms and the division by p before each product are part of the
            // result, since regrouping would round differently.
            value = -qq / p * next[i + in] + -r / p * next[i + 2 * in] + qq / p * cur[i] +
                    2.0 * (p + r) / p * cur[i + in] + qq / p * cur[i + 2 * in] + -r / p * prev[i] +
                    -qq / p * prev[i + in] + -1.0 * prev[i + 2 * in];
        }
        next[i] = std::clamp(value, -3.0, 3.0);
    };
    for (int y = 1; y <= 114; ++y) {
        ring(0, y, 1);
        ring(191, y, -1);
    }
    for (int x = 1; x <= 190; ++x) {
        ring(x, 0, 192);
        ring(x, 115, -192);
    }
    const auto corner = [&](int x, int y, int alongRow, int alongColumn) {
        const int i = CellIndex(x, y);
        if (s.grid[i].isWall) {
            const double z = LookupMaterial(s.grid[i].material).impedance;
            const double rw = std::clamp((z - 413.0) / (z + 413.0), 0.08, 0.92);
            next[i] = std::clamp(rw * cur[i] + 0.35 * (1.0 - rw) * prev[i], -3.0, 3.0);
        } else {
            // An air corner is the mean of its two neighbours on the ring, which is why the
            // corners come after both side loops.
            next[i] = 0.5 * (next[i + alongRow] + next[i + alongColumn]);
        }
    };
    corner(0, 0, 1, 192);
    corner(191, 0, -1, 192);
    corner(0, 115, 1, -192);
    corner(191, 115, -1, -192);
    for (SoundSource& src : s.sources) {
        // Clamping to the interior also keeps the four neighbours written below inside the grid.
        const int k = CellIndex(std::clamp(static_cast<int>(src.x), 1, 190),
                                std::clamp(static_cast<int>(src.y), 1, 114));
        double sample;
        const double rate = std::clamp(src.frequency / 440.0, 60.0 / 440.0, 1600.0 / 440.0);
        const double fieldFrequency = std::clamp(src.frequency, 60.0, 1600.0) / 784.0;
        if (s.waveTableReady && !s.waveTable.empty()) {
            const auto n = static_cast<long long>(s.waveTable.size());
            const double pos = src.samplePos;
            const long long i0 = static_cast<long long>(pos) % n;
            // The last entry is interpolated with entry 0, so the table plays as a loop.
            const long long i1 = (i0 + 1) % n;
            const double f = pos - std::floor(pos);
            sample = static_cast<double>(s.waveTable[i0]) * (1.0 - f) + static_cast<double>(s.waveTable[i1]) * f;
            // The division by 784 slows playback to the field's time scale, in step with
            // fieldFrequency. A 440 Hz source has rate 1.
            src.samplePos = pos + s.waveTableRate * dt * rate / 784.0;
            if (src.samplePos >= static_cast<double>(n)) src.samplePos = std::fmod(src.samplePos, static_cast<double>(n));
        } else {
            sample = std::sin(src.phase);
            src.phase += 6.283185307179586 * fieldFrequency * dt;
            // One subtraction is enough, because even at 1600 Hz a step of 1/30 adds only about
            // 0.43 radians.
            if (src.phase > 6.283185307179586) src.phase -= 6.283185307179586;
        }
        // A wave of 0.5 per unit of amplitude at 20 cells, by the far-field law of a 2-D source.
        const double wavenumber = 6.283185307179586 * fieldFrequency * dt / std::sqrt(c2);
        const double a = sample * (src.amplitude * 0.5 * 4.0 * c2 / (1.0 + 4.0 * 0.35) *
                                   std::sqrt(3.141592653589793 * wavenumber * 20.0 / 2.0));
        // The source cell has weight 1 and its neighbours 0.35 each, together the 2.4 that a was
        // divided by. This comes after the clamp, so a cell can exceed 3 until the next step, and
        // sources sharing a cell add up.
        next[k] += a;
        next[k + 1] += 0.35 * a;
        next[k - 1] += 0.35 * a;
        next[k + 192] += 0.35 * a;
        next[k - 192] += 0.35 * a;
    }
    // The old previous buffer is parked so it can become the next one. Its stale content does no
    // harm, since interior, ring and corners together overwrite the whole grid in the following
    // step.
    std::vector<double> oldPrev = std::move(prev);
    prev = std::move(cur);
    cur = std::move(next);
    next = std::move(oldPrev);
    EarValues ears;
    if (s.listener.present) {
        const int k = CellIndex(std::clamp(static_cast<int>(s.listener.x), 1, 190),
                                std::clamp(static_cast<int>(s.listener.y), 1, 114));
        const double centre = 0.42 * cur[k];
        // The far tap can fall into the neighbouring row when the listener stands at column 1 or
        // 190; this is kept because the solver does the same.
        ears.earLeft = 0.58 * (0.82 * cur[k - 1] + 0.18 * cur[k - 2]) + centre;
        ears.earRight = 0.58 * (0.82 * cur[k + 1] + 0.18 * cur[k + 2]) + centre;
    }
    return ears;
}

// Comparing bytes tells +0 from -0, which == treats as equal, and accepts a NaN with the same
// bits, which == would reject. The size check comes first so that memcmp stays within both
// buffers.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The Demo scene with walls of every kind painted in: all materials, stray
// ids, thicknesses beyond the brush range, walls on and next to the border,
// lone cells, diagonals and a source inside a wall.
void PaintAssortedWalls() {
    FillWallRectangle({20, 20}, {30, 21}, {Glass, 0.05});
    FillWallRectangle({60, 70}, {60, 100}, {Wood, 3.0});
    for (int i = 0; i < 30; ++i) PaintCell(120 + i, 60 + i, Tool::WallFreehand, {Glass, 0.9});
    for (int x = 0; x < 192; x += 7) PaintCell(x, 0, Tool::WallFreehand, {Glass, 0.3});
    for (int x = 3; x < 192; x += 5) PaintCell(x, 115, Tool::WallFreehand, {Wood, 0.2});
    for (int y = 0; y < 116; y += 4) PaintCell(0, y, Tool::WallFreehand, {Concrete, 0.1});
    // Reaches row 115, so on an otherwise open border the corners (0, 0) and (191, 115) are walls
    // while the other two stay air, and both corner rules are exercised.
    for (int y = 1; y < 116; y += 6) PaintCell(191, y, Tool::WallFreehand, {Glass, 1.1});
    for (int y = 2; y < 116; y += 9) PaintCell(1, y, Tool::WallFreehand, {Wood, 2.2});
    for (int y = 5; y < 116; y += 8) PaintCell(190, y, Tool::WallFreehand, {Concrete, 0.4});
    for (int y = 0; y < 116; y += 5) PaintCell(4, y, Tool::WallFreehand, {Wood, 0.7});
    for (int y = 10; y < 110; y += 3) PaintCell(187, y, Tool::WallFreehand, {Concrete, 2.0});
    // Written straight into the grid, to place ids and thicknesses outside the usual range.
    scene.grid.Set(CellIndex(140, 20), Cell{true, 7, 0.4});
    scene.grid.Set(CellIndex(141, 21), Cell{true, -3, 6.0});
    scene.grid.Set(CellIndex(50, 50), Cell{true, Glass, -2.0});
    // Erasing follows the painting, so these cells end up as gaps in whatever wall the loaded
    // scene or the lines above put there.
    PaintCell(4, 58, Tool::Eraser, {Concrete, 1});
    PaintCell(2, 40, Tool::Eraser, {Concrete, 1});  // a hole in the frame
    PaintCell(96, 58, Tool::Eraser, {Concrete, 1});
    scene.sources.push_back(SoundSource{0, 0, 1200, 0.9, 0, 0});
    // At 70 Hz a step moves about 0.3 table positions, so starting 10 short of the end makes this
    // source wrap after some 34 steps.
    scene.sources.push_back(SoundSource{191, 115, 70, 1.0, 0, 88190});
    scene.sources.push_back(SoundSource{60, 80, 500, 0.6, 0, 0});  // inside the wood wall
}

void FillAllBuffers() {
    for (int i = 0; i < kCellCount; ++i) {
        scene.prevField[i] = std::sin(i * 0.37) * 0.4;
        scene.curField[i] = std::cos(i * 0.91) * 0.4;
        // The next buffer is filled too, so a cell the fast step failed to write would keep a
        // stale value and show up in the comparison.
        scene.nextField[i] = std::sin(i * 1.73) * 0.4;
    }
}

class StepReference : public FreshScene {
protected:
    // Expects the scene to be fully loaded and painted, because the reference is copied from it
    // once and then advances on its own. Comparing after each step names the first one that
    // differs, before the error spreads over the field.
    void RunAndCompare(int steps, double temperature, double humidity, double boost) {
        scene.temperature = temperature;
        scene.humidity = humidity;
        scene.speedBoost = boost;
        Scene ref = scene;
        for (int step = 0; step < steps; ++step) {
            const EarValues fast = StepSimulation(1.0 / 30);
            const EarValues slow = ReferenceStep(ref, 1.0 / 30);
            ASSERT_TRUE(SameBits(scene.curField, ref.curField)) << "step " << step;
            ASSERT_TRUE(SameBits(scene.prevField, ref.prevField)) << "step " << step;
            // After the rotation this holds the former previous field, so the check covers the
            // exchange of buffers as well.
            ASSERT_TRUE(SameBits(scene.nextField, ref.nextField)) << "step " << step;
            ASSERT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << "step " << step;
            for (std::size_t i = 0; i < ref.sources.size(); ++i) {
                ASSERT_EQ(scene.sources[i].samplePos, ref.sources[i].samplePos);
                ASSERT_EQ(scene.sources[i].phase, ref.sources[i].phase);
            }
        }
    }
};

TEST_F(StepReference, DemoSceneWithPaintedWalls) {
    LoadDemoScene();
    PaintAssortedWalls();
    RunAndCompare(400, 17.8, 0.7, 3.6);
    // Shows that the runs did not merely agree on near silence.
    EXPECT_GT(SumOfSquares(), 1.0);
}

TEST_F(StepReference, BusyFieldsHotDryAirAndCappedCourantNumber) {
    LoadCorridorScene();
    PaintAssortedWalls();
    FillAllBuffers();
    // In an air cell, 2.9 now and -2.9 before drive the next value to about 6, so the clamp at 3
    // comes into play.
    scene.curField[CellIndex(100, 30)] = 2.9;
    scene.prevField[CellIndex(100, 30)] = -2.9;
    // From (1, 1) the far left tap lands on column 191 of row 0.
    scene.listener = Listener{1, 1, true};
    // The squared courant number would be about 0.269 here, so the run takes place at the cap of
    // 0.22.
    RunAndCompare(150, 50, 0.0, 30);
}

TEST_F(StepReference, OpenSceneWithWallsOnTheBorderSineFallbackAndColdAir) {
    LoadOpenScene();
    PaintAssortedWalls();
    FillAllBuffers();
    scene.waveTableReady = false;
    scene.listener = Listener{190, 114, true};
    // At full humidity and -20 degrees the humidity factor sits at its lower limit of 0.998, and
    // damping is down to its base of 0.0012.
    RunAndCompare(150, -20, 1.0, 0);
}

// Half the cells walls at random, of every material and thickness, edited
// between steps by every kind of grid write: the wall layout the step keeps
// must follow each of them.
TEST_F(StepReference, RandomWallsEditedBetweenSteps) {
    LoadDemoScene();
    // The fixed seed repeats the same sequence of draws on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(27);
    const auto randomCell = [&] {
        const double thickness = std::uniform_real_distribution<double>(0.05, 3.0)(random);
        // The material runs from -1 to 3, which takes in ids on either side of the named ones.
        return Cell{random() % 2 == 0, static_cast<std::int32_t>(random() % 5) - 1, thickness};
    };
    for (int i = 0; i < kCellCount; ++i) scene.grid.Set(i, randomCell());
    FillAllBuffers();
    Scene ref = scene;
    for (int step = 0; step < 60; ++step) {
        StepSimulation(1.0 / 30);
        ReferenceStep(ref, 1.0 / 30);
        ASSERT_TRUE(SameBits(scene.curField, ref.curField)) << "step " << step;
        switch (step % 6) {
        case 0: PaintCell(40 + step, 30, Tool::Eraser, {Concrete, 1}); break;
        case 1: FillWallRectangle({10, 10}, {20 + step, 12}, {Glass, 0.4}); break;
        case 2: SetWallMaterial({70, 70}, Wood); break;
        case 3: DeleteWall({int(random() % 192), int(random() % 116)}); break;
        case 4: SetWallThickness({100, 50}, 2.9 - step * 0.01); break;
        case 5: scene.grid.Set(random() % kCellCount, randomCell()); break;
        }
        if (step == 50) ResetGrid();
        // The reference reads the grid cell by cell, so copying the edited grid is enough for it.
        // If the solver's own wall layout missed an edit, the fields part at the comparison in the
        // next step.
        ref.grid = scene.grid;
        if (step == 40) {
            LoadRoomScene();  // fields and sources too
            ref = scene;
        }
    }
    EXPECT_GT(SumOfSquares(), 1.0);
}

// The two-lane update, as a processor without 256-bit vectors runs it, gives
// the four-lane fields to the bit.
TEST_F(StepReference, TwoLanesAndFourLanesAgree) {
    LoadCorridorScene();
    PaintAssortedWalls();
    FillAllBuffers();
    const Scene start = scene;
    // The runs above tie StepSimulation to the reference, so agreement with it here ties the
    // two-lane variant to the reference too.
    for (int step = 0; step < 50; ++step) StepSimulation(1.0 / 30);
    const Scene wide = scene;
    // Both variants must start from identical fields, walls and source positions, and the first
    // run has changed the scene.
    scene = start;
    for (int step = 0; step < 50; ++step) StepSimulationTwoLanes(1.0 / 30);
    EXPECT_TRUE(SameBits(scene.curField, wide.curField));
    EXPECT_TRUE(SameBits(scene.prevField, wide.prevField));
}

}  // namespace

namespace {

// An update that rounds to -0 in open air comes out as +0, as it does when the
// (empty) wall leak is added to it.
TEST_F(StepReference, UnderflowToNegativeZero) {
    const int i = CellIndex(60, 40);
    scene.curField[i] = -0.0;
    // The smallest negative number times c2 is too small to represent and rounds to -0. The
    // remaining terms keep that sign, until adding the zero leak turns it into +0.
    scene.curField[i + 1] = -std::numeric_limits<double>::denorm_min();
    Scene ref = scene;
    StepSimulation(1.0 / 30);
    ReferenceStep(ref, 1.0 / 30);
    // Confirms that the reference really gives +0, so the bit comparison below demands the same of
    // the solver.
    EXPECT_FALSE(std::signbit(ref.curField[i]));
    EXPECT_TRUE(SameBits(scene.curField, ref.curField));
}

}  // namespace
