/*
 * Turns the command-line design options into scripted window actions, replays them on a Session's
 * KbdCalcWI as a user's edits would, then runs one command. RunCommand builds the actions, opens
 * any design file, performs each action and warns about misread fields. RunActions then runs the
 * command, and RunCommand saves the design if asked. Each command prints through report: a text
 * summary, one JSON line or one state dump. Exit status is 0 on success, 1 when the design or a
 * file cannot be used, and 2 for bad options.
 */
#include "cli/commands.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "cli/bestreport.h"
#include "cli/dump.h"
#include "cli/mapverify.h"
#include "cli/pairsreport.h"
#include "cli/report.h"
#include "codegen/export.h"
#include "design/designapply.h"
#include "design/outputs.h"
#include "design/plaindesign.h"
#include "io/atomicfile.h"
#include "values/numformat.h"

namespace tavlin::cli {

// Accepts exactly "r,c" with single digits 0 to 7: "3,5" gives row 3, column 5, while "10,2" and
// "8,0" give nothing.
std::optional<KeyAt> ParseKeyAt(std::string_view text) {
  if (text.size() != 3 || text[1] != ',') return std::nullopt;
  const char r = text[0];
  const char c = text[2];
  if (r < '0' || r > '7' || c < '0' || c > '7') return std::nullopt;
  return KeyAt{r - '0', c - '0'};
}

// Splits at the first '=': "2,4=Enter" gives key 2,4 and name "Enter". The name may be empty or
// hold further '=' signs.
std::optional<std::pair<KeyAt, std::string>> ParseKeyName(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::optional<KeyAt> key = ParseKeyAt(text.substr(0, equals));
  if (!key) return std::nullopt;
  return std::pair<KeyAt, std::string>{*key, std::string(text.substr(equals + 1))};
}

// Always returns at least one item: "" gives one empty item, "a,,b" gives "a", "" and "b", and a
// trailing comma adds a trailing empty item.
std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> items;
  while (true) {
    const std::size_t comma = list.find(',');
    items.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) return items;
    list.remove_prefix(comma + 1);
  }
}

namespace {

ScriptAction Type(std::string control, std::string text) {
  ScriptAction a;
  a.kind = ActionKind::Type;
  a.control = std::move(control);
  a.text = std::move(text);
  return a;
}

ScriptAction On(ActionKind kind, std::string control) {
  ScriptAction a;
  a.kind = kind;
  a.control = std::move(control);
  return a;
}

// "HiSideREF" and 2 give "HiSideREF(2)".
std::string Member(std::string_view name, int index) {
  return std::string(name) + "(" + std::to_string(index) + ")";
}

std::string KeyCanvas(KeyAt key) {
  return Member("KeyCA", KeyPosition(key.row, key.column));
}

template <std::size_t N>
std::string RadioFor(const StyleButton (&styles)[N], const std::string& word, const char* option) {
  for (const StyleButton& style : styles) {
    if (style.word == word) return std::string(style.button);
  }
  // The invalid_argument reaches RunCommand, which prints it and exits with 2.
  throw std::invalid_argument(std::string(option) + ": unknown style " + word);
}

// Types each text of a list into NAME(0), NAME(1), ...
void TypeList(std::vector<ScriptAction>& actions, std::string_view name, int fields,
              const std::string& list, const char* option) {
  const std::vector<std::string> texts = SplitList(list);
  // Fewer values than fields leave the remaining fields as they are; "--lo" with eight values is
  // refused because only seven fields exist.
  if (texts.size() > static_cast<std::size_t>(fields)) {
    throw std::invalid_argument(std::string(option) + ": at most " + std::to_string(fields) +
                                " values");
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    actions.push_back(Type(Member(name, static_cast<int>(i)), texts[i]));
  }
}

}  // namespace

