// dom_key.h: a DOM KeyboardEvent in the neutral terms of the key rules.
#pragma once

#include <string_view>

#include "platform/common/key_rules.h"

namespace qf {

// `code` is KeyboardEvent.code, the physical key whatever the layout ("KeyA", "Enter",
// "NumpadEnter", "F11", "ShiftLeft", ...); `repeat` and `altKey` are the event's own.
KeyPress domKeyPress(std::string_view code, bool repeat, bool altKey);

}  // namespace qf
