// Every output format written for the worked 3 x 2 example and for a 6 x 6 design and put
// through the toolchain it is for: the classic C file and the ESP-IDF source through the system
// C compiler, the Arduino library and its example through avr-g++ with Debian's Arduino AVR
// core for an ATmega328P (linked into a program that fits an Uno), the Zephyr overlay and the
// Linux fragment through dtc (and read back from the blob with fdtget), the JSON through a JSON
// parser, the SPICE netlist through ngspice. Each test then checks that what the toolchain got
// holds the design.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/formats.h"
#include "codegen/nearestlevel.h"
#include "codegen/spice.h"
#include "design/outputs.h"
#include "output_designs.h"
#include "support/files.h"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using tavlin::testing::ReadFile;
using tavlin::testing::TempDir;
using tavlin::testing::WriteFile;

// ---- Processes and files ----

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// Runs a shell command with its output in `log`; the exit status.
int RunCommand(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " > " + Quoted(log) + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) == 0;
}

// ---- The designs ----

struct Design {
  const char* name;
  void (*build)(KbdCalcWI&);
  std::size_t keys;
};

// The worked 3 x 2 keys with every key on its own tap of one chain, values found.
void ChainThreeByTwo(KbdCalcWI& w) {
  w.SetLadderKind(LadderKind::Chain);
  codegen_test::WorkedThreeByTwo(w);
}

const Design kDesigns[] = {
    {"WorkedThreeByTwo", &codegen_test::WorkedThreeByTwo, 6},
    {"SixBySix", &codegen_test::SixBySix, 36},
    {"ChainThreeByTwo", &ChainThreeByTwo, 6},
};

struct ToolchainCase {
  Design design;
  OutputFormat format;
  std::string name;
};