// The actions are performed in the order they are pushed here, after any design file has been
// opened.
std::vector<ScriptAction> ActionsFor(const DesignOptions& o) {
  std::vector<ScriptAction> actions;
  auto type = [&actions](const char* field, const std::optional<std::string>& text) {
    if (text) actions.push_back(Type(field, *text));
  };
  type("ContactREF", o.contact);
  type("NumColEF", o.cols);
  type("NumRowEF", o.rows);
  type("EVoltageEF", o.vref);
  type("ADResEF", o.bits);
  type("ADAccEF", o.accuracy);
  type("ADMaxImpEF", o.impedance);
  if (o.series) {
    const auto* it = std::find(std::begin(kSeriesNames), std::end(kSeriesNames), *o.series);
    if (it == std::end(kSeriesNames)) {
      throw std::invalid_argument("--series: unknown series " + *o.series);
    }
    ScriptAction select = On(ActionKind::Select, "SeriesPU");
    // The popup row is the series' index in kSeriesNames.
    select.row = static_cast<int>(it - std::begin(kSeriesNames));
    actions.push_back(std::move(select));
  }
  type("RPercent", o.tolerance);
  type("TempMaxEF", o.tempMax);
  type("TempMinEF", o.tempMin);
  type("RTempCoEF", o.tempco);
  for (const KeyAt& key : o.toggleKeys)
    actions.push_back(On(ActionKind::RightClick, KeyCanvas(key)));
  for (const auto& [key, name] : o.names) {
    actions.push_back(Type(Member("KeyNameEF", KeyPosition(key.row, key.column)), name));
  }
  if (o.ladder) {
    if (*o.ladder != "matrix" && *o.ladder != "chain") {
      throw std::invalid_argument("--ladder: unknown wiring " + *o.ladder);
    }
    ScriptAction ladder = On(ActionKind::Ladder, "");
    ladder.text = *o.ladder;
    actions.push_back(std::move(ladder));
  }
  // The high side has fields 0 to 7 (the top and seven columns) and the low side 0 to 6.
  if (o.hi) TypeList(actions, "HiSideREF", 8, *o.hi, "--hi");
  if (o.lo) TypeList(actions, "LoSideREF", 7, *o.lo, "--lo");
  if (o.chain) TypeList(actions, "ChainREF", kMaxChainKeys, *o.chain, "--chain");
  if (o.enhanced) actions.push_back(On(ActionKind::Choose, "MaxDistRB"));
  // Choosing the button the options window shows, or typing the type it shows, raises its
  // handler all the same, so the wanted setting always takes effect.
  if (o.limitStyle) {
    actions.push_back(
        On(ActionKind::Choose, RadioFor(kLimitStyleButtons, *o.limitStyle, "--limit-style")));
  }
  if (o.keycodeStyle) {
    actions.push_back(
        On(ActionKind::Choose, RadioFor(kKeycodeStyleButtons, *o.keycodeStyle, "--keycode-style")));
  }
  type("ADTypeCB", o.adType);
  type("KeyCodeReturnTypeCB", o.returnType);
  return actions;
}

namespace {

// A field text for the summary: blank fields show as "(empty)".
std::string Shown(const std::string& text) {
  // A field of only spaces and tabs also counts as blank.
  return text.find_first_not_of(" \t") == std::string::npos ? "(empty)" : text;
}

std::string PadRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string PadLeft(const std::string& s, std::size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

}  // namespace

// Prints the resistor fields, the results line and a table of present keys with nominal voltage,
// A/D window and overlap state.
void PrintSummary(KbdCalcWI& w, std::ostream& out) {
  const DesignData design = PlainDesignOf(w);
  if (w.ChainLadder()) {
    out << "Resistor values (every key on its own tap of one chain):\n";
    // The top has a line even without a key.
    for (int i = 0; i < std::max(design.chain.keys, 1); ++i) {
      out << (i == 0 ? "  top      " : "  chain    ") << PadRight(Member("ChainREF", i), 13) << ' '
          << Shown(w.chainTexts[static_cast<std::size_t>(i)]) << '\n';
    }
  } else {
    out << "Resistor values:\n";
    out << "  top      HiSideREF(0)  " << Shown(w.HiSideREF(0).text) << '\n';
    // MaxColumn is clamped to 0 to 7: MaxColumn 3 prints columns 1 to 3 after the top, and a
    // negative value prints only the top.
    for (int c = 1; c <= std::clamp<std::int64_t>(w.MaxColumn, 0, 7); ++c) {
      out << "  column   HiSideREF(" << c << ")  " << Shown(w.HiSideREF(c).text) << '\n';
    }
    for (int r = 0; r < std::clamp<std::int64_t>(w.MaxRow, 0, 7); ++r) {
      out << "  row      LoSideREF(" << r << ")  " << Shown(w.LoSideREF(r).text) << '\n';
    }
  }
  const std::string& results = w.text("WarningsST");
  if (!results.empty()) out << results << '\n';

  // The present keys in ladder order: column by column, each from the bottom row up.
  struct Row {
    std::string row, column, name, voltage, low, high, state;
  };
  std::vector<Row> rows;
  rows.push_back({"Row", "Col", "Key", "Voltage", "A/D low", "A/D high", ""});
  const WindowModel model = ModelOf(design);
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      if (!w.keyPresent(k)) continue;
      const double p = pullDowns[static_cast<std::size_t>(k)];
      const std::string volts =
          FormatVoltage(NominalVoltage(model.conditions().V, TopOf(design), p));
      const KeyWindow window = model.window(p);
      rows.push_back({std::to_string(r), std::to_string(c), w.KeyNameEF(k).text,
                      volts.empty() ? "-" : volts, std::to_string(window.low),
                      std::to_string(window.high),
                      w.picture(k) == Picture::KeySwitchHiLite ? "overlaps" : ""});
    }
  }
  // Only the header row means no key is present.
  if (rows.size() == 1) {
    out << "\nNo keys.\n";
    return;
  }
  // The header row takes part in the widths, so every column is at least as wide as its title.
  std::size_t nameWidth = 0, voltWidth = 0, lowWidth = 0, highWidth = 0;
  for (const Row& row : rows) {
    nameWidth = std::max(nameWidth, row.name.size());
    voltWidth = std::max(voltWidth, row.voltage.size());
    lowWidth = std::max(lowWidth, row.low.size());
    highWidth = std::max(highWidth, row.high.size());
  }
  out << '\n';
  for (const Row& row : rows) {
    std::string line = PadLeft(row.row, 3) + "  " + PadLeft(row.column, 3) + "  " +
                       PadRight(row.name, nameWidth) + "  " + PadLeft(row.voltage, voltWidth) +
                       "  " + PadLeft(row.low, lowWidth) + "  " + PadLeft(row.high, highWidth);
    if (!row.state.empty()) line += "  " + row.state;
    out << line << '\n';
  }
}

