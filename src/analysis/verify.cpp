/*
 * Runs a Monte Carlo check of a design. Each simulated build draws every resistor from its
 * tolerance and temperature coefficient, then reads the idle input, each key alone and, when
 * asked, each pair through the decoder, tallying the lowest and highest counts and the misreads.
 * PlanOf and PlanPairs prepare the fixed data once. Workers take chunks of builds from a shared
 * counter and run SimulateChunk into their own tallies, which VerifyDesign merges after every
 * thread joins. Each chunk's random streams depend only on the seed and the chunk's index, and the
 * tallies are sums and extremes, so a full run gives the same result for any thread count.
 */
#include "analysis/verify.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#include "analysis/pairs.h"
#include "values/plainnumber.h"

namespace tavlin {

std::uint64_t SplitMix64::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

namespace {

// k must lie in 1 .. 63, because a shift by 64 is undefined in C++; the callers use 7 and 45.
constexpr std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

// Seeds the four state words from the next four outputs of seeder, advancing it by four.
Xoshiro256::Xoshiro256(SplitMix64& seeder)
    : s_{seeder.next(), seeder.next(), seeder.next(), seeder.next()} {}

// This is xoshiro256**: the output scrambles the second word before the state advances, so the
// first output comes from the seeded state.
std::uint64_t Xoshiro256::next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

std::int64_t Verification::misreads() const {
  std::int64_t total = idle.misreads();
  for (const KeyReadings& key : keys) total += key.misreads();
  return total;
}

// The index of the key with the most misreads, taking the first one on a tie; empty when no key
// misread.
std::optional<std::size_t> Verification::worstKey() const {
  std::optional<std::size_t> worst;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].misreads() == 0) continue;
    if (!worst || keys[i].misreads() > keys[*worst].misreads()) worst = i;
  }
  return worst;
}

int Verification::ghostPairs() const {
  int count = 0;
  for (const PairReadings& p : pairs) count += p.asOtherKey > 0 ? 1 : 0;
  return count;
}

// Example: 3 misreads in 2,000,000 builds give 1.5; no builds give 0 rather than a division by
// zero.
double PerMillion(std::int64_t misreads, std::int64_t builds) {
  if (builds <= 0) return 0;
  return static_cast<double>(misreads) * 1e6 / static_cast<double>(builds);
}

