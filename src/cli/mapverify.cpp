/*
 * Runs the map and verify commands on a session whose options are already typed in. Both commands
 * start with PrepareDesign, which either presses the check button or presses the search button
 * once CheckCalcRs accepts the inputs. Map then hands the window's A/D map to the writer stored by
 * SetMapImageWriter. Verify runs the session's simulated builds, with a progress line when the
 * error stream is a terminal. PrintReport then picks the JSON report, the state dump or the
 * readable summary, and verify adds its own tables laid out by PrintTable.
 */
#include "cli/mapverify.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>
#include <vector>

#include "cli/dump.h"
#include "cli/report.h"

namespace tavlin::cli {

namespace {

MapImageWriter& Writer() {
  // A function-local static, so the writer starts empty until SetMapImageWriter stores one; RunMap
  // tests for that empty state.
  static MapImageWriter writer;
  return writer;
}

ScriptAction Press(const char* button) {
  ScriptAction a;
  a.kind = ActionKind::Press;
  a.control = button;
  return a;
}

// Finds resistor values, or checks the values given (with --hi or by the design file); false
// (and the window's message on `err`) when the window refuses the inputs to the search.
bool PrepareDesign(Session& session, bool search, std::ostream& out, std::ostream& err) {
  KbdCalcWI& w = session.design();
  if (!search) {
    session.perform(Press("CheckPB"));
    return true;
  }
  // Only the search path is validated beforehand; the check path presses CheckPB without asking
  // CheckCalcRs.
  if (!w.CheckCalcRs()) {
    // Flushing out first keeps earlier output ahead of the warning when both streams reach the
    // same terminal or file.
    out << std::flush;
    err << w.text("WarningsST") << '\n';
    return false;
  }
  session.perform(Press("PushButton1"));
  return true;
}

// The summary, or what --json (with the command's own member) or --dump print.
void PrintReport(const CommandRequest& request, KbdCalcWI& w, std::ostream& out, const char* member,
                 nlohmann::ordered_json extra) {
  // --json takes precedence over --dump. The command's own result is stored under `member` beside
  // the report's members.
  if (request.json) {
    nlohmann::ordered_json j = Report(w, CommandName(request.command));
    j[member] = std::move(extra);
    out << JsonLine(j) << '\n';
  } else if (request.dump) {
    out << StateDumpLine(w) << '\n';
  } else {
    PrintSummary(w, out);
  }
}

std::string Lower(std::string text) {
  // Lowers ASCII only: bytes outside A to Z, UTF-8 bytes included, pass through unchanged. The
  // unsigned char keeps high bytes from being negative.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return text;
}

// A table with right-aligned columns, except the name column, which is left-aligned.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::size_t nameColumn,
                std::ostream& out) {
  std::vector<std::size_t> widths;
  // First pass: widths grows to the longest row, and each column becomes as wide as its widest
  // cell.
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += "  ";
      // The subtraction cannot wrap, because widths[i] is the maximum over these same rows.
      const std::string padding(widths[i] - row[i].size(), ' ');
      line += i == nameColumn ? row[i] + padding : padding + row[i];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

std::string Readings(const KeyReadings& r, bool low) {
  // A range whose lowest exceeds its highest is treated as holding no reading and prints "-".
  if (r.lowest > r.highest) return "-";
  return std::to_string(low ? r.lowest : r.highest);
}

bool StderrIsTerminal(const std::ostream& err) {
  // Progress is drawn only when the stream is std::cerr itself and its descriptor is a terminal,
  // so a redirected or captured error stream never receives carriage-return lines.
  return &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
}

}  // namespace

void SetMapImageWriter(MapImageWriter writer) {
  Writer() = std::move(writer);
}

bool IsMapFileName(const std::string& path) {
  const std::string lower = Lower(path);
  const auto endsWith = [&lower](std::string_view end) {
    // The name must be longer than the extension, so ".png" alone is rejected while "a.PNG" is
    // accepted.
    return lower.size() > end.size() &&
           lower.compare(lower.size() - end.size(), end.size(), end) == 0;
  };
  return endsWith(".png") || endsWith(".svg");
}

std::string ProgressLine(std::int64_t done, std::int64_t total) {
  // The percentage is truncated: 45999 of 100000 shows 45%. A total of zero or less shows 100%,
  // which avoids a division by zero.
  const std::int64_t percent =
      total > 0
          ? static_cast<std::int64_t>(static_cast<double>(done) * 100 / static_cast<double>(total))
          : 100;
  return "verify: " + std::to_string(percent) + "% (" + std::to_string(done) + " of " +
         std::to_string(total) + " builds)";
}

int RunMap(const CommandRequest& request, Session& session, bool search, std::ostream& out,
           std::ostream& err) {
  // A missing or wrongly named -o returns 2 before any search runs, unlike the later failures,
  // which return 1.
  if (!request.output || !IsMapFileName(*request.output)) {
    err << "map: -o names the file to write, ending in .png or .svg\n";
    return 2;
  }
  if (!PrepareDesign(session, search, out, err)) return 1;
  KbdCalcWI& w = session.design();
  // This test comes after PrepareDesign, so the search or check has already run when no drawing is
  // available.
  if (!Writer()) {
    err << "This tavlin-kbd cannot draw the map: it was built without the desktop program's "
           "drawing.\n";
    return 1;
  }
  const AdMap map = w.session.map(w.ReadDesignModel());
  std::string error;
  // The writer fills `error` with its reason; an empty reason leaves the message without the ": "
  // part.
  if (!Writer()(map, *request.output, error)) {
    out << std::flush;
    err << "The map could not be written to " << *request.output
        << (error.empty() ? std::string() : ": " + error) << '\n';
    return 1;
  }
  nlohmann::ordered_json file = nlohmann::ordered_json::object();
  file["file"] = *request.output;
  PrintReport(request, w, out, "map", std::move(file));
  out << std::flush;
  return 0;
}

int RunVerify(const CommandRequest& request, Session& session, bool search, std::ostream& out,
              std::ostream& err) {
  if (!PrepareDesign(session, search, out, err)) return 1;
  KbdCalcWI& w = session.design();
  VerifyOptions options;
  options.builds = request.builds;
  options.seed = request.seed;
  options.pairs = request.pairs;

  VerifyProgress progress;
  std::size_t shown = 0;
  if (StderrIsTerminal(err)) {
    // Each update starts with a carriage return and pads with spaces when the new line is shorter
    // than the last one shown, so no characters of a longer earlier line remain.
    progress = [&err, &shown](std::int64_t done, std::int64_t total) {
      const std::string line = ProgressLine(done, total);
      err << '\r' << line << std::string(shown > line.size() ? shown - line.size() : 0, ' ')
          << std::flush;
      shown = line.size();
      return true;
    };
  }
  const Verification v = w.session.verify(w.ReadDesignModel(), options, progress);
  // shown stays 0 without a terminal; otherwise the last progress line is blanked before the
  // report is printed.
  if (shown > 0) err << '\r' << std::string(shown, ' ') << '\r' << std::flush;

  PrintReport(request, w, out, "verification", VerificationJson(v));
  // The tables follow only the readable summary, because JSON already holds the verification under
  // "verification".
  if (!request.json && !request.dump) {
    out << '\n';
    PrintVerification(v, out);
    if (request.pairs) PrintPairReadings(v, out);
  }
  out << std::flush;
  // The exit status is 0 only when v.misreads() is zero.
  return v.misreads() == 0 ? 0 : 1;
}

void PrintVerification(const Verification& v, std::ostream& out) {
  out << "Verification: " << v.builds << " simulated builds, seed " << v.seed;
  // A cancelled run reports the builds it completed against the number requested.
  if (v.cancelled) out << " (cancelled after " << v.builds << " of " << v.requested << ")";
  out << '\n';
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"Row", "Col", "Key", "A/D low", "A/D high", "Read low", "Read high", "Misreads",
                  "Per million", ""});
  for (const KeyReadings& key : v.keys) {
    rows.push_back({std::to_string(KeyRow(key.position)), std::to_string(KeyColumn(key.position)),
                    key.name, std::to_string(key.window.low), std::to_string(key.window.high),
                    Readings(key, true), Readings(key, false), std::to_string(key.misreads()),
                    PerMillionText(PerMillion(key.misreads(), v.builds)),
                    key.decoded ? "" : "overlaps: not in the decoder"});
  }
  rows.push_back({"", "", "no key pressed", std::to_string(v.idle.window.low),
                  std::to_string(v.idle.window.high), Readings(v.idle, true),
                  Readings(v.idle, false), std::to_string(v.idle.misreads()),
                  PerMillionText(PerMillion(v.idle.misreads(), v.builds)), ""});
  // Column 2, the key name or "no key pressed", is the left-aligned one.
  PrintTable(rows, 2, out);
  out << '\n';
  const std::int64_t misreads = v.misreads();
  if (misreads == 0) {
    out << "Nothing was misread in " << v.builds << " builds.\n";
    return;
  }
  out << misreads << (misreads == 1 ? " reading was" : " readings were") << " misread";
  // worstKey may hold nothing, and then only the total count is printed.
  if (const std::optional<std::size_t> worst = v.worstKey()) {
    const KeyReadings& key = v.keys[*worst];
    out << "; worst key " << key.name << " (row " << KeyRow(key.position) << ", column "
        << KeyColumn(key.position) << "): " << key.misreads() << " misreads, "
        << PerMillionText(PerMillion(key.misreads(), v.builds)) << " per million";
  }
  if (v.idle.misreads() > 0) {
    out << "; an idle keypad was read as a key " << v.idle.misreads() << " times";
  }
  out << ".\n";
}

void PrintPairReadings(const Verification& v, std::ostream& out) {
  // Looks a position up among the verified keys. A position not among them gives an empty name.
  const auto name = [&v](int position) {
    for (const KeyReadings& key : v.keys) {
      if (key.position == position) {
        return key.name + " (" + std::to_string(KeyRow(position)) + "," +
               std::to_string(KeyColumn(position)) + ")";
      }
    }
    return std::string();
  };
  out << "\nTwo keys at once: " << v.pairs.size() << " pairs pressed in each build; "
      << v.ghostPairs() << " read as a key nobody pressed.\n";
  for (const PairReadings& p : v.pairs) {
    // Only pairs read as another key at least once are listed, although the header counts every
    // pair.
    if (p.asOtherKey == 0) continue;
    out << name(p.first) << " + " << name(p.second) << ": read " << p.lowest << " to " << p.highest
        << ", as another key in " << p.asOtherKey << " of " << v.builds << " builds\n";
  }
}

}  // namespace tavlin::cli
