// The measurements' last minute as CSV text (RFC 4180: one record a line,
// CRLF line ends, a header): a comment line that says how the time is kept,
// then one row a field step, oldest first, with the columns time_s, p1 .. p4
// (a probe's pressure, empty while its slot is), left and right (the ears').
// Numbers are written as short as reads them back exactly.
#pragma once

#include <string>

#include "simulation/measurements.h"

std::string FormatProbeCsv(const MeasureHistory& history);
