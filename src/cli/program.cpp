/*
 * Builds the tavlin-kbd command line with CLI11 and hands the parsed result either to the
 * session-script runner or to RunCommand. Main registers "run" and seven design commands;
 * AddCommand gives every design command the same design, file and output options, all bound to one
 * shared CommandRequest and one RawKeys. Because exactly one subcommand is required, only the
 * chosen command's options fill these. Key texts are only validated while parsing and turned into
 * keys after the parse succeeds. An unknown first word is caught before CLI11 parses, parse errors
 * end with status 2, and exceptions thrown later end with status 1.
 */
#include "cli/program.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <string_view>

#include "cli/commands.h"
#include "cli/mapverify.h"
#include "cli/script.h"
#include "model/appinfo.h"

namespace tavlin::cli {

namespace {

// Shown at the head of the program's --help.
constexpr const char* kProgramHelp =
    "tavlin-kbd drives the design window of the Tavlin Keyboard Calculator without a window on "
    "screen: every command behaves exactly as the same edits and clicks in the desktop "
    "program.";

// Appended to the footer of the program, of run and of every design command, so each --help page
// ends with the exit statuses.
constexpr const char* kExitHelp =
    "Exit status: 0 done; 1 the design window refuses the inputs (its message on standard "
    "error), the design has no key to decode, a file cannot be written, or the --design file "
    "cannot be opened; 2 a usage error or an error in a session script. verify also exits "
    "with 1 when a reading was misread.";

// Footer text for every design command, placed before kExitHelp.
constexpr const char* kDesignFileHelp =
    "Design files (.tkd, \"Tavlin keypad design\") are JSON and hold the design: the texts "
    "as typed (rows, columns, converter, series, tolerance, temperatures, tempco, contact, "
    "ladder), the keys with their names, the goal and the decoder style. Files of version 1 "
    "open as they were saved; Save writes version 2, whose marks and results are computed "
    "again on opening. --design FILE opens one before the "
    "other options are typed, as File > Open Design does; a file that is not a sound design is "
    "refused with a message naming the file and the member at fault. Every command works on "
    "the file's resistor values: generate, map and verify search only when the file holds none "
    "(and --hi gives none), check and inspect never; --find runs Find Resistor Values all the "
    "same.";

// Footer of the top-level --help only; the field order it names matches the order in which
// AddDesignOptions registers the options.
constexpr const char* kExamples =
    "find, check, inspect, generate, map, verify and best take the design as options, typed "
    "into the design "
    "window's fields in a fixed order (contact, columns, rows, reference voltage, resolution, "
    "accuracy, impedance, series, tolerance, temperatures, tempco, keys, names, resistor "
    "values, optimisation goal, code style); tavlin-kbd COMMAND --help lists them.\n\n"
    "Examples:\n"
    "  tavlin-kbd find --rows 3 --cols 2 --bits 10 --accuracy 2 --impedance 10k\n"
    "  tavlin-kbd inspect 1,0 2,0 --bits 10 --accuracy 2 --impedance 10k --hi 10k,6.49k --lo "
    "2.21k,2.21k\n"
    "  tavlin-kbd generate --rows 4 --cols 3 --bits 10 --accuracy 2 --impedance 10k -o keypad.c\n"
    "  tavlin-kbd find --rows 4 --cols 3 --bits 10 --accuracy 2 --impedance 10k --save keypad.tkd\n"
    "  tavlin-kbd generate --design keypad.tkd -o keypad.c\n"
    "  tavlin-kbd generate --rows 4 --cols 3 --bits 10 --accuracy 2 --impedance 10k --format "
    "zephyr -o keypad.overlay\n"
    "  tavlin-kbd map --rows 3 --cols 2 --bits 10 --accuracy 2 --impedance 10k -o map.svg\n"
    "  tavlin-kbd verify --rows 8 --cols 8 --bits 12 --accuracy 1 --impedance 10k --series E192 "
    "--enhanced\n"
    "  tavlin-kbd best --rows 4 --cols 4 --bits 10 --accuracy 2 --impedance 10k --series E96\n"
    "  tavlin-kbd run session.tks";

// Footer of run's --help, placed before kExitHelp.
constexpr const char* kScriptHelp =
    "A session script holds one action a line; blank lines and lines starting with # are "
    "skipped. TEXT and PATH are JSON string literals (\"10k\", \"\").\n"
    "  type NAME TEXT          replace the whole text of field NAME in one edit\n"
    "                          (NumRowEF, HiSideREF(0), KeyNameEF(56), ADTypeCB, ...)\n"
    "  click KeyCA(k)          ordinary click on key k: inspect it\n"
    "  rclick KeyCA(k)         contextual click on key k: add or remove it\n"
    "  press NAME              press CheckPB, PushButton1 (Find Resistor Values) or GenCodePB\n"
    "  press GenCodePB PATH    Generate Code, answering the save dialog with PATH\n"
    "                          (press GenCodePB alone cancels the dialog)\n"
    "  select SeriesPU ROW     pick row 0 to 5 (E6 to E192) of the series popup\n"
    "  choose NAME             turn radio button NAME on (MinNumValRB, MaxDistRB, and in the\n"
    "                          options window DefineRB, ConstantInt, ConstantUint8RB,\n"
    "                          ConstantUint8RB2, DefineRB1, ConstantInt1, ConstantUint8RB1)\n"
    "  toggle ADHexCB          click the check box\n"
    "  dump                    print the design window's state as one line of JSON\n"
    "  code                    print the decoder text for the design as it stands\n"
    "  open PATH               open a design file (.tkd), as File > Open Design; a file that\n"
    "                          is not a sound design changes nothing and gives a message;\n"
    "                          the lines after it work on the file's resistor values (only\n"
    "                          press PushButton1 and best search for new ones)\n"
    "  save PATH               save the design to a file, as File > Save Design As\n"
    "  best                    Find Best Values, as the Design menu item (its advice, when not\n"
    "                          every key can be told apart, goes to standard error)\n"
    "  ladder matrix|chain     how the keys are wired (Design > Wire Keys One by One); on a\n"
    "                          chain every key has its own tap, and its resistors are typed\n"
    "                          as ChainREF(0) (the top) to ChainREF(63), chain key i being the\n"
    "                          i-th key in ladder order; dump lists them while the ladder is a\n"
    "                          chain\n"
    "Key k lies in row 7 - k/8 (row 0 at the bottom) and column k mod 8.\n"
    "A message box goes to standard error as \"message: TEXT\" and the run goes on; a press of "
    "a disabled button does nothing and writes a note. The first wrong line stops the run with "
    "\"line N: what is wrong\" and exit status 2.";

// Used as the type name shown in help for --toggle-key and for inspect's KEY arguments.
constexpr const char* kKeyHelp = "R,C";

// A CLI11 validator accepts a text by returning an empty string and rejects it with the returned
// message. ParseKeyAt's result is dropped here; Main converts the same text again after parsing.
CLI::Validator KeyValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (ParseKeyAt(text)) return {};
        return "expected R,C with row R and column C from 0 to 7, not " + text;
      },
      "", "KEY");
}

