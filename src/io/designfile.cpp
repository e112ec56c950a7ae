/*
 * Reads and writes design files as JSON. Load checks the "format" and "version" members, then a
 * Reader walks either the version 1 layout (fields and buttons by control name, plus what the
 * window showed) or the version 2 layout (the design in words of its own) member by member. Each
 * failure names the member by a dotted path such as "keys[3].position", and only the first failure
 * is kept. DesignText writes the layout that ReadVersion2 reads, and LoadDesign wraps Load so that
 * any remaining exception also becomes a DesignError.
 */
#include "io/designfile.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "codegen/codestyle.h"
#include "search/classic.h"

namespace tavlin {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Version 1 names the goal by the control name of its radio button; these two are the only values
// it accepts.
constexpr std::string_view kMinNumValRB = "MinNumValRB";
constexpr std::string_view kMaxDistRB = "MaxDistRB";
// The two operators a style can write: index 0, a space, and index 1, " = ".
constexpr std::string_view kAssignments[] = {" ", " = "};

// Version 2's word for the goal.
constexpr std::string_view kGoalWords[] = {"minimum number of values", "maximum key distinction"};

// The words of a group's styles, and the word of a style's button.
template <std::size_t N>
std::array<std::string_view, N> Words(const StyleButton (&styles)[N]) {
  // Version 2 files name styles by these words, while version 1 files use the buttons' control
  // names (ButtonNames).
  std::array<std::string_view, N> list{};
  for (std::size_t i = 0; i < N; ++i) list[i] = styles[i].word;
  return list;
}

bool IsBlank(const std::string& text) {
  // An empty text finds no such character, so it counts as blank too.
  return text.find_first_not_of(" \t") == std::string::npos;
}

// "a string", "a number", ...: what a JSON value is, for messages.
std::string KindOf(const Json& value) {
  // Binary and discarded values fall out of the switch and are described as "something else".
  switch (value.type()) {
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::null:
      return "null";
    case Json::value_t::binary:
    case Json::value_t::discarded:
      break;
  }
  return "something else";
}

// A value as the file writes it, cut short when long.
std::string Shown(const Json& value) {
  // The replace handler keeps invalid UTF-8 from throwing. A dump of 45 characters becomes its
  // first 40 followed by "...".
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  constexpr std::size_t kMax = 40;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

// A text as a JSON string literal.
std::string Quoted(std::string_view text) {
  // Dumping through JSON escapes quotes and backslashes, so a word appears in messages exactly as
  // a file would have to spell it.
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Reads the members of a design, stopping at the first one that is wrong.
class Reader {
 public:
  // Holds the first failure only; fail leaves it unchanged on every later call.
  std::optional<DesignError> error;

  // Always returns false, so a check can end with "return r.bad(...)".
  bool fail(DesignError::Kind kind, std::string member, std::string reason) {
    if (!error) error = DesignError{kind, std::move(member), std::move(reason)};
    return false;
  }
  bool bad(std::string member, std::string reason) {
    return fail(DesignError::Kind::BadMember, std::move(member), std::move(reason));
  }

  // The object at `path` with exactly the members `names` (a range of string views): every
  // one present, no other.
  template <typename Names>
  bool object(const Json& value, const std::string& path, const Names& names) {
    // Unknown members are reported before missing ones, so a file with both shows the unknown
    // member first; names must match exactly, case included.
    if (!value.is_object()) return bad(path, "must be an object, not " + KindOf(value));
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (std::find(std::begin(names), std::end(names), it.key()) == std::end(names)) {
        return bad(Join(path, it.key()), "is not a member of a design file");
      }
    }
    for (std::string_view name : names) {
      if (!value.contains(std::string(name))) return bad(Join(path, name), "is missing");
    }
    return true;
  }

  bool string(const Json& value, const std::string& path, std::string& out) {
    if (!value.is_string()) return bad(path, "must be a string, not " + KindOf(value));
    out = value.get_ref<const std::string&>();
    return true;
  }

  bool boolean(const Json& value, const std::string& path, bool& out) {
    if (!value.is_boolean()) return bad(path, "must be true or false, not " + KindOf(value));
    out = value.get<bool>();
    return true;
  }

  bool whole(const Json& value, const std::string& path, std::int64_t low, std::int64_t high,
             int& out) {
    std::optional<std::int64_t> number;
    // Floating-point values such as 3.0 are refused because they are not integers. An unsigned
    // value above `high` stays empty instead of being cast, so a huge number such as 2^64-1 cannot
    // wrap into a negative that might pass the low check.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
      number = value.get<std::int64_t>();
    } else if (value.is_number_unsigned()) {
      const std::uint64_t u = value.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(high)) number = static_cast<std::int64_t>(u);
    }
    // Example: a range of 0 to 63 with the value 64 gives "must be a whole number from 0 to 63,
    // not 64".
    if (!number || *number < low || *number > high) {
      return bad(path, "must be a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high) + ", not " + Shown(value));
    }
    out = static_cast<int>(*number);
    return true;
  }

  // One of the texts `words` (a range of string views).
  template <typename Words>
  bool choice(const Json& value, const std::string& path, const Words& words, std::string& out) {
    // `out` receives the text even when it is not one of the words; the caller then sees false and
    // ignores it.
    if (!string(value, path, out)) return false;
    if (std::find(std::begin(words), std::end(words), out) != std::end(words)) return true;
    const std::size_t n = std::size(words);
    std::string list;
    std::size_t i = 0;
    for (std::string_view word : words) {
      // For three words a, b and c the list reads "a", "b" or "c": commas between, " or " before
      // the last.
      list += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + Quoted(word);
      ++i;
    }
    return bad(path, "must be " + list + ", not " + Shown(value));
  }

  template <std::size_t N>
  bool strings(const Json& value, const std::string& path, std::array<std::string, N>& out) {
    // The array must hold exactly N strings; each element's path reads like
    // "resistors.HiSideREF[2]".
    if (!value.is_array() || value.size() != N) {
      return bad(path, "must be an array of " + std::to_string(N) + " strings, not " +
                           (value.is_array() ? "of " + std::to_string(value.size()) + " values"
                                             : KindOf(value)));
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!string(value[i], Index(path, i), out[i])) return false;
    }
    return true;
  }

