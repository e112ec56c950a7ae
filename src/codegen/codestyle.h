// The ways the decoder declares its constants: for each group of constants (the A/D limits, the
// key codes) the keyword, the line delimiter and the assignment operator of each style, with the
// options window's radio button that chooses it and the word the command line and the design
// files use for it. The one table every part of the program takes a style from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlin {

struct StyleButton {
  std::string_view button;      // the radio button of the options window
  std::string_view word;        // the command line's and the design file's word
  std::string_view keyword;     // how a constant's line begins
  std::string_view delimiter;   // how it ends
  std::string_view assignment;  // between the constant's name and its value
};

// The buttons of ConstantsGB (limit constants) and of ConstantsKeyCodeG1 (key code constants).
inline constexpr StyleButton kLimitStyleButtons[] = {
    {"DefineRB", "define", "  #define", "", " "},
    {"ConstantInt", "uint", "  const unsigned int", ";", " = "},
    {"ConstantUint8RB", "uint8", "  static const uint8", ";", " = "},
    // The button's name says uint8, its caption and its keyword say uint16.
    {"ConstantUint8RB2", "uint16", "  static const uint16", ";", " = "},
};
inline constexpr StyleButton kKeycodeStyleButtons[] = {
    {"DefineRB1", "define", "  #define", "", " "},
    {"ConstantInt1", "char", "  static const char", ";", " = "},
    {"ConstantUint8RB1", "uint8", "  static const uint8", ";", " = "},
};

// The style of a group by its button or by its word; nullptr when none has it.
template <std::size_t N>
constexpr const StyleButton* StyleNamed(const StyleButton (&styles)[N], std::string_view name) {
  for (const StyleButton& style : styles) {
    if (style.button == name || style.word == name) return &style;
  }
  return nullptr;
}

// The style a decoder is written in: the style of each group of constants (always a row of the
// tables above) and the two C types as typed. The one representation of the options window's
// choices: the design window, the design files, the command line and every output take it.
struct CodeStyle {
  const StyleButton* limits = &kLimitStyleButtons[0];      // A/D limit constants, KeyThreshold
  const StyleButton* keyCodes = &kKeycodeStyleButtons[0];  // key code constants, KeyNONE
  std::string adType = "int";                              // the type of the reading ADValue
  std::string returnType = "char";                         // the type of the key codes returned
  friend bool operator==(const CodeStyle&, const CodeStyle&) = default;
};

}  // namespace tavlin