// Same pattern as KeyValidator, for R,C=TEXT; Main converts the accepted texts with ParseKeyName
// after the parse.
CLI::Validator KeyNameValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (ParseKeyName(text)) return {};
        return "expected R,C=TEXT with row R and column C from 0 to 7, not " + text;
      },
      "", "KEYNAME");
}

// Limits a comma-separated list to at most `fields` items and allows fewer. With fields 8,
// "10k,6.49k" splits into 2 items and passes, while nine values are rejected.
CLI::Validator ListValidator(std::size_t fields) {
  return CLI::Validator(
      [fields](std::string& text) -> std::string {
        if (SplitList(text).size() <= fields) return {};
        return "at most " + std::to_string(fields) + " comma-separated values";
      },
      "", "LIST" + std::to_string(fields));
}

// A seed: decimal digits only, within 64 bits.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  // from_chars on an unsigned type accepts no sign and no leading space, so "+5", "-1" and " 5"
  // are all refused.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Rejects an empty text, a number past 2^64 - 1 (from_chars reports out of range, e.g. for
  // 18446744073709551616) and any trailing characters ("12x" stops before the x).
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The raw texts of the repeatable options, turned into DesignOptions after parsing.
struct RawKeys {
  // Each --toggle-key text, in command-line order; Main appends them to request.design.toggleKeys
  // in that same order.
  std::vector<std::string> toggles;
  // Each --name text, in command-line order, converted after parsing into request.design.names.
  std::vector<std::string> names;
};

