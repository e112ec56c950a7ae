// Key codes of the input event interface (the numbers of Linux's input-event-codes.h, which
// Zephyr's INPUT_KEY_* repeat).
#include "codegen/keycodes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace tavlin {

namespace {

// The default sequence first (1 to 9, 0, A to Z, F1 to F24, arrows), then other common keys.
constexpr std::array<InputKeyCode, 64> kSequence = {{
    {"1", 2},     {"2", 3},      {"3", 4},      {"4", 5},       {"5", 6},     {"6", 7},
    {"7", 8},     {"8", 9},      {"9", 10},     {"0", 11},      {"A", 30},    {"B", 48},
    {"C", 46},    {"D", 32},     {"E", 18},     {"F", 33},      {"G", 34},    {"H", 35},
    {"I", 23},    {"J", 36},     {"K", 37},     {"L", 38},      {"M", 50},    {"N", 49},
    {"O", 24},    {"P", 25},     {"Q", 16},     {"R", 19},      {"S", 31},    {"T", 20},
    {"U", 22},    {"V", 47},     {"W", 17},     {"X", 45},      {"Y", 21},    {"Z", 44},
    {"F1", 59},   {"F2", 60},    {"F3", 61},    {"F4", 62},     {"F5", 63},   {"F6", 64},
    {"F7", 65},   {"F8", 66},    {"F9", 67},    {"F10", 68},    {"F11", 87},  {"F12", 88},
    {"F13", 183}, {"F14", 184},  {"F15", 185},  {"F16", 186},   {"F17", 187}, {"F18", 188},
    {"F19", 189}, {"F20", 190},  {"F21", 191},  {"F22", 192},   {"F23", 193}, {"F24", 194},
    {"UP", 103},  {"DOWN", 108}, {"LEFT", 105}, {"RIGHT", 106},
}};

// Keys reachable only by name: AssignInputKeyCodes hands out codes from kSequence alone, and
// InputKeyCodeNamed searches kSequence before this table.
constexpr InputKeyCode kOthers[] = {
    {"ESC", 1},         {"MINUS", 12},         {"EQUAL", 13},        {"BACKSPACE", 14},
    {"TAB", 15},        {"ENTER", 28},         {"SEMICOLON", 39},    {"COMMA", 51},
    {"DOT", 52},        {"SLASH", 53},         {"SPACE", 57},        {"KPASTERISK", 55},
    {"KP7", 71},        {"KP8", 72},           {"KP9", 73},          {"KPMINUS", 74},
    {"KP4", 75},        {"KP5", 76},           {"KP6", 77},          {"KPPLUS", 78},
    {"KP1", 79},        {"KP2", 80},           {"KP3", 81},          {"KP0", 82},
    {"KPDOT", 83},      {"KPENTER", 96},       {"KPSLASH", 98},      {"HOME", 102},
    {"PAGEUP", 104},    {"END", 107},          {"PAGEDOWN", 109},    {"INSERT", 110},
    {"DELETE", 111},    {"MUTE", 113},         {"VOLUMEDOWN", 114},  {"VOLUMEUP", 115},
    {"POWER", 116},     {"PAUSE", 119},        {"MENU", 139},        {"SLEEP", 142},
    {"WAKEUP", 143},    {"BACK", 158},         {"FORWARD", 159},     {"NEXTSONG", 163},
    {"PLAYPAUSE", 164}, {"PREVIOUSSONG", 165}, {"STOPCD", 166},      {"RECORD", 167},
    {"REWIND", 168},    {"PLAY", 207},         {"FASTFORWARD", 208}, {"PRINT", 210},
};

// Uppercases byte by byte. The cast to unsigned char keeps bytes above 127 from reaching
// std::toupper as negative values, which it does not accept.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

// A returned pointer points into one of the two static tables, so it stays valid for the whole
// run. Example: "key_f1" becomes "KEY_F1", then "F1", then code 59.
const InputKeyCode* InputKeyCodeNamed(std::string_view name) {
  std::string key = Upper(name);
  for (std::string_view prefix : {std::string_view("INPUT_KEY_"), std::string_view("KEY_")}) {
    // Only one prefix is removed ("KEY_KEY_A" looks up "KEY_A"). The strict size test keeps a bare
    // "KEY_" whole, and that finds nothing.
    if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
      key.erase(0, prefix.size());
      break;
    }
  }
  for (const InputKeyCode& k : kSequence) {
    if (k.name == key) return &k;
  }
  for (const InputKeyCode& k : kOthers) {
    if (k.name == key) return &k;
  }
  return nullptr;
}

// Works in two passes over `names`. The first pass reserves codes that are named explicitly. The
// second fills the rest from kSequence and copies every choice out in input order.
std::vector<InputKeyCode> AssignInputKeyCodes(const std::vector<std::string>& names) {
  std::set<int> taken;
  std::vector<const InputKeyCode*> chosen(names.size(), nullptr);
  // Keys named after a code take it first, in order, so a later automatic code cannot steal it.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const InputKeyCode* named = InputKeyCodeNamed(names[i]);
    // insert(...).second is false when an earlier name already claimed this code (for example "A"
    // and "key_a"), so the later name falls back to an automatic code.
    if (named != nullptr && taken.insert(named->code).second) chosen[i] = named;
  }
  std::vector<InputKeyCode> codes;
  // `next` only moves forward. Example: {"Up", "Go", "1"} reserves 103 and 2, so "Go" skips "1"
  // (code 2) and gets "2" (code 3).
  std::size_t next = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (chosen[i] == nullptr) {
      while (next < kSequence.size() && taken.count(kSequence[next].code) != 0) ++next;
      // A grid has at most 64 keys and the sequence 64 codes, so one is always free.
      if (next < kSequence.size()) {
        chosen[i] = &kSequence[next];
        taken.insert(kSequence[next].code);
      } else {
        // Once every sequence code is taken, each further name gets RIGHT (106) again.
        chosen[i] = &kSequence.back();
      }
    }
    // The copy's name is a string_view into a static table, so returned entries never dangle.
    codes.push_back(*chosen[i]);
  }
  return codes;
}

}  // namespace tavlin
