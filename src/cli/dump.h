// The state dump: the design window's controls and scalar properties as one JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "design/kbdcalcwi.h"

namespace tavlin::cli {

// A text colour as "#rrggbb" in lower case.
std::string ColorText(Rgb color);

// A double as a JSON number that reads back to the same double; a non-finite value (which
// JSON cannot hold) becomes null.
nlohmann::ordered_json JsonNumber(double value);

// {"controls": {...}, "properties": {...}}. Controls in layout order, keyed by id ("NumRowEF",
// "HiSideREF(0)"), each with the members its kind has: "text", "color", "visible", "enabled",
// "picture" (key canvases), "value" (radio buttons, check boxes), "row" (popup menus).
// Lines are left out.
nlohmann::ordered_json StateDump(const KbdCalcWI& window);

// The dump as one line of JSON (no line end). Text that is not valid UTF-8 is written with
// replacement characters, so the line is always valid JSON.
std::string StateDumpLine(const KbdCalcWI& window);

}  // namespace tavlin::cli