// Registers the design fields of one subcommand. Each field is an optional text, so an absent
// option stays nullopt and can be told apart from an empty text. The callbacks keep references
// into `d` and `raw`, so both must outlive the parse; in Main they are locals of Main.
void AddDesignOptions(CLI::App& cmd, DesignOptions& d, RawKeys& raw) {
  // Binds an option to an optional<string> target and returns the Option so callers can chain
  // type_name and check. The stored text is exactly what was given.
  auto text = [&cmd](const char* name, std::optional<std::string>& target, const char* help,
                     const char* group) {
    return cmd
        .add_option_function<std::string>(
            name, [&target](const std::string& value) { target = value; }, help)
        ->type_name("TEXT")
        ->group(group);
  };
  // Group titles become the headings under which CLI11 lists the options in --help.
  const char* design = "Design (each typed into its field as text, as a user types it)";
  // The registration order follows the typing order that kExamples gives: contact, columns, rows,
  // reference voltage and so on.
  text("--contact", d.contact, "key switch maximum contact resistance, ohms (ContactREF)", design);
  text("--cols", d.cols, "number of columns, 2 to 8 (NumColEF)", design);
  text("--rows", d.rows, "number of rows, 1 to 8 (NumRowEF)", design);
  text("--vref", d.vref, "reference voltage, volts (EVoltageEF)", design);
  text("--bits", d.bits, "A/D converter resolution, bits (ADResEF)", design);
  text("--accuracy", d.accuracy, "A/D converter accuracy, +- counts (ADAccEF)", design);
  text("--impedance", d.impedance, "A/D converter maximum source impedance, ohms (ADMaxImpEF)",
       design);
  // IsMember without a filter needs an exact match, so --series accepts only the spellings in
  // kSeriesNames.
  std::vector<std::string> series(std::begin(kSeriesNames), std::end(kSeriesNames));
  text("--series", d.series, "preferred-value series (SeriesPU); also sets the tolerance", design)
      ->type_name("SERIES")
      ->check(CLI::IsMember(series));
  text("--tolerance", d.tolerance, "resistor tolerance, percent (RPercent)", design);
  text("--temp-max", d.tempMax, "upper end of the temperature range, degC (TempMaxEF)", design);
  text("--temp-min", d.tempMin, "lower end of the temperature range, degC (TempMinEF)", design);
  text("--tempco", d.tempco, "resistor temperature coefficient, ppm/degC (RTempCoEF)", design);

  const char* keys = "Keys (row 0 is the bottom row, column 0 the left column)";
  // allow_extra_args(false) makes each --toggle-key take a single value. Without it, a vector
  // option would go on taking the following words, such as inspect's positional keys. The option
  // can be repeated to collect several keys.
  cmd.add_option("--toggle-key", raw.toggles,
                 "add or remove the key at row R, column C (a contextual click); repeatable")
      ->type_name(kKeyHelp)
      ->allow_extra_args(false)
      ->check(KeyValidator())
      ->group(keys);
  // Like --toggle-key, the option takes one R,C=TEXT per use; its texts wait in raw.names until
  // Main converts them.
  cmd.add_option("--name", raw.names, "name the key at row R, column C (KeyNameEF); repeatable")
      ->type_name("R,C=TEXT")
      ->allow_extra_args(false)
      ->check(KeyNameValidator())
      ->group(keys);

  const char* resistors = "Resistor values and search";
  // At most 8 values: the top resistor plus one for each further column, so 8 columns give top and
  // 7 column resistors, matching LadderJson's top and columns 1 to 7.
  text("--hi", d.hi,
       "comma-separated values for HiSideREF(0) (top resistor), HiSideREF(1), ... (column "
       "chain)",
       resistors)
      ->type_name("LIST")
      ->check(ListValidator(8));
  // At most 7 values, one between each pair of neighbouring rows; 8 rows need 7.
  text("--lo", d.lo, "comma-separated values for LoSideREF(0), LoSideREF(1), ... (row chain)",
       resistors)
      ->type_name("LIST")
      ->check(ListValidator(7));
  // Only the two words matrix and chain pass the check.
  text("--ladder", d.ladder,
       "how the keys are wired: matrix (rows and columns, the default) or chain (every key on "
       "its own tap of one resistor chain, in ladder order; Design > Wire Keys One by One)",
       resistors)
      ->type_name("KIND")
      ->check(CLI::IsMember({"matrix", "chain"}));
  // At most kMaxChainKeys values, one for each chain resistor from the top down.
  text("--chain", d.chain,
       "comma-separated values for the chain ladder: ChainREF(0) (top resistor), ChainREF(1), "
       "... (the resistor above each next key's tap)",
       resistors)
      ->type_name("LIST")
      ->check(ListValidator(kMaxChainKeys));
  // A plain flag; when it is absent, d.enhanced keeps whatever value it had before parsing.
  cmd.add_flag("--enhanced", d.enhanced,
               "optimise for enhanced distinction between keys (MaxDistRB) instead of the "
               "minimum number of values")
      ->group(resistors);

  const char* style = "Code style (the options window)";
  // The accepted style words come from the word of each style button, so the choices offered on
  // the command line are the same as those in the options window.
  std::vector<std::string> limitStyles, keycodeStyles;
  for (const StyleButton& b : kLimitStyleButtons) limitStyles.emplace_back(b.word);
  for (const StyleButton& b : kKeycodeStyleButtons) keycodeStyles.emplace_back(b.word);
  text("--limit-style", d.limitStyle,
       "A/D limit constants: #define, const unsigned int, static const uint8 or static const "
       "uint16",
       style)
      ->type_name("STYLE")
      ->check(CLI::IsMember(limitStyles));
  text("--keycode-style", d.keycodeStyle,
       "key code constants: #define, static const char or static const uint8", style)
      ->type_name("STYLE")
      ->check(CLI::IsMember(keycodeStyles));
  // Free text with no check: it is typed into ADTypeCB as given, as is --return-type below.
  text("--ad-type", d.adType, "type of the A/D value parameter, typed into ADTypeCB", style);
  text("--return-type", d.returnType,
       "type of the key code that DecodeKeys returns, typed into KeyCodeReturnTypeCB", style);
}