  // The root's path is empty, so top-level members are reported by their bare names.
  static std::string Join(const std::string& path, std::string_view member) {
    return path.empty() ? std::string(member) : path + "." + std::string(member);
  }
  static std::string Index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
  }
};

// The names of a group's radio buttons.
template <std::size_t N>
std::array<std::string_view, N> ButtonNames(const StyleButton (&buttons)[N]) {
  // The control names of the buttons, as version 1 files store them.
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = buttons[i].button;
  return names;
}

// Version 1: the fields and buttons by control name, and what the window showed.
bool ReadKeys(Reader& r, const Json& root, Design& d) {
  // The root's object check has already confirmed this member exists, which the const operator[]
  // needs.
  const Json& keys = root["keys"];
  if (!keys.is_array()) return r.bad("keys", "must be an array, not " + KindOf(keys));
  // Positions run from 0 to 63 and each may appear once, so more than 64 entries cannot be valid.
  if (keys.size() > 64) return r.bad("keys", "lists more than 64 keys");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string path = Reader::Index("keys", i);
    static constexpr std::string_view kMembers[] = {"position", "name", "overlaps"};
    if (!r.object(keys[i], path, kMembers)) return false;
    int k = 0;
    std::string name;
    bool overlaps = false;
    if (!r.whole(keys[i]["position"], path + ".position", 0, 63, k)) return false;
    if (!r.string(keys[i]["name"], path + ".name", name)) return false;
    if (!r.boolean(keys[i]["overlaps"], path + ".overlaps", overlaps)) return false;
    const auto at = static_cast<std::size_t>(k);
    if (d.keys.test(at)) {
      return r.bad(path + ".position", "lists position " + std::to_string(k) + " a second time");
    }
    d.keys.set(at);
    // The caller has emplaced d.shown before this runs, so it can be dereferenced here.
    d.shown->overlapping.set(at, overlaps);
    d.names[at] = std::move(name);
  }

  // Names kept for positions that hold no key, so that the name fields keep their texts.
  const Json& hidden = root["hiddenNames"];
  if (!hidden.is_array()) return r.bad("hiddenNames", "must be an array, not " + KindOf(hidden));
  if (hidden.size() > 64) return r.bad("hiddenNames", "lists more than 64 names");
  KeySet named;
  for (std::size_t i = 0; i < hidden.size(); ++i) {
    const std::string path = Reader::Index("hiddenNames", i);
    static constexpr std::string_view kMembers[] = {"position", "name"};
    if (!r.object(hidden[i], path, kMembers)) return false;
    int k = 0;
    std::string name;
    if (!r.whole(hidden[i]["position"], path + ".position", 0, 63, k)) return false;
    if (!r.string(hidden[i]["name"], path + ".name", name)) return false;
    const auto at = static_cast<std::size_t>(k);
    // A position with a key was already named in "keys"; naming it here too is refused rather than
    // letting one name overwrite the other.
    if (d.keys.test(at)) {
      return r.bad(path + ".position", "is position " + std::to_string(k) +
                                           ", which holds a key: its name belongs in keys");
    }
    if (named.test(at)) {
      return r.bad(path + ".position", "lists position " + std::to_string(k) + " a second time");
    }
    named.set(at);
    d.names[at] = std::move(name);
  }
  return true;
}

