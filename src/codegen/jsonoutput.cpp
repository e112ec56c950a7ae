// The JSON format: the design and every decoded key's window, voltages and limits, for other
// tools. Written by hand (the core has no JSON library); numbers are the shortest texts that
// read back to the same double, and texts are escaped for JSON.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "analysis/windowset.h"
#include "codegen/formats.h"

namespace tavlin {

namespace {

// Infinities and NaN become null, since JSON has no text for them. std::to_chars without a
// precision writes the shortest text that reads back to the same double, and 64 bytes holds any
// such text.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Text(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The counts are integers, so they are written with std::to_string rather than Number.
std::string Window(KeyWindow w) {
  return "{\"low\": " + std::to_string(w.low) + ", \"high\": " + std::to_string(w.high) + "}";
}

}  // namespace

Output JsonOutput(const OutputDesign& d) {
  const Conditions& c = d.model.conditions();
  const DecoderDocument& doc = d.document;
  // Clamped to 0..7 so the row and column loops below stay inside the ladder's eight entries. The
  // extent written is one more, so 1..8.
  const int maxRow = std::clamp(doc.maxRow, 0, 7);
  const int maxColumn = std::clamp(doc.maxColumn, 0, 7);
  std::ostringstream out;
  out << "{\n";
  out << "  \"generator\": " << Text("Tavlin Keyboard " + doc.version) << ",\n";
  out << "  \"format\": \"tavlin-keypad\",\n";
  out << "  \"formatVersion\": 1,\n";
  out << "  \"converter\": {\"bits\": " << c.N << ", \"accuracyCounts\": " << Number(c.A)
      << ", \"referenceVolts\": " << Number(c.V) << ", \"fullCount\": " << d.model.fullCount()
      << "},\n";
  out << "  \"resistors\": {\"tolerancePercent\": " << Number(c.T)
      << ", \"tempcoPpmPerDegC\": " << Number(c.C) << ", \"temperatureMaxDegC\": " << Number(c.Tmax)
      << ", \"temperatureMinDegC\": " << Number(c.Tmin) << "},\n";
  out << "  \"contactOhms\": " << Number(c.Rc) << ",\n";
  out << "  \"optimisedFor\": "
      << (doc.minimumValues ? "\"minimum number of values\"" : "\"maximum key distinction\"")
      << ",\n";
  out << "  \"extent\": {\"rows\": " << maxRow + 1 << ", \"columns\": " << maxColumn + 1 << "},\n";
  out << "  \"ladder\": {\n";
  if (d.kind == LadderKind::Chain) {
    // Every key on its own tap: the top R0, then R1 .. R(K-1) down the chain.
    out << "    \"kind\": \"chain\",\n";
    out << "    \"topOhms\": " << Number(d.chain.top()) << ",\n";
    out << "    \"chainOhms\": [";
    // Index 0 is the top resistor, written above, so the list runs from 1 to one below
    // ChainKeys(d.chain.keys).
    for (int i = 1; i < ChainKeys(d.chain.keys); ++i) {
      out << (i > 1 ? ", " : "") << Number(d.chain.resistor[static_cast<std::size_t>(i)]);
    }
    // The first typed text is the top's. An empty text list gives an empty top text and an empty
    // chain list.
    out << "],\n    \"texts\": {\"top\": " << Text(doc.chain.empty() ? "" : doc.chain[0])
        << ", \"chain\": [";
    for (std::size_t i = 1; i < doc.chain.size(); ++i) {
      out << (i > 1 ? ", " : "") << Text(doc.chain[i]);
    }
    out << "]}\n  },\n";
  } else {
    out << "    \"topOhms\": " << Number(d.ladder.top) << ",\n";
    out << "    \"columnOhms\": [";
    // Columns run from 1 to maxColumn and rows from 0 to below maxRow. A maxRow of 2 and maxColumn
    // of 3 give three column values and two row values, and the top's text is hi[0].
    for (int i = 1; i <= maxColumn; ++i) {
      out << (i > 1 ? ", " : "") << Number(d.ladder.column[static_cast<std::size_t>(i)]);
    }
    out << "],\n    \"rowOhms\": [";
    for (int i = 0; i < maxRow; ++i) {
      out << (i > 0 ? ", " : "") << Number(d.ladder.row[static_cast<std::size_t>(i)]);
    }
    out << "],\n    \"texts\": {\"top\": " << Text(doc.hi[0]) << ", \"columns\": [";
    for (int i = 1; i <= maxColumn; ++i) {
      out << (i > 1 ? ", " : "") << Text(doc.hi[static_cast<std::size_t>(i)]);
    }
    out << "], \"rows\": [";
    for (int i = 0; i < maxRow; ++i) {
      out << (i > 0 ? ", " : "") << Text(doc.lo[static_cast<std::size_t>(i)]);
    }
    out << "]}\n  },\n";
  }
  out << "  \"idleWindow\": " << Window(d.model.idleWindow()) << ",\n";
  // Solved: every present key is decoded and stands apart. The margin is measured over every
  // present key's window and the idle window, so a design with left-out keys shows how far
  // it is from solved.
  std::vector<KeyWindow> windows;
  for (const DecoderKey& key : d.keys) windows.push_back({key.low, key.high});
  for (const DecoderKey& key : d.leftOut) windows.push_back({key.low, key.high});
  windows.push_back(d.model.idleWindow());
  const WindowSet set(windows);
  // margin may hold nothing; it is then written as null.
  const std::optional<std::int64_t> margin = set.margin();
  out << "  \"solved\": " << (d.leftOut.empty() && set.apart() ? "true" : "false") << ",\n";
  out << "  \"margin\": " << (margin ? std::to_string(*margin) : std::string("null")) << ",\n";
  out << "  \"leftOutKeys\": [";
  for (std::size_t i = 0; i < d.leftOut.size(); ++i) {
    const DecoderKey& key = d.leftOut[i];
    out << (i > 0 ? "," : "") << "\n    {\"name\": " << Text(key.name)
        << ", \"row\": " << KeyRow(key.position) << ", \"column\": " << KeyColumn(key.position)
        << ", \"position\": " << key.position << ", \"window\": " << Window({key.low, key.high})
        << "}";
  }
  // An empty list closes on the same line as "[]". A filled one closes on its own indented line.
  out << (d.leftOut.empty() ? "],\n" : "\n  ],\n");
  out << "  \"keys\": [";
  for (std::size_t i = 0; i < d.keys.size(); ++i) {
    const DecoderKey& key = d.keys[i];
    const int row = KeyRow(key.position);
    const int column = KeyColumn(key.position);
    const double pullDown = PullDownOf(d, key.position);
    std::int64_t high = 0, low = 0;
    // counts also fills high and low through its references, but only the returned count is
    // written. The window and limits come from the key's own low and high.
    const std::int64_t nominalCount = d.model.counts(NominalVoltageOf(d, key), high, low);
    // The comma goes before every key but the first, so the array never ends with a trailing
    // comma.
    out << (i > 0 ? "," : "") << "\n    {";
    out << "\"code\": " << key.code << ", \"name\": " << Text(key.name) << ", \"row\": " << row
        << ", \"column\": " << column << ", \"position\": " << key.position << ",\n";
    out << "     \"pullDownOhms\": " << Number(pullDown)
        << ", \"nominalVolts\": " << Number(NominalVoltageOf(d, key))
        << ", \"nominalCount\": " << nominalCount << ",\n";
    out << "     \"minVolts\": " << Number(d.model.vmin(pullDown))
        << ", \"maxVolts\": " << Number(d.model.vmax(pullDown)) << ",\n";
    out << "     \"window\": " << Window({key.low, key.high})
        << ", \"limits\": {\"LoLimit\": " << key.low << ", \"HiLimit\": " << key.high << "}}";
  }
  out << "\n  ]\n}\n";

  Output output;
  // A one-file format, so the file's path is empty and the text is saved under the chosen name.
  output.files.push_back({"", out.str()});
  output.summary.push_back("JSON description: the design and " + std::to_string(d.keys.size()) +
                           " keys with their windows, voltages and limits.");
  // Left-out keys are named in the summary only when there are any, pointing to where the
  // description lists them.
  if (!d.leftOut.empty()) {
    output.summary.push_back(
        LeftOutSentence(d.leftOut, "the description lists them under leftOutKeys."));
  }
  return output;
}

}  // namespace tavlin
