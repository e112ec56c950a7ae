// The rule of the adc-keys drivers of Zephyr and Linux, and where it reads a design's counts
// differently from the keys' windows.
//
// Both drivers convert a sample to millivolts and report the key whose level is nearest to
// it: they walk the keys in the node's order and keep a key only when it is strictly nearer
// than the best so far (so the first of two equally near keys wins), then report no key when
// the key-up level is strictly nearer than that key (so a key wins a tie with key-up).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/keywindow.h"
#include "codegen/decoder.h"

namespace tavlin {

// The key the rule reports for a reading (an index into `levelsMv`, in the node's order), or
// nothing for key-up. Levels and reading in millivolts.
std::optional<std::size_t> NearestLevelKey(std::span<const std::int64_t> levelsMv,
                                           std::int64_t keyupMv, std::int64_t readingMv);

// The reading in millivolts a driver computes from a converter count: the count times the
// reference in millivolts, shifted right by the resolution (rounded down, as Zephyr's
// adc_raw_to_millivolts and Linux's IIO scale of 2^bits codes over the reference do).
// Counts below 0 read as 0. Valid for bits 0..31 and refMv 0..10^6; other values are clamped.
std::int64_t CountMillivolts(std::int64_t count, std::int64_t refMv, std::int64_t bits);

// Counts first..last where the rule reports `theirs` while the windows give `ours` (a key
// index into the decoded keys, nothing for an idle keypad / key-up), or, with `leftOut` set,
// where a left-out key (its index among the left-out keys) reads as the decoded key `theirs`.
struct Misread {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::optional<std::size_t> ours;
  std::optional<std::size_t> theirs;
  std::optional<std::size_t> leftOut = std::nullopt;
  friend bool operator==(const Misread&, const Misread&) = default;
};

// Every count that a key or an idle keypad can give (each key's window and the idle window)
// where the rule, with the keys' levels in `levelsMv` (the node's order = the order of `keys`)
// and key-up at `keyupMv`, reports something else than the window the count lies in. Counts
// between the windows no input gives and are not compared. The windows of `leftOut` keys, which
// have no level of their own, are compared too: every count of theirs that the rule reads as a
// key is a misread (one it reads as key-up is what a decoder without the key does as well).
// Adjacent counts with the same disagreement form one range; ranges ascend by window.
std::vector<Misread> NearestLevelMisreads(const std::vector<DecoderKey>& keys, KeyWindow idle,
                                          std::span<const std::int64_t> levelsMv,
                                          std::int64_t keyupMv, std::int64_t refMv,
                                          std::int64_t bits,
                                          std::span<const DecoderKey> leftOut = {});

// Levels for the rule chosen gap by gap: every boundary between neighbouring levels (their
// midpoint, a tie going to the lower key, which comes first in the node's order) falls into
// the free millivolts between neighbouring windows, and each level lies as near its target
// (the key's nominal voltage, the reference for key-up) as that allows. Levels are whole
// millivolts from 0 to `mostMv`, rising with the keys.
//
// A gap where two neighbouring windows read a millivolt in common, or where no levels within
// 0..mostMv can put every boundary into its gap, keeps only the order of its levels: the
// comparison (NearestLevelMisreads) then shows what no choice avoids.
struct ChosenLevels {
  std::vector<std::int64_t> levelsMv;  // by key, in the order of `keys`
  std::int64_t keyupMv = 0;
  // The gaps (between key i and the next window up, key-up after the last key) whose boundary
  // could not be placed in free millivolts.
  std::vector<std::size_t> unplaced;
};

// `keys` in decoder order (their windows rising), `targetsMv` one per key. Readings as
// CountMillivolts gives them for `refMv` and `bits`.
ChosenLevels ChooseLevels(const std::vector<DecoderKey>& keys, KeyWindow idle,
                          std::span<const std::int64_t> targetsMv, std::int64_t keyupTargetMv,
                          std::int64_t refMv, std::int64_t bits, std::int64_t mostMv);

}  // namespace tavlin