bool ReadVersion1(Reader& r, const Json& root, Design& d) {
  static constexpr std::string_view kMembers[] = {"format",      "version",   "fields", "resistors",
                                                  "series",      "goal",      "hex",    "keys",
                                                  "hiddenNames", "codeStyle", "shown"};
  if (!r.object(root, "", kMembers)) return false;

  const Json& fields = root["fields"];
  // The fields object must hold exactly the names in kDesignFields; d.fields is filled in the same
  // order.
  if (!r.object(fields, "fields", kDesignFields)) return false;
  for (std::size_t i = 0; i < kDesignFields.size(); ++i) {
    if (!r.string(fields[std::string(kDesignFields[i])], Reader::Join("fields", kDesignFields[i]),
                  d.fields[i])) {
      return false;
    }
  }

  static constexpr std::string_view kResistors[] = {"HiSideREF", "LoSideREF"};
  const Json& resistors = root["resistors"];
  if (!r.object(resistors, "resistors", kResistors)) return false;
  if (!r.strings(resistors["HiSideREF"], "resistors.HiSideREF", d.hi)) return false;
  if (!r.strings(resistors["LoSideREF"], "resistors.LoSideREF", d.lo)) return false;

  // The series is stored as a row index, from 0 to one less than the number of series rows.
  if (!r.whole(root["series"], "series", 0, static_cast<std::int64_t>(kSeriesRows.size()) - 1,
               d.seriesRow)) {
    return false;
  }
  static constexpr std::string_view kGoals[] = {kMinNumValRB, kMaxDistRB};
  std::string goal;
  if (!r.choice(root["goal"], "goal", kGoals, goal)) return false;
  // Any goal other than the maximum-distinction button means the minimum-number goal.
  d.enhanced = goal == kMaxDistRB;
  if (!r.boolean(root["hex"], "hex", d.hex)) return false;

  // Positions listed in neither "keys" nor "hiddenNames" keep the unused-key name. The view state
  // is emplaced here because ReadKeys writes each key's overlap flag into it.
  d.names.fill(std::string(kUnusedKeyName));
  d.shown.emplace();
  if (!ReadKeys(r, root, d)) return false;

  static constexpr std::string_view kStyle[] = {"limits", "keyCodes", "assignmentOperator",
                                                "adType", "returnType"};
  const Json& style = root["codeStyle"];
  if (!r.object(style, "codeStyle", kStyle)) return false;
  CodeStyle& s = d.codeStyle;
  std::string limits;
  std::string keyCodes;
  // The || chain stops at the first failure, whose error the Reader has already recorded.
  if (!r.choice(style["limits"], "codeStyle.limits", ButtonNames(kLimitStyleButtons), limits) ||
      !r.choice(style["keyCodes"], "codeStyle.keyCodes", ButtonNames(kKeycodeStyleButtons),
                keyCodes) ||
      !r.choice(style["assignmentOperator"], "codeStyle.assignmentOperator", kAssignments,
                d.lastAssignment) ||
      !r.string(style["adType"], "codeStyle.adType", s.adType) ||
      !r.string(style["returnType"], "codeStyle.returnType", s.returnType)) {
    return false;
  }
  // Each text holds one of its group's button names, as choice checked, before it is turned into a
  // style.
  s.limits = StyleNamed(kLimitStyleButtons, limits);
  s.keyCodes = StyleNamed(kKeycodeStyleButtons, keyCodes);
  // The shared operator is the one the button chosen last wrote: one of the two groups'.
  if (d.lastAssignment != s.limits->assignment && d.lastAssignment != s.keyCodes->assignment) {
    // Since choice already restricted the operator to the two values, this refuses only a file
    // whose two styles both write one operator while the file names the other.
    return r.bad("codeStyle.assignmentOperator",
                 "must be the operator of the limits' or the key codes' style, not " +
                     Shown(style["assignmentOperator"]));
  }

  // Two of these members keep the control names of the buttons they stood for; they map onto the
  // two keep-grid flags.
  static constexpr std::string_view kShown[] = {
      "results",         "resistorsCurrent",    "columnsRed",         "rowsRed",
      "generateEnabled", "DisableKeyRedrawRow", "DisableKeyRedrawCol"};
  const Json& shown = root["shown"];
  if (!r.object(shown, "shown", kShown)) return false;
  DesignShown& w = *d.shown;
  // The && chain stops at the first member that fails, leaving its error in the Reader.
  return r.string(shown["results"], "shown.results", w.results) &&
         r.boolean(shown["resistorsCurrent"], "shown.resistorsCurrent", w.resistorsCurrent) &&
         r.boolean(shown["columnsRed"], "shown.columnsRed", w.columnsRed) &&
         r.boolean(shown["rowsRed"], "shown.rowsRed", w.rowsRed) &&
         r.boolean(shown["generateEnabled"], "shown.generateEnabled", w.generateEnabled) &&
         r.boolean(shown["DisableKeyRedrawRow"], "shown.DisableKeyRedrawRow",
                   w.keepGridOnRowEdit) &&
         r.boolean(shown["DisableKeyRedrawCol"], "shown.DisableKeyRedrawCol",
                   w.keepGridOnColumnEdit);
}

