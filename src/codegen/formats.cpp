// The output formats: their names, the dispatch and the text helpers.
#include "codegen/formats.h"

#include <algorithm>

#include "codegen/export.h"

namespace tavlin {

// An unknown value falls back to the first entry rather than failing.
const OutputFormatInfo& FormatInfo(OutputFormat format) {
  for (const OutputFormatInfo& info : kOutputFormats) {
    if (info.format == format) return info;
  }
  return kOutputFormats[0];
}

// Exact, case-sensitive match against each format's name; anything else is nullopt.
std::optional<OutputFormat> FormatNamed(std::string_view name) {
  for (const OutputFormatInfo& info : kOutputFormats) {
    if (info.name == name) return info.format;
  }
  return std::nullopt;
}

std::string_view FileExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::C:
    case OutputFormat::EspIdf:
      return ".c";
    case OutputFormat::Arduino:
      return "";
    case OutputFormat::Zephyr:
      return ".overlay";
    case OutputFormat::Linux:
      return ".dtsi";
    case OutputFormat::Json:
      return ".json";
    case OutputFormat::Bom:
      return ".csv";
    case OutputFormat::Spice:
      return ".cir";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

// Only '/' separates directories. A dot at the name's start is kept, so ".pad" stays whole. For
// example, "boards/pad.kbd" becomes "pad.c" for the C format, and "dir/" or an empty path gives
// "keypad" plus the extension.
std::string ProposedFileName(std::string_view designPath, OutputFormat format) {
  const std::size_t slash = designPath.find_last_of('/');
  std::string_view name =
      slash == std::string_view::npos ? designPath : designPath.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string base = name.empty() ? std::string("keypad") : std::string(name);
  return base + std::string(FileExtension(format));
}

std::string WithExtension(std::string path, OutputFormat format) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot starts a hidden name, not an extension.
  const std::size_t dot = path.find_last_of('.');
  // For example, "out/.pad" has its dot at nameStart and gains an extension, and a dot in
  // "a.b/pad" lies before the name and is ignored.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  // A path that ends in '/' is returned as it is, since it names no file.
  if (!hasExtension && nameStart < path.size()) path += FileExtension(format);
  return path;
}

std::optional<OutputFormat> FormatOfFileType(std::string_view fileType) {
  for (const OutputFormatInfo& info : kOutputFormats) {
    if (info.fileType == fileType) return info.format;
  }
  return std::nullopt;
}

// Returns an empty string when the options suit the format. The channel is checked only for
// formats that emit it, and the label only for the two devicetree formats.
std::string TargetOptionsProblem(OutputFormat format, const TargetOptions& options) {
  const bool channel = format == OutputFormat::Arduino || format == OutputFormat::Zephyr ||
                       format == OutputFormat::Linux || format == OutputFormat::EspIdf;
  const bool label = format == OutputFormat::Zephyr || format == OutputFormat::Linux;
  if (channel && (options.adcChannel < 0 || options.adcChannel > 255)) {
    return "The A/D channel must be a number from 0 to 255.";
  }
  if (label && !IsCIdentifier(options.adcLabel)) {
    return "The converter's devicetree label must be letters, digits and _, not starting with a "
           "digit.";
  }
  return {};
}

// Options are validated before dispatch, so no generator sees a bad channel or label. Only the
// plain C format uses `style`.
Output GenerateOutput(OutputFormat format, const OutputDesign& design, const TargetOptions& options,
                      const CodeStyle& style) {
  if (std::string problem = TargetOptionsProblem(format, options); !problem.empty()) {
    Output refused;
    refused.refusal = std::move(problem);
    return refused;
  }
  switch (format) {
    case OutputFormat::C: {
      Output output;
      output.files.push_back({"", DecoderText(design.document, design.keys, style)});
      return output;
    }
    case OutputFormat::Arduino:
      return ArduinoOutput(design, options);
    case OutputFormat::Zephyr:
      return ZephyrOutput(design, options);
    case OutputFormat::Linux:
      return LinuxOutput(design, options);
    case OutputFormat::EspIdf:
      return EspIdfOutput(design, options);
    case OutputFormat::Json:
      return JsonOutput(design);
    case OutputFormat::Bom:
      return BomOutput(design);
    case OutputFormat::Spice:
      return SpiceOutput(design, options);
  }
  return {};
}

