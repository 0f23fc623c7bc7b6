// show_time.h: show time as people write it, "90", "90.5", "1:30", "01:30.250" or
// "0:01:30" ([HH:]MM:SS[.mmm], or seconds), and as the capture counts it, in ticks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qf {

// Milliseconds, or nothing when the text is not a time.
std::optional<int64_t> parseShowTime(std::string_view text);

// The first tick at or after this time.
int64_t tickAtOrAfter(int64_t milliseconds);

// "2:43.200" (M:SS.mmm); "1:02:03.000" from an hour on.
std::string showTimeText(int64_t milliseconds);
// Ticks as milliseconds, rounded to the nearest.
int64_t tickMilliseconds(int64_t ticks);

}  // namespace qf