// Version 2: the design in words of its own, no view state.
bool ReadTexts(Reader& r, const Json& value, const std::string& path, std::string* out,
               std::size_t most) {
  // Up to `most` strings are accepted; `out` needs room for that many, and slots past the array's
  // length are left untouched.
  if (!value.is_array() || value.size() > most) {
    return r.bad(path, "must be an array of at most " + std::to_string(most) + " strings, not " +
                           (value.is_array() ? "of " + std::to_string(value.size()) + " values"
                                             : KindOf(value)));
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!r.string(value[i], Reader::Index(path, i), out[i])) return false;
  }
  return true;
}

// Version 2 places each key by row and column, each from 0 to 7. KeyPosition turns them into the
// position used for duplicate checks and for the names.
bool ReadKeysByRow(Reader& r, const Json& keys, Design& d) {
  if (!keys.is_array()) return r.bad("keys", "must be an array, not " + KindOf(keys));
  if (keys.size() > 64) return r.bad("keys", "lists more than 64 keys");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string path = Reader::Index("keys", i);
    static constexpr std::string_view kMembers[] = {"row", "column", "name"};
    if (!r.object(keys[i], path, kMembers)) return false;
    int row = 0;
    int column = 0;
    std::string name;
    if (!r.whole(keys[i]["row"], path + ".row", 0, 7, row) ||
        !r.whole(keys[i]["column"], path + ".column", 0, 7, column) ||
        !r.string(keys[i]["name"], path + ".name", name)) {
      return false;
    }
    const auto at = static_cast<std::size_t>(KeyPosition(row, column));
    if (d.keys.test(at)) {
      return r.bad(path, "lists the key in row " + std::to_string(row) + ", column " +
                             std::to_string(column) + " a second time");
    }
    d.keys.set(at);
    d.names[at] = std::move(name);
  }
  return true;
}

