// Show times as people write them, and as ticks.
#include "capture/run/show_time.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "base/timing.h"

namespace qf {

namespace {

constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t SECONDS_PER_MINUTE = 60;
constexpr int64_t MINUTES_PER_HOUR = 60;
constexpr std::size_t MAX_FRACTION_DIGITS = 3;
constexpr std::size_t MAX_WHOLE_DIGITS = 6;  // far past any show, far from overflow

bool allDigits(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int64_t number(std::string_view digits) {
    int64_t v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

}  // namespace

std::optional<int64_t> parseShowTime(std::string_view text) {
    // The fraction belongs to the last field, the seconds.
    int64_t fraction = 0;
    if (std::size_t dot = text.find('.'); dot != std::string_view::npos) {
        std::string_view digits = text.substr(dot + 1);
        if (!allDigits(digits, MAX_FRACTION_DIGITS)) return std::nullopt;
        fraction = number(digits);
        for (std::size_t n = digits.size(); n < MAX_FRACTION_DIGITS; n++) fraction *= 10;
        text = text.substr(0, dot);
    }
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        std::size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (fields.size() > 3) return std::nullopt;
    for (std::string_view f : fields)
        if (!allDigits(f, MAX_WHOLE_DIGITS)) return std::nullopt;
    int64_t seconds = number(fields.back());
    if (fields.size() > 1) {
        // Clock form: two-digit seconds below a minute, and minutes below an hour after hours.
        if (fields.back().size() != 2 || seconds >= SECONDS_PER_MINUTE) return std::nullopt;
        int64_t minutes = number(fields[fields.size() - 2]);
        if (fields.size() == 3) {
            if (fields[1].size() != 2 || minutes >= MINUTES_PER_HOUR) return std::nullopt;
            minutes += number(fields[0]) * MINUTES_PER_HOUR;
        }
        seconds += minutes * SECONDS_PER_MINUTE;
    }
    return seconds * MS_PER_SECOND + fraction;
}

int64_t tickAtOrAfter(int64_t milliseconds) {
    return (milliseconds * RETRACE_RATE + MS_PER_SECOND - 1) / MS_PER_SECOND;
}

int64_t tickMilliseconds(int64_t ticks) {
    return (ticks * MS_PER_SECOND + RETRACE_RATE / 2) / RETRACE_RATE;
}

std::string showTimeText(int64_t milliseconds) {
    int64_t seconds = milliseconds / MS_PER_SECOND, ms = milliseconds % MS_PER_SECOND;
    int64_t minutes = seconds / SECONDS_PER_MINUTE, hours = minutes / MINUTES_PER_HOUR;
    char text[48];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes % MINUTES_PER_HOUR),
                      static_cast<long long>(seconds % SECONDS_PER_MINUTE),
                      static_cast<long long>(ms));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(minutes),
                      static_cast<long long>(seconds % SECONDS_PER_MINUTE),
                      static_cast<long long>(ms));
    return text;
}

}  // namespace qf
