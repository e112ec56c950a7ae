// The C decoder DecodeKeys as text, from a plain list of keys and a code style.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"

namespace tavlin {

// A key that the decoder reports.
struct DecoderKey {
  std::string name;  // the constants' prefix, as the user typed it
  int position = 0;  // 0..63
  std::int64_t low = 0;
  std::int64_t high = 0;
  // The key's index among the decoded keys in ladder order (column by column, each column from
  // the bottom row up): the value DecodeKeys returns for it, whatever the resistor values.
  std::int64_t code = 0;
  friend bool operator==(const DecoderKey&, const DecoderKey&) = default;
};

// How the constants, the parameter and the result are declared.
struct CodeStyle {
  // A/D limit constants and KeyThreshold.
  std::string limitKeyword = "  #define";
  std::string limitDelimiter;
  std::string limitAssignment = " ";
  // Key code constants and KeyNONE.
  std::string keycodeKeyword = "  #define";
  std::string keycodeDelimiter;
  std::string keycodeAssignment = " ";
  std::string returnType = "char";
  std::string adType = "int";
};

// What the comment header documents: the field texts exactly as typed, the optimisation goal
// and the ladder drawing.
struct DecoderDocument {
  std::string contact, bits, accuracy, tolerance, tempco, tempMin, tempMax, vref;
  std::array<std::string, 8> hi;  // HiSideREF(0..7)
  std::array<std::string, 7> lo;  // LoSideREF(0..6)
  bool minimumValues = true;      // "Minimum number of values" rather than enhanced distinction
  int maxRow = 0;                 // the drawing shows rows 0..maxRow, columns 0..maxColumn
  int maxColumn = 0;
  KeySet drawn;              // the positions drawn as keys (the decoded keys)
  std::string version;       // the program's short version text
  std::string makerAddress;  // the maker's web address
};

// The room of the generator's line table: a full grid of 64 keys needs 1087 lines.
using DecoderLines = std::array<std::string, 1401>;

// The decoded keys of a design in decoder order: every key of `keys` with its window, its name
// from `names` (by position) and its ladder-order code, sorted by the low ends of the windows
// (a stable sort, so a ladder whose windows rise keeps ladder order).
std::vector<DecoderKey> DecoderKeysOf(const WindowModel& model, const Ladder& ladder,
                                      const KeySet& keys, const std::array<std::string, 64>& names);

// Whether every key's window is apart from every other key's and from the idle window: only
// then does the decoder read each key as itself and an idle keypad as no key.
bool KeysAreApart(const std::vector<DecoderKey>& keys, KeyWindow idle);

// The decision tree for keys[lo .. hi] (in decoder order), written into `lines` from index
// `line`, which is left at the index after the last line written. A start outside the table
// writes nothing.
void WriteDecisionTree(const std::vector<DecoderKey>& keys, std::int64_t hi, std::int64_t lo,
                       const std::string& indent, std::int64_t& line, DecoderLines& lines);

// The key code DecodeKeys returns for an A/D value that no key claims.
inline constexpr std::int64_t kKeyNone = 127;

// The key code that the generated DecodeKeys assigns to an A/D value before its debounce, for
// keys in decoder order: the comparison with the highest key's high limit, then the decision
// tree of WriteDecisionTree step by step (the high limit of the middle key, a lower-limit test
// for every key of an upper half and for a key of a lower half whose low limit is above 0).
// kKeyNone when no key is reached, or when there is no key (then there is no decoder). The
// limits count as the numbers they are, as in a file whose types hold them (a uint8 limit style
// cuts limits above 255 in C).
std::int64_t DecodeLikeGenerated(const std::vector<DecoderKey>& keys, std::int64_t count);

// The whole C file for keys in decoder order; empty when there is no key (the function head
// and the tree need the last key's name).
std::string DecoderText(const DecoderDocument& document, const std::vector<DecoderKey>& keys,
                        const CodeStyle& style);

}  // namespace tavlin