bool ReadVersion2(Reader& r, const Json& root, Design& d) {
  // Version 2 has no "fields", "resistors", "hex", "hiddenNames" or "shown" members, so a file
  // that carries any of them is refused.
  static constexpr std::string_view kMembers[] = {
      "format",       "version", "rows",    "columns", "converter", "series", "tolerance",
      "temperatures", "tempco",  "contact", "ladder",  "keys",      "goal",   "decoderStyle"};
  if (!r.object(root, "", kMembers)) return false;

  // The texts of the fields, each where the design window keeps it.
  auto field = [&d](std::string_view name) -> std::string& {
    // Returns the d.fields slot whose index matches the name's index in kDesignFields, so each
    // member lands where version 1 would have put that field.
    const auto* it = std::find(kDesignFields.begin(), kDesignFields.end(), name);
    return d.fields[static_cast<std::size_t>(it - kDesignFields.begin())];
  };
  static constexpr std::string_view kConverter[] = {"bits", "accuracy", "impedance", "reference"};
  static constexpr std::string_view kTemperatures[] = {"max", "min"};
  const Json& converter = root["converter"];
  const Json& temperatures = root["temperatures"];
  // The converter's object check comes before its members are read, so a converter that is not an
  // object is reported as such.
  if (!r.string(root["rows"], "rows", field("NumRowEF")) ||
      !r.string(root["columns"], "columns", field("NumColEF")) ||
      !r.object(converter, "converter", kConverter) ||
      !r.string(converter["bits"], "converter.bits", field("ADResEF")) ||
      !r.string(converter["accuracy"], "converter.accuracy", field("ADAccEF")) ||
      !r.string(converter["impedance"], "converter.impedance", field("ADMaxImpEF")) ||
      !r.string(converter["reference"], "converter.reference", field("EVoltageEF"))) {
    return false;
  }
  std::array<std::string_view, kSeriesRows.size()> series{};
  // The series is named by its row's name; the index of the name that choice accepted becomes
  // seriesRow.
  for (std::size_t i = 0; i < series.size(); ++i) series[i] = kSeriesRows[i].name;
  std::string seriesName;
  if (!r.choice(root["series"], "series", series, seriesName)) return false;
  d.seriesRow =
      static_cast<int>(std::find(series.begin(), series.end(), seriesName) - series.begin());
  if (!r.string(root["tolerance"], "tolerance", field("RPercent")) ||
      !r.object(temperatures, "temperatures", kTemperatures) ||
      !r.string(temperatures["max"], "temperatures.max", field("TempMaxEF")) ||
      !r.string(temperatures["min"], "temperatures.min", field("TempMinEF")) ||
      !r.string(root["tempco"], "tempco", field("RTempCoEF")) ||
      !r.string(root["contact"], "contact", field("ContactREF"))) {
    return false;
  }

  static constexpr std::string_view kLadder[] = {"top", "columns", "rows"};
  const Json& ladder = root["ladder"];
  // "top" goes to hi[0], "columns" fills hi from index 1 and "rows" fills lo; entries the arrays
  // leave out keep the defaults the Design gave them.
  if (!r.object(ladder, "ladder", kLadder) || !r.string(ladder["top"], "ladder.top", d.hi[0]) ||
      !ReadTexts(r, ladder["columns"], "ladder.columns", d.hi.data() + 1, d.hi.size() - 1) ||
      !ReadTexts(r, ladder["rows"], "ladder.rows", d.lo.data(), d.lo.size())) {
    return false;
  }

  // Version 2 has no hidden names, so every position without a key reads back as the unused-key
  // name.
  d.names.fill(std::string(kUnusedKeyName));
  if (!ReadKeysByRow(r, root["keys"], d)) return false;

  std::string goal;
  if (!r.choice(root["goal"], "goal", kGoalWords, goal)) return false;
  // Only the second word selects the enhanced, maximum-distinction goal.
  d.enhanced = goal == kGoalWords[1];

  static constexpr std::string_view kStyle[] = {"limits", "keyCodes", "adType", "returnType"};
  const Json& style = root["decoderStyle"];
  std::string limits;
  std::string keyCodes;
  CodeStyle& s = d.codeStyle;
  if (!r.object(style, "decoderStyle", kStyle) ||
      !r.choice(style["limits"], "decoderStyle.limits", Words(kLimitStyleButtons), limits) ||
      !r.choice(style["keyCodes"], "decoderStyle.keyCodes", Words(kKeycodeStyleButtons),
                keyCodes) ||
      !r.string(style["adType"], "decoderStyle.adType", s.adType) ||
      !r.string(style["returnType"], "decoderStyle.returnType", s.returnType)) {
    return false;
  }
  s.limits = StyleNamed(kLimitStyleButtons, limits);
  s.keyCodes = StyleNamed(kKeycodeStyleButtons, keyCodes);
  // The operator that the style chosen last wrote is not kept: a style of constants is
  // chosen after the #define that both groups start with.
  d.lastAssignment = limits == "define" && keyCodes == "define" ? kAssignments[0] : kAssignments[1];
  return true;
}

