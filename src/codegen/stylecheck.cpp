// The code-style check: which C type each style text names, the range every C compiler
// guarantees for it, and what the user can do when it does not fit.
#include "codegen/stylecheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>

namespace tavlin {

namespace {

// The need of both key-code uses, the constants and the return type; plain char, sure only up to
// 127, just passes.
constexpr std::uint64_t kNoneCode = 127;  // KeyNONE, the largest key code the decoder returns

// Builtin, Typedef and Header carry a range; Unknown is a lone identifier that no list names;
// Invalid is any other words, or a keyword starting with '#'; Empty has no words left once
// qualifiers are dropped; Define is the lone "#define" keyword, which CheckUse accepts without a
// check.
enum class TypeKind { Builtin, Typedef, Header, Unknown, Invalid, Empty, Define };

struct TypeInfo {
  TypeKind kind = TypeKind::Invalid;
  // Zero for every kind that has no range.
  std::uint64_t max = 0;    // largest value it is sure to hold (Builtin, Typedef, Header)
  std::string declaration;  // the typedef or the include that declares it
};

// Splits on runs of whitespace, so leading, trailing or repeated blanks make no empty words; "
// static const uint8" gives "static", "const", "uint8". The views point into text, which must
// outlive them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    const std::size_t start = i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Puts single blanks between the words, so any spacing of a type text comes out trimmed and
// comparable.
std::string Join(const std::vector<std::string_view>& words) {
  std::string text;
  for (std::string_view w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text;
}

// A C identifier: a letter or underscore first, then letters, digits or underscores; "8bit" and ""
// fail.
bool IsIdentifier(std::string_view word) {
  if (word.empty()) return false;
  const auto c0 = static_cast<unsigned char>(word[0]);
  if (std::isalpha(c0) == 0 && c0 != '_') return false;
  return std::all_of(word.begin(), word.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) != 0 || c == '_';
  });
}

// A combination of the integer type words (in any order, as C allows), or nothing.
std::optional<std::uint64_t> BuiltinMax(const std::vector<std::string_view>& words) {
  int isSigned = 0, isUnsigned = 0, isChar = 0, isShort = 0, isInt = 0, isLong = 0;
  for (std::string_view w : words) {
    if (w == "signed") {
      ++isSigned;
    } else if (w == "unsigned") {
      ++isUnsigned;
    } else if (w == "char") {
      ++isChar;
    } else if (w == "short") {
      ++isShort;
    } else if (w == "int") {
      ++isInt;
    } else if (w == "long") {
      ++isLong;
    } else {
      // Any other word, a typedef name included, means no built-in combination, so Classify goes
      // on to the name lists.
      return std::nullopt;
    }
  }
  // Each word may appear once, except long, which may appear twice (long long).
  if (isSigned > 1 || isUnsigned > 1 || isChar > 1 || isShort > 1 || isInt > 1 || isLong > 2) {
    return std::nullopt;
  }
  if (isSigned + isUnsigned > 1) return std::nullopt;
  // char takes no size word, and short does not combine with long.
  if (isChar == 1 && isShort + isInt + isLong > 0) return std::nullopt;
  if (isShort == 1 && isLong > 0) return std::nullopt;
  const bool u = isUnsigned == 1;
  // Plain char counts as signed, since C leaves its sign open; "unsigned char" gives 255.
  if (isChar == 1) return u ? 255 : 127;  // plain char may be signed
  if (isLong == 2) return u ? 18446744073709551615ULL : 9223372036854775807ULL;
  if (isLong == 1) return u ? 4294967295ULL : 2147483647ULL;
  // Also reached by a bare "signed" or "unsigned"; an empty word list would land here too, which
  // is why Classify tests for Empty first.
  return u ? 65535 : 32767;  // short, int, signed, unsigned: at least 16 bits
}

struct NamedType {
  std::string_view name;
  std::uint64_t max;
  std::string_view declaration;
};

// Fixed-width names that firmware code bases declare themselves, and how to declare them.
constexpr std::array<NamedType, 7> kTypedefNames = {{
    {"uint8", 255, "typedef unsigned char uint8;"},
    {"uint16", 65535, "typedef unsigned short uint16;"},
    {"uint24", 16777215, "typedef unsigned long uint24;"},
    {"uint32", 4294967295ULL, "typedef unsigned long uint32;"},
    {"int8", 127, "typedef signed char int8;"},
    {"int16", 32767, "typedef short int16;"},
    {"int32", 2147483647, "typedef long int32;"},
}};

// The declaration is left empty here; Classify supplies the include for every name of this list.
constexpr std::array<NamedType, 8> kStdintNames = {{
    {"uint8_t", 255, ""},
    {"uint16_t", 65535, ""},
    {"uint32_t", 4294967295ULL, ""},
    {"uint64_t", 18446744073709551615ULL, ""},
    {"int8_t", 127, ""},
    {"int16_t", 32767, ""},
    {"int32_t", 2147483647, ""},
    {"int64_t", 9223372036854775807ULL, ""},
}};

// What a type text names; qualifiers are ignored.
TypeInfo Classify(std::string_view text) {
  std::vector<std::string_view> words = Words(text);
  // Dropping qualifiers first makes "const unsigned char" classify as "unsigned char".
  std::erase_if(words, [](std::string_view w) { return w == "const" || w == "volatile"; });
  if (words.empty()) return {TypeKind::Empty, 0, ""};
  // Built-in words are tried before the names, so "unsigned long" never reaches the one-word
  // lookup.
  if (const auto max = BuiltinMax(words)) return {TypeKind::Builtin, *max, ""};
  // Several words that are not a built-in combination, such as "unsigned uint8", or a
  // non-identifier, are Invalid.
  if (words.size() != 1 || !IsIdentifier(words[0])) return {TypeKind::Invalid, 0, ""};
  const std::string_view name = words[0];
  for (const NamedType& t : kTypedefNames) {
    if (t.name == name) return {TypeKind::Typedef, t.max, std::string(t.declaration)};
  }
  for (const NamedType& t : kStdintNames) {
    if (t.name == name) return {TypeKind::Header, t.max, "#include <stdint.h>"};
  }
  // A single identifier in neither list: C knows it only if the user declares it.
  return {TypeKind::Unknown, 0, ""};
}

// The type in a constant keyword such as "  static const uint8"; "#define" has none.
TypeInfo ClassifyKeyword(std::string_view keyword, std::string& type) {
  std::vector<std::string_view> words = Words(keyword);
  // Only the keyword that is exactly "#define" is a define; "#define extra" has two words and is
  // rejected below.
  if (words.size() == 1 && words[0] == "#define") {
    type = "#define";
    return {TypeKind::Define, 0, ""};
  }
  std::erase_if(
      words, [](std::string_view w) { return w == "static" || w == "const" || w == "volatile"; });
  // The type text handed back for messages, e.g. "  static const uint8" becomes "uint8".
  type = Join(words);
  if (!words.empty() && words[0].starts_with('#')) return {TypeKind::Invalid, 0, ""};
  return Classify(type);
}

// What a use of a type in the generated file must hold, and the choices that fix it.
struct Use {
  std::string_view name;     // "The type of the A/D limit constants", ...
  std::string_view subject;  // "The A/D limit constants are declared", ...
  // The least guaranteed maximum that passes; CheckUse compares it with the type's max.
  std::uint64_t need;
  std::string needText;  // "the largest limit is 335", ...
  std::string fix;       // the choice in the options window
};

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Adds at most one problem per use, and each message ends with the use's fix.
void CheckUse(const TypeInfo& info, const std::string& type, const Use& use,
              std::vector<StyleProblem>& problems) {
  switch (info.kind) {
    case TypeKind::Define:
      return;
    case TypeKind::Empty:
      problems.push_back(
          {StyleProblemKind::NotAType, type,
           std::string(use.name) + " is empty, so the file is not valid C. Fix: " + use.fix + "."});
      return;
    case TypeKind::Invalid:
      problems.push_back({StyleProblemKind::NotAType, type,
                          std::string(use.subject) + " " + Quoted(type) +
                              ", which is no C type, so the file is not valid C. Fix: " + use.fix +
                              "."});
      return;
    case TypeKind::Unknown:
      problems.push_back({StyleProblemKind::NotAType, type,
                          std::string(use.subject) + " " + Quoted(type) +
                              ", which C does not know. Fix: declare it with a typedef before "
                              "DecodeKeys, or " +
                              use.fix + "."});
      return;
    case TypeKind::Builtin:
    case TypeKind::Typedef:
    case TypeKind::Header:
      // For example unsigned char (255) for A/D limits whose largest is 335 fails, while unsigned
      // int (65535) passes.
      if (info.max >= use.need) return;
      problems.push_back({StyleProblemKind::TooSmall, type,
                          std::string(use.subject) + " " + Quoted(type) +
                              ", which is only sure to hold values up to " +
                              std::to_string(info.max) + ", but " + use.needText +
                              ". Fix: " + use.fix + "."});
      return;
  }
}

// A declaration that the type name needs, reported once per name.
void CheckDeclaration(const TypeInfo& info, const std::string& type,
                      std::vector<StyleProblem>& problems) {
  // Only Typedef and Header names need a declaration. This runs after CheckUse whatever its
  // verdict, so a uint8 that is too small gets both TooSmall and NeedsTypedef.
  if (info.kind != TypeKind::Typedef && info.kind != TypeKind::Header) return;
  // Matches earlier problems by exact type text, so a name used by several texts is reported only
  // at its first use.
  for (const StyleProblem& p : problems) {
    if (p.type == type &&
        (p.kind == StyleProblemKind::NeedsTypedef || p.kind == StyleProblemKind::NeedsHeader)) {
      return;
    }
  }
  if (info.kind == TypeKind::Typedef) {
    problems.push_back({StyleProblemKind::NeedsTypedef, type,
                        Quoted(type) +
                            " is no standard C type. Fix: declare it before DecodeKeys, for "
                            "example " +
                            Quoted(info.declaration) + "."});
  } else {
    problems.push_back({StyleProblemKind::NeedsHeader, type,
                        Quoted(type) + " is declared in <stdint.h>. Fix: put " +
                            Quoted(info.declaration) + " before DecodeKeys."});
  }
}

// The smallest of the listed unsigned types that holds a value.
std::string_view SmallestUnsigned(std::uint64_t value) {
  if (value <= 255) return "unsigned char";
  if (value <= 65535) return "unsigned int";
  if (value <= 4294967295ULL) return "unsigned long";
  return "unsigned long long";
}

}  // namespace