namespace {

// The member of the --json output that holds what the command adds to the design's results.
const char* ExtraMember(Command command) {
  switch (command) {
    case Command::Best:
      return "best";
    case Command::Inspect:
      return "inspected";
    case Command::Generate:
      return "generated";
    case Command::Map:
      return "map";
    case Command::Verify:
      return "verification";
    case Command::Check:
      return "pairs";
    case Command::Find:
      break;
  }
  return "more";
}

// What was written: the files, each by its path, and the save summary.
nlohmann::ordered_json GeneratedJson(const CommandRequest& request, const KbdCalcWI& w,
                                     const std::vector<std::string>& summary) {
  // For C the single path of -o is listed. Other formats list each file of the output, under -o as
  // a folder, and an empty file path stands for -o itself.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["format"] = std::string(FormatInfo(request.format).name);
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  const std::string& path = request.output.value_or(std::string());
  if (request.format == OutputFormat::C) {
    files.push_back(path);
  } else {
    TargetOptions options = request.target;
    // For Arduino the library name is derived from the -o path.
    if (request.format == OutputFormat::Arduino) options.name = LibraryNameOf(path);
    for (const OutputFile& file : OutputOf(w, request.format, options).files) {
      files.push_back(file.path.empty() ? path : path + "/" + file.path);
    }
  }
  j["files"] = std::move(files);
  j["summary"] = summary;
  return j;
}

// Generate in a format other than the classic C file: to the file or folder of -o, or the one
// file of the format to standard output. The save summary follows the design's summary (with
// --json or --dump, whose output is one JSON line, it goes to the error stream).
template <typename Printer>
int WriteFormat(const CommandRequest& request, const KbdCalcWI& w, Printer& report,
                std::ostream& out, std::ostream& err) {
  auto printSummary = [&](std::ostream& to, const std::vector<std::string>& summary) {
    for (const std::string& line : summary) to << line << '\n';
    to << std::flush;
  };
  const Output output = OutputOf(w, request.format, request.target);
  // The unsafe check applies only when the format did not refuse outright; --allow-unsafe lets the
  // write go ahead.
  if (output.refusal.empty() && output.unsafe && !request.allowUnsafe) {
    // Flushing first keeps standard output ahead of the error text on a shared terminal.
    out << std::flush;
    err << "--format " << FormatInfo(request.format).name
        << " cannot express the design safely, so nothing was written:\n";
    for (const std::string& reason : output.unsafeReasons) err << "  " << reason << ".\n";
    err << "Give --allow-unsafe to write it all the same, marked UNSAFE.\n";
    return 1;
  }
  if (!request.output) {
    if (!output.refusal.empty()) {
      out << std::flush;
      err << output.refusal << '\n';
      return 1;
    }
    // Only a format of one file with no path of its own can go to standard output; a folder format
    // without -o exits with 2.
    if (output.files.size() != 1 || !output.files.front().path.empty()) {
      out << std::flush;
      err << "--format " << FormatInfo(request.format).name
          << " writes a folder: name it with -o\n";
      return 2;
    }
    out << output.files.front().text << std::flush;
    printSummary(err, output.summary);
    return 0;
  }
  const SaveOutcome outcome = SaveDesignAs(w, request.format, *request.output, request.target);
  if (!outcome.saved) {
    out << std::flush;
    err << outcome.message << '\n';
    return 1;
  }
  report(GeneratedJson(request, w, outcome.summary));
  // With --json or --dump standard output stays one line, so the save summary moves to the error
  // stream.
  if (request.json || request.dump) {
    printSummary(err, outcome.summary);
  } else {
    out << '\n';
    printSummary(out, outcome.summary);
  }
  return 0;
}

int RunActions(const CommandRequest& request, Session& session, std::ostream& out,
               std::ostream& err, bool designHoldsValues) {
  KbdCalcWI& w = session.design();
  // A converter that no arithmetic of counts can describe is refused by every command.
  if (const std::optional<std::string> problem = w.ConverterProblem()) {
    out << std::flush;
    err << *problem << '\n';
    return 1;
  }
  const bool search = SearchesFirst(request, designHoldsValues);
  // The window's own validation message, as it shows it in the results line.
  auto invalid = [&]() {
    out << std::flush;
    err << w.text("WarningsST") << '\n';
    return 1;
  };
  // The summary, or what --json or --dump print; `extra` is the command's own member of the
  // --json output ("best", "inspected", "generated", ...).
  using Json = nlohmann::ordered_json;
  // With no extra, the JSON line carries only the design's report.
  auto report = [&](Json extra = nullptr) {
    if (request.json) {
      Json j = Report(w, CommandName(request.command));
      if (!extra.is_null()) j[ExtraMember(request.command)] = std::move(extra);
      out << JsonLine(j) << '\n';
    } else if (request.dump) {
      out << StateDumpLine(w) << '\n';
    } else {
      PrintSummary(w, out);
    }
    out << std::flush;
  };

  switch (request.command) {
    case Command::Find:
      if (!w.CheckCalcRs()) return invalid();
      // Pressing PushButton1 runs the window's search for resistor values.
      session.perform(On(ActionKind::Press, "PushButton1"));
      report();
      return 0;
    case Command::Check:
      if (search) {
        // Check validates the fields only when it searches first.
        if (!w.CheckCalcRs()) return invalid();
        session.perform(On(ActionKind::Press, "PushButton1"));
      }
      session.perform(On(ActionKind::Press, "CheckPB"));
      if (request.pairs) {
        const DesignData design = PlainDesignOf(w);
        const PairAnalysis pairs = MatrixPairsOf(design);
        // The pairs JSON goes through report, and the text listing follows only without --json or
        // --dump.
        report(PairsJson(design, pairs));
        if (!request.json && !request.dump) {
          PrintPairs(design, pairs, out);
          out << std::flush;
        }
        return 0;
      }
      report();
      return 0;
    case Command::Best: {
      if (!w.CheckCalcRs()) return invalid();
      // The advice is printed with the summary instead of offered in a dialog.
      w.adviceUi = nullptr;
      w.DesignFindBestValues_Action();
      report(BestJson(*w.lastBestRun));
      if (!request.json && !request.dump) {
        PrintAdvice(*w.lastBestRun, out);
        PrintGhostPairs(*w.lastBestRun, out);
        out << std::flush;
      }
      return 0;
    }
    case Command::Inspect: {
      if (!w.CheckCalcRs()) return invalid();
      if (search) session.perform(On(ActionKind::Press, "PushButton1"));
      Json inspected = Json::array();
      for (const KeyAt& key : request.inspect) {
        // Clicking the key's canvas fills the inspection fields that are then read back.
        session.perform(On(ActionKind::Click, KeyCanvas(key)));
        inspected.push_back(InspectedKey(w, key.row, key.column));
        if (request.json || request.dump) continue;
        const int k = KeyPosition(key.row, key.column);
        out << "Key at row " << key.row << ", column " << key.column << " ("
            << (w.keyPresent(k) ? w.KeyNameEF(k).text : std::string("no key"))
            << "): " << Shown(w.text("ADOutputVoltageEF")) << " V at the A/D input, A/D counts "
            << w.text("ADCntMinEF") << " to " << w.text("ADCntMaxEF");
        const std::string& gap = w.text("DeltaEF");
        // The gap is shown only when the window filled DeltaEF.
        if (!gap.empty()) out << ", gap " << gap << " to the key before";
        out << '\n';
      }
      if (!request.json && !request.dump) out << '\n';
      report(std::move(inspected));
      return 0;
    }
    case Command::Generate: {
      if (search) {
        if (!w.CheckCalcRs()) return invalid();
        session.perform(On(ActionKind::Press, "PushButton1"));
      }
      const std::optional<std::string> code = w.GenCCode();
      // No code means there is no key to decode.
      if (!code) {
        err << kNoKeyMessage << '\n';
        return 1;
      }
      // Keys shown as good by a Check before the design changed may no longer be apart: the
      // decoder would leave them out.
      if (!w.DecodedKeysAreApart()) {
        err << kOverlapMessage << '\n';
        return 1;
      }
      // A code style that is not valid C on every compiler: each problem with its fix, as the
      // desktop program's message boxes say it; the file is written all the same.
      if (request.format == OutputFormat::C) {
        for (const StyleProblem& problem : w.CodeStyleProblems()) {
          out << std::flush;
          err << "warning: " << problem.message << '\n';
        }
      }
      if (request.format != OutputFormat::C) return WriteFormat(request, w, report, out, err);
      // The classic file, with the keys it leaves out listed in its header.
      const std::string file = OutputOf(w, OutputFormat::C, request.target).files.front().text;
      // Without -o the file goes to standard output alone, with no report.
      if (!request.output) {
        out << file << std::flush;
        return 0;
      }
      // Written whole or not at all; a failure exits with 1.
      if (!WriteFileAtomically(*request.output, file)) {
        err << kCannotCreateMessage << '\n';
        return 1;
      }
      report(GeneratedJson(request, w, {}));
      return 0;
    }
    case Command::Map:
      return RunMap(request, session, search, out, err);
    case Command::Verify:
      return RunVerify(request, session, search, out, err);
  }
  return 0;
}

}  // namespace