std::variant<Design, DesignError> Load(std::string_view text) {
  using Kind = DesignError::Kind;
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The parse error's byte offset tells the user where the syntax breaks.
    return DesignError{
        Kind::NotJson, {}, "is not JSON (syntax error at byte " + std::to_string(e.byte) + ")"};
  }

  // Is it a design at all, and one of a version this program reads?
  if (!root.is_object()) {
    return DesignError{Kind::NotDesign, {}, "is JSON, but " + KindOf(root) + ", not an object"};
  }
  // The format is checked before the version, so a JSON file that is not a design is reported as
  // NotDesign rather than as a bad member.
  const auto format = root.find("format");
  if (format == root.end()) return DesignError{Kind::NotDesign, "format", "is missing"};
  if (!format->is_string() || format->get_ref<const std::string&>() != kDesignFormat) {
    return DesignError{Kind::NotDesign, "format",
                       "is " + Shown(*format) + ", not " + Quoted(kDesignFormat)};
  }
  const auto version = root.find("version");
  if (version == root.end()) return DesignError{Kind::BadMember, "version", "is missing"};
  // A newer version is detected separately so that it yields NewerVersion rather than a range
  // error; a negative, zero or fractional version fails the whole check below as a bad member.
  const bool newer = (version->is_number_unsigned() &&
                      version->get<std::uint64_t>() > static_cast<std::uint64_t>(kDesignVersion)) ||
                     (version->is_number_integer() && !version->is_number_unsigned() &&
                      version->get<std::int64_t>() > kDesignVersion);
  if (newer) {
    return DesignError{Kind::NewerVersion, "version",
                       "is " + Shown(*version) + ", newer than this program reads (" +
                           std::to_string(kDesignVersion) + ")"};
  }
  Reader r;
  int read = 0;
  if (!r.whole(*version, "version", 1, kDesignVersion, read)) return *r.error;

  Design d;
  // Version 1 has its own reader; every later accepted version is read with the version 2 layout.
  if (!(read == 1 ? ReadVersion1(r, root, d) : ReadVersion2(r, root, d))) return *r.error;
  return d;
}

}  // namespace

bool SameSettings(const Design& a, const Design& b) {
  // View state (d.shown) and the last-written assignment operator are not compared, so designs
  // that differ only in these count as the same.
  if (a.fields != b.fields || a.hi != b.hi || a.lo != b.lo || a.seriesRow != b.seriesRow ||
      a.enhanced != b.enhanced || a.keys != b.keys || a.codeStyle != b.codeStyle) {
    return false;
  }
  for (std::size_t k = 0; k < a.names.size(); ++k) {
    // Names count only at positions that hold keys, so a different hidden name does not make two
    // designs differ.
    if (a.keys.test(k) && a.names[k] != b.names[k]) return false;
  }
  return true;
}

std::string_view GoalWord(bool enhanced) {
  return kGoalWords[enhanced ? 1 : 0];
}

