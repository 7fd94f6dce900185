// Puts the program-wide scene back to its start-up state before each test.
#pragma once

#include <gtest/gtest.h>

#include "simulation/scene.h"
#include "simulation/solver.h"
#include "simulation/state.h"

class FreshScene : public ::testing::Test {
protected:
    // A derived fixture that overrides SetUp must call this one first, or it starts from the state
    // the last test left.
    void SetUp() override { ResetSimulationState(); }

    static const Cell& At(int x, int y) { return scene.grid[CellIndex(x, y)]; }
    static void Wall(int x, int y, std::int32_t material, double thickness) {
        scene.grid.Set(CellIndex(x, y), Cell{true, material, thickness});
    }
    // Squares can't cancel as positive and negative values would.
    static double SumOfSquares() {
        double sum = 0;
        for (double v : scene.curField) sum += v * v;
        return sum;
    }
};
