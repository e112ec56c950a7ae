/*
 * Builds what the A/D map draws: one bar for each present key plus one for the idle keypad, each
 * with its window of counts, nominal voltage, colours, label and hover text. The bars are sorted
 * by window as WindowSet orders them, with the free or shared counts between neighbours, axis
 * ticks and a title. When a verification is given, its simulated readings and misreads are
 * attached to the matching bars and summed up in the subtitle. WindowText and PerMillionText
 * format text for the bars and are also available outside this file.
 */
#include "codegen/admap.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

#include "analysis/windowset.h"
#include "values/numformat.h"

namespace tavlin {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// a - b, saturated to the 64-bit range.
std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t result = 0;
  // A subtraction with negative b can only overflow upward, so the result saturates at kMax;
  // otherwise it saturates at kMin. Example: kMax - (-1) gives kMax.
  if (__builtin_sub_overflow(a, b, &result)) return b < 0 ? kMax : kMin;
  return result;
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
  // Example: n = 1 gives "1 count"; every other n takes the plural form, 0 included.
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string VoltageText(double volts) {
  const std::string text = FormatVoltage(volts);
  // An empty text from FormatVoltage is shown as undefined, without a unit.
  return text.empty() ? "undefined" : text + " V";
}

std::string Hex(std::int64_t value) {
  // For a negative value the first character of FormatHex's text is dropped and "-0x" is put in
  // front, so the sign comes before the prefix.
  return value < 0 ? "-0x" + FormatHex(value).substr(1) : "0x" + FormatHex(value);
}

std::string ReadingsText(const KeyReadings& r, std::int64_t builds) {
  std::string text = "readings ";
  // A lowest count above the highest means the verification recorded no reading for this window.
  text += r.lowest <= r.highest ? std::to_string(r.lowest) + " .. " + std::to_string(r.highest)
                                : std::string("none");
  if (r.misreads() == 0) return text + ", no misreads";
  return text + ", " + Plural(r.misreads(), "misread", "misreads") + " (" +
         PerMillionText(PerMillion(r.misreads(), builds)) + " per million)";
}

MapBar KeyBar(const DesignData& design, const WindowModel& model, double pullDown, int k,
              bool overlapping) {
  MapBar bar;
  bar.kind = overlapping ? MapBarKind::Overlapping : MapBarKind::Good;
  bar.position = k;
  bar.row = KeyRow(k);
  bar.column = KeyColumn(k);
  bar.name = design.names[static_cast<std::size_t>(k)];
  bar.window = model.window(pullDown);
  bar.voltage = NominalVoltage(design.conditions.V, TopOf(design), pullDown);
  bar.fill = overlapping ? kMapOverlapFill : kMapGoodFill;
  bar.ink = overlapping ? kMapOverlapInk : kMapGoodInk;
  const std::string position =
      "row " + std::to_string(bar.row) + ", column " + std::to_string(bar.column);
  bar.label = bar.name + "  (" + std::to_string(bar.row) + "," + std::to_string(bar.column) + ")";
  bar.hover = bar.name + "\n" + position + "\n" + WindowText(bar.window) + "\nnominal " +
              VoltageText(bar.voltage);
  if (overlapping) bar.hover += "\nits window is not apart from another";
  return bar;
}

MapBar IdleBar(const DesignData& design, const WindowModel& model) {
  MapBar bar;
  bar.kind = MapBarKind::Idle;
  bar.name = "no key";
  bar.window = model.idleWindow();
  // Unlike a key bar, the idle bar takes conditions.V as it stands for its voltage, and its
  // position, row and column keep their defaults.
  bar.voltage = design.conditions.V;
  bar.fill = kMapIdleFill;
  bar.ink = kMapIdleInk;
  bar.label = "no key pressed";
  bar.hover = "no key pressed\n" + WindowText(bar.window) + "\nnominal " + VoltageText(bar.voltage);
  return bar;
}

// The gap below `upper`, measured from the window reaching highest below it.
std::string GapText(KeyWindow reach, KeyWindow upper, std::int64_t free) {
  if (free >= 0) return std::to_string(free) + " free";
  // The counts both windows hold.
  const std::int64_t top = std::min(reach.high, upper.high);
  // shared is the overlap's width minus one. Example: reach 100 .. 150 against upper 140 .. 200
  // gives top 150, shared 10 and "overlap of 11 counts"; at kMax the +1 is skipped so that it
  // cannot overflow.
  const std::int64_t shared = SaturatingSub(top, upper.low);
  return "overlap of " + Plural(shared == kMax ? kMax : shared + 1, "count", "counts");
}

}  // namespace

