// The chain searches. A chain's windows rise with its sums R1 + ... + Ri, so a design is a
// path of sums from key 0 (0 ohms) upward, each step a series value. For a trial margin m a
// step must put the next key's window at least m + 1 counts above the previous key's high end,
// and the last key m counts below the idle window.
//
// The greedy path takes the smallest step each time. A step is a series value, so the sum it
// reaches overshoots the smallest sum that would do by up to a series interval, and the
// overshoots add up key by key: that, not the search, is what a coarse series loses against
// the bound. A larger sum below only helps when the next key's smallest sum stays where it was
// (the window's high end did not move) and the smaller step needed lands closer to it; the
// frontier keeps, key by key, the smallest sums reached by the first few steps from each sum
// kept before, so it finds those. On the grid it rarely does: the windows' ends move with
// almost every ohm, and then the smallest sum below gives the smallest sum above.
//
// What does differ is the top: scaling every resistor leaves the windows alone but for the
// contact resistance, so the tops of a decade are equally good in the continuous limit and
// differ only in how the series values fall against the steps. Find Best Values packs greedily
// for a decade of tops, then runs the frontier for the best few, then settles the margins left
// between that and the bound with an exact test: which margins a chain of series values can
// reach at all, not only the chains the greedy steps and the frontier look at.
#include "search/chainsearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

#include "analysis/ladder.h"
#include "analysis/windowset.h"
#include "values/engnotation.h"
#include "values/eseries.h"

namespace tavlin {

namespace {

constexpr std::int64_t kNoKeyMargin = std::numeric_limits<std::int64_t>::max();

// Sums the frontier keeps per key.
constexpr int kFrontierWidth = 24;
// Steps tried from each sum: the smallest large enough and the ones just above it.
constexpr int kFrontierSteps = 4;
// Top resistors the greedy packing tries for Find Best Values: a decade of series values below
// the largest allowed, at most this many, evenly spread over the series' indexes.
constexpr int kTopScan = 24;
// The tops whose greedy chains came out best, searched again with the frontier.
constexpr int kTopsRefined = 3;
// Key windows the exact test may look at in one Find Best Values: nearly three times what the
// hardest keypad of the design-quality grid needs (177 201), and a bound on the time of the
// worst.
constexpr std::int64_t kExactBudget = 500'000;

std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// The values a field of the series can hold, as they read back, rising, below
// kFittedResistorLimit and from 10^-5 of the largest top allowed; and that top.
class SeriesValues {
 public:
  explicit SeriesValues(const ChainSearchInput& input) {
    FieldValues values =
        FieldValuesOf(input.seriesRow, input.impedance, std::numeric_limits<double>::infinity());
    value_ = std::move(values.values);
    text_ = std::move(values.texts);
    topMax_ = values.topMax;
  }

  int size() const { return static_cast<int>(value_.size()); }
  double value(int i) const { return value_[At(i)]; }
  const std::string& text(int i) const { return text_[At(i)]; }
  // The largest value allowed as the top, -1 when there is none.
  int topMax() const { return topMax_; }

 private:
  std::vector<double> value_;
  std::vector<std::string> text_;
  int topMax_ = -1;
};

// A chain as indexes into the series values: top, then R1 .. R(K-1).
struct Path {
  int top = -1;
  std::vector<int> step;
};

struct Node {
  double sum = 0;
  int parent = -1;  // index in the previous layer
  int step = -1;    // series index of the resistor that reached this sum
  KeyWindow window;
};

// The packer for one top resistor.
class Packer {
 public:
  Packer(const SeriesValues& values, const WindowModel& model, int keys, std::int64_t& work)
      : values_(values), model_(model), keys_(keys), work_(work) {}

