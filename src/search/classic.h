// Find Resistor Values on plain data: the even ladder from a preferred-value series and, for
// "Enhanced distinction between keys", the grid search over 315 spread designs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"

namespace tavlin {

// A row of the series popup.
struct SeriesRow {
  const char* name;       // "E6" ... "E192"
  std::int64_t size;      // values per decade
  std::int64_t digits;    // significant digits of the even ladder's texts
  const char* tolerance;  // percent, as the tolerance field shows it
};

// The rows of the series popup, in order: E6, E12, E24, E48, E96, E192.
inline constexpr std::array<SeriesRow, 6> kSeriesRows{{
    {"E6", 6, 2, "20"},
    {"E12", 12, 2, "10"},
    {"E24", 24, 2, "5"},
    {"E48", 48, 3, "2"},
    {"E96", 96, 3, "1"},
    {"E192", 192, 3, "0.5"},
}};

// The row of the popup; E96 stands in for a row outside 0..5 (the popup always has one).
const SeriesRow& SeriesOfRow(int row);

// The texts of the resistor fields: hi[0] the top resistor, hi[1..7] the column chain,
// lo[0..6] the row chain. An empty text is an empty field.
struct LadderTexts {
  std::array<std::string, 8> hi;
  std::array<std::string, 7> lo;
  friend bool operator==(const LadderTexts&, const LadderTexts&) = default;
};

// The ladder that a set of field texts stands for (each text read in engineering notation).
Ladder LadderOfTexts(const LadderTexts& texts);

// What a field would read after a value is written into it with `digits` significant digits:
// the value rounded to the digits that the engineering text carries.
double FieldValue(double ohms, std::int64_t digits);

struct ClassicSearchInput {
  int seriesRow = 4;
  KeySet keys;            // the keys present
  Extent extent;          // the rows and columns the design works on (ExtentOf the keys)
  double impedance = 0;   // maximum source impedance, ohms
  bool enhanced = false;  // "Enhanced distinction between keys"
  Conditions conditions;  // for scoring the spread designs
};

struct ClassicSearchResult {
  LadderTexts texts;      // every resistor field's text: written values, the rest empty
  Ladder ladder;          // the ladder the texts stand for
  bool searched = false;  // the spread search ran
  int columnSpread = 0;   // the winner's column spread index R (t0 = 0.02 R), 0..14
  int rowSpread = 0;      // the winner's row spread index U (u0 = 0.02 U), 0..20
  std::int64_t bestScore = 0;
  // The worst key that the last trial which set one left behind (the analysis never resets it).
  std::optional<int> worstKey;
};

// The search for the keys as given; the key-gap factor counts the keys missing under the top of
// the last column. Deterministic and free of shared state.
ClassicSearchResult FindResistorValues(const ClassicSearchInput& input);

}  // namespace tavlin
