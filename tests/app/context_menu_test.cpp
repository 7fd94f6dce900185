#include <cmath>
#include <functional>
#include <string>

#include "app/canvas_mouse.h"
#include "platform/keys.h"
#include "program_fixture.h"

namespace {

// A wall at (50, 50) with a source one cell away and the listener diagonally
// next to it (distance sqrt 2): every group of the menu is offered.
class ContextMenu : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        ClearScene();
        PaintCell(50, 50, Tool::WallRectangle, {Wood, 0.3});
        AddSource({51, 50}, {300, 0.5});
        PlaceListener({51, 51});
    }

    // Right-clicks the cell and, once the menu is open, picks its entry number
    // `entry` (1-based, separators not counted) with the arrow keys, or
    // dismisses it with Escape when entry is 0.
    void ChooseFromMenu(CellCoord cell, int entry, std::uint64_t openForMs = 100) {
        headless::At(headless::Now() + openForMs, [entry] {
            for (int i = 0; i < entry; ++i) headless::KeyTap(plat::key::Down);
            headless::KeyTap(entry == 0 ? plat::key::Escape : plat::key::Enter);
        });
        const plat::Point p = CellPoint(cell.x, cell.y);
        headless::MouseDown(headless::Button::Right, p.x, p.y);
        headless::RunPending();
    }

    static const Cell& At(int x, int y) { return scene.grid[CellIndex(x, y)]; }
};

// The menu as lines: "-" a separator, "*" before a checked entry, "~" before
// one that only informs.
std::string Lines(const std::vector<MenuEntry>& entries) {
    std::string lines;
    for (const MenuEntry& e : entries) {
        if (e.id == 0 && !e.disabled) {
            lines += "-|";
            continue;
        }
        lines += (e.checked ? "*" : "") + std::string(e.disabled ? "~" : "") + e.text + "|";
    }
    return lines;
}

TEST_F(ContextMenu, OffersTheGroupsInOrderMarkingTheWallAndNamingTheSource) {
    Cell wall;
    wall.isWall = true;
    wall.material = Glass;
    wall.thickness = kThicknessMedium;
    SoundSource source{};
    source.frequency = 429.6;
    source.amplitude = 0.544;
    EXPECT_EQ(Lines(ContextMenuEntries(&wall, 1, &source, true)),
              "Delete wall|-|Material: Concrete|*Material: Glass|Material: Wood|-|"
              "Insulation: low (0.10)|*Insulation: medium (0.55)|Insulation: high (1.40)|-|"
              "~Source: 430 Hz, amplitude 0.54|Source: apply slider values|Delete source|-|Delete listener|");
    // An insulation from the slider is no preset: none is marked, the figure is
    // given. A wall of more cells offers each edit for all of it as well.
    wall.material = Wood;
    wall.thickness = 0.3;
    EXPECT_EQ(Lines(ContextMenuEntries(&wall, 255, nullptr, false)),
              "Delete wall|Delete whole wall (255 cells)|-|"
              "Material: Concrete|Material: Glass|*Material: Wood|Whole wall: Concrete|Whole wall: Glass|-|"
              "~Insulation: now 0.30|Insulation: low (0.10)|Insulation: medium (0.55)|"
              "Insulation: high (1.40)|Whole wall: low insulation|Whole wall: medium insulation|"
              "Whole wall: high insulation|");
    EXPECT_EQ(ContextMenuEntries(nullptr, 0, nullptr, true).size(), 1u);
    EXPECT_EQ(ContextMenuEntries(nullptr, 0, &source, true).size(), 5u);
    EXPECT_TRUE(ContextMenuEntries(nullptr, 0, nullptr, false).empty());
}