  // The paths at margin m, at most `width` sums kept per key and `steps` steps from each, the
  // lowest final sums first; empty when none reaches the last key. `tail` more keys follow the
  // last one on the smallest series value each and must stay m counts below the idle window.
  std::vector<Path> pack(std::int64_t m, int width, int steps, int tail, int topIndex) {
    std::vector<std::vector<Node>> layers(At(std::max(keys_, 1)));
    layers[0].push_back({0, -1, -1, window(0)});
    const KeyWindow idle = model_.idleWindow();
    for (int i = 1; i < keys_; ++i) {
      std::vector<Node>& next = layers[At(i)];
      const std::vector<Node>& here = layers[At(i - 1)];
      for (int p = 0; p < static_cast<int>(here.size()); ++p) {
        const Node& from = here[At(p)];
        std::int64_t target = 0;
        if (__builtin_add_overflow(from.window.high, m, &target) ||
            __builtin_add_overflow(target, 1, &target) || target > model_.fullCount()) {
          continue;
        }
        // The smallest step whose key window starts at the target: windows rise with the sum.
        int lo = 0, hi = values_.size();
        while (lo < hi) {
          const int mid = lo + (hi - lo) / 2;
          if (window(from.sum + values_.value(mid)).low >= target) {
            hi = mid;
          } else {
            lo = mid + 1;
          }
        }
        for (int s = lo; s < std::min(lo + steps, values_.size()); ++s) {
          const double sum = from.sum + values_.value(s);
          const KeyWindow w = window(sum);
          // A key already too close to the idle window leaves no room above it.
          if (FreeBetween(w, idle) < m) break;
          next.push_back({sum, p, s, w});
        }
      }
      // The lowest sums, each once (the first way found to reach it), in a fixed order.
      std::stable_sort(next.begin(), next.end(),
                       [](const Node& a, const Node& b) { return a.sum < b.sum; });
      next.erase(std::unique(next.begin(), next.end(),
                             [](const Node& a, const Node& b) { return a.sum == b.sum; }),
                 next.end());
      if (static_cast<int>(next.size()) > width) next.resize(At(width));
      if (next.empty()) return {};
    }
    std::vector<Path> paths;
    const std::vector<Node>& last = layers[At(keys_ - 1)];
    for (int n = 0; n < static_cast<int>(last.size()); ++n) {
      // The stacked keys after the last one, each on the smallest value, summed as the chain
      // sums them.
      double sum = last[At(n)].sum;
      KeyWindow w = last[At(n)].window;
      for (int t = 0; t < tail; ++t) {
        sum += values_.value(0);
        w = window(sum);
      }
      if (FreeBetween(w, idle) < m) continue;
      Path path;
      path.top = topIndex;
      path.step.assign(At(keys_ - 1 + tail), 0);
      int at = n;
      for (int i = keys_ - 1; i > 0; --i) {
        const Node& node = layers[At(i)][At(at)];
        path.step[At(i - 1)] = node.step;
        at = node.parent;
      }
      paths.push_back(std::move(path));
    }
    return paths;
  }

 private:
  KeyWindow window(double pullDown) {
    ++work_;
    return model_.window(pullDown);
  }

  const SeriesValues& values_;
  const WindowModel& model_;
  int keys_;
  std::int64_t& work_;
};

// The exact test for one top and one margin: is there a chain of series values whose keys all
// stand m counts apart and m below the idle window? A depth-first walk over the sums, the
// smallest step first (so its first path is the greedy packing), that remembers every sum from
// which no path led to the last key: what lies ahead of a key depends on its sum alone. Two
// ceilings prune it. The last key's high end must stay m + 1 below the idle window; the key
// before it must stay m + 1 below the lowest low end the last key can have, and so on down, so
// a sum whose window reaches above its key's ceiling is never walked from. The walk spends at
// most `budget` key windows and then gives up (saying so) rather than answer.
class ExactPacker {
 public:
  ExactPacker(const SeriesValues& values, const WindowModel& model, int keys, std::int64_t& work)
      : values_(values), model_(model), keys_(keys), work_(work) {}

  enum class Outcome { Found, None, OutOfBudget };

  // On Found, `path` holds the steps R1 .. R(K-1) as series indexes.
  Outcome find(std::int64_t m, std::int64_t& budget, std::vector<int>& path) {
    m_ = m;
    budget_ = &budget;
    if (!ceilings()) return budget <= 0 ? Outcome::OutOfBudget : Outcome::None;
    failed_.assign(At(keys_), {});
    path_.assign(At(keys_), -1);
    const KeyWindow first = window(0);
    if (first.high > ceiling_[0]) return Outcome::None;
    const bool found = walk(0, 0, first);
    if (found) {
      path.assign(path_.begin() + 1, path_.end());
      return Outcome::Found;
    }
    return budget <= 0 ? Outcome::OutOfBudget : Outcome::None;
  }

 private:
  KeyWindow window(double pullDown) {
    ++work_;
    --*budget_;
    return model_.window(pullDown);
  }

