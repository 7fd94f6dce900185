// The built-in scenes: each replaces grid, sources and listener completely and
// silences the fields.
#pragma once

void ClearScene();
void LoadOpenScene();
void LoadRoomScene();
void LoadCorridorScene();
void LoadDemoScene();  // the Room with a second source; shown at start-up