// A 5 x 51 concrete rectangle, with a glass wall against its side, a concrete
// cell touching only its corner and another concrete wall apart: the whole-wall
// entries change the rectangle's 255 cells and nothing else, in one step that
// Ctrl+Z takes back whole.
TEST_F(ContextMenu, WholeWallEntriesEditTheConnectedWallOfTheCellsMaterialAsOneStep) {
    struct Case {
        int entry;
        const char* what;
        std::function<bool(const Cell&)> done;
    };
    const Case cases[] = {
        {2, "Delete whole wall (255 cells)", [](const Cell& c) { return !c.isWall; }},
        {6, "Whole wall: Glass", [](const Cell& c) { return c.isWall && c.material == Glass && c.thickness == 0.3; }},
        {7, "Whole wall: Wood", [](const Cell& c) { return c.isWall && c.material == Wood; }},
        {13, "Whole wall: high insulation",
         [](const Cell& c) { return c.isWall && c.material == Concrete && c.thickness == kThicknessThick; }},
    };
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        ClearScene();
        FillWallRectangle({20, 30}, {70, 34}, {Concrete, 0.3});
        FillWallRectangle({71, 30}, {71, 40}, {Glass, 0.3});  // beside it, another material
        PaintCell(19, 29, Tool::WallRectangle, {Concrete, 0.3});  // its corner only
        FillWallRectangle({100, 30}, {110, 34}, {Concrete, 0.3});  // apart
        ChooseFromMenu({45, 32}, k.entry);
        for (int y = 30; y <= 34; ++y)
            for (int x = 20; x <= 70; ++x) ASSERT_TRUE(k.done(At(x, y))) << k.what << " at " << x << ", " << y;
        EXPECT_EQ(At(71, 32).material, Glass) << k.what;
        EXPECT_TRUE(At(19, 29).isWall && At(19, 29).material == Concrete && At(19, 29).thickness == 0.3) << k.what;
        EXPECT_TRUE(At(105, 32).isWall && At(105, 32).material == Concrete && At(105, 32).thickness == 0.3) << k.what;
        CtrlKey('Z');
        for (int y = 30; y <= 34; ++y)
            for (int x = 20; x <= 70; ++x) {
                const Cell& c = At(x, y);
                ASSERT_TRUE(c.isWall && c.material == Concrete && c.thickness == 0.3) << k.what << ": undone";
            }
    }
}

TEST_F(ContextMenu, TheWallReminderGivesWayToTheMenuAndNeedsAFreshRestAfter) {
    const plat::Point p = CellPoint(50, 50);
    headless::MouseMove(p.x, p.y);
    headless::RunUntil(headless::Now() + kTooltipRestMs + 100);
    ASSERT_TRUE(interaction.tooltipVisible);
    bool shownDuringMenu = true;
    headless::At(headless::Now() + 2 * kTooltipRestMs, [&] {
        shownDuringMenu = interaction.tooltipVisible;
        headless::KeyTap(plat::key::Escape);
    });
    headless::MouseDown(headless::Button::Right, p.x, p.y);
    headless::RunPending();
    EXPECT_FALSE(shownDuringMenu);
    EXPECT_FALSE(interaction.tooltipVisible);
    // Resting on the wall again brings it back.
    headless::RunUntil(headless::Now() + kTooltipRestMs + 100);
    EXPECT_TRUE(interaction.tooltipVisible);
}

TEST_F(ContextMenu, EachEntryDoesWhatItSays) {
    SourceSettings sliders = CurrentSourceSettings();
    struct Case {
        int entry;
        const char* what;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {1, "Delete wall", [] { return !At(50, 50).isWall && At(50, 50).thickness == 0.3; }},
        {2, "Material: Concrete", [] { return At(50, 50).isWall && At(50, 50).material == Concrete; }},
        {3, "Material: Glass", [] { return At(50, 50).material == Glass && At(50, 50).thickness == 0.3; }},
        {4, "Material: Wood", [] { return At(50, 50).material == Wood; }},
        {5, "Insulation: low", [] { return At(50, 50).thickness == kThicknessThin; }},
        {6, "Insulation: medium", [] { return At(50, 50).thickness == kThicknessMedium; }},
        {7, "Insulation: high", [] { return At(50, 50).thickness == kThicknessThick && At(50, 50).material == Wood; }},
        {8, "Source: apply slider values",
         [sliders] {
             return scene.sources.size() == 1 && scene.sources[0].frequency == sliders.frequency &&
                    scene.sources[0].amplitude == sliders.amplitude;
         }},
        {9, "Delete source", [] { return scene.sources.empty() && IsWall(50, 50); }},
        {10, "Delete listener", [] { return !scene.listener.present && scene.sources.size() == 1; }},
    };
    for (const Case& k : cases) {
        // A fresh window, cell, source and listener for every entry.
        TearDown();
        SetUp();
        ChooseFromMenu({50, 50}, k.entry);
        EXPECT_TRUE(k.done()) << k.what;
    }
}