  // ceiling_[i]: the highest count key i's window may reach. False when some key has no room
  // at all or the budget ran out.
  bool ceilings() {
    ceiling_.assign(At(keys_), 0);
    const KeyWindow idle = model_.idleWindow();
    std::int64_t c = 0;
    if (__builtin_sub_overflow(idle.low, m_, &c) || __builtin_sub_overflow(c, 1, &c)) return false;
    ceiling_[At(keys_ - 1)] = c;
    // The largest sum any key can have: every step the largest value.
    double above = values_.value(values_.size() - 1) * keys_;
    for (int i = keys_ - 1; i > 0; --i) {
      // The lowest count past which no sum of key i stays under its ceiling: bisect for a sum
      // `above` whose window passes the ceiling, close above the largest sum that does not.
      // Anything at or above it is out; the low end there is at least that of every sum
      // allowed, so the ceiling below it is never too low.
      if (window(0).high > ceiling_[At(i)]) return false;
      if (window(above).high > ceiling_[At(i)]) {
        double below = 0;
        for (int n = 0; n<kCeilingSteps&& * budget_> 0; ++n) {
          const double mid = below + (above - below) / 2;
          if (window(mid).high > ceiling_[At(i)]) {
            above = mid;
          } else {
            below = mid;
          }
        }
      }
      const std::int64_t low = window(above).low;
      if (__builtin_sub_overflow(low, m_, &c) || __builtin_sub_overflow(c, 1, &c)) return false;
      ceiling_[At(i - 1)] = c;
      if (*budget_ <= 0) return false;
    }
    return true;
  }

  // From key i at `sum` with window `w` (under its ceiling) to the last key.
  bool walk(int i, double sum, KeyWindow w) {
    if (i == keys_ - 1) return true;
    if (*budget_ <= 0) return false;
    if (failed_[At(i)].contains(sum)) return false;
    std::int64_t target = 0;
    if (__builtin_add_overflow(w.high, m_, &target) || __builtin_add_overflow(target, 1, &target)) {
      return false;
    }
    // The smallest step whose key window starts at the target: windows rise with the sum.
    int lo = 0, hi = values_.size();
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (window(sum + values_.value(mid)).low >= target) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    for (int s = lo; s < values_.size(); ++s) {
      const double next = sum + values_.value(s);
      const KeyWindow nw = window(next);
      // Larger steps only reach higher.
      if (nw.high > ceiling_[At(i + 1)]) break;
      path_[At(i + 1)] = s;
      if (walk(i + 1, next, nw)) return true;
      if (*budget_ <= 0) return false;
    }
    failed_[At(i)].insert(sum);
    return false;
  }

  // Halvings of the range a ceiling's sum is looked for in: close enough that the pruning
  // keeps nearly all its strength; a coarser ceiling only prunes less.
  static constexpr int kCeilingSteps = 40;