// generate's output formats and their options.
void AddFormatOptions(CLI::App& cmd, CommandRequest& request) {
  // Names of every entry in kOutputFormats, used for the IsMember check on --format.
  std::vector<std::string> names;
  for (const OutputFormatInfo& info : kOutputFormats) names.emplace_back(info.name);
  const char* group = "Output format";
  // The IsMember check limits the name to kOutputFormats names before FormatNamed converts it into
  // request.format.
  cmd.add_option_function<std::string>(
         "--format",
         [&request](const std::string& name) { request.format = FormatNamed(name).value(); },
         "c: the classic C decoder (the default); arduino: a library folder with an example "
         "sketch; zephyr: a devicetree overlay for Zephyr's adc-keys driver; linux: a devicetree "
         "fragment for Linux's adc-keys driver; esp-idf: a C source for Espressif's button "
         "component; json: the design and every key's window for other tools; bom: the bill of "
         "materials, a CSV of the resistors with where each goes; spice: the circuit as a netlist "
         "for ngspice, which prints the A/D input's voltage of every key. The formats "
         "whose drivers pick the nearest level list the counts they read differently from the "
         "windows, in the file and in the summary.")
      ->type_name("FORMAT")
      ->check(CLI::IsMember(names))
      ->group(group);
  // Accepts a channel from 0 to 255; any other number is a usage error.
  cmd.add_option("--adc-channel", request.target.adcChannel,
                 "the converter input of the ladder: the pin A<N> (arduino), the io-channels "
                 "channel (zephyr, linux), adc_channel (esp-idf); default 0")
      ->type_name("N")
      ->check(CLI::Range(0, 255))
      ->group(group);
  cmd.add_flag("--pairs", request.target.pairs,
               "spice: press every pair of keys as well as every key")
      ->group(group);
  // The label must pass IsCIdentifier, so "adc0" is accepted and "0adc" is rejected with the
  // message below.
  cmd.add_option("--adc-label", request.target.adcLabel,
                 "the devicetree label of the converter's node (zephyr, linux); default adc")
      ->type_name("LABEL")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (IsCIdentifier(text)) return {};
            return "a label is letters, digits and _, not starting with a digit: " + text;
          },
          "", "LABEL"))
      ->group(group);
  // A flag; when it is absent, formats that cannot express the design are refused, as its help
  // text says.
  cmd.add_flag("--allow-unsafe", request.allowUnsafe,
               "write a format that cannot express the design safely (its driver would read a "
               "key, a left-out key or an idle keypad as something else); the file and the "
               "summary then say UNSAFE. Without it such a format is not written and the "
               "command exits with 1, naming the keys")
      ->group(group);
}