TEST_F(ContextMenu, TheFirstSourceInListOrderIsTheOneEdited) {
    ClearScene();
    AddSource({61, 61}, {200, 0.5});  // distance sqrt 2, listed first
    AddSource({60, 60}, {250, 0.5});  // on the cell itself
    ChooseFromMenu({60, 60}, 2);      // air cell: apply, delete, (separator), listener?
    ASSERT_EQ(scene.sources.size(), 1u);
    EXPECT_EQ(scene.sources[0].frequency, 250);
}

// Were a menu tracked, its loop would run the virtual clock on.
bool RightClickOpensAMenu(plat::Point p) {
    const std::uint64_t start = headless::Now();
    headless::At(start + 100, [] { headless::KeyTap(plat::key::Escape); });
    headless::MouseDown(headless::Button::Right, p.x, p.y);
    headless::RunPending();
    const bool opened = headless::Now() != start;
    headless::RunUntil(start + 100);  // the Escape goes, menu or not
    return opened;
}

TEST_F(ContextMenu, SourceTwoCellsAwayIsNotOfferedAndPlainAirOpensNothing) {
    ClearScene();
    AddSource({72, 70}, {200, 0.5});  // also places the listener far away
    // Nothing within reach of an air cell: no menu at all, not an empty one.
    EXPECT_FALSE(RightClickOpensAMenu(CellPoint(70, 70)));
    EXPECT_TRUE(RightClickOpensAMenu(CellPoint(72, 70)));
    EXPECT_EQ(scene.sources.size(), 1u);
    AddSource({71, 71}, {200, 0.5});  // one diagonal step away: offered
    ChooseFromMenu({70, 70}, 2);
    ASSERT_EQ(scene.sources.size(), 1u);
    EXPECT_EQ(scene.sources[0].x, 72);
}

TEST_F(ContextMenu, DismissingChangesNothingWhileTheSimulationGoesOn) {
    const Cell before = At(50, 50);
    const double samplePos = scene.sources[0].samplePos;
    const int presents = headless::PresentCount();
    const std::uint64_t start = headless::Now();

    ChooseFromMenu({50, 50}, 0, 1000);  // open for a second, then Escape

    EXPECT_GE(headless::Now() - start, 1000u);
    EXPECT_EQ(At(50, 50).isWall, before.isWall);
    EXPECT_EQ(At(50, 50).material, before.material);
    EXPECT_EQ(At(50, 50).thickness, before.thickness);
    ASSERT_EQ(scene.sources.size(), 1u);
    EXPECT_TRUE(scene.listener.present);
    // About thirty ticks advanced the source's playback, and the window kept painting.
    EXPECT_GT(scene.sources[0].samplePos, samplePos);
    EXPECT_GE(headless::PresentCount() - presents, 20);
    EXPECT_NEAR(scene.temperature, 17.8, 1e-9);
}

TEST_F(ContextMenu, RightClickOutsideTheCanvasDoesNothing) {
    EXPECT_FALSE(RightClickOpensAMenu({600, canvasRect.bottom + 2}));
    EXPECT_TRUE(IsWall(50, 50));
    EXPECT_EQ(scene.sources.size(), 1u);
    EXPECT_TRUE(scene.listener.present);
}

}  // namespace
