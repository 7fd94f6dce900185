// The published colour maps the display draws with, as heat-map pixels
// (0x00RRGGBB): each a table of its published values, written in as they were
// published; THIRD-PARTY-NOTICES.txt names their sources and licences.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kColourMapEntries = 256;

// For signed values: from the most negative (entry 0, light blue) through the
// darkest neutral at the middle (entries 127 and 128) to the most positive
// (entry 255, light red). Readable with the common colour-vision deficiencies.
const std::array<std::uint32_t, kColourMapEntries>& DivergingMapPixels();

// For levels: from the least (entry 0, a dark blue-violet) through green to
// the most (entry 255, yellow), evenly bright as it rises. Readable with the
// common colour-vision deficiencies.
const std::array<std::uint32_t, kColourMapEntries>& SequentialMapPixels();
