// The devicetree formats: an overlay for Zephyr's adc-keys driver and a fragment for Linux's.
// Both drivers report the key whose level is nearest to the reading; each file lists where that
// rule reads the design's counts differently from the keys' windows.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "codegen/formats.h"
#include "codegen/keycodes.h"
#include "codegen/nearestlevel.h"
#include "values/numformat.h"

namespace tavlin {

namespace {

// Both drivers report the key of every sample as it is.
constexpr const char* kNoDebounceNote =
    "Neither adc-keys driver debounces: each sample reports the key whose level is nearest, so "
    "a bouncing contact or a slowly settling input can report a neighbouring key for a sample. "
    "Keep the input's time constant well below the sampling period, or debounce the key events "
    "in the application.";

// Comment lines hold " * " and at most this many bytes of text.
constexpr std::size_t kCommentWidth = 90;

// volts * scale rounded to the nearest integer, saturating; not a number gives 0.
std::int64_t Scaled(double volts, double scale) {
  // The limits sit just under the int64 maximum (about 9.22e18), so the cast never overflows;
  // infinities saturate. For example, 3.3 V with scale 1000 gives 3300.
  const double v = std::round(volts * scale);
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// For example, this gives "count 7" for a single count and "counts 7 to 12" for a range.
std::string CountRange(std::int64_t first, std::int64_t last) {
  if (first == last) return "count " + std::to_string(first);
  return "counts " + std::to_string(first) + " to " + std::to_string(last);
}

std::string KeyOrNone(const std::vector<DecoderKey>& keys, std::optional<std::size_t> key,
                      const char* none) {
  // An index that is present must lie inside `keys`; it is not checked here.
  return key ? keys[*key].name : std::string(none);
}

// What the design's converter gives, as the comments describe it.
std::string ConverterText(const OutputDesign& d) {
  // N, V and A are read from the design's conditions, and the voltage goes through FormatVoltage.
  const Conditions& c = d.model.conditions();
  std::ostringstream s;
  s << c.N << "-bit converter, " << FormatVoltage(c.V) << " V reference, +-" << c.A << " counts";
  return s.str();
}

// The levels the driver compares, the key-up level and the reading's scale, in millivolts.
struct Levels {
  // Parallel to the design's keys: levelsMv[i] is key i's level.
  std::vector<std::int64_t> levelsMv;
  std::int64_t keyupMv = 0;
  std::int64_t refMv = 0;
};

// The levels chosen gap by gap (ChooseLevels) near the keys' nominal voltages and, for key-up,
// near the reference; whole millivolts up to `mostMv`.
Levels ChosenLevelsOf(const OutputDesign& d, std::int64_t mostMv) {
  const Conditions& c = d.model.conditions();
  Levels levels;
  // The reference in millivolts is both the reading's scale and the target for key-up.
  levels.refMv = Scaled(c.V, 1000);
  std::vector<std::int64_t> targets;
  // One target per key, in decoder order: its nominal voltage rounded to whole millivolts.
  for (const DecoderKey& key : d.keys) targets.push_back(Scaled(NominalVoltageOf(d, key), 1000));
  const ChosenLevels chosen =
      ChooseLevels(d.keys, d.model.idleWindow(), targets, levels.refMv, levels.refMv, c.N, mostMv);
  levels.levelsMv = chosen.levelsMv;
  levels.keyupMv = chosen.keyupMv;
  return levels;
}

// The comparison of the driver's rule with the windows, and the design's other limits for the
// format. `lines` serve both the file's comment and the save summary.
struct LevelCheck {
  std::vector<std::string> lines;
  std::vector<std::string> problems;
  bool safe() const { return problems.empty(); }
};

LevelCheck CheckLevels(const OutputDesign& d, const Levels& levels, const char* driver,
                       std::int64_t maxBits, const char* equalLevels) {
  LevelCheck check;
  const Conditions& c = d.model.conditions();
  const std::vector<DecoderKey>& keys = d.keys;
  std::vector<std::string>& problems = check.problems;
  // Problems are collected rather than returned early, so a single file can list every reason it
  // is unsafe.
  if (c.N < 1 || c.N > maxBits) {
    problems.push_back("the driver reads samples of 1 to " + std::to_string(maxBits) +
                       " bits, not " + std::to_string(c.N));
  }
  if (!d.leftOut.empty()) {
    problems.push_back(LeftOutSentence(
        d.leftOut, std::string("the driver has no level for them and reads each as the key "
                               "whose level is nearest")));
  }
  // Each pair is tested once (i < j), so three keys that share a level give three problems.
  // levelsMv must have one entry per key.
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      if (levels.levelsMv[i] == levels.levelsMv[j]) {
        problems.push_back(keys[i].name + " and " + keys[j].name + " share the level " +
                           std::to_string(levels.levelsMv[i]) + " mV: " + equalLevels);
      }
    }
  }
  check.lines.push_back(std::string("Nearest-level check: ") + driver +
                        " reports the key whose level is nearest to the reading; compared at "
                        "every count a key, a left-out key or the idle keypad can give:");
  // Above 31 bits, or below 1, the count-by-count comparison is not run; for Zephyr, more than 16
  // bits is already a problem.
  if (c.N >= 1 && c.N <= 31) {
    const std::vector<Misread> misreads = NearestLevelMisreads(
        keys, d.model.idleWindow(), levels.levelsMv, levels.keyupMv, levels.refMv, c.N, d.leftOut);
    if (misreads.empty()) {
      check.lines.push_back("  none differs: the driver reads every such count as the windows do.");
    }
    // The problem names the first few ranges, so that a refusal says which keys suffer.
    constexpr std::size_t kNamed = 3;
    std::string named;
    for (std::size_t i = 0; i < misreads.size(); ++i) {
      const Misread& m = misreads[i];
      const std::string ours = m.leftOut ? d.leftOut[*m.leftOut].name + ", which is left out"
                                         : KeyOrNone(keys, m.ours, "no key (idle keypad)");
      const std::string range = CountRange(m.first, m.last) + ": " +
                                KeyOrNone(keys, m.theirs, "no key") + " where the windows give " +
                                ours;
      check.lines.push_back("  " + range);
      // The first range opens the parenthesis; the problem text closes it. For example, 5 misreads
      // name three ranges and add "; and 2 more)".
      if (i < kNamed) named += (i == 0 ? " (" : "; ") + range;
    }
    if (!misreads.empty()) {
      if (misreads.size() > kNamed) {
        named += "; and " + std::to_string(misreads.size() - kNamed) + " more";
      }
      problems.push_back("the driver misreads " + std::to_string(misreads.size()) +
                         (misreads.size() == 1 ? " range" : " ranges") +
                         " of counts that the keys, the left-out keys or the idle keypad give" +
                         named + ")");
    }
  } else {
    check.lines.push_back("  not compared at this resolution.");
  }
  // The verdict, then each problem as an indented line, so the comment and the summary both give
  // the reasons.
  check.lines.push_back(SafetyVerdict(problems));
  for (const std::string& p : problems) check.lines.push_back("  " + p + ".");
  return check;
}

// The node names of the keys: `prefix` and the key's name in lower case, every character a
// node name cannot hold turned into `dash`; repeated names get "-2", "-3", ...
std::vector<std::string> NodeNames(const std::vector<DecoderKey>& keys, const std::string& prefix,
                                   char dash) {
  std::vector<std::string> names;
  for (const DecoderKey& key : keys) {
    std::string part;
    for (char ch : key.name) {
      const char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
      const bool keep = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
      if (keep) {
        part += lower;
      } else if (!part.empty() && part.back() != dash) {
        part += dash;
      }
    }
    while (!part.empty() && part.back() == dash) part.pop_back();
    // A name with no letters or digits falls back to the key code, so key code 43 gives "key_43".
    if (part.empty()) part = std::to_string(key.code);
    std::string name = prefix + part;
    // Every suffix is checked against all the names taken so far, so it cannot clash with a key
    // whose own name already ends in a number.
    for (int n = 2; std::find(names.begin(), names.end(), name) != names.end(); ++n) {
      name = prefix + part + dash + std::to_string(n);
    }
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> KeyNames(const std::vector<DecoderKey>& keys) {
  std::vector<std::string> names;
  for (const DecoderKey& key : keys) names.push_back(key.name);
  return names;
}

// The comment at the head of both files: the design, the table of keys and the check.
void WriteHeader(std::ostringstream& out, const OutputDesign& d, const std::string& title,
                 const std::vector<std::string>& levelTexts, const LevelCheck& check,
                 const std::vector<std::string>& notes) {
  out << "/*\n * " << CommentText(title) << "\n";
  // The unsafe banner comes right under the title, ahead of everything else, whenever CheckLevels
  // found a problem.
  if (!check.safe()) out << " * " << kUnsafeBanner << "\n";
  std::ostringstream generated;
  generated << "Generated by Tavlin Keyboard " << CommentText(d.document.version) << " for "
            << d.keys.size() << (d.keys.size() == 1 ? " key" : " keys") << " on one A/D input ("
            << ConverterText(d) << ").";
  for (const std::string& part : Wrapped(generated.str(), kCommentWidth)) {
    out << " * " << part << "\n";
  }
  out << " *\n * Each key's level lies as near its nominal voltage at the A/D input, and key-up "
         "as\n"
         " * near the reference, as lets the midpoint between neighbouring levels fall between\n"
         " * their windows. Windows are the counts each key gives at worst case.\n *\n";
  out << " *   key                  level        window (counts)\n";
  for (std::size_t i = 0; i < d.keys.size(); ++i) {
    std::string name = CommentText(d.keys[i].name);
    // Names are padded to 20 bytes and levels to 12, but never cut, so longer texts shift that
    // row's later columns.
    if (name.size() < 20) name.append(20 - name.size(), ' ');
    std::string level = levelTexts[i];
    if (level.size() < 12) level.append(12 - level.size(), ' ');
    out << " *   " << name << " " << level << " " << d.keys[i].low << " to " << d.keys[i].high
        << "\n";
  }
  // Left-out keys have no level, so "left out" takes that column; they follow the keys that have
  // levels.
  for (const DecoderKey& key : d.leftOut) {
    std::string name = CommentText(key.name);
    if (name.size() < 20) name.append(20 - name.size(), ' ');
    out << " *   " << name << " left out     " << key.low << " to " << key.high << "\n";
  }
  out << " *\n";
  for (const std::string& line : check.lines) {
    for (const std::string& part : Wrapped(CommentText(line), kCommentWidth)) {
      out << " * " << part << "\n";
    }
  }
  for (const std::string& note : notes) {
    // Each note follows a blank comment line, which keeps the notes apart from the check and from
    // each other.
    out << " *\n";
    for (const std::string& part : Wrapped(CommentText(note), kCommentWidth)) {
      out << " * " << part << "\n";
    }
  }
  out << " */\n";
}

}  // namespace

Output ZephyrOutput(const OutputDesign& d, const TargetOptions& options) {
  Output output;
  const Conditions& c = d.model.conditions();
  // Written as a negated range test so that a reference of NaN is refused as well.
  if (!(c.V >= 0.001 && c.V <= 1000)) {
    output.refusal = "A devicetree needs a reference voltage from 1 mV to 1000 V.";
    return output;
  }
  // press-thresholds-mv and keyup-threshold-mv are int32 millivolts.
  const Levels levels = ChosenLevelsOf(d, 2147483647);
  std::vector<std::string> levelTexts;
  for (std::int64_t mv : levels.levelsMv) levelTexts.push_back(std::to_string(mv) + " mV");
  // Zephyr's limit is 16 bits; equal levels are described as the driver taking the keys for both
  // pressed together.
  const LevelCheck check = CheckLevels(d, levels, "Zephyr's adc-keys driver", 16,
                                       "the driver takes them for the two pressed together");
  const std::vector<InputKeyCode> codes = AssignInputKeyCodes(KeyNames(d.keys));
  const std::vector<std::string> nodes = NodeNames(d.keys, "key_", '_');
  const std::string label = options.adcLabel;
  const std::string channel = std::to_string(options.adcChannel);

  std::ostringstream out;
  WriteHeader(
      out, d, "Keypad for Zephyr's adc-keys input driver (devicetree overlay).", levelTexts, check,
      {"The ladder's top resistor must be fed from the converter's reference: the channel below "
       "takes the supply (ADC_REF_VDD_1, gain 1) at " +
           std::to_string(levels.refMv) +
           " mV. Change zephyr,reference, zephyr,gain and zephyr,vref-mv to what your SoC's "
           "converter offers if it differs; the driver converts samples to millivolts with them.",
       "The application needs CONFIG_ADC=y and CONFIG_INPUT=y in prj.conf; the adc-keys "
       "driver (CONFIG_INPUT_ADC_KEYS) then follows the node below, and the converter node is "
       "switched on with status = \"okay\".",
       kNoDebounceNote,
       "Key codes are numbers so that the overlay needs no #include; the comment names the "
       "INPUT_KEY_ code. Name a key after a code (ENTER, KEY_F1, INPUT_KEY_UP) to choose it."});
  out << "\n&" << label << " {\n";
  out << "\tstatus = \"okay\";\n";
  out << "\t#address-cells = <1>;\n\t#size-cells = <0>;\n\n";
  // The unit address is written in hexadecimal and reg in decimal; for example, channel 10 gives
  // "channel@a" with reg = <10>. std::dec sets the stream back to decimal for the numbers that
  // follow.
  out << "\tchannel@" << std::hex << options.adcChannel << std::dec << " {\n";
  out << "\t\treg = <" << channel << ">;\n";
  out << "\t\tzephyr,gain = \"ADC_GAIN_1\";\n";
  out << "\t\tzephyr,reference = \"ADC_REF_VDD_1\";\n";
  out << "\t\tzephyr,vref-mv = <" << levels.refMv << ">;\n";
  out << "\t\tzephyr,acquisition-time = <0>; /* ADC_ACQ_TIME_DEFAULT */\n";
  out << "\t\tzephyr,resolution = <" << c.N << ">;\n";
  out << "\t};\n};\n\n";
  out << "/ {\n\tkeypad: keypad {\n";
  out << "\t\tcompatible = \"adc-keys\";\n";
  out << "\t\tio-channels = <&" << label << " " << channel << ">;\n";
  // Levels are picked so that key-up lies near the reference, which the ladder gives when no key
  // is pressed.
  out << "\t\tkeyup-threshold-mv = <" << levels.keyupMv << ">;\n";
  for (std::size_t i = 0; i < d.keys.size(); ++i) {
    const DecoderKey& key = d.keys[i];
    out << "\n\t\t" << nodes[i] << " {\n";
    out << "\t\t\t/* " << CommentText(key.name) << ": row " << KeyRow(key.position) << ", column "
        << KeyColumn(key.position) << ", counts " << key.low << " to " << key.high << " */\n";
    out << "\t\t\tpress-thresholds-mv = <" << levels.levelsMv[i] << ">;\n";
    // The codes are parallel to the keys, like nodes and levelsMv, so index i describes the same
    // key in all three.
    out << "\t\t\tzephyr,code = <" << codes[i].code << ">; /* INPUT_KEY_" << codes[i].name
        << " */\n";
    out << "\t\t};\n";
  }
  out << "\t};\n};\n";

  output.files.push_back({"", out.str()});
  output.summary.push_back("Zephyr devicetree overlay: " + std::to_string(d.keys.size()) +
                           " keys on <&" + label + " " + channel + ">, key-up at " +
                           std::to_string(levels.keyupMv) + " mV.");
  output.summary.insert(output.summary.end(), check.lines.begin(), check.lines.end());
  // The file is written even when it is unsafe; SetSafety records the problems on the output.
  SetSafety(output, check.problems);
  return output;
}

Output LinuxOutput(const OutputDesign& d, const TargetOptions& options) {
  Output output;
  const Conditions& c = d.model.conditions();
  if (!(c.V >= 0.001 && c.V <= 1000)) {
    output.refusal = "A devicetree needs a reference voltage from 1 mV to 1000 V.";
    return output;
  }
  // The binding takes u32 microvolts; the driver divides them by 1000 (rounding down) and
  // compares whole millivolts, so the levels are whole millivolts written as microvolts.
  const Levels levels = ChosenLevelsOf(d, 4294967);
  // Whole millivolts times 1000, so the driver's rounding-down division gives the millivolt back
  // exactly; for example, 1650 mV is written as 1650000.
  const std::int64_t keyupUv = levels.keyupMv * 1000;
  std::vector<std::int64_t> levelsUv;
  std::vector<std::string> levelTexts;
  for (std::int64_t mv : levels.levelsMv) {
    levelsUv.push_back(mv * 1000);
    levelTexts.push_back(std::to_string(levelsUv.back()) + " uV");
  }
  const LevelCheck check =
      CheckLevels(d, levels, "Linux's adc-keys driver", 31,
                  "the driver compares whole millivolts and reports only the first");
  const std::vector<InputKeyCode> codes = AssignInputKeyCodes(KeyNames(d.keys));
  // Node names use '-' and the "button-" prefix, so "Vol Up" becomes "button-vol-up".
  const std::vector<std::string> nodes = NodeNames(d.keys, "button-", '-');
  const std::string label = options.adcLabel;
  const std::string channel = std::to_string(options.adcChannel);

  std::ostringstream out;
  WriteHeader(
      out, d, "Keypad for Linux's adc-keys input driver (devicetree fragment).", levelTexts, check,
      {"The binding describes each press threshold as the lower edge of its key's band; the "
       "driver itself picks the nearest level, which is why the levels sit at the keys' "
       "voltages. The converter must measure against the ladder's supply: the IIO channel's "
       "scale must give " +
           std::to_string(levels.refMv) + " mV at full scale.",
       kNoDebounceNote,
       "Key codes are numbers so that the fragment needs no #include; the comment names the KEY_ "
       "code. Name a key after a code (ENTER, KEY_F1, KEY_VOLUMEUP) to choose it."});
  // Not named adc-keys: a board's own adc-keys node would merge with it.
  out << "\n/ {\n\ttavlin_keypad: tavlin-adc-keypad {\n";
  out << "\t\tcompatible = \"adc-keys\";\n";
  out << "\t\tio-channels = <&" << label << " " << channel << ">;\n";
  out << "\t\tio-channel-names = \"buttons\";\n";
  out << "\t\tkeyup-threshold-microvolt = <" << keyupUv << ">;\n";
  out << "\t\tpoll-interval = <20>;\n";
  for (std::size_t i = 0; i < d.keys.size(); ++i) {
    const DecoderKey& key = d.keys[i];
    out << "\n\t\t" << nodes[i] << " {\n";
    out << "\t\t\t/* row " << KeyRow(key.position) << ", column " << KeyColumn(key.position)
        << ", counts " << key.low << " to " << key.high << " */\n";
    // The key's own name goes through EscapedString, since it sits inside a quoted devicetree
    // string.
    out << "\t\t\tlabel = \"" << EscapedString(key.name) << "\";\n";
    out << "\t\t\tlinux,code = <" << codes[i].code << ">; /* KEY_" << codes[i].name << " */\n";
    out << "\t\t\tpress-threshold-microvolt = <" << levelsUv[i] << ">;\n";
    out << "\t\t};\n";
  }
  out << "\t};\n};\n";

  output.files.push_back({"", out.str()});
  // The key-up level is given in microvolts, matching the property written above.
  output.summary.push_back("Linux devicetree fragment: " + std::to_string(d.keys.size()) +
                           " keys on <&" + label + " " + channel + ">, key-up at " +
                           std::to_string(keyupUv) + " uV.");
  output.summary.insert(output.summary.end(), check.lines.begin(), check.lines.end());
  SetSafety(output, check.problems);
  return output;
}

}  // namespace tavlin
