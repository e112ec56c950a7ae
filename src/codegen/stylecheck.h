// Checks of the code style against the design before the decoder is saved: a type too small
// for the values it must hold, and type names that C declares only through a typedef or a
// header. Each problem names its fix; the generated text itself is not changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/codestyle.h"

namespace tavlin {

// The code-style texts as the design window holds them.
struct CodeStyleTexts {
  std::string_view limitKeyword;    // ConstantKeyword, e.g. "  static const uint8" or "  #define"
  std::string_view keycodeKeyword;  // ConstantKeycodeKeyword
  std::string_view adType;          // DataTypeFromAD: the type of the parameter ADValue
  std::string_view returnType;      // KeyCodeReturnType: the type of the key codes returned
};

// The texts of a code style.
CodeStyleTexts TextsOf(const CodeStyle& style);

enum class StyleProblemKind {
  TooSmall,      // the type is not sure to hold every value it gets on every C compiler
  NeedsTypedef,  // a fixed-width name such as uint8 that C knows only from a typedef
  NeedsHeader,   // a <stdint.h> name such as uint16_t
  NotAType,      // an empty text, or words that are no C type (a typedef of one's own included)
};

struct StyleProblem {
  StyleProblemKind kind;
  std::string type;     // the type text in question, trimmed
  std::string message;  // what is wrong and how to fix it, one line
  friend bool operator==(const StyleProblem&, const StyleProblem&) = default;
};

// The problems of a code style for a design whose largest A/D limit is largestLimit and whose
// converter has the given resolution (the A/D value reaches 2^bits - 1; bits is clamped to
// 0..63 as the key window model does). Ranges are the ones every C compiler guarantees (int up
// to 32767, char up to 127), so a style without problems is valid on 8-bit targets too. Each
// type name needing a typedef or a header is reported once, however often it is used.
std::vector<StyleProblem> CheckCodeStyle(const CodeStyleTexts& style, std::int64_t largestLimit,
                                         std::int64_t bits);

}  // namespace tavlin
