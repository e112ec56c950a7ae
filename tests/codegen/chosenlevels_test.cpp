// The levels chosen for the adc-keys drivers, checked against the drivers' own rules written out
// here once more, line by line as the drivers do it: Zephyr's input_adc_keys (samples turned into
// millivolts by adc_raw_to_millivolts, int32 arithmetic, gain 1) and Linux's adc-keys (the IIO
// channel's processed value, microvolt thresholds divided by 1000 into whole millivolts).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "codegen/nearestlevel.h"

namespace tavlin {
namespace {

// ---- The drivers, transcribed ----

// Zephyr: adc_raw_to_millivolts with ADC_GAIN_1: adc_mv = raw * ref_mv; adc_mv >> resolution.
// The driver keeps the first child whose press level is strictly nearer than the best so far,
// then reports no key when the key-up level is strictly nearer than that.
std::optional<std::size_t> ZephyrKey(std::int32_t raw, std::int32_t refMv, std::uint8_t resolution,
                                     const std::vector<std::int32_t>& pressMv,
                                     std::int32_t keyupMv) {
  const std::int32_t sampleMv = (raw * refMv) >> resolution;
  std::optional<std::size_t> key;
  std::uint32_t closest = UINT32_MAX;
  for (std::size_t i = 0; i < pressMv.size(); ++i) {
    const auto diff = static_cast<std::uint32_t>(std::abs(sampleMv - pressMv[i]));
    if (diff < closest) {
      closest = diff;
      key = i;
    }
  }
  if (static_cast<std::uint32_t>(std::abs(sampleMv - keyupMv)) < closest) return std::nullopt;
  return key;
}

// Linux: the processed value of a channel whose scale is ref_mv / 2^bits
// (IIO_VAL_FRACTIONAL_LOG2): (raw * ref_mv) >> bits. Thresholds are u32 microvolts divided by
// 1000; the same strictly-nearer walk, then key-up when strictly nearer.
std::optional<std::size_t> LinuxKey(std::int64_t raw, std::int64_t refMv, int bits,
                                    const std::vector<std::uint32_t>& pressUv,
                                    std::uint32_t keyupUv) {
  const auto value = static_cast<int>((raw * refMv) >> bits);
  std::optional<std::size_t> key;
  std::uint32_t closest = 0xffffffff;
  for (std::size_t i = 0; i < pressUv.size(); ++i) {
    const int voltage = static_cast<int>(pressUv[i] / 1000);
    const auto diff = static_cast<std::uint32_t>(std::abs(voltage - value));
    if (diff < closest) {
      closest = diff;
      key = i;
    }
  }
  if (static_cast<std::uint32_t>(std::abs(static_cast<int>(keyupUv / 1000) - value)) < closest) {
    return std::nullopt;
  }
  return key;
}

// ---- Random designs ----

struct Design {
  std::vector<DecoderKey> keys;
  KeyWindow idle;
  std::int64_t bits = 0, refMv = 0;
};

struct Random {
  std::uint64_t seed;
  std::int64_t below(std::int64_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((seed >> 33) % static_cast<std::uint64_t>(n));
  }
};

// Keys whose windows stand apart by at least one free count, rising, then the idle window.
Design RandomDesign(Random& r, std::int64_t bits, std::int64_t refMv, std::int64_t most) {
  Design d;
  d.bits = bits;
  d.refMv = refMv;
  const std::int64_t full = (std::int64_t{1} << bits) - 1;
  std::int64_t low = r.below(3);
  const std::int64_t count = 1 + r.below(most);
  for (std::int64_t i = 0; i < count && low < full - 2; ++i) {
    const std::int64_t high = std::min(full - 2, low + r.below(full / (count + 1) + 1));
    d.keys.push_back({"K", static_cast<int>(i), low, high, i});
    low = high + 2 + r.below(full / (2 * count) + 1);
  }
  d.idle = {std::min(full, low), full};
  return d;
}

// Counts of the design's windows that a driver reads otherwise than the windows say.
struct Readings {
  int zephyr = 0;
  int linux = 0;
};

Readings Misreadings(const Design& d, const std::vector<std::int64_t>& levels, std::int64_t keyup) {
  std::vector<std::int32_t> pressMv;
  std::vector<std::uint32_t> pressUv;
  for (std::int64_t l : levels) {
    pressMv.push_back(static_cast<std::int32_t>(l));
    pressUv.push_back(static_cast<std::uint32_t>(l * 1000));
  }
  Readings wrong;
  const auto read = [&](std::int64_t count, std::optional<std::size_t> ours) {
    if (ZephyrKey(static_cast<std::int32_t>(count), static_cast<std::int32_t>(d.refMv),
                  static_cast<std::uint8_t>(d.bits), pressMv,
                  static_cast<std::int32_t>(keyup)) != ours) {
      ++wrong.zephyr;
    }
    if (LinuxKey(count, d.refMv, static_cast<int>(d.bits), pressUv,
                 static_cast<std::uint32_t>(keyup * 1000)) != ours) {
      ++wrong.linux;
    }
  };
  for (std::size_t i = 0; i < d.keys.size(); ++i) {
    for (std::int64_t c = d.keys[i].low; c <= d.keys[i].high; ++c) read(c, i);
  }
  for (std::int64_t c = d.idle.low; c <= d.idle.high; ++c) read(c, std::nullopt);
  return wrong;
}

ChosenLevels Choose(const Design& d, std::int64_t mostMv) {
  std::vector<std::int64_t> targets;
  for (const DecoderKey& key : d.keys) {
    targets.push_back(CountMillivolts((key.low + key.high) / 2, d.refMv, d.bits));
  }
  return ChooseLevels(d.keys, d.idle, targets, d.refMv, d.refMv, d.bits, mostMv);
}

// Where every gap between neighbouring windows has a free millivolt and levels have room, both
// drivers read every count of every window as the windows say; where a gap has none, the gap is
// reported, and only the windows beside it are misread.
TEST(ChosenLevels, BothDriversReadEveryCountAsTheWindowsSay) {
  Random r{17};
  for (int round = 0; round < 300; ++round) {
    const std::int64_t bits = 6 + r.below(7);        // 6..12 bits
    const std::int64_t refMv = 800 + r.below(4200);  // 0.8 to 5 V
    const Design d = RandomDesign(r, bits, refMv, 12);
    const ChosenLevels chosen = Choose(d, 2147483647);
    ASSERT_EQ(chosen.levelsMv.size(), d.keys.size());
    for (std::size_t i = 0; i + 1 < chosen.levelsMv.size(); ++i) {
      ASSERT_LT(chosen.levelsMv[i], chosen.levelsMv[i + 1]) << "round " << round;
    }
    ASSERT_GE(chosen.levelsMv.front(), 0);
    const Readings wrong = Misreadings(d, chosen.levelsMv, chosen.keyupMv);
    if (chosen.unplaced.empty()) {
      EXPECT_EQ(wrong.zephyr, 0) << "round " << round;
      EXPECT_EQ(wrong.linux, 0) << "round " << round;
    }
    // The library's own comparison agrees with the transcription.
    const std::vector<Misread> misreads =
        NearestLevelMisreads(d.keys, d.idle, chosen.levelsMv, chosen.keyupMv, refMv, bits);
    int counted = 0;
    for (const Misread& m : misreads) counted += static_cast<int>(m.last - m.first + 1);
    EXPECT_EQ(counted, wrong.zephyr) << "round " << round;
  }
}

// Small converters where every choice of levels can be tried: the chosen levels read every
// count right exactly when some choice does.
TEST(ChosenLevels, ADisagreementRemainsOnlyWhereNoChoiceAvoidsIt) {
  Random r{5};
  int impossible = 0, possible = 0;
  for (int round = 0; round < 40; ++round) {
    const std::int64_t bits = 4;                 // 16 counts
    const std::int64_t refMv = 3 + r.below(10);  // 3 to 12 mV: neighbouring counts share one
    const Design d = RandomDesign(r, bits, refMv, 3);
    const std::int64_t most = 2 * refMv;
    const ChosenLevels chosen = Choose(d, most);
    const Readings wrong = Misreadings(d, chosen.levelsMv, chosen.keyupMv);

    bool someChoice = false;
    std::vector<std::int64_t> levels(d.keys.size(), 0);
    const std::size_t n = d.keys.size();
    const auto tryAll = [&](auto&& self, std::size_t i) -> void {
      if (someChoice) return;
      if (i == n) {
        for (std::int64_t keyup = 0; keyup <= most && !someChoice; ++keyup) {
          const Readings w = Misreadings(d, levels, keyup);
          someChoice = w.zephyr == 0 && w.linux == 0;
        }
        return;
      }
      for (std::int64_t l = 0; l <= most && !someChoice; ++l) {
        levels[i] = l;
        self(self, i + 1);
      }
    };
    tryAll(tryAll, 0);
    (someChoice ? possible : impossible) += 1;
    EXPECT_EQ(wrong.zephyr == 0 && wrong.linux == 0, someChoice) << "round " << round;
    EXPECT_EQ(chosen.unplaced.empty(), someChoice) << "round " << round;
  }
  // Both kinds of design occur.
  EXPECT_GT(possible, 0);
  EXPECT_GT(impossible, 0);
}

}  // namespace
}  // namespace tavlin
