// Design files: what the user set in the design window as plain data, and that data as JSON
// text. Files of version 1 also kept what the window showed of the last Check or Find; those of
// version 2 keep the design only, in words of their own. Reading the text validates every member
// before anything is returned; nothing here touches a window or a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/ladder.h"
#include "codegen/codestyle.h"

namespace tavlin {

// The "format" member every design file carries, the version this program writes and reads
// (and every older one), and the file name extension the programs propose.
inline constexpr std::string_view kDesignFormat = "Tavlin keypad design";
inline constexpr std::int64_t kDesignVersion = 2;
inline constexpr std::string_view kDesignExtension = ".tkd";

// The input fields a design keeps, by control name, in the order version 1 files list them.
inline constexpr std::array<std::string_view, 11> kDesignFields = {
    "ContactREF", "NumColEF", "NumRowEF",  "EVoltageEF", "ADResEF",  "ADAccEF",
    "ADMaxImpEF", "RPercent", "TempMaxEF", "TempMinEF",  "RTempCoEF"};

// The name a key position shows while no key sits there, until a size change renames it.
inline constexpr std::string_view kUnusedKeyName = "KeyPad_XX";

// What the window showed of the last Check or Find and of hand edits of the grid, beyond the
// texts: kept by version 1 files so that an opened design looks and behaves as it did when it
// was saved.
struct DesignShown {
  std::string results;                // WarningsST
  KeySet overlapping;                 // keys marked as overlapping (KeySwitchHiLite)
  bool resistorsCurrent = true;       // resistor values in black (checked or found), not grey
  bool columnsRed = false;            // NumColEF in red (more than 8)
  bool rowsRed = false;               // NumRowEF in red
  bool generateEnabled = false;       // GenCodePB enabled (a search has run)
  bool keepGridOnRowEdit = false;     // DisableKeyRedrawRow
  bool keepGridOnColumnEdit = false;  // DisableKeyRedrawCol
  friend bool operator==(const DesignShown&, const DesignShown&) = default;
};

struct Design {
  std::array<std::string, kDesignFields.size()> fields;  // texts, exactly as typed
  std::array<std::string, 8> hi;                         // HiSideREF(0..7)
  std::array<std::string, 7> lo;                         // LoSideREF(0..6)
  int seriesRow = 4;                                     // SeriesPU, 0 (E6) to 5 (E192)
  bool enhanced = false;              // the goal: MaxDistRB on (else MinNumValRB)
  bool hex = false;                   // ADHexCB
  KeySet keys;                        // positions with a key
  std::array<std::string, 64> names;  // KeyNameEF(0..63), hidden ones included
  CodeStyle codeStyle;
  // The assignment operator that the style chosen last wrote (ConstantAssignmentOperator): view
  // state that version 1 files keep.
  std::string lastAssignment = " ";
  // What the window showed; nothing for a design read from a file that does not keep it
  // (version 2), whose marks and results are computed again when it is opened.
  std::optional<DesignShown> shown;
  friend bool operator==(const Design&, const Design&) = default;
};

// Whether two designs hold the same settings, the design a file of this version keeps: the
// texts, the series, the goal, the keys and their names, and the code style. What the window
// showed of the last Check or Find (`shown`), the counts' display in hexadecimal, the names
// left on positions without a key and the assignment operator that the code style chosen last
// wrote are view state, not settings. A Check that changes no text changes no setting.
bool SameSettings(const Design& a, const Design& b);

// Whether any resistor field holds more than blanks.
bool HoldsResistorValues(const Design& design);

// Why a text is not a design this program can open.
struct DesignError {
  enum class Kind {
    NotJson,       // not JSON at all
    NotDesign,     // JSON, but not a design file (no or another "format")
    NewerVersion,  // a design of a version newer than this program reads
    BadMember,     // a design with a member that is missing, of the wrong type or out of range
  };
  Kind kind = Kind::BadMember;
  std::string member;  // the member at fault as a path ("keys[2].position"); empty for NotJson
  std::string reason;  // what is wrong with it
  friend bool operator==(const DesignError&, const DesignError&) = default;
};

// One sentence naming the member and what is wrong with it, for messages.
std::string DescribeDesignError(const DesignError& error);

// Reads a design file's text: the whole design, or the first thing wrong with it. Never
// throws; any text (not UTF-8, deeply nested, huge) gives one or the other.
std::variant<Design, DesignError> LoadDesign(std::string_view json);

// The file's text for a design, in this version's words: JSON, two-space indented, ending with
// a line end. Bytes that are not UTF-8 in a text are written as U+FFFD. Only the settings are
// written (see SameSettings).
std::string DesignText(const Design& design);

// The word a version 2 file gives the goal (the code style's words are in codegen/codestyle.h).
// The command line's --json speaks the same words.
std::string_view GoalWord(bool enhanced);

}  // namespace tavlin
