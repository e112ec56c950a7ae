// The everyday commands: the design given as options, typed into the window in a fixed order,
// then Find Resistor Values, Check, a key inspection or the decoder.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/script.h"
#include "codegen/codestyle.h"
#include "codegen/formats.h"

namespace tavlin::cli {

// A key of the grid by row (0 = bottom) and column (0 = left).
struct KeyAt {
  int row = 0;
  int column = 0;
  friend bool operator==(const KeyAt&, const KeyAt&) = default;
};

// "R,C" with R and C from 0 to 7; nothing when the text is anything else.
std::optional<KeyAt> ParseKeyAt(std::string_view text);

// "R,C=TEXT": the key and its new name (which may hold any characters, "=" included).
std::optional<std::pair<KeyAt, std::string>> ParseKeyName(std::string_view text);

// Splits a comma-separated list; empty items stay ("10k,,1k" gives three texts).
std::vector<std::string> SplitList(std::string_view list);

// The design as the command line gives it; every option is optional.
struct DesignOptions {
  std::optional<std::string> contact, cols, rows, vref, bits, accuracy, impedance;
  std::optional<std::string> series;  // "E6" ... "E192"
  std::optional<std::string> tolerance, tempMax, tempMin, tempco;
  std::vector<KeyAt> toggleKeys;
  std::vector<std::pair<KeyAt, std::string>> names;
  std::optional<std::string> hi, lo;  // comma-separated texts
  std::optional<std::string> ladder;  // "matrix" or "chain"
  std::optional<std::string> chain;   // comma-separated texts, the top resistor first
  bool enhanced = false;
  std::optional<std::string> limitStyle;    // define, uint, uint8, uint16
  std::optional<std::string> keycodeStyle;  // define, char, uint8
  std::optional<std::string> adType, returnType;
};

// The series popup's rows.
inline constexpr std::string_view kSeriesNames[] = {"E6", "E12", "E24", "E48", "E96", "E192"};

// The user actions that enter the options, in the fixed order: contact, columns, rows,
// reference voltage, resolution, accuracy, impedance, series, tolerance, temperature max and
// min, tempco, key additions and removals, key names, the ladder's wiring, resistor values,
// optimisation goal, code style. Throws std::invalid_argument for a value no control accepts (an
// unknown series or style, more resistor values than fields).
std::vector<ScriptAction> ActionsFor(const DesignOptions& options);

enum class Command { Find, Check, Inspect, Generate, Map, Verify, Best };

struct CommandRequest {
  Command command = Command::Find;
  DesignOptions design;
  std::vector<KeyAt> inspect;         // Inspect: the keys clicked, in order
  std::optional<std::string> output;  // Generate: the file (standard output without one); Map
  // Instead of the summary: --json the design and its results (cli/report.h), --dump the state
  // dump of the design window's controls.
  bool json = false;
  bool dump = false;
  // A design file opened before the options are typed (its resistor values count as given),
  // and the file the resulting design is saved to when the command succeeds.
  std::optional<std::string> designFile;
  std::optional<std::string> saveFile;
  // --find: run Find Resistor Values even when --hi is given or the design file holds values.
  bool find = false;
  // Generate: the output format, and the A/D channel and label of a format.
  OutputFormat format = OutputFormat::C;
  TargetOptions target;
  // Generate: write a format that cannot express the design safely (otherwise exit 1).
  bool allowUnsafe = false;
  std::int64_t builds = 100000;  // Verify: simulated builds
  std::uint64_t seed = 1;        // Verify: seed of the random numbers
  // Check and Verify: two keys pressed at once, every pair of present keys.
  bool pairs = false;
};

// The readable summary: the resistor values in use, the results line and a table of the
// present keys with their nominal voltage and window of A/D counts.
void PrintSummary(KbdCalcWI& window, std::ostream& out);

// Whether the command runs Find Resistor Values before its own work. find always does; check
// and inspect only with --find; generate, map and verify also when no resistor value is given,
// neither with --hi nor by the design file (`designHoldsValues`). best runs its own search.
bool SearchesFirst(const CommandRequest& request, bool designHoldsValues);

// The command's name on the command line ("find", "best", ...).
std::string_view CommandName(Command command);

// Runs a command and returns the exit status: 0, or 1 when the design window's validation
// fails, the design has no key to decode, a file cannot be written or the design file cannot
// be opened (the window's message goes to the error stream).
int RunCommand(const CommandRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tavlin::cli
