// What --json prints: the design and its results in words of their own, the same words as a
// design file's, never a control's name. schema/tavlin-kbd.schema.json describes it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/verify.h"
#include "design/bestvalues.h"
#include "design/kbdcalcwi.h"

namespace tavlin::cli {

// {"command", "design", "read", "ladder", "keys", "idle", "results", "solved", "margin"}:
//   design   the settings as typed, as a design file writes them (without format and version)
//   read     the inputs as the program reads them (numbers; null for what no number holds)
//   ladder   the resistors in ohms inside the keys' extent: top, columns[], rows[]
//   keys     the present keys in ladder order: row, column, name, voltage (nominal, volts),
//            low, high (the window of counts) and marks ("overlaps": Check marks it,
//            "idle": its window meets the idle keypad's)
//   idle     the window of counts with no key pressed
//   results  the results line as the window shows it
//   solved   every key apart from every other and from the idle window; margin the fewest free
//            counts between neighbouring windows (null without keys)
// The marks, solved and margin are those of the values now in the fields.
nlohmann::ordered_json Report(const KbdCalcWI& window, std::string_view command);

// A key clicked for inspection: where it is, its name (null without a key), the nominal voltage
// at the A/D input, its window of counts and the gap to the window inspected before (null for
// the first). Taken from the window right after the click.
nlohmann::ordered_json InspectedKey(const KbdCalcWI& window, int row, int column);

// Find Best Values' run: solved, margin, goodKeys, keys, apartKeys [{row, column, name}],
// tightPairs, distinctValues, classicMargin, marginLine, message (the advice's, or null when
// every key is apart) and advice [{text, margin, changes}]. Each change says what to type
// ({"kind": "bits", "text": "9"}, {"kind": "temperatures", "max": ..., "min": ...}), which series
// to pick ({"kind": "series", "series": "E48"}) or which row or column to leave out.
nlohmann::ordered_json BestJson(const BestRun& run);

// The verification: builds, seed, cancelled, misreads, worstKey, keys [{row, column, name, low,
// high, decoded, readingLow, readingHigh, asOtherKey, asNoKey, perMillion}] and idle.
nlohmann::ordered_json VerificationJson(const Verification& verification);

// One line of JSON for output; text that is not UTF-8 becomes replacement characters.
std::string JsonLine(const nlohmann::ordered_json& json);

}  // namespace tavlin::cli
