// The Output group's Device and Latency lists: what they show follows the
// devices the audio thread finds, a choice in them goes to the audio thread
// (and into the settings), and a fall back to the default device is told on
// the canvas. Also the level meters' tooltip. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

struct DeviceListState {
    // The device name behind each entry of the Device list; "" is "System default".
    std::vector<std::string> names{std::string()};
    std::uint64_t listSeen = ~std::uint64_t(0);
    std::uint64_t fallbacksSeen = 0;
};

// Shown after a device that went away; the canvas says it for a while.
std::string FallbackNotice(const std::string& device);

// At every tick: a changed device list is shown (in the open list too), and a
// fall back is told.
void FollowOutputDevices();
// Command notifications of the two lists; true when the control was one of them.
bool OnOutputDeviceNotification(int id, int code);

// The two lists set to a device and a latency (settings read at start); no
// notification, and the audio thread is told.
void ShowChosenOutput(const std::string& device, int latency);

// The level meters' tooltip follows the pointer (any mouse move over the
// window); at each tick it is drawn afresh while shown.
void UpdateMeterTip(plat::Window window, plat::Point pointer);
void RefreshMeterTip(plat::Window window);

void ResetDeviceListState();