namespace {

// The expected answer of a key that the decoder lacks: no answer equals it.
constexpr std::int64_t kNoRightAnswer = -1;

// Nominal values of the resistors in the order a build draws them: for the matrix the top,
// column[1..7] and row[0..6]; for the chain the top and R1 .. R(K-1).
constexpr std::size_t kMatrixResistors = 15;

// Everything a build needs, prepared once.
struct Plan {
  // As a build uses them: V is the reference that the divider and the idle reading scale to, A the
  // converter error in counts, T the tolerance in percent, C the temperature coefficient in parts
  // per million per degree of excursion from 25, and Rc the largest contact resistance.
  double V = 0, A = 0, T = 0, C = 0, Rc = 0;
  double tLow = 0, tHigh = 0;
  double fullScale = 1;
  std::int64_t maxCount = 0;
  bool chain = false;
  // Indexed as the resistor lists of analysis/pairs.h, so a pair branch's first .. last addresses
  // it directly.
  std::vector<double> nominal;
  struct Key {
    int row = 0, column = 0;  // for the chain: the key's tap in row
    // The decoder's answer for this key, which is valid only when decoded is set.
    std::int64_t code = kKeyNone;
    bool decoded = false;
  };
  std::vector<Key> keys;  // ladder order
  std::vector<DecoderKey> decoder;
  // With pairs: every pair of keys (indexes into `keys`) and its network.
  struct Pair {
    // These are indexes into keys, not key positions; VerifyDesign maps them back through the
    // ladder order.
    std::size_t first = 0, second = 0;
    PairNetwork network;
  };
  std::vector<Pair> pairs;
};

// lowest starts above highest, so an empty tally can be recognised and merges as a no-op.
struct Tally {
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
  std::int64_t highest = std::numeric_limits<std::int64_t>::min();
  std::int64_t asOtherKey = 0;
  std::int64_t asNoKey = 0;
  void add(const Tally& other) {
    lowest = std::min(lowest, other.lowest);
    highest = std::max(highest, other.highest);
    asOtherKey += other.asOtherKey;
    asNoKey += other.asNoKey;
  }
};

struct PairTally {
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
  std::int64_t highest = std::numeric_limits<std::int64_t>::min();
  std::int64_t asFirst = 0, asSecond = 0, asNoKey = 0, asOtherKey = 0;
  void add(const PairTally& other) {
    lowest = std::min(lowest, other.lowest);
    highest = std::max(highest, other.highest);
    asFirst += other.asFirst;
    asSecond += other.asSecond;
    asNoKey += other.asNoKey;
    asOtherKey += other.asOtherKey;
  }
};

struct Tallies {
  std::vector<Tally> keys;
  Tally idle;
  std::vector<PairTally> pairs;
};

// The converter's reading of `volts` with an error of `error` counts.
std::int64_t Reading(const Plan& p, double volts, double error) {
  // Rounds to the nearest count and clamps to 0 .. maxCount. With V = 5, 2.5 V, fullScale 1024 and
  // no error, 512.5 floors to 512; 5 V itself reads 1024, which is clamped to 1023.
  double ratio = volts / p.V;
  // An undefined ratio counts as 0 V, as in the window model.
  if (std::isnan(ratio)) ratio = 0;
  const double count = std::floor(ratio * p.fullScale + error + 0.5);
  return std::clamp<std::int64_t>(SaturatingInt64(count), 0, p.maxCount);
}

void Record(Tally& t, std::int64_t reading, std::int64_t answer, std::int64_t expected) {
  t.lowest = std::min(t.lowest, reading);
  t.highest = std::max(t.highest, reading);
  // A reading counts as a misread only when the decoded answer differs, split by whether it was no
  // key or some other key.
  if (answer == expected) return;
  if (answer == kKeyNone) {
    ++t.asNoKey;
  } else {
    ++t.asOtherKey;
  }
}

// Builds first .. first + count - 1 of chunk `chunk`.
void SimulateChunk(const Plan& p, std::uint64_t seed, std::int64_t chunk, std::int64_t count,
                   Tallies& tallies) {
  // Chunk c starts after 4c outputs of the splitmix64 stream of its seed.
  SplitMix64 seeder(seed + 4 * static_cast<std::uint64_t>(chunk) * 0x9E3779B97F4A7C15u);
  Xoshiro256 random(seeder);
  // The pairs draw their contacts and converter errors from a stream of their own, so that the
  // builds and the keys' readings are those of a run without pairs.
  SplitMix64 pairSeeder(~seed + 4 * static_cast<std::uint64_t>(chunk) * 0x9E3779B97F4A7C15u);
  Xoshiro256 pairRandom(pairSeeder);
  std::vector<double> value(p.nominal.size());
  std::array<double, 8> columnSum{};             // column[1] + ... + column[c]
  std::array<double, 8> rowSum{};                // row[0] + ... + row[r - 1]
  std::vector<double> tapSum(p.nominal.size());  // chain: R1 + ... + Ri
  for (std::int64_t b = 0; b < count; ++b) {
    // Per build, the draws come in this order: temperature, then tolerance and coefficient for
    // each resistor, then the idle error, then each key's contact and error. Changing that order
    // changes every result for a given seed.
    const double excursion = p.tLow + (p.tHigh - p.tLow) * random.uniform() - 25;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const double tolerance = p.T / 100 * random.symmetric();
      const double coefficient = p.C / 1e6 * random.symmetric();
      // Example: 10 kohm with +1% tolerance and a 100 ppm coefficient at 60 degrees of excursion
      // gives 10000 · 1.01 · 1.006 = 10160.6.
      value[i] = p.nominal[i] * (1 + tolerance) * (1 + coefficient * excursion);
    }
    const double top = value[0];
    // Prefix sums make each key's pull-down a single lookup. Slot 0 is never written and stays 0,
    // so tap 0, column 0 and row 0 add nothing.
    if (p.chain) {
      for (std::size_t i = 1; i < value.size(); ++i) tapSum[i] = tapSum[i - 1] + value[i];
    } else {
      for (std::size_t c = 1; c < 8; ++c) columnSum[c] = columnSum[c - 1] + value[c];
      // value[7 + r] is row[r - 1], so rowSum[r] holds row[0] .. row[r - 1].
      for (std::size_t r = 1; r < 8; ++r) rowSum[r] = rowSum[r - 1] + value[7 + r];
    }

    // No key pressed: the input sits at the reference voltage.
    const std::int64_t idle = Reading(p, p.V, p.A * random.symmetric());
    Record(tallies.idle, idle, DecodeLikeGenerated(p.decoder, idle), kKeyNone);

    for (std::size_t k = 0; k < p.keys.size(); ++k) {
      const Plan::Key& key = p.keys[k];
      // Example: a matrix key at column 2, row 1 is wired through column[1] + column[2] + row[0].
      const double wired = p.chain ? tapSum[static_cast<std::size_t>(key.row)]
                                   : columnSum[static_cast<std::size_t>(key.column)] +
                                         rowSum[static_cast<std::size_t>(key.row)];
      const double pullDown = wired + p.Rc * random.uniform();
      const double volts = p.V * pullDown / (pullDown + top);
      const std::int64_t reading = Reading(p, volts, p.A * random.symmetric());
      // A key the decoder lacks has no right answer: every reading of it is a misread.
      Record(tallies.keys[k], reading, DecodeLikeGenerated(p.decoder, reading),
             key.decoded ? key.code : kNoRightAnswer);
    }

    // Two keys at once: each pair's network with this build's resistors, a contact resistance
    // for each key and a converter error.
    for (std::size_t n = 0; n < p.pairs.size(); ++n) {
      const Plan::Pair& pair = p.pairs[n];
      std::array<double, kMaxPairBranches> ohms{};
      for (int i = 0; i < pair.network.branches; ++i) {
        const PairBranch& br = pair.network.branch[static_cast<std::size_t>(i)];
        double sum = 0;
        if (br.isContact) {
          sum = p.Rc * pairRandom.uniform();
        } else {
          // Sums the branch's resistors from this build's value array, so pairs see the same drawn
          // parts as single keys.
          for (int r = br.last; r >= br.first; --r) sum += value[static_cast<std::size_t>(r)];
        }
        ohms[static_cast<std::size_t>(i)] = sum;
      }
      // A NaN from an unsolvable network becomes 0 V in Reading.
      const double pullDown = EffectiveResistance(pair.network, ohms);
      const double volts = p.V * pullDown / (pullDown + top);
      const std::int64_t reading = Reading(p, volts, p.A * pairRandom.symmetric());
      const std::int64_t answer = DecodeLikeGenerated(p.decoder, reading);
      PairTally& t = tallies.pairs[n];
      t.lowest = std::min(t.lowest, reading);
      t.highest = std::max(t.highest, reading);
      const Plan::Key& first = p.keys[pair.first];
      const Plan::Key& second = p.keys[pair.second];
      // The first pressed key is checked before the second, and an undecoded key never matches.
      if (answer == kKeyNone) {
        ++t.asNoKey;
      } else if (first.decoded && answer == first.code) {
        ++t.asFirst;
      } else if (second.decoded && answer == second.code) {
        ++t.asSecond;
      } else {
        ++t.asOtherKey;
      }
    }
  }
}

