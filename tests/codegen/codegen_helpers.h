// Designs and text helpers shared by the generator, export and decoder tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "design/kbdcalcwi.h"
#include "support/case_name.h"

namespace tavlin::codegen_test {

using tavlin::testing::CaseName;

inline void Type(KbdCalcWI& w, const std::string& name, const std::string& text, int index = -1) {
  w.ui.setText(w.ui.at(name, index), text);
}

// Puts keys at exactly these positions (every other position empty), renames the automatic
// names and recounts the extent, as a hand-edited grid would end up.
inline void SetKeys(KbdCalcWI& w, std::initializer_list<int> positions) {
  for (int k = 0; k < 64; ++k) w.ui.setPicture(w.KeyCA(k), Picture::qqqqq);
  for (int k : positions) w.ui.setPicture(w.KeyCA(k), Picture::KeySwitch);
  for (int k = 0; k < 64; ++k) w.ui.setVisible(w.KeyNameEF(k), w.keyPresent(k));
  w.RenameKeys();
  w.RecountExtent();
}

// One row of two keys (positions 56 and 57), a 10-bit converter of +-2 counts, 10k on top
// and 4.7k between the columns; every other field keeps its start value (3.3 V, 1 %,
// 100 ppm, 40 and 10 degC, 5 ohms contact resistance).
inline void WorkedExample(KbdCalcWI& w) {
  Type(w, "NumRowEF", "1");
  Type(w, "NumColEF", "2");
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "4.7k", 1);
}

// The ladder of the window's start grid (3 rows, 2 columns) with a 10-bit converter.
inline void ThreeByTwo(KbdCalcWI& w) {
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "4.7k", 1);
  Type(w, "LoSideREF", "470", 0);
  Type(w, "LoSideREF", "1k", 1);
}

// The text split at line feeds; a text ending in a line feed ends with an empty line.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Line indexes of the file's parts for a key count and a highest row.
struct FileParts {
  std::size_t keyTable = 13;  // first key table row
  std::size_t s = 0;          // "With resistors:"
  std::size_t e = 0;          // first line after the drawing
  std::size_t f = 0;          // first constant
  std::size_t g = 0;          // KeyThreshold
};

inline FileParts PartsOf(std::size_t keyCount, std::size_t maxRow) {
  FileParts p;
  p.s = 13 + keyCount;
  p.e = p.s + 3 + maxRow;
  p.f = p.e + 7;
  p.g = p.f + 3 * keyCount;
  return p;
}

}  // namespace tavlin::codegen_test
