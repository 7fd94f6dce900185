/*
 * Holds the app's one record and puts most of it back to its start; statusTickCount and
 * listenerKeyPresses are references into that record, so a reset of its fields shows through them
 * at once.
 */
#include "app/state.h"

#include <algorithm>
#include <iterator>

#include "app/main_window.h"

AppState appState;

std::int32_t& statusTickCount = appState.statusTickCount;
ListenerKeyPress (&listenerKeyPresses)[4] = appState.listenerKeyPresses;

void ResetAppState() {
    appState.document = Document{};
    appState.tip = TipState{};
    appState.stroke = Stroke{};
    appState.keyFilters.clear();
    appState.statusTickCount = 0;
    appState.deviceLists = DeviceListState{};
    appState.unsavedSceneFolder.clear();
    std::copy(std::begin(kListenerKeysAtStart), std::end(kListenerKeysAtStart),
              std::begin(appState.listenerKeyPresses));
}
