// The ESP-IDF format: a C source that creates one ADC button of Espressif's button component
// (espressif/button, iot_button_new_adc_device) per key, each with its window in millivolts.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "codegen/formats.h"
#include "values/numformat.h"

namespace tavlin {

namespace {

// The component's limit of buttons on one channel: CONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL,
// 8 unless changed, 10 at most.
constexpr std::size_t kDefaultButtonsPerChannel = 8;
constexpr std::size_t kMostButtonsPerChannel = 10;
// min and max are uint16_t millivolts.
constexpr double kMostMillivolts = 65535;
// The lowest reading a window may reach: an ESP32 at the component's attenuation (12 dB)
// measures nothing below about 150 mV, and the component reports 0 mV when a reading or its
// calibration fails, so a window reaching down there would hold a key down for ever.
constexpr std::int64_t kFloorMv = 150;
// The component version whose API the source calls (iot_button_new_adc_device, 4.0.0 on).
constexpr const char* kComponentVersion = "^4.0.0";

// The voltage of a count in millivolts, rounded down (`up` false) or up, within 0..65535.
std::int64_t CountMv(std::int64_t count, const Conditions& c, bool up) {
  // Full scale is 2^N counts, with N clamped to 0..1000 so the int cast stays defined. For
  // example, N = 12 and V = 3.3 put count 1000 at 1000 * 3300 / 4096 = 805.66 mV, which is 805
  // rounded down and 806 rounded up; count 2048 gives exactly 1650 either way.
  const double full = std::ldexp(1.0, static_cast<int>(std::clamp<std::int64_t>(c.N, 0, 1000)));
  const double mv = static_cast<double>(count) * c.V * 1000 / full;
  const double rounded = up ? std::ceil(mv) : std::floor(mv);
  // Written as a negated comparison so that a NaN, as well as a negative value, yields 0.
  if (!(rounded >= 0)) return 0;
  if (rounded >= kMostMillivolts) return static_cast<std::int64_t>(kMostMillivolts);
  return static_cast<std::int64_t>(rounded);
}

// Lowers ASCII letters only; every other byte passes through unchanged.
std::string Lower(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

}  // namespace

// Refuses a reference the component cannot express, then turns each key's count window into a
// millivolt range and gathers problems and warnings. It writes one C source whose comment reports
// them, and returns that source with a summary and its safety mark. Problems make the output
// unsafe but still produce a source; only the voltage check refuses outright.
Output EspIdfOutput(const OutputDesign& d, const TargetOptions& options) {
  Output output;
  const Conditions& c = d.model.conditions();
  // The negated test also refuses a NaN voltage. Keeping V * 1000 within 65535 lets full scale fit
  // the component's uint16_t fields.
  if (!(c.V > 0 && c.V * 1000 <= kMostMillivolts)) {
    output.refusal =
        "The button component takes millivolts up to 65535: the reference voltage must lie "
        "above 0 V and at most 65.535 V.";
    return output;
  }
  std::vector<std::string> taken;
  // A fresh `taken` list means the name never gets a numeric suffix. The lower-case form names the
  // C functions and arrays, and the upper-case form below names the macros.
  const std::string prefix = Lower(CIdentifierOf(options.name, taken));
  const std::string macro = [&] {
    std::string upper = prefix;
    for (char& ch : upper) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return upper;
  }();

  struct Range {
    std::int64_t min, max;
  };
  std::vector<Range> ranges;
  std::vector<std::string> problems, warnings;
  std::vector<std::string> low;  // the keys whose windows reach below the floor
  for (const DecoderKey& key : d.keys) {
    // A window never starts at 0 mV, which a failed reading gives too; a key whose window
    // reaches below the floor is a problem of its own.
    const std::int64_t min = CountMv(key.low, c, false);
    // The test uses the edge before the clamp to 1 mV, so a key starting at count 0 is still
    // reported as low.
    if (min < kFloorMv) low.push_back(key.name);
    // Both edges are at least 1 mV, so no window holds the 0 mV that a failed reading gives.
    ranges.push_back(
        {std::max<std::int64_t>(min, 1), std::max<std::int64_t>(CountMv(key.high, c, true), 1)});
  }
  if (!low.empty()) {
    std::string names;
    // Joins the names with ", " into one list, such as "A, B".
    for (const std::string& name : low) names += (names.empty() ? "" : ", ") + name;
    std::string advice =
        "leave those keys out (a contextual click on the key, --toggle-key ROW,COLUMN), or lift "
        "the lowest key with resistance below it";
    const double volts = c.V * 1000;
    // The guard keeps the denominator positive and the top resistor meaningful, so the advice only
    // gains a resistance when one exists.
    if (volts > static_cast<double>(kFloorMv) && d.model.topHigh() > 0) {
      // The pull-down that reads the floor against the largest top resistor.
      const double ohms = d.model.topHigh() * static_cast<double>(kFloorMv) /
                          (volts - static_cast<double>(kFloorMv));
      advice += ": a key reads " + std::to_string(kFloorMv) + " mV from about " +
                std::to_string(static_cast<long long>(std::min(std::ceil(ohms), 1e15))) +
                " ohms of pull-down on (before tolerance)";
    }
    problems.push_back(names + (low.size() == 1 ? " reads" : " read") + " below " +
                       std::to_string(kFloorMv) +
                       " mV, which an ESP32 at the component's attenuation cannot measure and "
                       "where a failed reading (0 mV) would look like a key held down: " +
                       advice);
  }
  const std::size_t count = d.keys.size();
  // More than 10 keys is a problem, and the source gets an #error. Nine or ten keys is only a
  // warning, and the source checks the Kconfig value.
  if (count > kMostButtonsPerChannel) {
    problems.push_back("the component holds at most " + std::to_string(kMostButtonsPerChannel) +
                       " buttons on one channel (" + std::to_string(kDefaultButtonsPerChannel) +
                       " by default); this keypad has " + std::to_string(count) +
                       " keys, so the keys from button_index " +
                       std::to_string(kMostButtonsPerChannel) + " on cannot be created");
  } else if (count > kDefaultButtonsPerChannel) {
    warnings.push_back("This keypad has " + std::to_string(count) +
                       " keys, more than the component's default of " +
                       std::to_string(kDefaultButtonsPerChannel) +
                       " buttons per channel: set ADC BUTTON MAX BUTTON PER CHANNEL "
                       "(CONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL, menuconfig > IoT Button) to " +
                       std::to_string(count) + " or more; the source stops the build until then.");
  }
  // Only neighbouring keys are compared. Rounding min down and max up can make windows that are
  // disjoint in counts touch in millivolts: at 12 bits and 3.3 V, a key ending at count 1000
  // reaches 806 mV and one starting at 1001 starts at 806 mV.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (ranges[i].max >= ranges[i + 1].min) {
      problems.push_back(d.keys[i].name + " and " + d.keys[i + 1].name + " share millivolts " +
                         std::to_string(ranges[i + 1].min) + " to " +
                         std::to_string(std::min(ranges[i].max, ranges[i + 1].max)) +
                         " (the component compares whole millivolts)");
    }
  }
  if (!d.leftOut.empty()) {
    // The component reports the button whose range holds the reading: a left-out key reads as
    // no key, or as a button whose range its millivolts reach.
    std::string reached;
    for (const DecoderKey& key : d.leftOut) {
      // These edges are not clamped to 1 mV, unlike `ranges`, so a left-out key starting at count
      // 0 is tested from 0 mV.
      const std::int64_t lo = CountMv(key.low, c, false), hi = CountMv(key.high, c, true);
      for (std::size_t i = 0; i < count; ++i) {
        // Inclusive interval overlap, since the component's min and max both count as inside.
        if (lo <= ranges[i].max && ranges[i].min <= hi) {
          reached += "; " + key.name + " can read as " + d.keys[i].name;
        }
      }
    }
    problems.push_back(LeftOutSentence(d.leftOut,
                                       "the component has no button for them, so "
                                       "pressing one reads as no key") +
                       reached);
  }
  const KeyWindow idle = d.model.idleWindow();
  // An empty idle window (low above high) is skipped. Only the last key's range is compared with
  // the idle level's low edge.
  if (count > 0 && idle.low <= idle.high && ranges.back().max >= CountMv(idle.low, c, false)) {
    problems.push_back("an idle keypad can read " + std::to_string(CountMv(idle.low, c, false)) +
                       " mV, within " + d.keys.back().name + "'s range");
  }

