/*
 * Defines the display's single record and binds the program-wide names to its members.
 */
#include "display/state.h"

DisplayState displayState;

plat::Window& mainWindow = displayState.mainWindow;
plat::Rect& canvasRect = displayState.canvasRect;
plat::Rect& statusRect = displayState.statusRect;
InteractionState& interaction = displayState.interaction;
ControlPanel& controlPanel = displayState.controlPanel;
ListenerTrace& listenerTrace = displayState.listenerTrace;
PanelLayout& panelLayout = displayState.panelLayout;
OutputStatus& outputStatus = displayState.outputStatus;
HeatmapView& heatmapView = displayState.heatmapView;

// Assigns in place, so the references above stay bound and read the fresh values.
void ResetDisplayState() { displayState = DisplayState{}; }
