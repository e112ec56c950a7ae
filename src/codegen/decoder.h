// The C decoder DecodeKeys as text, from a plain list of keys and a code style.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "analysis/windowset.h"
#include "codegen/codestyle.h"

namespace tavlin {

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

// The decision tree for keys[lo .. hi] (in decoder order), written into `lines` from index
// `line`, which is left at the index after the last line written. A start outside the table
// writes nothing.
void WriteDecisionTree(const std::vector<DecoderKey>& keys, std::int64_t hi, std::int64_t lo,
                       const std::string& indent, std::int64_t& line, DecoderLines& lines);

// The whole C file for keys in decoder order; empty when there is no key (the function head
// and the tree need the last key's name).
std::string DecoderText(const DecoderDocument& document, const std::vector<DecoderKey>& keys,
                        const CodeStyle& style);

}  // namespace tavlin