  // The verdict comes first, then each problem indented by two spaces. That indent makes Wrapped
  // give the problem's continuation lines four spaces.
  std::vector<std::string> check = {SafetyVerdict(problems)};
  for (const std::string& p : problems) check.push_back("  " + p + ".");

  std::ostringstream out;
  out << "/*\n * Keypad for Espressif's button component (espressif/button): one ADC button per "
         "key.\n";
  // The banner appears only when there is at least one problem, matching SetSafety.
  if (!problems.empty()) out << " * " << kUnsafeBanner << "\n";
  std::ostringstream generated;
  generated << "Generated by Tavlin Keyboard " << CommentText(d.document.version) << " for "
            << count << (count == 1 ? " key" : " keys") << " on one A/D input (" << c.N
            << "-bit converter, " << FormatVoltage(c.V) << " V reference, +-" << c.A << " counts).";
  for (const std::string& part : Wrapped(generated.str(), 90)) out << " * " << part << "\n";
  out << " *\n * min and max are the edges of each key's window of counts in millivolts at the\n"
         " * pin (min rounded down, max rounded up), for a ladder fed from "
      << FormatVoltage(c.V)
      << " V. The component\n"
         " * measures calibrated millivolts with its own attenuation; check that every max lies\n"
         " * within your chip's measurable range, and give the design the accuracy of that\n"
         " * reading.\n *\n";
  out << " * No window starts at 0 mV, which the component reports when a reading fails; an\n"
         " * ESP32 at the component's attenuation measures nothing below about "
      << kFloorMv << " mV, so a key\n * whose window reaches lower cannot be read safely.\n *\n";
  out << " * Needs the espressif/button component 4.x (iot_button_new_adc_device); in your\n"
         " * component's idf_component.yml:\n"
         " *   dependencies:\n"
         " *     espressif/button: \""
      << kComponentVersion << "\"\n *\n";
  // The padding below (13, 20 and 15 characters) lines the rows up under this header; a longer
  // name or count only pushes the later columns right.
  out << " *   button_index  key                  counts          millivolts\n";
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = CommentText(d.keys[i].name);
    if (name.size() < 20) name.append(20 - name.size(), ' ');
    std::string counts = std::to_string(d.keys[i].low) + " to " + std::to_string(d.keys[i].high);
    if (counts.size() < 15) counts.append(15 - counts.size(), ' ');
    std::string index = std::to_string(i);
    index.append(index.size() < 13 ? 13 - index.size() : 0, ' ');
    out << " *   " << index << " " << name << " " << counts << " " << ranges[i].min << " to "
        << ranges[i].max << "\n";
  }
  for (const DecoderKey& key : d.leftOut) {
    std::string name = CommentText(key.name);
    if (name.size() < 20) name.append(20 - name.size(), ' ');
    std::string counts = std::to_string(key.low) + " to " + std::to_string(key.high);
    if (counts.size() < 15) counts.append(15 - counts.size(), ' ');
    // Left-out rows show unclamped millivolts, so they can read from 0 while the created buttons
    // never do.
    out << " *   left out      " << name << " " << counts << " " << CountMv(key.low, c, false)
        << " to " << CountMv(key.high, c, true) << "\n";
  }
  out << " *\n";
  for (const std::string& line : check) {
    for (const std::string& part : Wrapped(CommentText(line), 90)) out << " * " << part << "\n";
  }
  for (const std::string& w : warnings) {
    out << " *\n";
    for (const std::string& part : Wrapped(CommentText(w), 90)) out << " * " << part << "\n";
  }
  out << " *\n * Call " << prefix << "_create_buttons(buttons) once; buttons[i] receives the key "
      << "of button_index i:\n *   esp_err_t " << prefix << "_create_buttons(button_handle_t "
      << "buttons[" << count << "]);\n"
      << " * or, to share a oneshot unit the firmware has already created,\n *   esp_err_t "
      << prefix << "_create_buttons_on(adc_oneshot_unit_handle_t *adc_handle, "
      << "button_handle_t buttons[" << count << "]);\n */\n\n";
  out << "#include <stddef.h>\n\n";
  // button_types.h came with the 4.x API; 3.x has neither it nor iot_button_new_adc_device.
  out << "#if defined(__has_include)\n#if !__has_include(\"button_types.h\")\n"
         "#error \"This source needs the espressif/button component 4.x (espressif/button "
      << kComponentVersion
      << " in idf_component.yml)\"\n"
         "#endif\n#endif\n\n";
  out << "#include \"sdkconfig.h\"\n#include \"iot_button.h\"\n#include \"button_adc.h\"\n\n";
  out << "#define " << macro << "_ADC_UNIT ADC_UNIT_1\n";
  out << "#define " << macro << "_ADC_CHANNEL " << options.adcChannel << "\n";
  out << "#define " << macro << "_KEY_COUNT " << count << "\n\n";
  // Past 10 the source cannot build. Between the default and 10, the build fails only while the
  // Kconfig value is lower than the key count.
  if (count > kMostButtonsPerChannel) {
    out << "#error \"The button component takes at most " << kMostButtonsPerChannel
        << " buttons on one channel; this keypad has " << count
        << " keys: split it over two channels or use another format\"\n\n";
  } else if (count > kDefaultButtonsPerChannel) {
    out << "#if CONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL < " << macro << "_KEY_COUNT\n";
    out << "#error \"Set ADC BUTTON MAX BUTTON PER CHANNEL (menuconfig, IoT Button) to " << count
        << " or more: this keypad has " << count << " keys on one channel\"\n";
    out << "#endif\n\n";
  }
  out << "/* The keys' names, by button_index. */\n";
  out << "const char *const " << prefix << "_key_names[" << macro << "_KEY_COUNT] = {\n";
  for (const DecoderKey& key : d.keys) out << "    \"" << EscapedString(key.name) << "\",\n";
  out << "};\n\n";
  out << "static const button_adc_config_t " << prefix << "_adc_keys[" << macro
      << "_KEY_COUNT] = {\n";
  for (std::size_t i = 0; i < count; ++i) {
    out << "    /* " << CommentText(d.keys[i].name) << ": counts " << d.keys[i].low << " to "
        << d.keys[i].high << " */\n";
    // Every entry starts with a NULL handle; the create function sets each copy's handle before
    // creating the button.
    out << "    {.adc_handle = NULL, .unit_id = " << macro << "_ADC_UNIT, .adc_channel = " << macro
        << "_ADC_CHANNEL,\n     .button_index = " << i << ", .min = " << ranges[i].min
        << ", .max = " << ranges[i].max << "},\n";
  }
  out << "};\n\n";
  out << "/* Creates one button per key on the oneshot unit *adc_handle (NULL: the component\n"
         "   creates the unit). Returns ESP_OK, or the first error of iot_button_new_adc_device\n"
         "   (buttons created before it stay). */\n";
  out << "esp_err_t " << prefix << "_create_buttons_on(adc_oneshot_unit_handle_t *adc_handle,\n"
      << "    button_handle_t buttons[" << macro << "_KEY_COUNT])\n{\n";
  out << "    const button_config_t config = {.long_press_time = 0, .short_press_time = 0};\n";
  out << "    for (size_t i = 0; i < " << macro << "_KEY_COUNT; ++i) {\n";
  // A copy per key leaves the static table unchanged between calls.
  out << "        button_adc_config_t key = " << prefix << "_adc_keys[i];\n";
  out << "        key.adc_handle = adc_handle;\n";
  out << "        const esp_err_t err = iot_button_new_adc_device(&config, &key, &buttons[i]);\n";
  out << "        if (err != ESP_OK) {\n            return err;\n        }\n    }\n";
  out << "    return ESP_OK;\n}\n\n";
  out << "/* Creates one button per key; the component creates the oneshot unit. */\n";
  out << "esp_err_t " << prefix << "_create_buttons(button_handle_t buttons[" << macro
      << "_KEY_COUNT])\n{\n";
  out << "    return " << prefix << "_create_buttons_on(NULL, buttons);\n}\n";

  // The empty name leaves the file's naming to the caller.
  output.files.push_back({"", out.str()});
  output.summary.push_back("ESP-IDF button component source: " + std::to_string(count) +
                           " ADC buttons on ADC_UNIT_1 channel " +
                           std::to_string(options.adcChannel) + ".");
  // The summary order is description, warnings, then the check lines; SetSafety then puts the
  // banner before all of them.
  output.summary.insert(output.summary.end(), warnings.begin(), warnings.end());
  output.summary.insert(output.summary.end(), check.begin(), check.end());
  SetSafety(output, problems);
  return output;
}

}  // namespace tavlin