  const SeriesValues& values_;
  const WindowModel& model_;
  int keys_;
  std::int64_t& work_;
  std::int64_t m_ = 0;
  std::int64_t* budget_ = nullptr;
  std::vector<std::int64_t> ceiling_;
  std::vector<std::unordered_set<double>> failed_;
  std::vector<int> path_;
};

// The first margin past the bound: where a bisection up to the bound starts failing.
std::int64_t AboveBound(std::int64_t bound) {
  return bound < std::numeric_limits<std::int64_t>::max() ? bound + 1 : bound;
}

std::vector<double> UsedValues(const Chain& chain) {
  std::vector<double> values;
  for (int i = 0; i < ChainKeys(chain.keys); ++i) values.push_back(chain.resistor[At(i)]);
  return values;
}

ChainResult ResultOf(const SeriesValues& values, const Conditions& conditions, const Path& path,
                     int keys) {
  ChainResult result;
  result.chain.keys = keys;
  result.texts[0] = values.text(path.top);
  result.chain.resistor[0] = values.value(path.top);
  for (int i = 1; i < keys; ++i) {
    const int s = path.step[At(i - 1)];
    result.texts[At(i)] = values.text(s);
    result.chain.resistor[At(i)] = values.value(s);
  }
  const WindowModel model(conditions, result.chain.top());
  result.windows = ChainWindowsOf(model, result.chain);
  result.score = ChainScoreOf(model, result.chain);
  return result;
}

// The better of two chains: the order of Find Best Values (solved, margin, tight pairs,
// distinct values), then the larger top resistor; a tie keeps the first.
bool BetterChain(const ChainResult& a, const ChainResult& b) {
  const BestScore none{};
  if (a.score != b.score) return Better(a.score, b.score, none);
  return a.chain.top() > b.chain.top();
}

// The search for one top resistor: the largest margin its packer reaches with this width, the
// best chain there; for a chain that cannot be solved, the most keys apart. `bound` is the
// bound for the largest top allowed: a smaller top only gives the contact resistance more
// weight, so no chain with this top passes it.
ChainResult SearchTop(const SeriesValues& values, const ChainSearchInput& input, int keys,
                      int topIndex, std::optional<std::int64_t> bound, int width, int steps,
                      std::int64_t& work) {
  const WindowModel model(input.conditions, values.value(topIndex));
  Packer packer(values, model, keys, work);
  const auto best = [&](const std::vector<Path>& paths) {
    std::optional<ChainResult> chosen;
    for (const Path& path : paths) {
      ChainResult r = ResultOf(values, input.conditions, path, keys);
      if (!chosen || BetterChain(r, *chosen)) chosen = std::move(r);
    }
    return chosen;
  };

  if (bound) {
    std::vector<Path> found = packer.pack(0, width, steps, 0, topIndex);
    if (!found.empty()) {
      // Reaching m means reaching every smaller m (the same path does): bisect up to the
      // bound.
      std::int64_t reached = 0;
      std::int64_t fails = *bound + 1;
      while (fails - reached > 1) {
        const std::int64_t mid = reached + (fails - reached) / 2;
        std::vector<Path> paths = packer.pack(mid, width, steps, 0, topIndex);
        if (paths.empty()) {
          fails = mid;
        } else {
          reached = mid;
          found = std::move(paths);
        }
      }
      return *best(found);
    }
  }
  // Not every key can stand apart: the most keys packed apart from key 0 upward, the rest on
  // the smallest value above them, every window below the idle window.
  // Fewer keys packed fit more easily: bisect for the most.
  std::vector<Path> packed;
  int fits = 0, fails = keys;
  while (fails - fits > 1) {
    const int apart = fits + (fails - fits) / 2;
    Packer part(values, model, apart, work);
    std::vector<Path> paths = part.pack(0, width, steps, keys - apart, topIndex);
    if (paths.empty()) {
      fails = apart;
    } else {
      fits = apart;
      packed = std::move(paths);
    }
  }
  if (!packed.empty()) return *best(packed);
  Path stacked;
  stacked.top = topIndex;
  stacked.step.assign(At(keys - 1), 0);
  return ResultOf(values, input.conditions, stacked, keys);
}

// The chains of one search: nothing without a key or a top allowed.
class ChainSearch {
 public:
  explicit ChainSearch(const ChainSearchInput& input)
      : input_(input), keys_(ChainKeys(input.keys)), values_(input) {
    if (searchable()) {
      bound_ = ChainMarginBound(input.conditions, values_.value(values_.topMax()), keys_);
    }
  }

  bool searchable() const { return keys_ > 0 && values_.topMax() >= 0; }

  ChainResult none() const {
    ChainResult r;
    r.chain.keys = keys_;
    r.score.margin = kNoKeyMargin;
    return r;
  }

  ChainResult run(int topIndex, int width, int steps) {
    return SearchTop(values_, input_, keys_, topIndex, bound_, width, steps, work_);
  }

  // The tops of the scan, the largest first.
  std::vector<int> tops() const {
    const SeriesRow& series = SeriesOfRow(input_.seriesRow);
    const int decade = static_cast<int>(series.size);
    const int stride = std::max(1, decade / kTopScan);
    std::vector<int> tops;
    for (int t = values_.topMax(); t >= 0 && t > values_.topMax() - decade; t -= stride) {
      tops.push_back(t);
    }
    return tops;
  }

  // The exact test with top `topIndex` at margin m: the chain found, if any; `budget` as for
  // ExactPacker, `spent` set when it ran out before an answer.
  std::optional<ChainResult> exact(int topIndex, std::int64_t m, std::int64_t& budget,
                                   bool& spent) {
    const WindowModel model(input_.conditions, values_.value(topIndex));
    ExactPacker packer(values_, model, keys_, work_);
    Path path;
    path.top = topIndex;
    const ExactPacker::Outcome outcome = packer.find(m, budget, path.step);
    spent = outcome == ExactPacker::Outcome::OutOfBudget;
    if (outcome != ExactPacker::Outcome::Found) return std::nullopt;
    return ResultOf(values_, input_.conditions, path, keys_);
  }

  const std::optional<std::int64_t>& bound() const { return bound_; }
  int topMax() const { return values_.topMax(); }
  std::int64_t work() const { return work_; }