Plan PlanOf(const DesignData& design, const WindowModel& model) {
  const Conditions& c = design.conditions;
  Plan p;
  p.V = c.V;
  p.A = c.A;
  p.T = c.T;
  p.C = c.C;
  p.Rc = c.Rc;
  p.tLow = std::min(c.Tmin, c.Tmax);
  p.tHigh = std::max(c.Tmin, c.Tmax);
  p.maxCount = model.fullCount();
  // 2^N for the clamped resolution: the full count plus one, exact in a double.
  p.fullScale = static_cast<double>(p.maxCount) + 1;
  p.chain = design.kind == LadderKind::Chain;
  if (p.chain) {
    const std::size_t keys = static_cast<std::size_t>(ChainKeys(design.chain.keys));
    p.nominal.assign(std::max<std::size_t>(keys, 1), 0);
    p.nominal[0] = design.chain.top();
    for (std::size_t i = 1; i < keys; ++i) p.nominal[i] = ChainValue(design.chain.resistor[i]);
  } else {
    p.nominal.assign(kMatrixResistors, 0);
    p.nominal[0] = design.ladder.top;
    for (std::size_t i = 1; i < 8; ++i) p.nominal[i] = ChainValue(design.ladder.column[i]);
    for (std::size_t i = 0; i < 7; ++i) p.nominal[8 + i] = ChainValue(design.ladder.row[i]);
  }
  p.decoder = DecodedKeysOf(design);
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  // Uses LadderOrderOf over the full 8 x 8 extent; VerifyDesign and PlanPairs make the same call,
  // so index n means the same key everywhere.
  for (int n = 0; n < order.count; ++n) {
    const int k = order.order[static_cast<std::size_t>(n)];
    Plan::Key key{KeyRow(k), KeyColumn(k), kKeyNone, false};
    // A chain key's tap; a key beyond the chain (never, as the chain holds every key) would
    // read the open end.
    if (p.chain) key.row = std::min(n, static_cast<int>(p.nominal.size()) - 1);
    for (const DecoderKey& d : p.decoder) {
      if (d.position == k) {
        key.code = d.code;
        key.decoded = true;
      }
    }
    p.keys.push_back(key);
  }
  return p;
}