void PrintTo(const ToolchainCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<ToolchainCase> Cases() {
  std::vector<ToolchainCase> cases;
  for (const Design& d : kDesigns) {
    for (const OutputFormatInfo& f : kOutputFormats) {
      std::string format;
      for (char ch : f.name) {
        if (ch != '-') format += ch;
      }
      cases.push_back({d, f.format, std::string(d.name) + "_" + format});
    }
  }
  return cases;
}

std::string Summary(const SaveOutcome& outcome) {
  return SummaryText(outcome.summary);
}

// ---- C ----

void CheckC(KbdCalcWI& w, const fs::path& dir) {
  const std::optional<std::string> code = w.GenCCode();
  ASSERT_TRUE(code.has_value());
  const SaveOutcome outcome = SaveDesignAs(w, OutputFormat::C, (dir / "keypad.c").string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  EXPECT_EQ(ReadFile(dir / "keypad.c"), *code);
  const std::string compile = std::string(TAVLIN_C_COMPILER) + " -std=c99 -Wall -Werror -c -o " +
                              Quoted(dir / "keypad.o") + " " + Quoted(dir / "keypad.c");
  EXPECT_EQ(RunCommand(compile, dir / "compile.log"), 0) << ReadFile(dir / "compile.log");
}

// ---- Arduino ----

constexpr const char* kArduinoAvr = "/usr/share/arduino/hardware/arduino/avr";
// An Arduino Uno, with the compiler settings of the Arduino AVR platform (platform.txt).
constexpr const char* kUno =
    " -mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10819 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR"
    " -Os -ffunction-sections -fdata-sections";
constexpr const char* kUnoCxx = " -std=gnu++11 -fno-exceptions -fno-threadsafe-statics";
// The Uno's flash (less its boot loader) and RAM.
constexpr std::int64_t kUnoFlash = 32256;
constexpr std::int64_t kUnoRam = 2048;

std::string CoreIncludes() {
  const fs::path avr(kArduinoAvr);
  return " -I" + Quoted(avr / "cores/arduino") + " -I" + Quoted(avr / "variants/standard");
}

// The Arduino core compiled once per test process into an archive. Debian's avr-gcc 5.4 lacks
// the DECIMAL_DIG of float.h that WString.cpp uses; nothing here uses String, so it is left out.
class ArduinoCore {
 public:
  static const ArduinoCore& Get() {
    static const ArduinoCore core;
    return core;
  }
  const fs::path& archive() const { return archive_; }
  const std::string& error() const { return error_; }

 private:
  ArduinoCore() {
    const fs::path sources = fs::path(kArduinoAvr) / "cores/arduino";
    if (!fs::is_directory(sources)) {
      error_ = "no Arduino AVR core at " + sources.string() + " (run scripts/install-deps)";
      return;
    }
    std::vector<std::string> objects;
    for (const auto& entry : fs::directory_iterator(sources)) {
      const fs::path& file = entry.path();
      const std::string ext = file.extension().string();
      if (file.filename() == "WString.cpp") continue;
      std::string compiler;
      if (ext == ".c") compiler = "avr-gcc -std=gnu11";
      if (ext == ".cpp") compiler = std::string("avr-g++") + kUnoCxx;
      if (ext == ".S") compiler = "avr-gcc -x assembler-with-cpp";
      if (compiler.empty()) continue;
      const fs::path object = dir_.path() / (file.filename().string() + ".o");
      if (RunCommand(
              compiler + kUno + CoreIncludes() + " -c " + Quoted(file) + " -o " + Quoted(object),
              dir_.path() / "core.log") != 0) {
        error_ = "the core source " + file.string() +
                 " does not compile: " + ReadFile(dir_.path() / "core.log");
        return;
      }
      objects.push_back(Quoted(object));
    }
    archive_ = dir_.path() / "core.a";
    std::string command = "avr-gcc-ar rcs " + Quoted(archive_);
    for (const std::string& object : objects) command += " " + object;
    if (RunCommand(command, dir_.path() / "ar.log") != 0) error_ = ReadFile(dir_.path() / "ar.log");
  }
  TempDir dir_;
  fs::path archive_;
  std::string error_;
};

// The fields of a library.properties file.
std::map<std::string, std::string> Properties(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// Compiles the library's source and the example sketch (preceded by #include <Arduino.h>, as
// the Arduino builder does) for the Uno; the compiler's log when a step fails.
struct SketchBuild {
  bool compiled = false;
  std::string log;
  fs::path elf;
};

SketchBuild BuildSketch(const fs::path& library, const std::string& name, const fs::path& dir) {
  SketchBuild build;
  const std::string warnings = " -Wall -Wextra -Werror";
  const std::string includes = CoreIncludes() + " -I" + Quoted(library / "src");
  const fs::path sketch = dir / "sketch.cpp";
  WriteFile(sketch, "#include <Arduino.h>\n" +
                        ReadFile(library / "examples" / (name + "_Demo") / (name + "_Demo.ino")));
  const std::string cxx = std::string("avr-g++") + kUnoCxx + kUno + warnings + includes;
  if (RunCommand(cxx + " -c " + Quoted(library / "src" / (name + ".cpp")) + " -o " +
                     Quoted(dir / "library.o"),
                 dir / "library.log") != 0) {
    build.log = ReadFile(dir / "library.log");
    return build;
  }
  if (RunCommand(cxx + " -c " + Quoted(sketch) + " -o " + Quoted(dir / "sketch.o"),
                 dir / "sketch.log") != 0) {
    build.log = ReadFile(dir / "sketch.log");
    return build;
  }
  const ArduinoCore& core = ArduinoCore::Get();
  if (!core.error().empty()) {
    build.log = core.error();
    return build;
  }
  build.elf = dir / "sketch.elf";
  if (RunCommand("avr-gcc -mmcu=atmega328p -Os -Wl,--gc-sections " + Quoted(dir / "sketch.o") +
                     " " + Quoted(dir / "library.o") + " " + Quoted(core.archive()) + " -lm -o " +
                     Quoted(build.elf),
                 dir / "link.log") != 0) {
    build.log = ReadFile(dir / "link.log");
    return build;
  }
  build.compiled = true;
  return build;
}

void CheckArduino(KbdCalcWI& w, const fs::path& dir, std::size_t keys) {
  ASSERT_TRUE(Have("avr-g++")) << "avr-g++ is missing (run scripts/install-deps)";
  const fs::path library = dir / "TestPad";
  const SaveOutcome outcome = SaveDesignAs(w, OutputFormat::Arduino, library.string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  EXPECT_NE(Summary(outcome).find("through the design's DecodeKeys"), std::string::npos);

  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(library)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), library).string());
  }
  EXPECT_EQ(files, (std::set<std::string>{"library.properties", "src/TestPad.h", "src/TestPad.cpp",
                                          "examples/TestPad_Demo/TestPad_Demo.ino"}));
  const auto fields = Properties(ReadFile(library / "library.properties"));
  for (const char* field : {"name", "version", "author", "maintainer", "sentence", "paragraph",
                            "category", "url", "architectures"}) {
    ASSERT_TRUE(fields.count(field)) << field;
    EXPECT_FALSE(fields.at(field).empty()) << field;
  }
  EXPECT_EQ(fields.at("name"), "TestPad");
  EXPECT_EQ(fields.at("version"), "1.0.0");
  EXPECT_EQ(fields.at("category"), "Signal Input/Output");
  EXPECT_EQ(fields.at("architectures"), "*");

  const SketchBuild build = BuildSketch(library, "TestPad", dir);
  ASSERT_TRUE(build.compiled) << build.log;
  ASSERT_EQ(RunCommand("avr-size -A " + Quoted(build.elf), dir / "size.log"), 0);
  std::int64_t text = 0, data = 0, bss = 0;
  std::istringstream sizes(ReadFile(dir / "size.log"));
  std::string section;
  std::int64_t size = 0;
  std::string line;
  while (std::getline(sizes, line)) {
    std::istringstream words(line);
    if (!(words >> section >> size)) continue;
    if (section == ".text") text = size;
    if (section == ".data") data = size;
    if (section == ".bss") bss = size;
  }
  EXPECT_GT(text, 0);
  EXPECT_LE(text + data, kUnoFlash);
  EXPECT_LE(data + bss, kUnoRam);

  // Every key's name is in the program: the example prints it.
  const std::string program = ReadFile(build.elf);
  for (const DecoderKey& key : OutputDesignOf(w).keys) {
    EXPECT_NE(program.find(key.name), std::string::npos) << key.name;
  }
  EXPECT_EQ(OutputDesignOf(w).keys.size(), keys);
}