// What --find does for a command.
const char* FindHelp(std::string_view command) {
  if (command == "find") return "search for resistor values (find always does)";
  if (command == "best") return "changes nothing: best always runs its own search";
  if (command == "check" || command == "inspect") {
    return "run Find Resistor Values first, instead of taking the resistor values as they stand "
           "(--hi, --lo, the --design file)";
  }
  return "run Find Resistor Values even when --hi is given or the --design file holds resistor "
         "values";
}

// Adds one design command with the shared options. Every command binds to the same request and
// raw, so which command fills them depends only on which one is parsed.
CLI::App* AddCommand(CLI::App& app, const char* name, const char* help, CommandRequest& request,
                     RawKeys& raw) {
  CLI::App* cmd = app.add_subcommand(name, help);
  AddDesignOptions(*cmd, request.design, raw);
  // --find goes under the same help heading as the resistor options from AddDesignOptions.
  cmd->add_flag("--find", request.find, FindHelp(name))->group("Resistor values and search");
  CLI::Option* json = cmd->add_flag(
      "--json", request.json,
      "print the design and its results as one line of JSON instead of the summary: the settings "
      "as typed and as read, the ladder in ohms, every key with its voltage, window of A/D "
      "counts and marks, the idle window, whether every key is apart and the margin, and what "
      "the command adds (described by the JSON Schema schema/tavlin-kbd.schema.json)");
  // Giving --dump together with --json is a usage error, because excludes is set on it.
  cmd->add_flag("--dump", request.dump,
                "print the state dump of the design window's controls as one line of JSON "
                "instead of the summary, as the script line dump does")
      ->excludes(json);
  const char* files = "Design files";
  cmd->add_option("--design", request.designFile,
                  "open the design file FILE first; the options then change it (its resistor "
                  "values count as given: no search unless --find)")
      ->type_name("FILE")
      ->group(files);
  cmd->add_option("--save", request.saveFile,
                  "when the command succeeds, save the resulting design to FILE (replaced in "
                  "one step)")
      ->type_name("FILE")
      ->group(files);
  // Design-file help first, then the exit statuses.
  cmd->footer(std::string(kDesignFileHelp) + "\n\n" + kExitHelp);
  return cmd;
}

}  // namespace

