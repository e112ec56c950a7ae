// Monte Carlo verification of a design: many simulated builds of the keypad, every present key
// pressed in each, every reading decoded with the decision of the generated DecodeKeys.
//
// One build draws, in this order:
//   1. the temperature, uniform over the range between the two temperature fields;
//   2. for the top resistor, column[1..7] and row[0..6] in turn: a tolerance t uniform in
//      +-T % and a temperature coefficient a uniform in +-C ppm/degC; the resistor's value is
//      nominal * (1 + t) * (1 + a * (temperature - 25 degC)) (an empty chain resistor is an open
//      chain, as in the window model);
//   3. the converter error of the idle reading (no key pressed: the input at the reference);
//   4. for every present key in ladder order: a contact resistance uniform in 0 .. Rc, then a
//      converter error e uniform in +-A counts.
// A reading is floor(2^N * v / V + e + 0.5), clamped to 0 .. 2^N - 1, where v is the voltage of
// the divider with the drawn values (the key's pull-down plus its contact resistance against
// the top resistor).
//
// The numbers come from xoshiro256** (Blackman and Vigna), written out here so that every build
// of the program draws the same ones; a uniform number in [0, 1) is the generator's top 53 bits
// times 2^-53. The builds run in chunks of kBuildsPerChunk; chunk c draws from a generator whose
// state is outputs 4c + 1 .. 4c + 4 of splitmix64 started at its seed. With pairs pressed, a
// second generator draws their contacts and converter errors, seeded the same way from the
// seed's bitwise complement. The tallies of the chunks are integer counts, minima and maxima,
// so the result depends on its seed and the number of builds only, never on the number of
// threads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/designdata.h"

namespace tavlin {

// splitmix64 (Steele, Lea and Flood; Vigna's constants).
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t state) : state_(state) {}
  std::uint64_t next();

 private:
  std::uint64_t state_;
};

// xoshiro256** 1.0.
class Xoshiro256 {
 public:
  // The state: the next four outputs of the splitmix64.
  explicit Xoshiro256(SplitMix64& seeder);
  // A given state (not all zero).
  Xoshiro256(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, std::uint64_t s3)
      : s_{s0, s1, s2, s3} {}
  std::uint64_t next();
  // Uniform in [0, 1): the top 53 bits times 2^-53.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in [-1, 1).
  double symmetric() { return 2 * uniform() - 1; }

 private:
  std::uint64_t s_[4];
};

inline constexpr std::int64_t kBuildsPerChunk = 1000;
inline constexpr std::int64_t kDefaultBuilds = 100000;

struct VerifyOptions {
  std::int64_t builds = kDefaultBuilds;
  std::uint64_t seed = 1;
  int threads = 0;  // 0: one per processor
  // Press every pair of present keys too, in each build after the keys one by one, with the
  // build's resistors and contacts and converter errors from a stream of their own (so the
  // keys' own readings are those of a run without pairs).
  bool pairs = false;
};

// What the readings of one pair of keys held at once did over all builds.
struct PairReadings {
  int first = 0;  // key positions, the first before the second in ladder order
  int second = 0;
  std::int64_t lowest = 0;  // lowest > highest when there was none
  std::int64_t highest = -1;
  std::int64_t asFirst = 0;     // builds in which the reading decoded to the first key
  std::int64_t asSecond = 0;    // ... to the second key
  std::int64_t asNoKey = 0;     // ... to no key
  std::int64_t asOtherKey = 0;  // ... to a key nobody pressed: a ghost
};

// What the readings of one key (or of the idle keypad) did over all builds.
struct KeyReadings {
  int position = -1;  // 0..63; -1 for the idle keypad
  std::string name;
  KeyWindow window;  // the worst-case window (the idle window for the idle keypad)
  // The key code the decoder should answer: the key's own, kKeyNone for the idle keypad. A key
  // that the analysis marks (not in DecodedKeySetOf) shows kKeyNone too, but the decoder leaves
  // it out, so no answer is right for it and every reading of it counts as a misread.
  std::int64_t code = kKeyNone;
  bool decoded = false;  // the decoder knows the key
  // The lowest and highest reading; lowest > highest when there was none.
  std::int64_t lowest = 0;
  std::int64_t highest = -1;
  std::int64_t asOtherKey = 0;  // builds in which the reading decoded to another key
  std::int64_t asNoKey = 0;     // builds in which it decoded to no key (never for the idle keypad)
  std::int64_t misreads() const { return asOtherKey + asNoKey; }
};

struct Verification {
  std::uint64_t seed = 0;
  std::int64_t requested = 0;  // builds asked for
  std::int64_t builds = 0;     // builds simulated: fewer than requested when cancelled
  bool cancelled = false;
  std::vector<KeyReadings> keys;    // the present keys in ladder order
  KeyReadings idle;                 // no key pressed
  std::vector<PairReadings> pairs;  // with VerifyOptions::pairs: every pair in ladder order
  // The pairs that read as a key nobody pressed in some build.
  int ghostPairs() const;
  // Misread readings of all keys and of the idle keypad.
  std::int64_t misreads() const;
  // The key with the most misreads (the first in ladder order on a tie); nothing when no key
  // was misread.
  std::optional<std::size_t> worstKey() const;
};

// Misreads per million builds; 0 without builds.
double PerMillion(std::int64_t misreads, std::int64_t builds);

// Called on the thread that runs the verification, about ten times a second and once at the
// end, with the builds done so far and the builds asked for; returning false cancels the run
// (builds in progress finish, the result holds the whole chunks done).
using VerifyProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Simulates options.builds builds (none for a count below 1) on options.threads threads.
Verification VerifyDesign(const DesignData& design, const VerifyOptions& options,
                          const VerifyProgress& progress = {});

}  // namespace tavlin