// ---- Devicetree ----

// The minimal tree dtc needs around an overlay or fragment: a root with the converter node that
// io-channels refers to (label adc, one cell per channel, as an ADC provider declares).
constexpr const char* kTreeAround =
    "/dts-v1/;\n"
    "/ {\n"
    "\tadc: adc {\n"
    "\t\t#io-channel-cells = <1>;\n"
    "\t};\n"
    "\tadc-keys {\n"  // a board's own buttons, which the keypad must not merge with
    "\t\tcompatible = \"adc-keys\";\n"
    "\t};\n"
    "};\n"
    "/include/ \"keypad.dts\"\n";

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

struct Blob {
  fs::path dtb;
  fs::path dir;
  // fdtget's output for a property (-t for its type), or the children of a node (-l).
  std::string get(const std::string& node, const std::string& property,
                  const char* type = "") const {
    const fs::path log = dir / "fdtget.log";
    if (RunCommand(std::string("fdtget ") + type + " " + Quoted(dtb) + " '" + node + "' '" +
                       property + "'",
                   log) != 0) {
      ADD_FAILURE() << "fdtget " << node << " " << property << ": " << ReadFile(log);
      return {};
    }
    std::string value = ReadFile(log);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  std::vector<std::string> children(const std::string& node) const {
    const fs::path log = dir / "fdtget.log";
    EXPECT_EQ(RunCommand("fdtget -l " + Quoted(dtb) + " '" + node + "'", log), 0) << ReadFile(log);
    return Words(ReadFile(log));
  }
  std::int64_t number(const std::string& node, const std::string& property) const {
    return std::stoll(get(node, property, "-t i"));
  }
};

// The driver's rule, counted out count by count from the values in the blob: every count of a
// key's window must pick that key, every count of the idle window key-up.
std::size_t BruteForceMisreads(const std::vector<DecoderKey>& keys, KeyWindow idle,
                               const std::vector<std::int64_t>& levelsMv, std::int64_t keyupMv,
                               std::int64_t refMv, std::int64_t bits) {
  std::size_t misread = 0;
  const auto pick = [&](std::int64_t count) -> std::int64_t {
    const std::int64_t mv = count * refMv >> bits;
    std::int64_t best = -1;
    std::int64_t closest = INT64_MAX;
    for (std::size_t i = 0; i < levelsMv.size(); ++i) {
      if (std::llabs(levelsMv[i] - mv) < closest) {
        closest = std::llabs(levelsMv[i] - mv);
        best = static_cast<std::int64_t>(i);
      }
    }
    return std::llabs(keyupMv - mv) < closest ? -1 : best;
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::int64_t c = keys[i].low; c <= keys[i].high; ++c) {
      if (pick(c) != static_cast<std::int64_t>(i)) ++misread;
    }
  }
  for (std::int64_t c = idle.low; c <= idle.high; ++c) {
    if (pick(c) != -1) ++misread;
  }
  return misread;
}

Blob CompileTree(const fs::path& dir, const std::string& source) {
  Blob blob{dir / "keypad.dtb", dir};
  WriteFile(dir / "keypad.dts", source);
  WriteFile(dir / "tree.dts", kTreeAround);
  const int status = RunCommand(
      "dtc -I dts -O dtb -o " + Quoted(blob.dtb) + " " + Quoted(dir / "tree.dts"), dir / "dtc.log");
  EXPECT_EQ(status, 0) << ReadFile(dir / "dtc.log");
  // dtc's default checks (phandle arguments against #io-channel-cells, unit addresses against
  // reg, node and property names) pass without a warning.
  EXPECT_EQ(ReadFile(dir / "dtc.log"), "");
  return blob;
}