bool HoldsResistorValues(const Design& design) {
  // True when any text of either side of the ladder holds something other than spaces and tabs.
  return !std::all_of(design.hi.begin(), design.hi.end(), IsBlank) ||
         !std::all_of(design.lo.begin(), design.lo.end(), IsBlank);
}

std::string DescribeDesignError(const DesignError& error) {
  // Example: with member "keys[2].name" and reason "must be a string, not a number", the text is
  // member "keys[2].name" must be a string, not a number; without a member it starts with "it".
  if (error.member.empty()) return "it " + error.reason;
  return "member \"" + error.member + "\" " + error.reason;
}

std::variant<Design, DesignError> LoadDesign(std::string_view json) {
  try {
    // Load turns parse errors into DesignErrors itself; this catch covers any other exception it
    // lets through.
    return Load(json);
  } catch (const std::exception& e) {
    // Only running out of memory can end up here; the reading itself catches what it throws.
    return DesignError{DesignError::Kind::NotJson, {}, std::string("cannot be read: ") + e.what()};
  }
}

// Writes the members in the order ReadVersion2 expects; ordered_json keeps insertion order, so the
// file lists them as assigned here.
std::string DesignText(const Design& d) {
  auto field = [&d](std::string_view name) {
    const auto* it = std::find(kDesignFields.begin(), kDesignFields.end(), name);
    return d.fields[static_cast<std::size_t>(it - kDesignFields.begin())];
  };
  OrderedJson root = OrderedJson::object();
  root["format"] = std::string(kDesignFormat);
  root["version"] = kDesignVersion;
  root["rows"] = field("NumRowEF");
  root["columns"] = field("NumColEF");
  OrderedJson converter = OrderedJson::object();
  converter["bits"] = field("ADResEF");
  converter["accuracy"] = field("ADAccEF");
  converter["impedance"] = field("ADMaxImpEF");
  converter["reference"] = field("EVoltageEF");
  root["converter"] = std::move(converter);
  // The series is written by its row's name, which ReadVersion2 maps back to the same row.
  root["series"] = SeriesOfRow(d.seriesRow).name;
  root["tolerance"] = field("RPercent");
  OrderedJson temperatures = OrderedJson::object();
  temperatures["max"] = field("TempMaxEF");
  temperatures["min"] = field("TempMinEF");
  root["temperatures"] = std::move(temperatures);
  root["tempco"] = field("RTempCoEF");
  root["contact"] = field("ContactREF");

  OrderedJson ladder = OrderedJson::object();
  ladder["top"] = d.hi[0];
  // Columns are the ladder's high side without its top resistor, which is written separately as
  // "top".
  ladder["columns"] = std::vector<std::string>(d.hi.begin() + 1, d.hi.end());
  ladder["rows"] = d.lo;
  root["ladder"] = std::move(ladder);

  // Keys in ladder order: column by column, each from the bottom row up.
  OrderedJson keys = OrderedJson::array();
  for (int c = 0; c < 8; ++c) {
    for (int row = 0; row < 8; ++row) {
      const auto at = static_cast<std::size_t>(KeyPosition(row, c));
      // Only positions that hold keys are written, so names at positions without keys are not
      // written to the file.
      if (!d.keys.test(at)) continue;
      OrderedJson key = OrderedJson::object();
      key["row"] = row;
      key["column"] = c;
      key["name"] = d.names[at];
      keys.push_back(std::move(key));
    }
  }
  root["keys"] = std::move(keys);
  root["goal"] = std::string(GoalWord(d.enhanced));

  OrderedJson style = OrderedJson::object();
  // Styles are written by their words, not by button names, which ReadVersion2 reads back with
  // Words.
  style["limits"] = std::string(d.codeStyle.limits->word);
  style["keyCodes"] = std::string(d.codeStyle.keyCodes->word);
  style["adType"] = d.codeStyle.adType;
  style["returnType"] = d.codeStyle.returnType;
  root["decoderStyle"] = std::move(style);

  // Two-space indentation and a final line feed; the replace handler keeps invalid UTF-8 in names
  // from throwing.
  return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

}  // namespace tavlin
