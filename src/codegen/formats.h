// The design written for the places where firmware is built: the classic C file, an Arduino
// library, a Zephyr or Linux devicetree node for the adc-keys drivers, an ESP-IDF source for
// Espressif's button component, and a JSON description for other tools.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/chain.h"
#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "codegen/decoder.h"

namespace tavlin {

enum class OutputFormat { C, Arduino, Zephyr, Linux, EspIdf, Json, Bom, Spice };

struct OutputFormatInfo {
  OutputFormat format;
  std::string_view name;      // the command line's word
  std::string_view fileType;  // the save dialog's file type: a description and its patterns
};

// Every format, the classic C file first (the default).
inline constexpr OutputFormatInfo kOutputFormats[] = {
    {OutputFormat::C, "c", "C decoder (*.c)"},
    {OutputFormat::Arduino, "arduino", "Arduino library folder (*)"},
    {OutputFormat::Zephyr, "zephyr", "Zephyr devicetree overlay (*.overlay)"},
    {OutputFormat::Linux, "linux", "Linux devicetree fragment (*.dtsi)"},
    {OutputFormat::EspIdf, "esp-idf", "ESP-IDF button component source (*.c)"},
    {OutputFormat::Json, "json", "Design description, JSON (*.json)"},
    {OutputFormat::Bom, "bom", "Bill of materials, CSV (*.csv)"},
    {OutputFormat::Spice, "spice", "SPICE netlist for ngspice (*.cir)"},
};

const OutputFormatInfo& FormatInfo(OutputFormat format);
// The extension of the format's file (".c", ".overlay", ...); empty for the Arduino library,
// which is a folder.
std::string_view FileExtension(OutputFormat format);
// The name Generate Code proposes: the design file's name without its folder and extension
// ("keys" for "/home/me/keys.tkd"), or "keypad" for a design never saved, with the format's
// extension.
std::string ProposedFileName(std::string_view designPath, OutputFormat format);
// `path` with the format's extension added when its file name has none ("keys" gives "keys.c";
// "keys.h" and "keys.c" stay as they are).
std::string WithExtension(std::string path, OutputFormat format);
// The format of a command-line word or a dialog file type; nothing for any other text.
std::optional<OutputFormat> FormatNamed(std::string_view name);
std::optional<OutputFormat> FormatOfFileType(std::string_view fileType);

// The design as every format takes it, plain data.
struct OutputDesign {
  WindowModel model;  // the converter, the tolerances and the top resistor
  LadderKind kind = LadderKind::Matrix;
  Ladder ladder;  // the matrix's resistor values in use
  Chain chain;    // the chain's resistor values in use, for a chain ladder
  // Every key's pull-down by position on a chain ladder (a matrix's come from `ladder`).
  std::array<double, 64> pullDowns{};
  std::vector<DecoderKey> keys;  // the decoded keys in decoder order (DecoderKeysOf)
  // The present keys no format decodes, their windows sharing counts with another window
  // (LeftOutKeysOf), sorted by their low ends. Every format lists them.
  std::vector<DecoderKey> leftOut;
  DecoderDocument document;      // the field texts as typed, the goal, the drawing, the version
  KeySet present;                // every key present, decoded or not (the circuit has them all)
  std::array<std::string, 64> names;  // key names by position
};

// What a format needs besides the design.
struct TargetOptions {
  // The Arduino library's name (its folder, header, class and example) and the prefix of the
  // ESP-IDF source's names. A C identifier for the Arduino library.
  std::string name = "Keypad";
  // The converter input the ladder is wired to: the analog pin A<n> on an Arduino, the channel
  // of io-channels in a devicetree, adc_channel of the ESP-IDF component.
  int adcChannel = 0;
  // The devicetree label of the converter's node (io-channels = <&LABEL CHANNEL>).
  std::string adcLabel = "adc";
  // The SPICE netlist presses every pair of keys as well as every key.
  bool pairs = false;
};

struct OutputFile {
  std::string path;  // relative to the chosen folder; empty for a format of one file
  std::string text;
};

struct Output {
  std::vector<OutputFile> files;
  // The save summary: what was written and, for the formats that decide with a rule of their
  // own, where that rule and the windows disagree and whether the format can hold the design.
  std::vector<std::string> summary;
  // Why the format cannot be written at all (then there are no files).
  std::string refusal;
  // The format's target reads some count a key or the idle keypad gives as something else
  // than the windows say (a left-out key among them): the files and the summary say so, and
  // the command line writes them only when asked to.
  bool unsafe = false;
  // Why, in one sentence each (empty when the output is safe).
  std::vector<std::string> unsafeReasons;
};

// What is wrong with the options for a format that uses them (a channel outside 0..255, a
// label that is not a devicetree label), or the empty text.
std::string TargetOptionsProblem(OutputFormat format, const TargetOptions& options);

// The format's files and summary, or its refusal (the options' problem among them). For
// OutputFormat::C: the classic file of DecoderText in `style`.
Output GenerateOutput(OutputFormat format, const OutputDesign& design, const TargetOptions& options,
                      const CodeStyle& style = {});

// The formats one by one.
Output ArduinoOutput(const OutputDesign& design, const TargetOptions& options);
Output ZephyrOutput(const OutputDesign& design, const TargetOptions& options);
Output LinuxOutput(const OutputDesign& design, const TargetOptions& options);
Output EspIdfOutput(const OutputDesign& design, const TargetOptions& options);
Output JsonOutput(const OutputDesign& design);
// The ladder's resistors as a CSV bill of materials: designators, value as typed, tolerance,
// temperature coefficient, quantity and where each resistor goes, one line per value.
Output BomOutput(const OutputDesign& design);
Output SpiceOutput(const OutputDesign& design, const TargetOptions& options);

// ---- Text helpers shared by the formats ----

// Whether the text is a C identifier: a letter or "_", then letters, digits and "_".
bool IsCIdentifier(std::string_view text);
// A C identifier made from a key name: every other character becomes "_", a leading digit or
// an empty name gets the prefix "Key_"; `taken` holds the identifiers given so far, and a
// repeated one gets "_2", "_3", ... appended.
std::string CIdentifierOf(std::string_view name, std::vector<std::string>& taken);
// A C (and devicetree) string literal's content: backslash, quote and control characters
// escaped; other bytes as they are.
std::string EscapedString(std::string_view text);
// Text that can stand inside a /* */ comment: "*/" becomes "* /", line breaks become blanks.
std::string CommentText(std::string_view text);
// The text broken into lines of at most `width` bytes at blanks (a word longer than that stands
// alone). An indented text (a list item) keeps its indent, and its continuation lines get two
// blanks more.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width);
// The first line of an unsafe output's comment and of its summary.
inline constexpr std::string_view kUnsafeBanner =
    "UNSAFE: this output cannot express the design safely; the check below says why.";
// "This format expresses the design safely." when there is no problem, else the line that
// introduces the problems.
std::string SafetyVerdict(const std::vector<std::string>& problems);
// Marks the output unsafe when there are problems: the reasons, and the banner at the head of
// the summary.
void SetSafety(Output& output, const std::vector<std::string>& problems);
// The names of the keys joined with ", ".
std::string KeyNameList(const std::vector<DecoderKey>& keys);
// What every format says about the left-out keys: "N keys are left out: ..." and what the
// target does with them (`reading`), or nothing when there are none.
std::string LeftOutSentence(const std::vector<DecoderKey>& leftOut, std::string_view reading);
// The nominal voltage at the A/D input of a key: nominal resistors, no contact resistance.
double NominalVoltageOf(const OutputDesign& design, const DecoderKey& key);
// The key's pull-down resistance (ohms, no contact resistance) and the ladder's top resistor.
double PullDownOf(const OutputDesign& design, int position);
double TopOf(const OutputDesign& design);

}  // namespace tavlin
