/*
 * Keeps the Device and Latency lists in step with the audio side, and the meters' tooltip with the
 * pointer. FollowOutputDevices compares the audio side's change counters with the last values seen
 * in lists, and acts only when they differ. Choices travel the other way, from a list notification
 * to ChooseOutputDevice or ChooseAudioLatency, and are then noted as changed settings. lists.names
 * maps a position in the Device list back to a device name.
 */
#include "app/output_device_controls.h"

#include <algorithm>

#include "app/settings_store.h"
#include "app/state.h"
#include "audio/output_device.h"
#include "audio/snapshot.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/level_meter.h"
#include "display/output_status.h"
#include "platform/controls.h"

namespace {

DeviceListState& lists = appState.deviceLists;

constexpr std::string_view kSystemDefault = "System default";

// "System default", then the devices listed, then the chosen one if it is not
// listed now, so the list still shows what was chosen.
void ShowDevices() {
    const plat::Window combo = controlPanel.deviceCombo;
    if (!combo) return;
    const std::string chosen = ChosenOutputDevice();
    lists.names.assign(1, std::string());
    for (const std::string& name : ListedOutputDevices()) lists.names.push_back(name);
    // With devices A and B listed and an unlisted C chosen, names becomes default, A, B, C and
    // entry 3 is selected. Adding C here also guarantees that the search below finds an entry.
    if (std::find(lists.names.begin(), lists.names.end(), chosen) == lists.names.end())
        lists.names.push_back(chosen);
    std::vector<std::string> items = lists.names;
    // Only the shown copy gets the label; names keeps the value that is handed to
    // ChooseOutputDevice.
    items[0] = std::string(kSystemDefault);
    const auto at = std::find(lists.names.begin(), lists.names.end(), chosen);
    plat::ComboSetItems(combo, items, int(at - lists.names.begin()));
}

// Opening the list asks for a fresh look at the system's devices; what it
// finds shows in the open list at the next tick.
void RefreshBeforeOpening() {
    AskForOutputDeviceList();
    // The counter is read before the names, so a list that changes in between is shown again at
    // the next tick and not missed.
    lists.listSeen = OutputDeviceListChanges();
    ShowDevices();
}

}  // namespace

std::string FallbackNotice(const std::string& device) {
    return "Playing on the default device: " + device + " went away";
}

void FollowOutputDevices() {
    const std::uint64_t changes = OutputDeviceListChanges();
    // While there is no Device list the change is not marked as seen, so it is shown once the
    // control exists.
    if (changes != lists.listSeen && controlPanel.deviceCombo) {
        lists.listSeen = changes;
        ShowDevices();
    }
    const std::uint64_t fallbacks = OutputDeviceFallbacks();
    // Several fall backs between two ticks give a single notice: a count going from 2 to 4 is told
    // once.
    if (fallbacks != lists.fallbacksSeen) {
        lists.fallbacksSeen = fallbacks;
        ShowOutputFailure(FallbackNotice(AwayOutputDevice()));
    }
}

bool OnOutputDeviceNotification(int id, int code) {
    if (id == IDC_OUTPUT_DEVICE) {
        if (code == plat::kNotifyDropDown) RefreshBeforeOpening();
        if (code == plat::kNotifySelChange) {
            const int at = plat::ComboGetSelection(controlPanel.deviceCombo);
            // Guards the index when the list reports no valid selection.
            if (at >= 0 && at < int(lists.names.size())) {
                ChooseOutputDevice(lists.names[std::size_t(at)]);
                NoteSettingsChanged();
            }
        }
        return true;
    }
    if (id == IDC_LATENCY) {
        if (code == plat::kNotifySelChange) {
            const int at = plat::ComboGetSelection(controlPanel.latencyCombo);
            if (at >= 0 && at < kAudioLatencyCount) {
                // The position is used as the enum value, so the list's entries must stay in the
                // order of AudioLatency.
                ChooseAudioLatency(static_cast<AudioLatency>(at));
                NoteSettingsChanged();
            }
        }
        return true;
    }
    return false;
}

void ShowChosenOutput(const std::string& device, int latency) {
    ChooseOutputDevice(device);
    // A latency out of range is brought to the nearest valid one: -3 becomes 0, and anything too
    // large the last entry.
    const int l = std::clamp(latency, 0, kAudioLatencyCount - 1);
    ChooseAudioLatency(static_cast<AudioLatency>(l));
    if (controlPanel.latencyCombo) plat::ComboSetSelection(controlPanel.latencyCombo, l);
    // Comes after ChooseOutputDevice, because ShowDevices reads the chosen device back to select
    // its entry.
    ShowDevices();
}

void UpdateMeterTip(plat::Window window, plat::Point pointer) {
    const plat::Rect client = plat::GetClientRect(window);
    const bool shown = OverLevelMeter(pointer, client);
    // Goes on once more after the pointer has left the meters, so that the tooltip still shown is
    // erased.
    if (!shown && !interaction.meterTipShown) return;
    // Taken before the fields below change, so the old place of the tooltip is repainted along
    // with the new one.
    const plat::Rect before = MeterTipArea(client);
    interaction.meterTipShown = shown;
    interaction.meterTipPoint = pointer;
    plat::InvalidateChange(window, before, MeterTipArea(client));
}

void RefreshMeterTip(plat::Window window) {
    if (!interaction.meterTipShown) return;
    const plat::Rect area = MeterTipArea(plat::GetClientRect(window));
    plat::InvalidateRect(window, &area);
}

// Puts listSeen back to its largest value, which no real count is expected to reach, so the next
// FollowOutputDevices fills the Device list afresh.
void ResetDeviceListState() { lists = DeviceListState{}; }
