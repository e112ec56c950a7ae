// The A/D map of a design as plain data: the converter's whole range of counts, one bar per
// present key (its window) and one for the idle keypad, in window order, the free counts between
// neighbouring windows, axis ticks, texts and colours. The desktop program paints it on screen
// and into PNG and SVG files with one routine; nothing here knows how it is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/designdata.h"
#include "analysis/verify.h"

namespace tavlin {

struct MapColour {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const MapColour&, const MapColour&) = default;
};

// The colours of the key pictures: a key is drawn in black on white, a key whose window overlaps
// in red on amber, an empty position in grey; the readings of a verification in blue.
inline constexpr MapColour kMapGoodFill{255, 255, 255};
inline constexpr MapColour kMapGoodInk{0, 0, 0};
inline constexpr MapColour kMapOverlapFill{255, 196, 64};
inline constexpr MapColour kMapOverlapInk{220, 0, 0};
inline constexpr MapColour kMapIdleFill{236, 236, 236};
inline constexpr MapColour kMapIdleInk{110, 110, 110};
inline constexpr MapColour kMapReadingsInk{0, 90, 200};
inline constexpr MapColour kMapGapInk{80, 80, 80};

enum class MapBarKind { Good, Overlapping, Idle };

struct MapBar {
  MapBarKind kind = MapBarKind::Good;
  int position = -1;  // 0..63; -1 for the idle keypad
  int row = -1, column = -1;
  std::string name;  // the key's name; "no key" for the idle keypad
  KeyWindow window;
  double voltage = 0;  // the nominal voltage at the A/D input
  MapColour fill, ink;
  std::string label;       // left of the line: name and position
  std::string windowText;  // right of the line: "low .. high"
  std::string hover;       // lines joined with '\n': name, position, window, voltage
  // The readings of the last verification of this design, when there is one.
  std::optional<KeyWindow> readings;
  std::int64_t misreads = 0;
};

// The counts strictly between the windows of two neighbouring bars (in window order).
struct MapGap {
  std::size_t below = 0;  // the lower bar's index; the upper bar is below + 1
  std::int64_t free = 0;  // free counts; 0 adjacent, negative when the windows share counts
  std::string text;       // "12 free", "adjacent", "overlap of 3"
  bool overlap = false;
};

struct MapTick {
  std::int64_t count = 0;
  std::string text;
};

struct AdMap {
  std::int64_t fullCount = 0;  // the converter's highest count, 2^N - 1
  std::string title;
  std::string subtitle;  // the verification's summary, when there is one
  std::vector<MapBar> bars;
  std::vector<MapGap> gaps;
  std::vector<MapTick> ticks;
};

// The map of the design: every present key's window (as Check gives it) and the idle window,
// sorted by their low ends (ties keep ladder order, the idle window last); keys that Check marks
// in the overlap colours. With a verification of the same design, each bar also carries the
// readings of its key and the subtitle sums the run up.
AdMap AdMapOf(const DesignData& design, const Verification* verification = nullptr);

// Misreads per million with one decimal ("12.5"), the same in every locale.
std::string PerMillionText(double perMillion);

// The hover text's window line: "window 143 .. 152 (0x8F .. 0x98)".
std::string WindowText(KeyWindow window);

}  // namespace tavlin
