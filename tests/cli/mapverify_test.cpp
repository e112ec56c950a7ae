// The map and verify commands: tavlin-kbd run as a process (the SVG read back, exit statuses,
// the verification's report and JSON, reproducibility) and the command library's own parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/mapverify.h"
#include "cli/program.h"
#include "process.h"

namespace tavlin::cli_test {
namespace {

// The executable's path comes from the TAVLIN_KBD macro, so every Kbd call below spawns the same
// program.
const std::string kProgram = TAVLIN_KBD;

// Runs the program with these arguments and an empty standard input, so no command here can wait
// for typed input.
ProcessResult Kbd(const std::vector<std::string>& args) {
  return RunProcess(kProgram, args);
}

// Substring search; an empty part is found in any text.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The worked 3 x 2 example: the start grid on 10 bits, +-2 counts, 10k impedance.
std::vector<std::string> WorkedExample(std::vector<std::string> head) {
  // The options are appended after head, so the command word and any -o PATH the caller puts in
  // head always come first on the command line.
  for (const char* a :
       {"--rows", "3", "--cols", "2", "--bits", "10", "--accuracy", "2", "--impedance", "10k"}) {
    head.emplace_back(a);
  }
  return head;
}

// The same grid with values given: 22 ohms between rows 0 and 1 puts two keys of each column
// on top of each other.
std::vector<std::string> CrowdedRows(std::vector<std::string> head) {
  // No --rows or --cols is given, so the grid keeps its start size, and the two --hi values set
  // two columns.
  for (const char* a : {"--bits", "8", "--accuracy", "1", "--impedance", "10k", "--hi", "10k,4.7k",
                        "--lo", "22,1k"}) {
    head.emplace_back(a);
  }
  return head;
}

// One key line of the summary table as printed: low and high are the window's counts as text, and
// mark is the last word, empty when the key has none.
struct TableRow {
  std::string low, high, mark;
};

// The key table of the summary, by key name.
std::map<std::string, TableRow> KeyTable(const std::string& summary) {
  std::map<std::string, TableRow> rows;
  // Row number, column number, key name, a skipped voltage field, low count, high count and an
  // optional mark. For example "  1    0  KeyPad_1   0.5973      180       191" gives name
  // KeyPad_1, low 180, high 191 and an empty mark. "Resistor values:" lines and headers do not
  // start with two numbers, so they never match.
  const std::regex row(R"(^\s*\d+\s+\d+\s+(\S+)\s+\S+\s+(\d+)\s+(\d+)\s*(\S*))");
  std::istringstream lines(summary);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    // A key name seen twice keeps the later line's values.
    if (std::regex_search(line, m, row)) rows[m[1]] = {m[2], m[3], m[4]};
  }
  return rows;
}

// data maps each attribute name of the rect, such as data-low or data-kind, to its unquoted value.
// title is the text of the rect's title element.
struct SvgWindow {
  std::map<std::string, std::string> data;
  std::string title;
};

// The <rect class="key-window" ...><title>...</title></rect> elements of the SVG.
std::vector<SvgWindow> SvgWindows(const std::string& svg) {
  std::vector<SvgWindow> windows;
  // A match needs class="key-window" as the first attribute and a title directly inside the rect.
  // Other shapes, such as bars drawn without a title, are not collected.
  const std::regex element(R"re(<rect class="key-window"([^>]*)><title>([^<]*)</title></rect>)re");
  // Any lowercase, hyphenated name matches, so class itself also lands in data under "class".
  const std::regex attribute(R"re(([a-z-]+)="([^"]*)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
       it != std::sregex_iterator(); ++it) {
    SvgWindow w;
    // The attribute text is copied into its own string first because the inner iterator walks that
    // string and needs it to stay alive for the whole loop.
    const std::string attributes = (*it)[1];
    for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
         a != std::sregex_iterator(); ++a) {
      w.data[(*a)[1]] = (*a)[2];
    }
    w.title = (*it)[2];
    windows.push_back(w);
  }
  return windows;
}

// The worked example has 3 x 2 = 6 keys, plus one window for the idle keypad, which gives the 7
// bars checked below.
TEST(Map, SvgBarsCarryTheWindowsOfTheSummary) {
  TempDir dir;
  const std::string path = dir.file("map.svg");
  const ProcessResult r = Kbd(WorkedExample({"map", "-o", path}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::map<std::string, TableRow> table = KeyTable(r.out);
  ASSERT_EQ(table.size(), 6u) << r.out;

  const std::string svg = ReadFile(path);
  // rfind with position 0 only matches at the start, so this checks that the file begins with the
  // XML declaration.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(Contains(svg, "</svg>"));
  const std::vector<SvgWindow> windows = SvgWindows(svg);
  ASSERT_EQ(windows.size(), 7u);
  // Starts below any count so that the first window always passes the order check.
  long previousLow = -1;
  for (const SvgWindow& w : windows) {
    // In window order.
    EXPECT_LE(previousLow, std::stol(w.data.at("data-low")));
    previousLow = std::stol(w.data.at("data-low"));
    // The idle window sits at the top counts of a 10-bit converter, 1021 to 1023, and has no entry
    // in the key table.
    if (w.data.at("data-kind") == "idle") {
      EXPECT_EQ(w.data.at("data-low"), "1021");
      EXPECT_EQ(w.data.at("data-high"), "1023");
      continue;
    }
    EXPECT_EQ(w.data.at("data-kind"), "key");
    const std::string& name = w.data.at("data-name");
    ASSERT_TRUE(table.count(name)) << name;
    EXPECT_EQ(w.data.at("data-low"), table.at(name).low) << name;
    EXPECT_EQ(w.data.at("data-high"), table.at(name).high) << name;
    // The hover text must repeat the same window as the table, in the form "window LOW .. HIGH".
    EXPECT_TRUE(Contains(w.title, "window " + table.at(name).low + " .. " + table.at(name).high))
        << w.title;
  }
}

// The upper-case .SVG extension is accepted, just as IsMapFileName accepts "dir/a.SVG".
TEST(Map, GivenValuesAreCheckedAndOverlapsMarked) {
  TempDir dir;
  const std::string path = dir.file("crowded.SVG");
  const ProcessResult r = Kbd(CrowdedRows({"map", "-o", path}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::map<std::string, TableRow> table = KeyTable(r.out);
  int marked = 0;
  for (const SvgWindow& w : SvgWindows(ReadFile(path))) {
    if (w.data.at("data-kind") == "idle") continue;
    const TableRow& row = table.at(w.data.at("data-name"));
    // A bar is drawn as overlapping exactly when its key's table line carries the "overlaps" mark,
    // and a bar without that mark must not be drawn so.
    EXPECT_EQ(w.data.at("data-kind") == "overlapping", row.mark == "overlaps")
        << w.data.at("data-name");
    marked += w.data.at("data-kind") == "overlapping";
  }
  // Two overlapping keys in each of the two columns makes 4.
  EXPECT_EQ(marked, 4);
}

TEST(Map, PngFile) {
  TempDir dir;
  const std::string path = dir.file("map.png");
  const ProcessResult r = Kbd(WorkedExample({"map", "-o", path}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string png = ReadFile(path);
  ASSERT_GT(png.size(), 1000u);
  // The first 8 bytes must be the standard PNG file signature. The explicit length keeps the
  // comparison to exactly those 8 bytes.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// Three file names are refused: a .jpg extension, no -o at all, and a file named "svg" with no
// dot. Each is a usage error (status 2) that prints nothing to standard output.
TEST(Map, FileNameMustSayPngOrSvg) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {WorkedExample({"map", "-o", dir.file("map.jpg")}), WorkedExample({"map"}),
        WorkedExample({"map", "-o", dir.file("svg")})}) {
    const ProcessResult r = Kbd(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
  }
  // None of the refused runs may leave a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Map, UnwritableFileSaysSoAndWritesNothing) {
  TempDir dir;
  // The first path's folder does not exist, and the second path is a folder named ".svg". Both
  // fail while writing, which gives status 1, not the usage status 2.
  for (const std::string& path : {dir.file("missing/map.svg"), dir.path().string() + "/.svg"}) {
    // This is created on both passes; the second call finds the folder already there and leaves it
    // as it is.
    std::filesystem::create_directory(dir.path() / ".svg");
    const ProcessResult r = Kbd(WorkedExample({"map", "-o", path}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "The map could not be written to " + path)) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A failed write must not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(Map, InvalidInputsGiveTheWindowsMessage) {
  TempDir dir;
  // With nine rows and no converter values, the input check fails before anything is drawn.
  const ProcessResult r = Kbd({"map", "--rows", "9", "-o", dir.file("map.svg")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "Number of Columns must be from 2 to 8")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("map.svg")));
}

TEST(Verify, AllGoodDesignReadsEveryKeyRight) {
  const ProcessResult r = Kbd(WorkedExample({"verify"}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // No terminal: no progress line.
  EXPECT_EQ(r.err, "");
  // With no --builds or --seed, verify runs 100000 builds with seed 1.
  EXPECT_TRUE(Contains(r.out, "Verification: 100000 simulated builds, seed 1\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Nothing was misread in 100000 builds.\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "6 good keys and 0 keys with overlapping A/D ranges.")) << r.out;
}

TEST(Verify, MarkedKeysAreMisreadAndTheStatusSaysSo) {
  // Four overlapping keys, each misread in all 5000 builds, give 4 x 5000 = 20000 misreads and
  // 1000000.0 per million. The first of them in table order is reported as the worst.
  const ProcessResult r = Kbd(CrowdedRows({"verify", "--builds", "5000"}));
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "20000 readings were misread; worst key KeyPad_0 (row 0, column "
                       "0): 5000 misreads, 1000000.0 per million."))
      << r.out;
  // A key line whose misread count equals the build count (5000) and whose rate is a full million
  // ends with the overlap mark and the note that the key is not in the decoder.
  const std::regex marked(R"(^\s*\d+\s+\d+\s+KeyPad_\d\s.*\s5000\s+1000000\.0\s+overlaps: not in )"
                          R"(the decoder$)");
  std::istringstream lines(r.out);
  std::string line;
  int markedLines = 0;
  while (std::getline(lines, line)) markedLines += std::regex_search(line, marked);
  // These are the same four keys that map marks as overlapping.
  EXPECT_EQ(markedLines, 4) << r.out;
}

TEST(Verify, JsonHoldsTheDesignAndTheVerification) {
  // Seed 9 and 3000 builds: the four undecoded keys misread every time, 4 x 3000 = 12000.
  const ProcessResult r = Kbd(CrowdedRows({"verify", "--builds", "3000", "--seed", "9", "--json"}));
  EXPECT_EQ(r.status, 1);
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j.at("command"), "verify");
  EXPECT_EQ(j.at("keys").size(), 6u);
  // "controls" belongs to the state dump, which --json output leaves out.
  EXPECT_FALSE(j.contains("controls"));
  // The keys the verification finds undecoded are those the design's marks say overlap.
  int marked = 0;
  for (const nlohmann::json& key : j.at("keys")) {
    const nlohmann::json& marks = key.at("marks");
    marked += std::find(marks.begin(), marks.end(), "overlaps") != marks.end();
  }
  EXPECT_EQ(marked, 4);
  const nlohmann::json& v = j.at("verification");
  EXPECT_EQ(v.at("builds"), 3000);
  EXPECT_EQ(v.at("seed"), 9);
  EXPECT_EQ(v.at("misreads"), 12000);
  ASSERT_EQ(v.at("keys").size(), 6u);
  int undecoded = 0;
  for (const nlohmann::json& key : v.at("keys")) {
    // Every simulated reading stays inside the key's computed window: low <= readingLow and
    // readingHigh <= high.
    EXPECT_LE(key.at("low").get<long>(), key.at("readingLow").get<long>());
    EXPECT_GE(key.at("high").get<long>(), key.at("readingHigh").get<long>());
    if (!key.at("decoded").get<bool>()) {
      ++undecoded;
      // An undecoded key reads as no key in all 3000 builds, which is a rate of 1e6 per million.
      EXPECT_EQ(key.at("asNoKey"), 3000);
      EXPECT_EQ(key.at("perMillion"), 1e6);
    }
  }
  EXPECT_EQ(undecoded, 4);
  // The idle keypad is never read as a key.
  EXPECT_EQ(v.at("idle").at("asOtherKey"), 0);
  EXPECT_TRUE(v.at("worstKey").is_object());
}

TEST(Verify, TheSeedGivesTheSameReport) {
  // Both runs use identical arguments, so any difference in output can only come from the
  // simulation itself.
  const auto run = [](const char* seed) {
    return Kbd(WorkedExample({"verify", "--builds", "2500", "--seed", seed, "--json"}));
  };
  // This seed is above 2^63 but below 2^64, so it is accepted only if the whole unsigned 64-bit
  // range is parsed.
  const ProcessResult a = run("12345678901234567890");
  const ProcessResult b = run("12345678901234567890");
  ASSERT_EQ(a.status, 0) << a.err;
  // Same seed, same builds: the JSON reports must match byte for byte.
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(nlohmann::json::parse(a.out).at("verification").at("seed").get<std::uint64_t>(),
            12345678901234567890u);
}

// The rejected values are zero, negative and non-numeric build counts, a negative seed, and a seed
// above the largest 64-bit value. Each is a usage error that prints nothing to standard output.
TEST(Verify, BuildsAndSeedAreChecked) {
  for (const std::vector<std::string>& args :
       {WorkedExample({"verify", "--builds", "0"}), WorkedExample({"verify", "--builds", "-3"}),
        WorkedExample({"verify", "--builds", "many"}), WorkedExample({"verify", "--seed", "-1"}),
        WorkedExample({"verify", "--seed", "99999999999999999999"})}) {
    const ProcessResult r = Kbd(args);
    // args[2] is the rejected value, named in the failure message.
    EXPECT_EQ(r.status, 2) << args[2];
    EXPECT_EQ(r.out, "");
  }
}

// ---- The command library ----

TEST(MapFileName, EndsInPngOrSvg) {
  // The extension is compared without regard to case. A name must have a stem before the dot and
  // end exactly in .png or .svg, so ".png", "png" and ".svgz" fail.
  EXPECT_TRUE(cli::IsMapFileName("a.png"));
  EXPECT_TRUE(cli::IsMapFileName("dir/a.SVG"));
  EXPECT_TRUE(cli::IsMapFileName("x.Png"));
  EXPECT_FALSE(cli::IsMapFileName(".png"));
  EXPECT_FALSE(cli::IsMapFileName("png"));
  EXPECT_FALSE(cli::IsMapFileName("a.svgz"));
  EXPECT_FALSE(cli::IsMapFileName(""));
}

TEST(ProgressLine, CountsBuilds) {
  // The percentage is a whole number. 0 of 0 builds reads as 100%, not a division by zero.
  EXPECT_EQ(cli::ProgressLine(45000, 100000), "verify: 45% (45000 of 100000 builds)");
  EXPECT_EQ(cli::ProgressLine(0, 0), "verify: 100% (0 of 0 builds)");
}

TEST(MapCommand, HandsTheMapToTheWriter) {
  std::vector<std::pair<std::string, std::size_t>> calls;
  // The writer captures calls by reference, so it must be removed (as done further down) before
  // calls goes out of scope or a later test reaches it.
  cli::SetMapImageWriter([&](const AdMap& map, const std::string& path, std::string&) {
    calls.emplace_back(path, map.bars.size());
    return true;
  });
  std::ostringstream out, err;
  // Main takes argv as a process does, so the program name is argv[0] before the command word.
  std::vector<std::string> args = WorkedExample({"tavlin-kbd", "map", "-o", "x.svg"});
  std::vector<const char*> argv;
  // The pointers point into args' strings, so args must outlive argv.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  EXPECT_EQ(cli::Main(static_cast<int>(argv.size()), argv.data(), in, out, err), 0) << err.str();
  cli::SetMapImageWriter({});
  ASSERT_EQ(calls.size(), 1u);
  // The writer gets the path exactly as typed and a map of 7 bars: 6 keys plus the idle window.
  EXPECT_EQ(calls[0], std::make_pair(std::string("x.svg"), std::size_t{7}));

  // Without a writer the command says it cannot draw.
  std::ostringstream out2, err2;
  // With the writer reset to empty, the same command line fails with status 1.
  EXPECT_EQ(cli::Main(static_cast<int>(argv.size()), argv.data(), in, out2, err2), 1);
  EXPECT_TRUE(Contains(err2.str(), "cannot draw the map")) << err2.str();
}

// ---- A saved design is the design checked ----

// The "Resistor values:" lines that open the summary.
std::string LadderLines(const std::string& summary) {
  // Collects the first line when it reads "Resistor values:" and every following line indented by
  // two spaces. It stops at the first other line, so a summary that opens differently gives an
  // empty string.
  std::istringstream lines(summary);
  std::string line, ladder;
  while (std::getline(lines, line) && (line == "Resistor values:" || line.rfind("  ", 0) == 0)) {
    ladder += line + '\n';
  }
  return ladder;
}

TEST(GivenDesign, VerifyAndMapCheckBestsSavedLadder) {
  // Find Best Values solves this keypad; the classic search leaves keys that overlap.
  TempDir dir;
  const std::string file = dir.file("b.tkd");
  // The E192 series and a 6 x 6 grid on 12 bits give a ladder that Find Best Values solves with no
  // overlaps. The --save flag writes that design to file.
  const ProcessResult best =
      Kbd({"best", "--rows", "6", "--cols", "6", "--bits", "12", "--accuracy", "2", "--impedance",
           "10k", "--series", "E192", "--save", file});
  ASSERT_EQ(best.status, 0) << best.err;
  // All 6 x 6 = 36 keys must be good for the rest of the test to mean anything.
  ASSERT_TRUE(Contains(best.out, "36 good keys and 0 keys")) << best.out;
  const std::map<std::string, TableRow> windows = KeyTable(best.out);
  ASSERT_EQ(windows.size(), 36u) << best.out;

  // verify --design checks the saved ladder itself, so its "Resistor values:" lines must equal
  // best's.
  const ProcessResult verified = Kbd({"verify", "--design", file});
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
  EXPECT_EQ(LadderLines(verified.out), LadderLines(best.out));
  EXPECT_TRUE(Contains(verified.out, "Nothing was misread in 100000 builds.\n")) << verified.out;

  const std::string svg = dir.file("map.svg");
  // map with the same saved design must draw the same 36 windows that best printed.
  const ProcessResult mapped = Kbd({"map", "--design", file, "-o", svg});
  ASSERT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_EQ(LadderLines(mapped.out), LadderLines(best.out));
  int keys = 0;
  for (const SvgWindow& w : SvgWindows(ReadFile(svg))) {
    if (w.data.at("data-kind") == "idle") continue;
    ++keys;
    EXPECT_EQ(w.data.at("data-kind"), "key");
    const std::string& name = w.data.at("data-name");
    ASSERT_TRUE(windows.count(name)) << name;
    EXPECT_EQ(w.data.at("data-low"), windows.at(name).low) << name;
    EXPECT_EQ(w.data.at("data-high"), windows.at(name).high) << name;
  }
  EXPECT_EQ(keys, 36);

  // --find searches all the same: the classic ladder, whose overlapping keys are misread.
  const ProcessResult searched = Kbd({"verify", "--design", file, "--find", "--builds", "1000"});
  EXPECT_EQ(searched.status, 1) << searched.out;
  EXPECT_NE(LadderLines(searched.out), LadderLines(best.out));
  EXPECT_EQ(LadderLines(searched.out), LadderLines(Kbd({"find", "--design", file}).out));
}

}  // namespace
}  // namespace tavlin::cli_test