 private:
  ChainSearchInput input_;
  int keys_;
  SeriesValues values_;
  std::optional<std::int64_t> bound_;
  std::int64_t work_ = 0;
};

}  // namespace

ChainResult FindBestChain(const ChainSearchInput& input) {
  ChainSearch search(input);
  if (!search.searchable()) return search.none();
  // The greedy packing for every top of the scan. Scaling every resistor leaves the windows
  // alone but for the contact resistance, so the tops of a decade are as good as each other
  // in the continuous limit; what differs is how the series values fall against the steps.
  std::vector<ChainResult> scanned;
  for (int t : search.tops()) scanned.push_back(search.run(t, 1, 1));
  std::vector<std::size_t> order(scanned.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return BetterChain(scanned[a], scanned[b]);
  });
  // The greedy chain of the largest top is Find Resistor Values' chain: Best never ends below.
  ChainResult chosen = scanned.front();
  for (std::size_t i : order) {
    if (BetterChain(scanned[i], chosen)) chosen = scanned[i];
  }
  // The best tops again with the frontier.
  const std::vector<int> tops = search.tops();
  for (std::size_t n = 0; n < std::min<std::size_t>(order.size(), kTopsRefined); ++n) {
    ChainResult r = search.run(tops[order[n]], kFrontierWidth, kFrontierSteps);
    if (BetterChain(r, chosen)) chosen = std::move(r);
  }
  // Then the exact test, margin by margin between the best found and the bound: every top of
  // the scan, the best greedy ones first. A margin reached with some top is reached at every
  // smaller one with the same top, so bisection finds the widest.
  if (search.bound() && chosen.score.margin < *search.bound()) {
    std::int64_t budget = kExactBudget;
    std::int64_t reached = std::max<std::int64_t>(chosen.score.margin, -1);
    std::int64_t fails = AboveBound(*search.bound());
    while (fails - reached > 1 && budget > 0) {
      const std::int64_t mid = reached + (fails - reached) / 2;
      std::optional<ChainResult> found;
      bool spent = false;
      for (std::size_t n = 0; n < order.size() && !found && !spent; ++n) {
        found = search.exact(tops[order[n]], mid, budget, spent);
      }
      if (found) {
        reached = mid;
        if (BetterChain(*found, chosen)) chosen = std::move(*found);
      } else {
        fails = mid;
      }
    }
  }
  chosen.work = search.work();
  return chosen;
}

ChainOptimum ChainSeriesOptimum(const ChainSearchInput& input, std::int64_t budget) {
  ChainOptimum optimum;
  ChainSearch search(input);
  if (!search.searchable() || !search.bound()) return optimum;
  const ChainResult best = FindBestChain(input);
  std::int64_t reached = -1;
  if (best.score.solved()) {
    reached = best.score.margin;
    optimum.margin = reached;
  }
  // Every top allowed, the largest first, for each margin between the one reached and the
  // bound.
  std::int64_t fails = AboveBound(*search.bound());
  while (fails - reached > 1) {
    const std::int64_t mid = reached + (fails - reached) / 2;
    bool found = false, spent = false;
    for (int t = search.topMax(); t >= 0 && !found && !spent; --t) {
      found = search.exact(t, mid, budget, spent).has_value();
    }
    if (spent) {
      optimum.proven = false;
      break;
    }
    if (found) {
      reached = mid;
      optimum.margin = mid;
    } else {
      fails = mid;
    }
  }
  return optimum;
}

ChainResult FindChainValues(const ChainSearchInput& input) {
  ChainSearch search(input);
  if (!search.searchable()) return search.none();
  ChainResult r = search.run(search.tops().front(), 1, 1);
  r.work = search.work();
  return r;
}

ChainSearchInput ChainInputOf(const BestInput& input) {
  return {.seriesRow = input.seriesRow,
          .keys = LadderOrderOf(input.keys, input.extent).count,
          .impedance = input.impedance,
          .conditions = input.conditions};
}

BestScore ChainScoreOf(const WindowModel& model, const Chain& chain) {
  const ChainWindows w = ChainWindowsOf(model, chain);
  BestScore s;
  s.margin = w.separation.margin.value_or(kNoKeyMargin);
  s.goodKeys = w.goodKeys();
  s.tightPairs = w.separation.tightPairs;
  std::vector<double> values = UsedValues(chain);
  std::sort(values.begin(), values.end());
  s.distinctValues = static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
  const KeyWindow idle = model.idleWindow();
  s.fits = std::all_of(values.begin(), values.end(),
                       [](double ohms) { return ohms < kFittedResistorLimit; });
  for (int i = 0; i < w.keys; ++i) {
    if (w.window[At(i)].high >= idle.low) s.fits = false;
  }
  return s;
}

}  // namespace tavlin