// ASCII letters, digits and underscore only, with no digit first; the first character is checked
// again in the loop.
bool IsCIdentifier(std::string_view text) {
  if (text.empty()) return false;
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (!letter(text[0])) return false;
  for (char c : text) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// Every byte that is not an ASCII letter or digit, including each byte of a multi-byte character,
// becomes '_'. The result is made unique against `taken` and appended to it: "A" already taken
// gives "A_2", then "A_3".
std::string CIdentifierOf(std::string_view name, std::vector<std::string>& taken) {
  std::string id;
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    id += keep ? c : '_';
  }
  // For example, "" becomes "Key_" and "1st" becomes "Key_1st".
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id = "Key_" + id;
  std::string unique = id;
  for (int n = 2; std::find(taken.begin(), taken.end(), unique) != taken.end(); ++n) {
    unique = id + "_" + std::to_string(n);
  }
  taken.push_back(unique);
  return unique;
}

// Makes text safe inside a C string literal. Backslash and quote get a backslash, control bytes
// and DEL become three-digit octal such as \012 for a newline, and bytes from 0x80 up pass through
// unchanged.
std::string EscapedString(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      // Three octal digits: a following digit cannot extend the escape.
      out += '\\';
      out += static_cast<char>('0' + ((byte >> 6) & 7));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    } else {
      out += c;
    }
  }
  return out;
}

std::string CommentText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      out += ' ';
    } else if (c == '/' && !out.empty() && out.back() == '*') {
      out += " /";
    } else {
      out += c;
    }
  }
  return out;
}

// Wraps text at `width` by words. Runs of spaces collapse, and a word longer than `width` stays
// whole on its own line. Continuation lines of indented text get two more spaces than the first
// line, while unindented text stays unindented. Empty text gives one empty line.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
  const std::size_t indent = std::min(text.find_first_not_of(' '), text.size());
  std::vector<std::string> lines;
  std::string line(indent, ' ');
  bool empty = true;  // the line holds no word yet
  std::size_t at = indent;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!empty && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.assign(indent == 0 ? 0 : indent + 2, ' ');
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
  }
  lines.push_back(line);
  return lines;
}

std::string SafetyVerdict(const std::vector<std::string>& problems) {
  return problems.empty() ? "This format expresses the design safely."
                          : "This format cannot express the design safely:";
}

// Puts the banner at the front of the summary, so callers run it after the summary is filled.
void SetSafety(Output& output, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  output.unsafe = true;
  output.unsafeReasons = problems;
  output.summary.insert(output.summary.begin(), std::string(kUnsafeBanner));
}

std::string KeyNameList(const std::vector<DecoderKey>& keys) {
  std::string list;
  for (const DecoderKey& key : keys) {
    if (!list.empty()) list += ", ";
    list += key.name;
  }
  return list;
}

// Empty when nothing is left out. Otherwise it counts the keys, names them in order and ends with
// the caller's `reading` clause.
std::string LeftOutSentence(const std::vector<DecoderKey>& leftOut, std::string_view reading) {
  if (leftOut.empty()) return {};
  const std::size_t n = leftOut.size();
  return std::to_string(n) + (n == 1 ? " key is" : " keys are") + " left out because " +
         (n == 1 ? "its window shares" : "their windows share") +
         " counts with another window: " + KeyNameList(leftOut) + "; " + std::string(reading);
}

double PullDownOf(const OutputDesign& design, int position) {
  if (design.kind == LadderKind::Chain) {
    // A chain's pull-downs are indexed by the position's low six bits; any other kind derives the
    // pull-down from the ladder's row and column.
    return design.pullDowns[static_cast<std::size_t>(position & 63)];
  }
  return PullDown(design.ladder, KeyRow(position), KeyColumn(position));
}

double TopOf(const OutputDesign& design) {
  return design.kind == LadderKind::Chain ? design.chain.top() : design.ladder.top;
}

double NominalVoltageOf(const OutputDesign& design, const DecoderKey& key) {
  return NominalVoltage(design.model.conditions().V, TopOf(design),
                        PullDownOf(design, key.position));
}

}  // namespace tavlin