std::string_view CommandName(Command command) {
  switch (command) {
    case Command::Find:
      return "find";
    case Command::Check:
      return "check";
    case Command::Inspect:
      return "inspect";
    case Command::Generate:
      return "generate";
    case Command::Map:
      return "map";
    case Command::Verify:
      return "verify";
    case Command::Best:
      return "best";
  }
  // Reached only for a value outside the enumeration.
  return "find";
}

bool SearchesFirst(const CommandRequest& request, bool designHoldsValues) {
  switch (request.command) {
    case Command::Find:
      return true;
    case Command::Best:
      return false;
    case Command::Check:
    case Command::Inspect:
      return request.find;
    case Command::Generate:
    case Command::Map:
    case Command::Verify:
      // Generate, map and verify search unless values are given: no --hi, no --chain and a design
      // file without resistor values means a search, while --find always searches.
      return request.find || (!request.design.hi && !request.design.chain && !designHoldsValues);
  }
  return false;
}

int RunCommand(const CommandRequest& request, std::ostream& out, std::ostream& err) {
  std::vector<ScriptAction> actions;
  try {
    actions = ActionsFor(request.design);
  } catch (const std::invalid_argument& e) {
    err << e.what() << '\n';
    return 2;
  }
  Session session(out, err);
  KbdCalcWI& w = session.design();
  // A design file goes in first; the options then change it as the user's edits would.
  bool designHoldsValues = false;
  if (request.designFile) {
    if (const std::optional<std::string> message = session.openDesign(*request.designFile)) {
      err << *message << '\n';
      return 1;
    }
    // Recorded before the options change the design, so it reflects the file alone.
    designHoldsValues = HoldsResistorValues(CaptureDesign(w));
  }
  // Fields typed here that are not read as written get a warning each, on standard error,
  // instead of the window's message box.
  w.announceMisreadFields = false;
  for (const ScriptAction& action : actions) {
    if (std::optional<std::string> error = session.perform(action)) {
      err << *error << '\n';
      return 2;
    }
  }
  const bool searches = request.command == Command::Find || request.command == Command::Best;
  for (const MisreadField& field : w.MisreadFields(!searches, true)) {
    err << "warning: " << MisreadNote(field) << '\n';
  }
  const int status = RunActions(request, session, out, err, designHoldsValues);
  // The design is saved only after the command succeeded, and only with a save file; a failed save
  // exits with 1.
  if (status != 0 || !request.saveFile) return status;
  if (const std::optional<std::string> message = session.saveDesign(*request.saveFile)) {
    out << std::flush;
    err << *message << '\n';
    return 1;
  }
  return 0;
}

}  // namespace tavlin::cli