void PlanPairs(Plan& p, const DesignData& design) {
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  for (int i = 0; i < order.count; ++i) {
    for (int j = i + 1; j < order.count; ++j) {
      const int a = order.order[static_cast<std::size_t>(i)];
      const int b = order.order[static_cast<std::size_t>(j)];
      p.pairs.push_back({static_cast<std::size_t>(i), static_cast<std::size_t>(j),
                         MatrixPairNetwork(design.ladder, a, b)});
    }
  }
}

KeyReadings ReadingsOf(const Tally& t, int position, std::string name, KeyWindow window,
                       std::int64_t code, bool decoded) {
  KeyReadings r;
  r.position = position;
  r.name = std::move(name);
  r.window = window;
  r.code = code;
  r.decoded = decoded;
  // Lowest and highest are copied only when a reading was recorded; otherwise they keep the
  // KeyReadings defaults.
  if (t.lowest <= t.highest) {
    r.lowest = t.lowest;
    r.highest = t.highest;
  }
  r.asOtherKey = t.asOtherKey;
  r.asNoKey = t.asNoKey;
  return r;
}

}  // namespace

Verification VerifyDesign(const DesignData& design, const VerifyOptions& options,
                          const VerifyProgress& progress) {
  const WindowModel model = ModelOf(design);
  Plan plan = PlanOf(design, model);
  if (options.pairs) PlanPairs(plan, design);
  const std::int64_t builds = std::max<std::int64_t>(options.builds, 0);
  // Ceiling division: 2500 builds at 1000 per chunk make 3 chunks, the last one of 500.
  const std::int64_t chunks = builds / kBuildsPerChunk + (builds % kBuildsPerChunk != 0 ? 1 : 0);

  // hardware_concurrency may report 0, which the clamp raises to 1; no more workers are started
  // than there are chunks.
  int workers =
      options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  workers =
      static_cast<int>(std::clamp<std::int64_t>(workers, 1, std::max<std::int64_t>(chunks, 1)));
  // Each worker writes only its own Tallies, so the hot loop needs no locking; chunks come from
  // the atomic counter.
  std::vector<Tallies> tallies(static_cast<std::size_t>(workers));
  for (Tallies& t : tallies) {
    t.keys.resize(plan.keys.size());
    t.pairs.resize(plan.pairs.size());
  }

  std::atomic<std::int64_t> nextChunk{0};
  std::atomic<std::int64_t> done{0};
  std::atomic<bool> stop{false};
  const auto work = [&](Tallies& t, bool reports) {
    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    // Cancellation is checked between chunks, so a chunk in flight always finishes and done counts
    // only whole chunks.
    while (!stop.load()) {
      const std::int64_t chunk = nextChunk.fetch_add(1);
      if (chunk >= chunks) break;
      const std::int64_t first = chunk * kBuildsPerChunk;
      const std::int64_t count = std::min(kBuildsPerChunk, builds - first);
      SimulateChunk(plan, options.seed, chunk, count, t);
      done.fetch_add(count);
      // Only the calling thread reports, at most every 100 ms; a false return from progress stops
      // every worker before its next chunk.
      if (reports && progress && Clock::now() - lastReport >= std::chrono::milliseconds(100)) {
        lastReport = Clock::now();
        if (!progress(done.load(), builds)) stop.store(true);
      }
    }
  };

  // The calling thread works too and is the one that reports progress.
  std::vector<std::thread> helpers;
  for (int i = 1; i < workers; ++i) {
    try {
      helpers.emplace_back(work, std::ref(tallies[static_cast<std::size_t>(i)]), false);
    } catch (const std::system_error&) {
      break;  // fewer threads: the chunks are shared out all the same
    }
  }
  // The calling thread takes slot 0. Slots of helpers that failed to start stay empty and merge as
  // no-ops.
  work(tallies[0], true);
  for (std::thread& helper : helpers) helper.join();

  Verification result;
  result.seed = options.seed;
  result.requested = builds;
  result.builds = done.load();
  // The run counts as cancelled when fewer builds finished than were asked for; a final progress
  // call reports the true total.
  result.cancelled = result.builds < builds;
  if (progress) progress(result.builds, builds);

  Tallies total;
  total.keys.resize(plan.keys.size());
  total.pairs.resize(plan.pairs.size());
  for (const Tallies& t : tallies) {
    total.idle.add(t.idle);
    for (std::size_t k = 0; k < total.keys.size(); ++k) total.keys[k].add(t.keys[k]);
    for (std::size_t n = 0; n < total.pairs.size(); ++n) total.pairs[n].add(t.pairs[n]);
  }
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  for (std::size_t n = 0; n < plan.keys.size(); ++n) {
    // plan.keys and order share the ladder order, so n maps back to the key's position k.
    const int k = order.order[n];
    const Plan::Key& key = plan.keys[n];
    result.keys.push_back(ReadingsOf(total.keys[n], k, design.names[static_cast<std::size_t>(k)],
                                     model.window(pullDowns[static_cast<std::size_t>(k)]),
                                     key.decoded ? key.code : kKeyNone, key.decoded));
  }
  result.idle = ReadingsOf(total.idle, -1, "", model.idleWindow(), kKeyNone, false);
  for (std::size_t n = 0; n < plan.pairs.size(); ++n) {
    const PairTally& t = total.pairs[n];
    PairReadings r;
    r.first = order.order[plan.pairs[n].first];
    r.second = order.order[plan.pairs[n].second];
    if (t.lowest <= t.highest) {
      r.lowest = t.lowest;
      r.highest = t.highest;
    }
    r.asFirst = t.asFirst;
    r.asSecond = t.asSecond;
    r.asNoKey = t.asNoKey;
    r.asOtherKey = t.asOtherKey;
    result.pairs.push_back(r);
  }
  return result;
}

}  // namespace tavlin