std::string PerMillionText(double perMillion) {
  char text[64];
  // Fixed notation with one decimal turns 12.34 into 12.3; a value too long for the 64-character
  // buffer gives "?".
  const auto [end, error] =
      std::to_chars(std::begin(text), std::end(text), perMillion, std::chars_format::fixed, 1);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::string WindowText(KeyWindow window) {
  return "window " + std::to_string(window.low) + " .. " + std::to_string(window.high) + " (" +
         Hex(window.low) + " .. " + Hex(window.high) + ")";
}

AdMap AdMapOf(const DesignData& design, const Verification* verification) {
  const WindowModel model = ModelOf(design);
  // The keys that are not decoded are drawn as overlapping: the map shows the decoder's keys.
  const KeySet overlapping = design.keys & ~DecodedKeySetOf(design);
  AdMap map;
  map.fullCount = model.fullCount();

  // Keys in ladder order, then the idle keypad; a stable sort by low ends keeps that order on
  // ties.
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  for (int n = 0; n < order.count; ++n) {
    const int k = order.order[static_cast<std::size_t>(n)];
    map.bars.push_back(KeyBar(design, model, pullDowns[static_cast<std::size_t>(k)], k,
                              overlapping.test(static_cast<std::size_t>(k))));
  }
  map.bars.push_back(IdleBar(design, model));

  if (verification != nullptr) {
    // A bar gets a readings window only when the verification saw at least one reading; the
    // misread count and the hover line are attached either way.
    const auto attach = [verification](MapBar& bar, const KeyReadings& r) {
      if (r.lowest <= r.highest) bar.readings = KeyWindow{r.lowest, r.highest};
      bar.misreads = r.misreads();
      bar.hover += "\n" + ReadingsText(r, verification->builds);
    };
    for (MapBar& bar : map.bars) {
      if (bar.kind == MapBarKind::Idle) {
        attach(bar, verification->idle);
        continue;
      }
      for (const KeyReadings& r : verification->keys) {
        // Key readings are matched to bars by ladder position, while the idle bar takes the
        // verification's idle entry.
        if (r.position == bar.position) attach(bar, r);
      }
    }
    std::string summary = "Readings of ";
    // A cancelled run shows how many builds finished out of those requested.
    summary += verification->cancelled ? std::to_string(verification->builds) + " of " +
                                             std::to_string(verification->requested)
                                       : std::to_string(verification->builds);
    summary += " simulated builds (seed " + std::to_string(verification->seed) + ")";
    if (verification->cancelled) summary += ", cancelled";
    const std::int64_t misreads = verification->misreads();
    summary += misreads == 0 ? ": no misreads" : ": " + Plural(misreads, "misread", "misreads");
    map.subtitle = summary;
  }

  // Window order and the free counts between neighbours as every analysis takes them; a bar
  // whose window is empty (it holds no count) goes last.
  std::vector<KeyWindow> windows;
  windows.reserve(map.bars.size());
  for (const MapBar& bar : map.bars) windows.push_back(bar.window);
  const WindowSet set(windows);
  std::vector<MapBar> sorted;
  sorted.reserve(map.bars.size());
  // The first set.size() bars follow window order, so map.bars[i + 1] in the gap loop below is the
  // upper neighbour of the i-th window.
  for (std::size_t i = 0; i < set.size(); ++i) sorted.push_back(map.bars[set.at(i)]);
  for (const MapBar& bar : map.bars) {
    if (bar.window.low > bar.window.high) sorted.push_back(bar);
  }
  map.bars = std::move(sorted);
  for (MapBar& bar : map.bars) {
    bar.windowText = std::to_string(bar.window.low) + " .. " + std::to_string(bar.window.high);
  }
  for (std::size_t i = 0; i + 1 < set.size(); ++i) {
    const std::int64_t free = set.freeAbove(i);
    // Each gap is measured from the window reaching highest among those up to i, not only from the
    // one just below; a negative free count marks an overlap.
    map.gaps.push_back({i, free, GapText(set.reachAt(i), map.bars[i + 1].window, free), free < 0});
  }

  // Ticks at multiples of 2^(N - 3) and at the full count: eight steps across the range.
  const int bits = static_cast<int>(std::clamp<std::int64_t>(model.conditions().N, 0, 63));
  // bits is clamped so that the shift stays within 64 bits, and below 3 bits the step is 1.
  // Example: with a step of 128 and a full count of 1023, ticks fall at 0, 128 ... 896 and then
  // 1023; with a full count of 900, the loop stops at 896, since it lies within 64 of 900.
  const std::int64_t step = std::int64_t{1} << std::max(bits - 3, 0);
  for (std::int64_t i = 0; i < 8; ++i) {
    const std::int64_t count = i * step;
    // The last tick keeps half a step from the full count, whose own tick ends the axis.
    if (count >= map.fullCount || count > map.fullCount - step / 2) break;
    map.ticks.push_back({count, std::to_string(count)});
  }
  map.ticks.push_back({map.fullCount, std::to_string(map.fullCount)});

  // The idle bar is always present, so this counts only the key bars.
  const std::size_t keys = map.bars.size() - 1;
  map.title =
      "A/D map: " + Plural(static_cast<std::int64_t>(keys), "key", "keys") + ", " +
      std::to_string(bits) + "-bit converter, counts 0 .. " + std::to_string(map.fullCount) + ", " +
      Plural(static_cast<std::int64_t>(overlapping.count()), "key overlaps", "keys overlap");
  return map;
}

}  // namespace tavlin
