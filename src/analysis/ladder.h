// The resistor ladder as plain data: its resistors, the set of keys present, the extent of the
// matrix, the ladder order of the keys and their pull-down resistances.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

namespace tavlin {

// Chain resistor value that stands for a missing resistor (a field that reads as 0):
// 9e33 ohms is an open chain, so the key behaves as if it were not connected.
inline constexpr double kOpenChainOhms = 9e33;

// How the keys are wired to the A/D input: the matrix ladder (a key joins a column chain to a row
// chain) or the chain ladder (every key on its own tap of one chain, analysis/chain.h).
enum class LadderKind { Matrix, Chain };

// Key position k (0..63) lies in row 7 - k/8 (counted from the bottom) and column k % 8.
constexpr int KeyRow(int k) {
  return 7 - k / 8;
}
constexpr int KeyColumn(int k) {
  return k % 8;
}
constexpr int KeyPosition(int row, int column) {
  return (7 - row) * 8 + column;
}

// The keys present in the 8 x 8 grid, indexed by key position.
using KeySet = std::bitset<64>;

// Ohms. The top resistor runs from the reference voltage to the A/D input; column[c] (c = 1..7)
// lies between columns c - 1 and c; row[r] (r = 0..6) between rows r and r + 1. A value of 0 is
// a missing resistor: in a chain it counts as an open chain, on top it stays 0.
struct Ladder {
  double top = 0;
  std::array<double, 8> column{};  // column[0] is not a resistor and stays unused
  std::array<double, 7> row{};
  friend bool operator==(const Ladder&, const Ladder&) = default;
};

// The texts of the ladder's fields: hi[0] the top resistor, hi[1..7] the column chain,
// lo[0..6] the row chain.
struct LadderTextViews {
  std::array<std::string_view, 8> hi;
  std::array<std::string_view, 7> lo;
};

// The one reading of the ladder's fields: each text in engineering notation (an empty text or
// one that holds no number reads as 0, a missing resistor).
Ladder ReadLadderTexts(const LadderTextViews& texts);

// The rows and columns a design works on: the highest row and column of a present key, plus 1.
struct Extent {
  int rows = 1;
  int columns = 1;
  friend bool operator==(const Extent&, const Extent&) = default;
};

// The extent of the present keys; 1 x 1 when there is none.
Extent ExtentOf(const KeySet& keys);

// Whether position k lies inside the first `extent.rows` rows and `extent.columns` columns.
bool Inside(Extent extent, int k);

// A chain resistor as the model uses it: 0 is an open chain.
constexpr double ChainValue(double ohms) {
  return ohms == 0 ? kOpenChainOhms : ohms;
}

// Pull-down resistance of the key in row r, column c, without its contact resistance:
// column[c] + ... + column[1] + row[r - 1] + ... + row[0], summed in that order.
double PullDown(const Ladder& ladder, int row, int column);

// The nominal voltage at the A/D input for a key of pull-down resistance P: nominal resistors,
// no contact resistance.
constexpr double NominalVoltage(double vref, double top, double pullDown) {
  return vref / (top + pullDown) * pullDown;
}

// The present keys inside the extent in ladder order (column by column from column 0, each
// column from the bottom row up): order[0 .. count - 1].
struct LadderOrder {
  std::array<int, 64> order{};
  int count = 0;
};
LadderOrder LadderOrderOf(const KeySet& keys, Extent extent);

}  // namespace tavlin