CodeStyleTexts TextsOf(const CodeStyle& style) {
  // limits and keyCodes are dereferenced, so both must be set; the views point into style, which
  // must outlive the result.
  return {style.limits->keyword, style.keyCodes->keyword, style.adType, style.returnType};
}

std::vector<StyleProblem> CheckCodeStyle(const CodeStyleTexts& style, std::int64_t largestLimit,
                                         std::int64_t bits) {
  // The clamp keeps the shift below 64 bits; 0 bits gives a converter maximum of 0.
  const std::int64_t width = std::clamp<std::int64_t>(bits, 0, 63);
  // For example 10 bits gives 1023.
  const std::uint64_t converterMax = (std::uint64_t{1} << width) - 1;
  // A limit of zero or below counts as 0.
  const std::uint64_t limit = largestLimit > 0 ? static_cast<std::uint64_t>(largestLimit) : 0;
  // The A/D parameter must hold both: with 10 bits and a largest limit of 335 it needs 1023, with
  // 8 bits and 300 it needs 300.
  const std::uint64_t reading = std::max(converterMax, limit);

  std::vector<StyleProblem> problems;

  std::string limitType;
  const TypeInfo limitInfo = ClassifyKeyword(style.limitKeyword, limitType);
  // uint16 is offered only while the limit fits 16 bits; above that, only #define always fits.
  const std::string limitFix =
      limit <= 65535 ? "choose \"Use static const uint16... for constants\" or \"Use "
                       "#define... for constants\" under Constant options for AD values"
                     : "choose \"Use #define... for constants\" under Constant options for AD "
                       "values";
  CheckUse(limitInfo, limitType,
           {"The type of the A/D limit constants", "The A/D limit constants are declared",
            std::max<std::uint64_t>(limit, 5), "the largest limit is " + std::to_string(limit),
            limitFix},
           problems);
  // Problems are built in the order limit, key code, A/D type, return type, so a shared name's
  // declaration problem goes with the first of these.
  CheckDeclaration(limitInfo, limitType, problems);

  std::string keycodeType;
  const TypeInfo keycodeInfo = ClassifyKeyword(style.keycodeKeyword, keycodeType);
  CheckUse(keycodeInfo, keycodeType,
           {"The type of the key code constants", "The key code constants are declared", kNoneCode,
            "KeyNONE is 127",
            "choose \"Use #define... for constants\" under Constant options for key codes"},
           problems);
  CheckDeclaration(keycodeInfo, keycodeType, problems);

  const std::string adType = Join(Words(style.adType));
  const TypeInfo adInfo = Classify(style.adType);
  // When the converter maximum is the larger value, or the two are equal, the converter is the
  // reason: "a 10 bit converter reads up to 1023".
  const std::string readingText =
      reading == converterMax ? "a " + std::to_string(width) + " bit converter reads up to " +
                                    std::to_string(converterMax)
                              : "the largest limit is " + std::to_string(limit);
  CheckUse(adInfo, adType,
           {"The data type from A/D", "The data type from A/D is", reading, readingText,
            "choose " + std::string(SmallestUnsigned(reading)) + " as the data type from A/D"},
           problems);
  CheckDeclaration(adInfo, adType, problems);

  const std::string returnType = Join(Words(style.returnType));
  const TypeInfo returnInfo = Classify(style.returnType);
  CheckUse(returnInfo, returnType,
           {"The key code return type", "The key code return type is", kNoneCode, "KeyNONE is 127",
            "choose char or unsigned char as the key code return type"},
           problems);
  CheckDeclaration(returnInfo, returnType, problems);

  return problems;
}

}  // namespace tavlin
