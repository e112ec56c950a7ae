// The bill of materials: the ladder's resistors as a CSV file, one line per value.
#include <algorithm>
#include <string>
#include <vector>

#include "codegen/formats.h"

namespace tavlin {

namespace {

// A CSV field: quoted when it holds a comma, a quote or a line break, its quotes doubled.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool Blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

struct Part {
  std::string designator;
  std::string value;  // the text as typed
  std::string where;
};

// The parts of the design's ladder: the resistors the keys use, each with a value.
std::vector<Part> PartsOf(const OutputDesign& design) {
  const DecoderDocument& d = design.document;
  std::vector<Part> parts;
  const auto add = [&parts](std::string designator, const std::string& value, std::string where) {
    // A field left empty is no resistor: an open chain, or no top at all.
    if (!Blank(value)) parts.push_back({std::move(designator), value, std::move(where)});
  };
  if (design.kind == LadderKind::Chain) {
    // The chain's own names: R0 the top, Ri above key i's tap.
    for (std::size_t i = 0; i < d.chain.size(); ++i) {
      const std::string key = i < d.chainNames.size() ? d.chainNames[i] : std::string();
      if (i == 0) {
        add("R0", d.chain[0], "top: from +" + d.vref + " V to the A/D input (key " + key + ")");
      } else {
        const std::string above = i - 1 < d.chainNames.size() ? d.chainNames[i - 1] : "";
        add("R" + std::to_string(i), d.chain[i],
            "chain: from the tap of key " + above + " to the tap of key " + key);
      }
    }
    return parts;
  }
  const int maxColumn = std::clamp(d.maxColumn, 0, 7);
  const int maxRow = std::clamp(d.maxRow, 0, 7);
  int n = 1;
  add("R" + std::to_string(n++), d.hi[0], "top: from +" + d.vref + " V to the A/D input");
  for (int c = 1; c <= maxColumn; ++c) {
    add("R" + std::to_string(n++), d.hi[static_cast<std::size_t>(c)],
        "column chain: between columns " + std::to_string(c - 1) + " and " + std::to_string(c));
  }
  for (int r = 0; r < maxRow; ++r) {
    add("R" + std::to_string(n++), d.lo[static_cast<std::size_t>(r)],
        "row chain: between rows " + std::to_string(r) + " and " + std::to_string(r + 1));
  }
  return parts;
}

}  // namespace

Output BomOutput(const OutputDesign& design) {
  const DecoderDocument& d = design.document;
  const std::vector<Part> parts = PartsOf(design);
  // One line per value, in the order the values first appear; its designators and places in
  // ladder order.
  struct Line {
    std::string value;
    std::vector<const Part*> parts;
  };
  std::vector<Line> lines;
  for (const Part& part : parts) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&part](const Line& line) { return line.value == part.value; });
    if (it == lines.end()) {
      lines.push_back({part.value, {}});
      it = lines.end() - 1;
    }
    it->parts.push_back(&part);
  }

  std::string text = "Designator,Value,Tolerance,Temperature coefficient,Quantity,Where\n";
  const std::string tolerance = d.tolerance + " %";
  const std::string tempco = d.tempco + " ppm/degC";
  for (const Line& line : lines) {
    std::string designators, where;
    for (std::size_t i = 0; i < line.parts.size(); ++i) {
      designators += (i > 0 ? " " : "") + line.parts[i]->designator;
      where += (i > 0 ? "; " : "") + line.parts[i]->designator + " " + line.parts[i]->where;
    }
    text += CsvField(designators) + "," + CsvField(line.value + " ohm") + "," +
            CsvField(tolerance) + "," + CsvField(tempco) + "," + std::to_string(line.parts.size()) +
            "," + CsvField(where) + "\n";
  }

  Output output;
  output.files.push_back({"", text});
  output.summary.push_back("Bill of materials: " + std::to_string(parts.size()) +
                           (parts.size() == 1 ? " resistor" : " resistors") + " of " +
                           std::to_string(lines.size()) +
                           (lines.size() == 1 ? " value." : " values."));
  return output;
}

}  // namespace tavlin