void CheckDevicetree(KbdCalcWI& w, const fs::path& dir, OutputFormat format) {
  ASSERT_TRUE(Have("dtc") && Have("fdtget")) << "dtc is missing (run scripts/install-deps)";
  const bool zephyr = format == OutputFormat::Zephyr;
  const fs::path file = dir / (zephyr ? "keypad.overlay" : "keypad.dtsi");
  const SaveOutcome outcome = SaveDesignAs(w, format, file.string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  const Blob blob = CompileTree(dir, ReadFile(file));
  if (::testing::Test::HasFailure()) return;

  const OutputDesign design = OutputDesignOf(w);
  const Conditions& c = design.model.conditions();
  const std::string node = zephyr ? "/keypad" : "/tavlin-adc-keypad";
  EXPECT_EQ(blob.get(node, "compatible", "-t s"), "adc-keys");
  const std::vector<std::string> io = Words(blob.get(node, "io-channels", "-t u"));
  ASSERT_EQ(io.size(), 2u);
  EXPECT_EQ(io[1], "0");
  const std::vector<std::string> children = blob.children(node);
  ASSERT_EQ(children.size(), design.keys.size());
  if (!zephyr) {
    EXPECT_TRUE(blob.children("/adc-keys").empty());
  }

  std::vector<std::int64_t> levelsMv;
  std::set<std::int64_t> codes;
  std::int64_t keyupMv = 0;
  for (std::size_t i = 0; i < design.keys.size(); ++i) {
    const std::string child = node + "/" + children[i];
    // Levels are chosen near the nominal voltages, in whole millivolts, rising with the keys;
    // the count by count check below shows they read the windows right.
    if (zephyr) {
      const std::int64_t level = blob.number(child, "press-thresholds-mv");
      levelsMv.push_back(level);
      codes.insert(blob.number(child, "zephyr,code"));
    } else {
      EXPECT_EQ(children[i].rfind("button-", 0), 0u) << children[i];
      EXPECT_EQ(blob.get(child, "label", "-t s"), design.keys[i].name);
      const std::int64_t level = blob.number(child, "press-threshold-microvolt");
      EXPECT_EQ(level % 1000, 0) << child;
      levelsMv.push_back(level / 1000);
      codes.insert(blob.number(child, "linux,code"));
    }
    if (i > 0) {
      EXPECT_GT(levelsMv[i], levelsMv[i - 1]) << child;
    }
  }
  if (zephyr) {
    keyupMv = blob.number(node, "keyup-threshold-mv");
    EXPECT_EQ(keyupMv, std::llround(c.V * 1000));
    EXPECT_EQ(blob.get("/adc", "status", "-t s"), "okay");
    EXPECT_EQ(blob.number("/adc/channel@0", "reg"), 0);
    EXPECT_EQ(blob.number("/adc/channel@0", "zephyr,resolution"), c.N);
    EXPECT_EQ(blob.number("/adc/channel@0", "zephyr,vref-mv"), std::llround(c.V * 1000));
  } else {
    EXPECT_EQ(blob.get(node, "io-channel-names", "-t s"), "buttons");
    const std::int64_t keyupUv = blob.number(node, "keyup-threshold-microvolt");
    EXPECT_EQ(keyupUv, std::llround(c.V * 1e6));
    keyupMv = keyupUv / 1000;
  }
  // One distinct code per key, none of them the reserved 0.
  EXPECT_EQ(codes.size(), design.keys.size());
  EXPECT_EQ(codes.count(0), 0u);

  // The blob's levels read the design as the summary claims.
  const std::size_t misread = BruteForceMisreads(design.keys, design.model.idleWindow(), levelsMv,
                                                 keyupMv, std::llround(c.V * 1000), c.N);
  EXPECT_EQ(misread, 0u);
  EXPECT_NE(Summary(outcome).find("none differs"), std::string::npos) << Summary(outcome);
  EXPECT_NE(Summary(outcome).find("This format expresses the design safely."), std::string::npos);
}

// ---- ESP-IDF ----

// Includes the generated source and stands in for the component's constructor: prints each
// configuration it gets (unit, channel, index, min, max), one line per button.
constexpr const char* kEspIdfHarness = R"(#include <stdio.h>
#include "keypad_buttons.c"

esp_err_t iot_button_new_adc_device(const button_config_t *button_config,
                                    const button_adc_config_t *adc_config,
                                    button_handle_t *ret_button)
{
    (void)button_config;
    printf("%d %u %u %u %u\n", (int)adc_config->unit_id, (unsigned)adc_config->adc_channel,
           (unsigned)adc_config->button_index, (unsigned)adc_config->min,
           (unsigned)adc_config->max);
    *ret_button = NULL;
    return ESP_OK;
}

int main(void)
{
    button_handle_t buttons[KEYPAD_KEY_COUNT];
    return keypad_create_buttons(buttons) == ESP_OK ? 0 : 1;
}
)";