// Every option target (scriptPath, request, raw, inspectKeys) is a local of Main that lives until
// the command has run, because the CLI11 options write into them during app.parse.
int Main(int argc, const char* const* argv, std::istream& in, std::ostream& out,
         std::ostream& err) {
  CLI::App app(kProgramHelp, "tavlin-kbd");
  // --version makes CLI11 throw a parse exception that app.exit reports as success, so it prints
  // and returns 0 through the catch below.
  app.set_version_flag("--version", std::string(kVersionText),
                       "print the version, as Help > About shows it, and exit");
  // With a positive count CLI11 sets both the minimum and the maximum, so exactly one subcommand
  // must be given.
  app.require_subcommand(1);
  app.footer(std::string(kExamples) + "\n\n" + kExitHelp);

  std::string scriptPath;
  // run takes none of the design options; the script's own lines drive the window.
  CLI::App* run = app.add_subcommand(
      "run",
      "Run a session script (SCRIPT may be - for standard input) against the design "
      "window as it opens at program start.");
  // A required positional argument: run with no SCRIPT is a usage error.
  run->add_option("SCRIPT", scriptPath, "the script file, or - for standard input")->required();
  run->footer(std::string(kScriptHelp) + "\n\n" + kExitHelp);

  // One request, one raw and one key list shared by all seven design commands; after the parse
  // only the chosen command has written to them.
  CommandRequest request;
  RawKeys raw;
  std::vector<std::string> inspectKeys;
  CLI::App* find = AddCommand(
      app, "find",
      "Find Resistor Values: type the options into the design window and run the search; prints "
      "the resistor values, the results line and the keys with their A/D windows.",
      request, raw);
  CLI::App* check = AddCommand(
      app, "check",
      "Check: analyse the resistor values as they stand (give them with --hi and --lo, or take "
      "those of a --design file; --find searches first); prints the summary.",
      request, raw);
  // check's --pairs and verify's --pairs both write request.pairs; only one of the two commands
  // can be parsed.
  check->add_flag("--pairs", request.pairs,
                  "two keys pressed at once: every pair of present keys, the level at the A/D "
                  "input, its window of counts and what the decoder reports (one of the two, no "
                  "key, another key, not settled); the pairs that read as another key come first. "
                  "--json adds a \"pairs\" member.");
  CLI::App* inspect = AddCommand(
      app, "inspect",
      "Inspect keys: click each key R,C in turn; prints its voltage at the A/D input, its window "
      "of A/D counts and, from the second key on, the gap to the key before. The resistor "
      "values are taken as they stand (--hi, --lo, a --design file) unless --find searches "
      "first. --json adds an \"inspected\" member with each click's key, voltage, window and "
      "gap.",
      request, raw);
  // One or more positional keys, each checked by KeyValidator; they are converted into
  // request.inspect after parsing, in the order given.
  inspect->add_option("KEY", inspectKeys, "the keys to click, as R,C (row, column)")
      ->type_name(kKeyHelp)
      ->required()
      ->check(KeyValidator());
  CLI::App* best = AddCommand(
      app, "best",
      "Find Best Values: type the options into the design window and run the optimiser, which "
      "picks every resistor from the series (the top resistor at most the impedance) for the "
      "widest margin: the fewest free A/D counts between neighbouring windows, the idle window "
      "included. Prints the summary of find with the margin under the results line and, when "
      "not every key can be told apart, up to five verified changes that would tell them apart. "
      "--json adds a \"best\" member: solved, margin, the keys told apart and the advice as "
      "data.",
      request, raw);
  CLI::App* generate = AddCommand(
      app, "generate",
      "Generate the C decoder: finds resistor values first unless --hi (or --chain) is given or "
      "the --design file holds them (--find searches all the same), then writes the decoder to "
      "FILE (replaced in one step, and "
      "the summary printed) or to standard output. --format writes it for Arduino, Zephyr, "
      "Linux, ESP-IDF, as JSON or as a SPICE netlist instead, or the bill of materials. With -o, "
      "--json adds a \"generated\" member: the "
      "format, the files written and the save summary.",
      request, raw);
  // Without -o, generate writes the decoder to standard output.
  CLI::Option* output =
      generate
          ->add_option("-o,--output", request.output,
                       "the file to write; for --format arduino the library folder, whose name "
                       "is the library's")
          ->type_name("FILE");
  // Both --json and --dump require -o on generate; giving either without it is a usage error.
  generate->get_option("--json")->needs(output);
  generate->get_option("--dump")->needs(output);
  AddFormatOptions(*generate, request);
  CLI::App* map = AddCommand(
      app, "map",
      "Draw the A/D map: finds resistor values first unless --hi is given or the --design file "
      "holds them (then checks them; --find searches all the same), then draws the converter's "
      "range with every key's window of counts, the idle window and "
      "the free counts between them into FILE (PNG or SVG by its extension) and prints the "
      "summary. --json adds a \"map\" member naming the file.",
      request, raw);
  // The name must end in .png or .svg, since the extension selects the picture format.
  map->add_option("-o,--output", request.output, "the map file to write, ending in .png or .svg")
      ->type_name("FILE")
      ->required()
      ->check(CLI::Validator(
          [](std::string& path) -> std::string {
            return IsMapFileName(path) ? "" : "the file name must end in .png or .svg";
          },
          "", "MAPFILE"));
  CLI::App* verify = AddCommand(
      app, "verify",
      "Verify the design by simulation: finds resistor values first unless --hi is given or the "
      "--design file holds them (then checks them; --find searches all the same), then "
      "simulates builds of the keypad with every resistor, its temperature "
      "coefficient, the temperature, the contact resistances and the converter error drawn "
      "at random within their fields, presses every key in each build and decodes each reading "
      "as the generated DecodeKeys does. Prints the summary and each key's readings and "
      "misreads (--json adds a \"verification\" member with the same). Exit status 0 when "
      "nothing was misread, 1 otherwise.",
      request, raw);
  verify->add_flag("--pairs", request.pairs,
                   "press every pair of present keys too, in each build, and count the pairs "
                   "that read as a key nobody pressed (ghosts do not change the exit status); "
                   "--json adds \"ghostPairs\" and \"pairs\" to the verification");
  // Builds from 1 up to the int64 maximum. default_str only sets the "100000" shown in help; when
  // --builds is absent the value is whatever request.builds already holds.
  verify->add_option("--builds", request.builds, "the number of simulated builds")
      ->type_name("N")
      ->check(CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max()))
      ->default_str("100000");
  // The callback calls value() on the same ParseSeed that the validator has already run on this
  // text. default_str "1" only changes the help display.
  verify
      ->add_option_function<std::string>(
          "--seed", [&request](const std::string& text) { request.seed = ParseSeed(text).value(); },
          "seed of the random numbers, 0 to 18446744073709551615: the same seed gives the "
          "same result")
      ->type_name("S")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return ParseSeed(text) ? "" : "expected a whole number from 0 to 2^64 - 1, not " + text;
          },
          "", "SEED"))
      ->default_str("1");

  // A first word that names no command: CLI11 would only say that a subcommand is required.
  if (argc > 1 && argv[1][0] != '-') {
    // Only the first argument is checked, and only when it does not start with '-', so "--help"
    // and "--version" reach CLI11 unchanged. For example, "tavlin-kbd chek" gives a message
    // listing every registered command.
    const std::string word = argv[1];
    std::string commands;
    bool known = false;
    // An empty filter to get_subcommands returns every subcommand.
    for (const CLI::App* command : app.get_subcommands({})) {
      known = known || command->get_name() == word;
      commands += (commands.empty() ? "" : ", ") + command->get_name();
    }
    // An unknown command is a usage error, status 2, the same as a CLI11 parse error.
    if (!known) {
      err << "tavlin-kbd: unknown command \"" << word << "\"; the commands are " << commands
          << ". tavlin-kbd --help describes them.\n";
      return 2;
    }
  }

  // Parse errors, help requests and version requests all arrive as CLI::ParseError.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints help or version to `out` and error messages to `err`. Help and version give
    // 0; every other status CLI11 returns becomes 2.
    const int status = app.exit(e, out, err);
    return status == 0 ? 0 : 2;
  }

  try {
    // run returns RunScript's own status and never reaches RunCommand.
    if (run->parsed()) {
      Session session(out, err);
      // "-" reads the script from `in`, which Main's caller supplies as standard input.
      if (scriptPath == "-") return RunScript(in, session, err);
      // An unreadable script file counts as a usage error, status 2.
      std::ifstream script(scriptPath, std::ios::binary);
      if (!script) {
        err << "cannot read the script " << scriptPath << '\n';
        return 2;
      }
      return RunScript(script, session, err);
    }

    // The validators have already accepted every text, so these conversions run only on texts
    // ParseKeyAt and ParseKeyName accepted.
    for (const std::string& key : raw.toggles)
      request.design.toggleKeys.push_back(ParseKeyAt(key).value());
    for (const std::string& name : raw.names)
      request.design.names.push_back(ParseKeyName(name).value());
    for (const std::string& key : inspectKeys) request.inspect.push_back(ParseKeyAt(key).value());
    // Exactly one design command was parsed, so exactly one of these assignments takes effect.
    if (find->parsed()) request.command = Command::Find;
    if (check->parsed()) request.command = Command::Check;
    if (inspect->parsed()) request.command = Command::Inspect;
    if (generate->parsed()) request.command = Command::Generate;
    if (map->parsed()) request.command = Command::Map;
    if (verify->parsed()) request.command = Command::Verify;
    if (best->parsed()) request.command = Command::Best;
    return RunCommand(request, out, err);
  } catch (const std::exception& e) {
    // Flushes what the command already printed, so it comes out before the error line when both
    // streams share a terminal.
    out << std::flush;
    err << "tavlin-kbd: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace tavlin::cli
