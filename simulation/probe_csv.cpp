#include "simulation/probe_csv.h"

#include <charconv>
#include <cmath>

namespace {

constexpr const char* kLineEnd = "\r\n";

// The shortest text that reads back as the same double; nothing for NaN.
void AppendNumber(std::string& out, double v) {
    if (std::isnan(v)) return;
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
}

}  // namespace

std::string FormatProbeCsv(const MeasureHistory& history) {
    std::string out;
    // A comment line has no comma or quote, so a reader that does not skip
    // it takes it as one field.
    out += "# time_s is the field's own time: the waves are shown ";
    AppendNumber(out, kFieldPlaybackSlowdown);
    out += " times slower than sound (real seconds = time_s / ";
    AppendNumber(out, kFieldPlaybackSlowdown);
    out += ")";
    out += kLineEnd;
    out += "time_s,p1,p2,p3,p4,left,right";
    out += kLineEnd;
    const int length = HistoryLength(history);
    out.reserve(out.size() + std::size_t(length) * 7 * 24);
    for (int age = length - 1; age >= 0; --age) {
        AppendNumber(out, HistoryTime(history, age));
        for (int channel = 0; channel < kMeasureChannels; ++channel) {
            out += ',';
            AppendNumber(out, HistoryValue(history, channel, age));
        }
        out += kLineEnd;
    }
    return out;
}