std::string EspIdfCompile(const fs::path& dir, const std::string& defines = "") {
  return std::string(TAVLIN_C_COMPILER) + " -std=c11 -Wall -Wextra -Werror" + defines + " -I" +
         Quoted(fs::path(TAVLIN_TEST_DATA) / "espidf_stub") + " -I" + Quoted(dir) + " -o " +
         Quoted(dir / "harness") + " " + Quoted(dir / "harness.c");
}

void CheckEspIdf(KbdCalcWI& w, const fs::path& dir, std::size_t keys) {
  const SaveOutcome outcome =
      SaveDesignAs(w, OutputFormat::EspIdf, (dir / "keypad_buttons.c").string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  WriteFile(dir / "harness.c", kEspIdfHarness);
  if (keys > 10) {
    // More keys than the component takes on a channel: the build stops with the reason.
    EXPECT_NE(RunCommand(EspIdfCompile(dir), dir / "compile.log"), 0);
    EXPECT_NE(ReadFile(dir / "compile.log")
                  .find("The button component takes at most 10 buttons on one channel"),
              std::string::npos)
        << ReadFile(dir / "compile.log");
    EXPECT_NE(Summary(outcome).find("holds at most 10 buttons on one channel"), std::string::npos)
        << Summary(outcome);
    EXPECT_NE(Summary(outcome).find("cannot express the design safely"), std::string::npos);
    return;
  }
  ASSERT_EQ(RunCommand(EspIdfCompile(dir), dir / "compile.log"), 0)
      << ReadFile(dir / "compile.log");
  ASSERT_EQ(RunCommand(Quoted(dir / "harness"), dir / "run.log"), 0) << ReadFile(dir / "run.log");

  const OutputDesign design = OutputDesignOf(w);
  const Conditions& c = design.model.conditions();
  const double mvPerCount = c.V * 1000 / std::ldexp(1.0, static_cast<int>(c.N));
  std::istringstream lines(ReadFile(dir / "run.log"));
  int unit = 0;
  unsigned channel = 0, index = 0, min = 0, max = 0;
  std::size_t n = 0;
  unsigned lastMax = 0;
  while (lines >> unit >> channel >> index >> min >> max) {
    ASSERT_LT(n, design.keys.size());
    const DecoderKey& key = design.keys[n];
    EXPECT_EQ(unit, 0);  // ADC_UNIT_1
    EXPECT_EQ(channel, 0u);
    EXPECT_EQ(index, n);
    // The window's counts lie inside the key's range in millivolts (which never starts at
    // 0 mV, a failed reading), and the ranges are apart.
    EXPECT_GE(min, 1u);
    EXPECT_LE(min, std::max(1.0, static_cast<double>(key.low) * mvPerCount)) << key.name;
    EXPECT_GE(max, static_cast<double>(key.high) * mvPerCount) << key.name;
    EXPECT_GT(max, 0u);
    if (n > 0) {
      EXPECT_GT(min, lastMax) << key.name;
    }
    lastMax = max;
    ++n;
  }
  EXPECT_EQ(n, keys);
  // The lowest key of these ladders ties the input to ground, below what an ESP32 measures.
  EXPECT_NE(Summary(outcome).find(design.keys.front().name + " reads below 150 mV"),
            std::string::npos)
      << Summary(outcome);
  EXPECT_NE(Summary(outcome).find("cannot express the design safely"), std::string::npos);
}

// ---- JSON ----

// ---- SPICE ----

// ngspice runs the netlist (with every pair pressed for the small design: the 630 pairs of the
// 6 x 6 cost ngspice three seconds, and the random designs of spice_test check pairs against our
// levels); each key reads inside its own window's voltages (the contacts at their largest
// resistance, nominal resistors).
void CheckSpice(KbdCalcWI& w, const fs::path& dir) {
  ASSERT_TRUE(Have("ngspice")) << "ngspice is missing (run scripts/install-deps)";
  const fs::path file = dir / "keypad.cir";
  TargetOptions options;
  options.pairs = OutputDesignOf(w).present.count() <= 12;
  const SaveOutcome outcome = SaveDesignAs(w, OutputFormat::Spice, file.string(), options);
  ASSERT_TRUE(outcome.saved) << outcome.message;
  // ngspice reports progress on its error stream, in the middle of the lines it prints.
  ASSERT_EQ(
      RunCommand("cd " + Quoted(dir) + " && (ngspice -b keypad.cir 2> /dev/null)", dir / "run.log"),
      0)
      << ReadFile(dir / "run.log");
  const std::vector<SpiceReading> readings = ParseSpiceReadings(ReadFile(dir / "run.log"));
  const OutputDesign design = OutputDesignOf(w);
  const std::size_t n = design.present.count();
  ASSERT_EQ(readings.size(), 1 + n + (options.pairs ? n * (n - 1) / 2 : 0));
  EXPECT_NEAR(readings[0].volts, design.model.conditions().V, 1e-6);
  // A chain's readings name its keys by chain index: the present keys in ladder order.
  const LadderOrder order = LadderOrderOf(design.present, Extent{8, 8});
  std::size_t keys = 0;
  for (const SpiceReading& r : readings) {
    if (r.first < 0 || r.second >= 0) continue;
    ++keys;
    const double p = design.kind == LadderKind::Chain
                         ? design.pullDowns[static_cast<std::size_t>(
                               order.order[static_cast<std::size_t>(r.first)])]
                         : PullDown(design.ladder, KeyRow(r.first), KeyColumn(r.first));
    EXPECT_LE(r.volts, design.model.vmax(p)) << r.first;
    EXPECT_GE(r.volts, design.model.vmin(p)) << r.first;
  }
  EXPECT_EQ(keys, n);
}

void CheckJson(KbdCalcWI& w, const fs::path& dir) {
  const fs::path file = dir / "keypad.json";
  const SaveOutcome outcome = SaveDesignAs(w, OutputFormat::Json, file.string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  const nlohmann::json j = nlohmann::json::parse(ReadFile(file));
  const OutputDesign design = OutputDesignOf(w);
  const Conditions& c = design.model.conditions();
  EXPECT_EQ(j["converter"]["bits"], c.N);
  EXPECT_EQ(j["converter"]["referenceVolts"].get<double>(), c.V);
  EXPECT_EQ(j["converter"]["accuracyCounts"].get<double>(), c.A);
  EXPECT_EQ(j["converter"]["fullCount"], design.model.fullCount());
  EXPECT_EQ(j["contactOhms"].get<double>(), c.Rc);
  EXPECT_EQ(j["ladder"]["topOhms"].get<double>(), TopOf(design));
  if (design.kind == LadderKind::Chain) {
    EXPECT_EQ(j["ladder"]["kind"], "chain");
    ASSERT_EQ(j["ladder"]["chainOhms"].size(), static_cast<std::size_t>(design.chain.keys - 1));
    for (int i = 1; i < design.chain.keys; ++i) {
      EXPECT_EQ(j["ladder"]["chainOhms"][static_cast<std::size_t>(i - 1)].get<double>(),
                design.chain.resistor[static_cast<std::size_t>(i)]);
    }
  }
  EXPECT_EQ(j["idleWindow"]["low"], design.model.idleWindow().low);
  EXPECT_EQ(j["idleWindow"]["high"], design.model.idleWindow().high);
  ASSERT_EQ(j["keys"].size(), design.keys.size());
  for (std::size_t i = 0; i < design.keys.size(); ++i) {
    const DecoderKey& key = design.keys[i];
    const nlohmann::json& k = j["keys"][i];
    EXPECT_EQ(k["name"], key.name);
    EXPECT_EQ(k["code"], key.code);
    EXPECT_EQ(k["position"], key.position);
    EXPECT_EQ(k["row"], KeyRow(key.position));
    EXPECT_EQ(k["column"], KeyColumn(key.position));
    EXPECT_EQ(k["window"]["low"], key.low);
    EXPECT_EQ(k["window"]["high"], key.high);
    EXPECT_EQ(k["limits"]["LoLimit"], key.low);
    EXPECT_EQ(k["limits"]["HiLimit"], key.high);
    // Doubles read back exactly.
    EXPECT_EQ(k["nominalVolts"].get<double>(), NominalVoltageOf(design, key));
    const double pullDown = PullDownOf(design, key.position);
    EXPECT_EQ(k["pullDownOhms"].get<double>(), pullDown);
    EXPECT_EQ(k["minVolts"].get<double>(), design.model.vmin(pullDown));
    EXPECT_EQ(k["maxVolts"].get<double>(), design.model.vmax(pullDown));
    EXPECT_LE(k["minVolts"].get<double>(), k["nominalVolts"].get<double>());
    EXPECT_GE(k["maxVolts"].get<double>(), k["nominalVolts"].get<double>());
  }
}

// ---- Bill of materials ----

// Python's csv module reads the file as a table of six columns whose quantities add up to the
// resistors the summary counts.
void CheckBom(KbdCalcWI& w, const fs::path& dir) {
  const SaveOutcome outcome = SaveDesignAs(w, OutputFormat::Bom, (dir / "keypad.csv").string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  const std::string script =
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
      "assert rows[0][:5] == ['Designator', 'Value', 'Tolerance', 'Temperature coefficient', "
      "'Quantity'], rows[0]\n"
      "assert all(len(r) == 6 for r in rows), rows\n"
      "assert all(int(r[4]) == len(r[0].split()) for r in rows[1:]), rows\n"
      "print(sum(int(r[4]) for r in rows[1:]))\n";
  WriteFile(dir / "check.py", script);
  ASSERT_EQ(RunCommand("python3 " + Quoted(dir / "check.py") + " " + Quoted(dir / "keypad.csv"),
                       dir / "check.log"),
            0)
      << ReadFile(dir / "check.log");
  const std::string resistors = ReadFile(dir / "check.log");
  EXPECT_NE(Summary(outcome).find(resistors.substr(0, resistors.find('\n')) + " resistor"),
            std::string::npos)
      << Summary(outcome);
}

class Toolchain : public ::testing::TestWithParam<ToolchainCase> {};

TEST_P(Toolchain, TakesTheFormatAndHoldsTheDesign) {
  const ToolchainCase& c = GetParam();
  KbdCalcWI w;
  c.design.build(w);
  if (HasFatalFailure()) return;
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  switch (c.format) {
    case OutputFormat::C:
      CheckC(w, dir.path());
      break;
    case OutputFormat::Arduino:
      CheckArduino(w, dir.path(), c.design.keys);
      break;
    case OutputFormat::Zephyr:
    case OutputFormat::Linux:
      CheckDevicetree(w, dir.path(), c.format);
      break;
    case OutputFormat::EspIdf:
      CheckEspIdf(w, dir.path(), c.design.keys);
      break;
    case OutputFormat::Json:
      CheckJson(w, dir.path());
      break;
    case OutputFormat::Bom:
      CheckBom(w, dir.path());
      break;
    case OutputFormat::Spice:
      CheckSpice(w, dir.path());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, Toolchain, ::testing::ValuesIn(Cases()),
                         codegen_test::CaseName());

// A design for 12 bits cannot run on an AVR board, whose analogRead gives 10 bits: the library
// says so when it is compiled for one.
TEST(ArduinoToolchain, TwelveBitDesignStopsTheBuildForAnAvrBoard) {
  ASSERT_TRUE(Have("avr-g++")) << "avr-g++ is missing (run scripts/install-deps)";
  KbdCalcWI w;
  codegen_test::TwelveBitThreeByTwo(w);
  if (HasFatalFailure()) return;
  TempDir dir;
  const fs::path library = dir.path() / "Pad12";
  const SaveOutcome outcome = SaveDesignAs(w, OutputFormat::Arduino, library.string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  EXPECT_NE(Summary(outcome).find("not for AVR boards"), std::string::npos) << Summary(outcome);
  const SketchBuild build = BuildSketch(library, "Pad12", dir.path());
  EXPECT_FALSE(build.compiled);
  EXPECT_NE(build.log.find("Pad12 was designed for a 12-bit converter; this core's analogRead "
                           "gives 10 bits and has no analogReadResolution()"),
            std::string::npos)
      << build.log;
}

// Nine keys: one more than the button component takes on a channel by default. The source
// stops the build until the setting is raised, then compiles.
TEST(EspIdfToolchain, NineKeysNeedTheChannelLimitRaised) {
  KbdCalcWI w;
  codegen_test::ThreeByThree(w);
  if (HasFatalFailure()) return;
  TempDir dir;
  const SaveOutcome outcome =
      SaveDesignAs(w, OutputFormat::EspIdf, (dir.path() / "keypad_buttons.c").string(), {});
  ASSERT_TRUE(outcome.saved) << outcome.message;
  EXPECT_NE(Summary(outcome).find("more than the component's default of 8 buttons per channel"),
            std::string::npos)
      << Summary(outcome);
  WriteFile(dir.path() / "harness.c", kEspIdfHarness);
  EXPECT_NE(RunCommand(EspIdfCompile(dir.path()), dir.path() / "compile.log"), 0);
  EXPECT_NE(
      ReadFile(dir.path() / "compile.log")
          .find("Set ADC BUTTON MAX BUTTON PER CHANNEL (menuconfig, IoT Button) to 9 or more"),
      std::string::npos)
      << ReadFile(dir.path() / "compile.log");
  EXPECT_EQ(RunCommand(EspIdfCompile(dir.path(), " -DCONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL=9"),
                       dir.path() / "compile.log"),
            0)
      << ReadFile(dir.path() / "compile.log");
}

// Against the button component 3.x, which has no button_types.h, the source stops the build
// and says which version it needs.
TEST(EspIdfToolchain, AnOlderComponentStopsTheBuildWithTheVersionNeeded) {
  KbdCalcWI w;
  codegen_test::WorkedThreeByTwo(w);
  if (HasFatalFailure()) return;
  TempDir dir;
  const fs::path source = dir.path() / "keypad_buttons.c";
  ASSERT_TRUE(SaveDesignAs(w, OutputFormat::EspIdf, source.string(), {}).saved);
  EXPECT_NE(RunCommand(std::string(TAVLIN_C_COMPILER) + " -std=c11 -fsyntax-only " + Quoted(source),
                       dir.path() / "compile.log"),
            0);
  EXPECT_NE(ReadFile(dir.path() / "compile.log")
                .find("This source needs the espressif/button component 4.x (espressif/button "
                      "^4.0.0 in idf_component.yml)"),
            std::string::npos)
      << ReadFile(dir.path() / "compile.log");
}

// Key names as users type them (quotes, backslashes, a comment's end, a line break, a leading
// digit, nothing, twice the same, letters beyond ASCII): every format but the classic C file,
// which takes names as typed, still goes through its toolchain, and the names come out as typed.
TEST(Toolchain, KeyNamesOfAnyTextGoThrough) {
  KbdCalcWI w;
  codegen_test::WorkedThreeByTwo(w);
  if (HasFatalFailure()) return;
  const std::vector<std::pair<int, std::string>> names = {
      {KeyPosition(0, 0), "Say \"hi\" */"}, {KeyPosition(1, 0), "back\\slash\nnext"},
      {KeyPosition(2, 0), "1st"},           {KeyPosition(0, 1), ""},
      {KeyPosition(1, 1), "Twice"},         {KeyPosition(2, 1), "Twice"}};
  for (const auto& [k, name] : names) codegen_test::Type(w, "KeyNameEF", name, k);
  TempDir dir;

  ASSERT_TRUE(Have("avr-g++") && Have("dtc")) << "run scripts/install-deps";
  const fs::path library = dir.path() / "OddPad";
  ASSERT_TRUE(SaveDesignAs(w, OutputFormat::Arduino, library.string(), {}).saved);
  const SketchBuild build = BuildSketch(library, "OddPad", dir.path());
  EXPECT_TRUE(build.compiled) << build.log;

  for (OutputFormat format : {OutputFormat::Zephyr, OutputFormat::Linux}) {
    const fs::path file = dir.path() / "keypad.dtsi";
    ASSERT_TRUE(SaveDesignAs(w, format, file.string(), {}).saved);
    const Blob blob = CompileTree(dir.path(), ReadFile(file));
    if (format == OutputFormat::Linux) {
      const std::vector<std::string> children = blob.children("/tavlin-adc-keypad");
      ASSERT_EQ(children.size(), 6u);
      EXPECT_EQ(std::set<std::string>(children.begin(), children.end()).size(), 6u);
      EXPECT_EQ(blob.get("/tavlin-adc-keypad/" + children[0], "label", "-t s"), "Say \"hi\" */");
    }
  }

  ASSERT_TRUE(
      SaveDesignAs(w, OutputFormat::EspIdf, (dir.path() / "keypad_buttons.c").string(), {}).saved);
  WriteFile(dir.path() / "harness.c", kEspIdfHarness);
  EXPECT_EQ(RunCommand(EspIdfCompile(dir.path()), dir.path() / "compile.log"), 0)
      << ReadFile(dir.path() / "compile.log");

  ASSERT_TRUE(SaveDesignAs(w, OutputFormat::Json, (dir.path() / "k.json").string(), {}).saved);
  const nlohmann::json j = nlohmann::json::parse(ReadFile(dir.path() / "k.json"));
  EXPECT_EQ(j["keys"][1]["name"], "back\\slash\nnext");
}

}  // namespace
}  // namespace tavlin
