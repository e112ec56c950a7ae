// Find Best Values: a constructive search for the widest margin, polished by a local search,
// never ending below the classic search.
//
// A design is a choice of series value for every resistor of the ladder. Key (r, c) pulls down
// with column[1] + ... + column[c] + row[0] + ... + row[r - 1], and a key's window of counts
// rises with its pull-down.
//
// 1. Construction: the keys are ordered by blocks of neighbouring rows (or columns), see
//    Structure. For a structure, a top resistor and a target margin m, the smallest values
//    that keep every neighbouring pair of windows m counts apart, step by step, repeated until
//    the values stop moving (larger bases need larger steps above them). The largest m whose
//    construction still ends below the idle window is found by bisection.
// 2. Polish: from the best constructions and from both classic ladders, a first-improvement
//    local search over single resistors (a few series steps up or down, or another value the
//    ladder already uses) and pairs of resistors (one step each).
// 3. The winner is taken by the exact score of the texts the fields will hold; the classic
//    ladders take part, so Best never ends below the better classic mode.
//
// Every candidate is scored on the values its field texts read back. The work is split into
// fixed tasks whose results land in fixed slots, so neither timing nor the number of threads
// changes the result.
#include "search/best.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/overlap.h"
#include "analysis/pairs.h"
#include "analysis/windowset.h"
#include "values/engnotation.h"
#include "values/eseries.h"

namespace tavlin {

bool Better(const BestScore& a, const BestScore& b, const BestScore& classic) {
  if (a.solved() != b.solved()) return a.solved();
  const auto keepsUp = [&classic](const BestScore& s) {
    return s.margin >= classic.margin && s.goodKeys >= classic.goodKeys;
  };
  if (keepsUp(a) != keepsUp(b)) return keepsUp(a);
  if (a.fits != b.fits) return a.fits;
  if (!a.solved() && a.goodKeys != b.goodKeys) return a.goodKeys > b.goodKeys;
  if (a.margin != b.margin) return a.margin > b.margin;
  if (a.tightPairs != b.tightPairs) return a.tightPairs < b.tightPairs;
  if (a.ghostPairs >= 0 && b.ghostPairs >= 0 && a.ghostPairs != b.ghostPairs) {
    return a.ghostPairs < b.ghostPairs;
  }
  return a.distinctValues < b.distinctValues;
}

bool TieBeforeGhosts(const BestScore& a, const BestScore& b, const BestScore& classic) {
  BestScore x = a, y = b;
  x.ghostPairs = y.ghostPairs = -1;
  x.distinctValues = y.distinctValues = 0;
  return !Better(x, y, classic) && !Better(y, x, classic);
}

int GhostPairsOf(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                 Extent extent) {
  KeySet inside;
  for (int k = 0; k < 64; ++k) {
    if (keys.test(static_cast<std::size_t>(k)) && Inside(extent, k)) {
      inside.set(static_cast<std::size_t>(k));
    }
  }
  const KeySet decoded = inside & ~AnalyseOverlaps(model, ladder, inside, extent).overlapping;
  const std::array<std::string, 64> names{};
  return AnalyseMatrixPairs(model, ladder, inside, DecoderKeysOf(model, ladder, decoded, names))
      .canGhost;
}

namespace {

constexpr std::int64_t kNoKeyMargin = std::numeric_limits<std::int64_t>::max();

// Top resistors tried: the largest allowed series value and the ones just below it.
constexpr int kTopChoices = 8;
// Top resistors tried by the quick test of the advice.
constexpr int kQuickTopChoices = 4;
// Top resistors per construction task: the tasks of the quick test are the first tasks of the
// full search.
constexpr int kTopsPerTask = 4;
// Constructions polished, besides the two classic ladders.
constexpr std::size_t kPolished = 4;
// Rounds of a construction before it counts as failed.
constexpr int kBuildRounds = 12;
// Evaluations one polish may spend.
constexpr int kPolishBudget = 40000;

const FormatTables& Tables() {
  static const FormatTables tables = [] {
    FormatTables t;
    FillFormatTables(t);
    return t;
  }();
  return tables;
}

}  // namespace

FieldValues FieldValuesOf(int seriesRow, double impedance, double highestFactor) {
  FieldValues result;
  const SeriesRow& series = SeriesOfRow(seriesRow);
  const double topAllowed =
      Evalue(std::min(impedance, kFittedResistorLimit), series.size, kEvalueDown);
  if (!(topAllowed > 0) || !std::isfinite(topAllowed)) return result;
  const double highest = std::min(topAllowed * highestFactor, std::numeric_limits<double>::max());
  const double topRead = Human2Double(Double2HumanValue(topAllowed, series.digits, Tables()));
  double v = Evalue(topAllowed * 1e-5, series.size, kEvalueUp);
  for (int guard = 0; guard < 4000 && v > 0 && std::isfinite(v) && v <= highest; ++guard) {
    std::string text = Double2HumanValue(v, series.digits, Tables());
    const double read = Human2Double(text);
    if (!(read < kFittedResistorLimit)) break;
    if (read > 0 && (result.values.empty() || read > result.values.back())) {
      result.values.push_back(read);
      result.texts.push_back(std::move(text));
      if (read <= topRead) result.topMax = static_cast<int>(result.values.size()) - 1;
    }
    const double next = Evalue(v * 1.001, series.size, kEvalueUp);
    if (!(next > v)) break;
    v = next;
  }
  return result;
}

namespace {

// The slots of a candidate: the top resistor, column[1..7], row[0..6].
constexpr int kSlots = 15;
constexpr int kTop = 0;
constexpr int ColumnSlot(int c) {
  return c;
}
constexpr int RowSlot(int r) {
  return 8 + r;
}
// A series index per slot; -1 for a slot the design does not use.
using Candidate = std::array<int, kSlots>;

std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// The counts strictly between a window ending at `high` and one starting at `low`
// (low - high - 1), saturated: counts of hostile converters reach the ends of the range.
std::int64_t Free(std::int64_t low, std::int64_t high) {
  return FreeBetween(KeyWindow{high, high}, KeyWindow{low, low});
}

struct KeyAt {
  int row = 0;
  int column = 0;
};

// Everything the searches share, read-only once built.
class Problem {
 public:
  Problem(const BestInput& input, const BestScore& classic)
      : conditions_(input.conditions), classic_(classic) {
    extent_ = {std::clamp(input.extent.rows, 1, 8), std::clamp(input.extent.columns, 1, 8)};
    for (int c = 0; c < extent_.columns; ++c) {
      for (int r = 0; r < extent_.rows; ++r) {
        if (input.keys.test(At(KeyPosition(r, c)))) keys_.push_back({r, c});
      }
    }
    used_.push_back(kTop);
    for (int c = 1; c < extent_.columns; ++c) used_.push_back(ColumnSlot(c));
    for (int r = 0; r + 1 < extent_.rows; ++r) used_.push_back(RowSlot(r));

    const SeriesRow& series = SeriesOfRow(input.seriesRow);
    digits_ = series.digits;
    // Values up to 10^4 times the largest top: the chains of any keypad the converter can tell
    // apart lie well inside.
    FieldValues fieldValues = FieldValuesOf(input.seriesRow, input.impedance, 1e4);
    value_ = std::move(fieldValues.values);
    text_ = std::move(fieldValues.texts);
    topMax_ = fieldValues.topMax;
    if (topMax_ < 0) return;
    topMin_ = std::max(0, topMax_ - (kTopChoices - 1));
    for (int t = topMin_; t <= topMax_; ++t) models_.emplace_back(conditions_, value_[At(t)]);
    idle_ = models_.front().idleWindow();
  }

  bool searchable() const { return topMax_ >= 0 && !keys_.empty(); }
  const std::vector<KeyAt>& keys() const { return keys_; }
  const std::vector<int>& used() const { return used_; }
  Extent extent() const { return extent_; }
  int size() const { return static_cast<int>(value_.size()); }
  int topMin() const { return topMin_; }
  int topMax() const { return topMax_; }
  double value(int index) const { return value_[At(index)]; }
  const std::string& text(int index) const { return text_[At(index)]; }
  const WindowModel& model(int top) const { return models_[At(top - topMin_)]; }
  KeyWindow idle() const { return idle_; }
  std::int64_t digits() const { return digits_; }
  const Conditions& conditions() const { return conditions_; }
  bool better(const BestScore& a, const BestScore& b) const { return Better(a, b, classic_); }

  // The index of a value in the table, if it is one of its values.
  std::optional<int> indexOf(double ohms) const {
    const auto it = std::lower_bound(value_.begin(), value_.end(), ohms);
    if (it == value_.end() || *it != ohms) return std::nullopt;
    return static_cast<int>(it - value_.begin());
  }

  bool inRange(int slot, int index) const {
    if (slot == kTop) return index >= topMin_ && index <= topMax_;
    return index >= 0 && index < size();
  }

  // Pull-down of key (r, c), summed in the order of the analysis: column[c] down to
  // column[1], then row[r - 1] down to row[0].
  double pullDown(const Candidate& x, int r, int c) const {
    double sum = 0;
    for (int i = c; i >= 1; --i) sum += value_[At(x[At(ColumnSlot(i))])];
    for (int i = r - 1; i >= 0; --i) sum += value_[At(x[At(RowSlot(i))])];
    return sum;
  }

  int distinct(const Candidate& x) const {
    std::array<int, kSlots> values{};
    std::size_t n = 0;
    for (int slot : used_) values[n++] = x[At(slot)];
    std::sort(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(
        std::unique(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n)) -
        values.begin());
  }

 private:
  Conditions conditions_;
  BestScore classic_;  // the better classic mode's score
  Extent extent_;
  std::vector<KeyAt> keys_;  // present keys in ladder order
  std::vector<int> used_;    // slots the design uses
  std::int64_t digits_ = 3;
  std::vector<double> value_;        // what each series value's field text reads back
  std::vector<std::string> text_;    // the field text
  int topMin_ = 0, topMax_ = -1;     // the top resistors tried
  std::vector<WindowModel> models_;  // one per top resistor tried
  KeyWindow idle_;
};

// Scores candidates; keeps the keys' order by pull-down between calls, so that a small change
// costs a nearly linear sort. One per thread.
class Evaluator {
 public:
  explicit Evaluator(const Problem& p) : p_(p), n_(p.keys().size()) {
    order_.resize(n_);
    for (std::size_t i = 0; i < n_; ++i) order_[i] = static_cast<int>(i);
    pull_.resize(n_);
    window_.resize(n_);
    apart_.resize(n_);
  }

  BestScore operator()(const Candidate& x) {
    ++evaluations;
    const Extent e = p_.extent();
    std::array<double, 8> columnSum{};
    for (int c = 1; c < e.columns; ++c) {
      double sum = 0;
      for (int i = c; i >= 1; --i) sum += p_.value(x[At(ColumnSlot(i))]);
      columnSum[At(c)] = sum;
    }
    std::array<double, 7> row{};
    for (int r = 0; r + 1 < e.rows; ++r) row[At(r)] = p_.value(x[At(RowSlot(r))]);
    for (std::size_t k = 0; k < n_; ++k) {
      const KeyAt key = p_.keys()[k];
      double sum = columnSum[At(key.column)];
      for (int i = key.row - 1; i >= 0; --i) sum += row[At(i)];
      pull_[k] = sum;
      window_[k] = window(x[kTop], sum);
    }
    // Insertion sort by pull-down from the last order; windows rise with the pull-down.
    for (std::size_t i = 1; i < n_; ++i) {
      const int k = order_[i];
      std::size_t j = i;
      while (j > 0 && pull_[At(order_[j - 1])] > pull_[At(k)]) {
        order_[j] = order_[j - 1];
        --j;
      }
      order_[j] = k;
    }
    BestScore s;
    s.margin = kNoKeyMargin;
    const auto gap = [&s](std::int64_t low, std::int64_t high) {
      const std::int64_t free = Free(low, high);
      if (free < s.margin) {
        s.margin = free;
        s.tightPairs = 1;
      } else if (free == s.margin) {
        ++s.tightPairs;
      }
      return free;
    };
    // A key shares counts with another exactly when it does with a neighbour in this order.
    std::fill(apart_.begin(), apart_.end(), true);
    std::int64_t reach = window_[At(order_[0])].high;
    for (std::size_t i = 1; i < n_; ++i) {
      const KeyWindow w = window_[At(order_[i])];
      if (gap(w.low, reach) < 0) apart_[i - 1] = apart_[i] = false;
      reach = std::max(reach, w.high);
    }
    gap(p_.idle().low, reach);
    reach_ = reach;
    // The values all lie below the resistor limit: only a key reaching the idle window can
    // keep a candidate from fitting.
    s.fits = reach < p_.idle().low;
    for (std::size_t i = n_; i-- > 0 && window_[At(order_[i])].high >= p_.idle().low;) {
      apart_[i] = false;
    }
    s.goodKeys = static_cast<int>(std::count(apart_.begin(), apart_.end(), true));
    s.distinctValues = p_.distinct(x);
    return s;
  }

  // The window of a key with this pull-down under this top resistor, remembered: searches
  // meet the same sums of series values again and again.
  KeyWindow window(int top, double pullDown) {
    ++lookups;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(pullDown);
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15;  // Fibonacci hashing
    const std::uint64_t hash = (bits ^ static_cast<std::uint64_t>(top)) * kGolden;
    Remembered& r = remembered_[static_cast<std::size_t>(hash >> (64 - kRememberBits))];
    if (r.top != top || r.bits != bits) r = {top, bits, p_.model(top).window(pullDown)};
    return r.window;
  }

  // The window of key (r, c) of a candidate.
  KeyWindow window(const Candidate& x, int r, int c) {
    return window(x[kTop], p_.pullDown(x, r, c));
  }

  // The highest window end of the last candidate scored.
  std::int64_t reach() const { return reach_; }

  long evaluations = 0;
  std::int64_t lookups = 0;  // key windows asked for: the measure of the work done

 private:
  std::int64_t reach_ = 0;
  static constexpr int kRememberBits = 12;
  struct Remembered {
    int top = -1;
    std::uint64_t bits = 0;
    KeyWindow window;
  };
  std::vector<Remembered> remembered_ = std::vector<Remembered>(std::size_t{1} << kRememberBits);

  const Problem& p_;
  std::size_t n_;
  std::vector<int> order_;
  std::vector<double> pull_;
  std::vector<KeyWindow> window_;
  std::vector<bool> apart_;  // by place in order_
};

// The smallest index in [0, size) for which `ok` holds, when it holds from some index on:
// galloping from `start` (a guess near the answer), then bisecting.
template <class Ok>
std::optional<int> SmallestOk(int size, int start, Ok&& ok) {
  if (size <= 0) return std::nullopt;
  start = std::clamp(start, 0, size - 1);
  int lo = -1, hi = start;  // ok(hi) holds; ok(lo) does not (or lo is below the range)
  if (ok(start)) {
    for (int step = 1;; step *= 2) {
      const int below = hi - step;
      if (below < 0) break;
      if (!ok(below)) {
        lo = below;
        break;
      }
      hi = below;
    }
  } else {
    lo = start;
    for (int step = 1;; step *= 2) {
      if (lo >= size - 1) return std::nullopt;
      const int above = std::min(lo + step, size - 1);
      if (ok(above)) {
        hi = above;
        break;
      }
      lo = above;
    }
  }
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (ok(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

// How a construction orders the keys. The lines (rows, or columns when transposed) fall into
// blocks of neighbouring lines. Block by block, the keys go across the grid: at each cross
// position (column, or row) the lines of the block from the bottom up. So the line steps inside
// a block are small and repeat at every cross position, the cross steps clear a whole block's
// span, and the line step between two blocks lifts the next block above everything before it.
// One block of rows is the nested ladder of the classic search (each column holds the row
// chain); one block per row is its transpose (each row holds the column chain).
struct Structure {
  bool transposed = false;  // the lines are the columns
  int blocks = 1;
  std::array<int, 9> start{};  // first line of each block; start[blocks] = the number of lines
};

// The structures tried for a number of lines: one block; one block per line; every split into
// two blocks; a lower block with single lines above it.
std::vector<Structure> StructuresFor(int lines, bool transposed) {
  std::vector<Structure> list;
  const auto add = [&](std::vector<int> starts) {
    Structure s;
    s.transposed = transposed;
    s.blocks = static_cast<int>(starts.size());
    for (std::size_t b = 0; b < starts.size(); ++b) s.start[b] = starts[b];
    s.start[At(s.blocks)] = lines;
    for (const Structure& t : list) {
      if (t.blocks == s.blocks && t.start == s.start) return;
    }
    list.push_back(s);
  };
  add({0});
  std::vector<int> singles;
  for (int l = 0; l < lines; ++l) singles.push_back(l);
  add(singles);
  for (int split = 1; split < lines; ++split) add({0, split});
  for (int lower = 2; lower < lines; ++lower) {
    std::vector<int> starts{0};
    for (int l = lower; l < lines; ++l) starts.push_back(l);
    add(starts);
  }
  return list;
}

class Constructor {
 public:
  Constructor(const Problem& p, const Structure& s) : p_(p), s_(s) {
    const Extent e = p.extent();
    lines_ = s.transposed ? e.columns : e.rows;
    cross_ = s.transposed ? e.rows : e.columns;
    for (const KeyAt& k : p.keys()) {
      present_[At(s.transposed ? k.column : k.row)][At(s.transposed ? k.row : k.column)] = true;
    }
  }

  // The ladder whose neighbouring windows are at least m counts apart, built from the smallest
  // values; nothing when it does not fit below the idle window. A partial build goes on where
  // a value does not exist (taking the largest) or the keys reach the idle window: the keys
  // that fit stay apart, the rest pile up at the top. The values start from `from` when given
  // (the ladder built for a smaller margin: the least ladder for a larger one lies above it),
  // else from the smallest. `guess` gives the searches their starting points and receives the
  // values the build ended with, for the next build.
  std::optional<Candidate> build(int top, std::int64_t m, Evaluator& score, bool partial,
                                 const Candidate* from, Candidate& guess) const {
    cache_ = &score;
    Candidate x;
    x.fill(-1);
    x[kTop] = top;
    for (int slot : p_.used()) {
      if (slot != kTop) x[At(slot)] = from != nullptr ? (*from)[At(slot)] : 0;
    }
    const auto done = [&](bool ok) {
      guess = x;
      return ok ? std::optional(x) : std::nullopt;
    };
    // The values only grow from round to round (larger bases need larger steps above them),
    // from the smallest ones up: the first ladder that holds is the least one.
    Candidate twoBefore;
    twoBefore.fill(-2);
    for (int round = 0; round < kBuildRounds; ++round) {
      const Candidate before = x;
      const Candidate& start = round == 0 ? guess : x;
      if (!buildLines(x, m, partial, start) || !buildCross(x, m, partial, start) ||
          !buildJumps(x, m, partial, start)) {
        return done(false);
      }
      const BestScore s = score(x);
      // Done when it holds, when nothing moves any more, or when the values swing between two
      // ladders (rounding can make a larger base ask for a smaller step).
      if (s.margin >= m || x == before || x == twoBefore) return done(partial || s.margin >= m);
      if (!partial && Free(p_.idle().low, score.reach()) < m) return done(false);
      twoBefore = before;
    }
    return done(partial);
  }

 private:
  bool present(int line, int cross) const { return present_[At(line)][At(cross)]; }

  KeyWindow window(const Candidate& x, int line, int cross) const {
    return s_.transposed ? cache_->window(x, cross, line) : cache_->window(x, line, cross);
  }
  double pullDown(const Candidate& x, int line, int cross) const {
    return s_.transposed ? p_.pullDown(x, cross, line) : p_.pullDown(x, line, cross);
  }

  // The resistor between lines l and l + 1, and between cross positions c - 1 and c.
  int lineSlot(int l) const { return s_.transposed ? ColumnSlot(l + 1) : RowSlot(l); }
  int crossSlot(int c) const { return s_.transposed ? RowSlot(c - 1) : ColumnSlot(c); }

  // Whether the highest window, that of the key with the largest pull-down, reaches the idle
  // window.
  bool reachesIdle(const Candidate& x) const {
    double largest = -1;
    for (const KeyAt& k : p_.keys()) largest = std::max(largest, p_.pullDown(x, k.row, k.column));
    return cache_->window(x[kTop], largest).high >= p_.idle().low;
  }

  // The smallest value of a slot for which `ok` holds. A partial build takes the largest value
  // when none does, and never one that lifts a key into the idle window (windows rise with
  // every value): the keys that do not fit overlap their neighbours below it instead.
  template <class Ok>
  bool choose(Candidate& x, int slot, bool partial, const Candidate& start, Ok&& ok) const {
    const std::optional<int> v = SmallestOk(p_.size(), start[At(slot)], [&](int index) {
      x[At(slot)] = index;
      return ok();
    });
    if (!v && !partial) return false;
    int chosen = v.value_or(p_.size() - 1);
    if (partial) {
      const std::optional<int> reaching = SmallestOk(p_.size(), chosen, [&](int index) {
        x[At(slot)] = index;
        return reachesIdle(x);
      });
      if (reaching && *reaching <= chosen) chosen = std::max(*reaching - 1, 0);
    }
    x[At(slot)] = chosen;
    return true;
  }

  // Line steps inside each block: at every cross position, the key above the step m counts
  // clear of the highest present key of the block below it.
  bool buildLines(Candidate& x, std::int64_t m, bool partial, const Candidate& start) const {
    for (int b = 0; b < s_.blocks; ++b) {
      const int first = s_.start[At(b)], end = s_.start[At(b + 1)];
      for (int l = first; l + 1 < end; ++l) {
        std::array<KeyWindow, 8> below{};
        std::array<bool, 8> compared{};
        for (int c = 0; c < cross_; ++c) {
          int i = l;
          while (i >= first && !present(i, c)) --i;
          compared[At(c)] = i >= first && present(l + 1, c);
          if (compared[At(c)]) below[At(c)] = window(x, i, c);
        }
        const auto ok = [&] {
          for (int c = 0; c < cross_; ++c) {
            if (compared[At(c)] && Free(window(x, l + 1, c).low, below[At(c)].high) < m) {
              return false;
            }
          }
          return true;
        };
        if (!choose(x, lineSlot(l), partial, start, ok)) return false;
      }
    }
    return true;
  }

  // Cross steps: in every block, the lowest key at the new cross position m counts clear of
  // the block's keys at the positions before it.
  bool buildCross(Candidate& x, std::int64_t m, bool partial, const Candidate& start) const {
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
    std::array<std::int64_t, 8> reach;
    reach.fill(kNone);
    for (int c = 0; c < cross_; ++c) {
      std::array<int, 8> lowest{};  // the block's lowest present line at c, or -1
      bool any = false;
      for (int b = 0; b < s_.blocks; ++b) {
        int l = s_.start[At(b)];
        while (l < s_.start[At(b + 1)] && !present(l, c)) ++l;
        lowest[At(b)] = l < s_.start[At(b + 1)] && reach[At(b)] != kNone ? l : -1;
        any = any || lowest[At(b)] >= 0;
      }
      if (c > 0) {
        const int slot = crossSlot(c);
        if (!any) {
          x[At(slot)] = 0;  // nothing to keep apart
        } else {
          const auto ok = [&] {
            for (int b = 0; b < s_.blocks; ++b) {
              if (lowest[At(b)] >= 0 && Free(window(x, lowest[At(b)], c).low, reach[At(b)]) < m) {
                return false;
              }
            }
            return true;
          };
          if (!choose(x, slot, partial, start, ok)) return false;
        }
      }
      // Windows rise with the line inside a cross position: the highest present line's is the
      // block's highest here.
      for (int b = 0; b < s_.blocks; ++b) {
        int l = s_.start[At(b + 1)] - 1;
        while (l >= s_.start[At(b)] && !present(l, c)) --l;
        if (l >= s_.start[At(b)]) reach[At(b)] = std::max(reach[At(b)], window(x, l, c).high);
      }
    }
    return true;
  }

  // The line step below each block but the first: every key of the block m counts clear of
  // every key of the blocks before it.
  bool buildJumps(Candidate& x, std::int64_t m, bool partial, const Candidate& start) const {
    std::int64_t reach = std::numeric_limits<std::int64_t>::min();
    for (int b = 0; b < s_.blocks; ++b) {
      const int first = s_.start[At(b)], end = s_.start[At(b + 1)];
      // Windows rise with the pull-down: the block's key of the smallest pull-down has its
      // lowest window, the one of the largest its highest.
      const auto extreme = [&](bool highest) -> std::optional<std::pair<int, int>> {
        std::optional<std::pair<int, int>> key;
        double best = 0;
        for (int c = 0; c < cross_; ++c) {
          int l = highest ? end - 1 : first;
          while (l >= first && l < end && !present(l, c)) l += highest ? -1 : 1;
          if (l < first || l >= end) continue;
          const double pull = pullDown(x, l, c);
          if (!key || (highest ? pull > best : pull < best)) {
            key = std::pair{l, c};
            best = pull;
          }
        }
        return key;
      };
      if (b > 0 && reach != std::numeric_limits<std::int64_t>::min()) {
        const auto ok = [&] {
          const std::optional<std::pair<int, int>> lowest = extreme(false);
          return !lowest || Free(window(x, lowest->first, lowest->second).low, reach) >= m;
        };
        if (!choose(x, lineSlot(first - 1), partial, start, ok)) return false;
      }
      if (const std::optional<std::pair<int, int>> top = extreme(true)) {
        reach = std::max(reach, window(x, top->first, top->second).high);
      }
    }
    return true;
  }

  const Problem& p_;
  mutable Evaluator* cache_ = nullptr;  // the windows of the build under way
  Structure s_;
  int lines_ = 1, cross_ = 1;
  std::array<std::array<bool, 8>, 8> present_{};  // by line, then cross position
};

struct Found {
  std::optional<Candidate> candidate;
  BestScore score;
  std::int64_t work = 0;  // key windows looked at
};

// The construction with the widest margin over a few top resistors (from the largest down)
// and the structures of one orientation. The first pair is bisected on the margin; each
// further one is only followed up when it beats the margin reached so far.
Found Construct(const Problem& p, int firstTop, int tops, bool transposed, bool partial) {
  Evaluator score(p);
  const Extent e = p.extent();
  const std::vector<Structure> structures =
      StructuresFor(transposed ? e.columns : e.rows, transposed);
  const std::int64_t full =
      std::min<std::int64_t>(p.model(firstTop).fullCount(), std::int64_t{1} << 40);
  // n windows of at least one count and n gaps of m fit below the idle window.
  const std::int64_t n = static_cast<std::int64_t>(p.keys().size());
  const std::int64_t ceiling = std::min(p.idle().low, full) / n;
  std::int64_t lo = -full - 2;  // every construction reaches this
  Found best;
  const auto keep = [&](const Candidate& x) {
    const BestScore s = score(x);
    if (!best.candidate || p.better(s, best.score)) best = {x, s};
  };
  for (int top = firstTop; top > firstTop - tops && top >= p.topMin(); --top) {
    for (const Structure& structure : structures) {
      const Constructor build(p, structure);
      Candidate guess;
      guess.fill(0);
      std::optional<Candidate> below;  // the ladder of the largest margin that held so far
      const auto attempt = [&](std::int64_t m) {
        std::optional<Candidate> x =
            build.build(top, m, score, false, below ? &*below : nullptr, guess);
        if (x) {
          keep(*x);
          below = x;
        }
        return x.has_value();
      };
      std::int64_t hi = std::max(ceiling, lo + 1);
      // A later pair must at least beat the margin reached: one try decides.
      if (best.candidate && lo + 1 < hi) {
        if (!attempt(lo + 1)) continue;
        lo = lo + 1;
      }
      while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (attempt(mid)) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
    }
  }
  // For a keypad that cannot be solved: as many keys apart as fit.
  if (partial && (!best.candidate || !best.score.solved())) {
    for (const Structure& structure : structures) {
      Candidate guess;
      guess.fill(0);
      if (const std::optional<Candidate> x =
              Constructor(p, structure).build(firstTop, 0, score, true, nullptr, guess)) {
        keep(*x);
      }
    }
  }
  best.work = score.lookups;
  return best;
}

// First-improvement local search from x.
Found Polish(const Problem& p, Candidate x) {
  Evaluator score(p);
  BestScore s = score(x);
  const std::vector<int>& used = p.used();
  const auto tryMove = [&](const Candidate& y) {
    const BestScore t = score(y);
    if (!p.better(t, s)) return false;
    x = y;
    s = t;
    return true;
  };
  static constexpr int kSteps[] = {1, -1, 2, -2, 3, -3};
  static constexpr int kPairSteps[][2] = {{1, -1}, {-1, 1}, {1, 1}, {-1, -1}};
  bool improved = true;
  while (improved && score.evaluations < kPolishBudget) {
    improved = false;
    for (int slot : used) {
      for (int d : kSteps) {
        Candidate y = x;
        y[At(slot)] += d;
        if (p.inRange(slot, y[At(slot)]) && tryMove(y)) {
          improved = true;
          break;
        }
      }
      // Another value the ladder already uses: fewer distinct values.
      for (int other : used) {
        if (other == slot || x[At(other)] == x[At(slot)]) continue;
        Candidate y = x;
        y[At(slot)] = x[At(other)];
        if (p.inRange(slot, y[At(slot)]) && tryMove(y)) improved = true;
      }
    }
    if (improved) continue;
    for (std::size_t a = 0; a < used.size() && !improved; ++a) {
      for (std::size_t b = a + 1; b < used.size() && !improved; ++b) {
        for (const auto& d : kPairSteps) {
          Candidate y = x;
          y[At(used[a])] += d[0];
          y[At(used[b])] += d[1];
          if (p.inRange(used[a], y[At(used[a])]) && p.inRange(used[b], y[At(used[b])]) &&
              tryMove(y)) {
            improved = true;
            break;
          }
        }
      }
    }
  }
  return {x, s, score.lookups};
}

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Runs task(0) ... task(count - 1) on up to two threads. Each task writes only its own result
// slot, so the results do not depend on which thread ran which task. Once `cancel` is set, no
// further task starts (the caller then drops the results).
template <class Task>
void ForEachTask(int count, const std::atomic<bool>* cancel, Task&& task) {
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int i = next.fetch_add(1); i < count && !Cancelled(cancel); i = next.fetch_add(1)) {
      task(i);
    }
  };
  const unsigned cores = std::thread::hardware_concurrency();
  if (count > 1 && cores != 1) {
    try {
      std::thread helper(work);
      work();
      helper.join();
      return;
    } catch (const std::exception&) {
      // No second thread to be had: this thread does the remaining tasks.
    }
  }
  work();
}

LadderTexts TextsOf(const Problem& p, const Candidate& x) {
  LadderTexts texts;
  texts.hi[0] = p.text(x[kTop]);
  const Extent e = p.extent();
  for (int c = 1; c < e.columns; ++c) texts.hi[At(c)] = p.text(x[At(ColumnSlot(c))]);
  for (int r = 0; r + 1 < e.rows; ++r) texts.lo[At(r)] = p.text(x[At(RowSlot(r))]);
  return texts;
}

// A classic ladder as a candidate, when every value it uses is in the table.
std::optional<Candidate> CandidateOf(const Problem& p, const Ladder& ladder) {
  Candidate x;
  x.fill(-1);
  for (int slot : p.used()) {
    const double ohms = slot == kTop        ? ladder.top
                        : slot < RowSlot(0) ? ladder.column[At(slot)]
                                            : ladder.row[At(slot - RowSlot(0))];
    const std::optional<int> index = p.indexOf(ohms);
    if (!index || !p.inRange(slot, *index)) return std::nullopt;
    x[At(slot)] = *index;
  }
  return x;
}

// The resistors a design of this extent uses: the top, columns 1 .. columns - 1 and rows
// 0 .. rows - 2.
std::vector<double> UsedValues(const Ladder& ladder, Extent extent) {
  const Extent e{std::clamp(extent.rows, 1, 8), std::clamp(extent.columns, 1, 8)};
  std::vector<double> values{ladder.top};
  for (int c = 1; c < e.columns; ++c) values.push_back(ladder.column[At(c)]);
  for (int r = 0; r + 1 < e.rows; ++r) values.push_back(ladder.row[At(r)]);
  return values;
}

bool FitsWindows(const LadderWindows& w, KeyWindow idle, const std::vector<double>& values) {
  for (double ohms : values) {
    if (!(ohms < kFittedResistorLimit)) return false;
  }
  for (int k = 0; k < 64; ++k) {
    if (w.keys.test(At(k)) && w.counts[At(k)].window().high >= idle.low) return false;
  }
  return true;
}

}  // namespace

BestScore ScoreOf(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                  Extent extent) {
  const LadderWindows w = WindowsOf(model, ladder, keys, extent);
  const KeyWindow idle = model.idleWindow();
  BestScore s;
  const Separation separation = SeparationOf(w, idle);
  s.margin = separation.margin.value_or(kNoKeyMargin);
  s.goodKeys = static_cast<int>((w.keys & ~separation.unseparated).count());
  s.tightPairs = separation.tightPairs;
  // Distinct values among the resistors the design uses.
  std::vector<double> values = UsedValues(ladder, extent);
  std::sort(values.begin(), values.end());
  s.distinctValues = static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
  s.fits = FitsWindows(w, idle, values);
  return s;
}

bool Fits(const WindowModel& model, const Ladder& ladder, const KeySet& keys, Extent extent) {
  return FitsWindows(WindowsOf(model, ladder, keys, extent), model.idleWindow(),
                     UsedValues(ladder, extent));
}

namespace {

// The search: `topChoices` top resistors; the polish and the partial builds for keypads that
// cannot be solved when asked for. The solved constructions of a run with fewer top resistors
// are those of the first tasks of a run with more. Nothing when `cancel` was set before the
// last task ended.
std::optional<BestResult> Search(const BestInput& input, int topChoices, bool polish,
                                 const std::atomic<bool>* cancel) {
  // The classic ladders of both modes: where the search cannot do better, one of them stays.
  ClassicSearchInput classic;
  classic.seriesRow = input.seriesRow;
  classic.keys = input.keys;
  classic.extent = input.extent;
  classic.impedance = input.impedance;
  classic.conditions = input.conditions;
  classic.enhanced = false;
  const ClassicSearchResult minimum = FindResistorValues(classic);
  classic.enhanced = true;
  const ClassicSearchResult enhanced = FindResistorValues(classic);

  const auto exact = [&input](const Ladder& ladder) {
    return ScoreOf(WindowModel(input.conditions, ladder.top), ladder, input.keys, input.extent);
  };
  struct Final {
    LadderTexts texts;
    Ladder ladder;
    BestScore score;
  };
  const Final classicFinals[] = {{minimum.texts, minimum.ladder, exact(minimum.ladder)},
                                 {enhanced.texts, enhanced.ladder, exact(enhanced.ladder)}};
  // The better classic mode: solved first, then the larger margin, then the one that fits,
  // then more keys apart.
  BestScore largestMargin;
  largestMargin.margin = std::max(classicFinals[0].score.margin, classicFinals[1].score.margin);
  largestMargin.goodKeys = 0;
  const BestScore& classicScore =
      Better(classicFinals[1].score, classicFinals[0].score, largestMargin)
          ? classicFinals[1].score
          : classicFinals[0].score;
  std::vector<Final> finals;
  std::int64_t work = 0;

  const Problem p(input, classicScore);
  if (p.searchable()) {
    // Constructions: the top resistors in fixed chunks, both orientations.
    const int tops = std::min(p.topMax() - p.topMin() + 1, topChoices);
    const int chunks = (tops + kTopsPerTask - 1) / kTopsPerTask;
    std::vector<Found> built(At(2 * chunks));
    ForEachTask(2 * chunks, cancel, [&](int task) {
      built[At(task)] =
          Construct(p, p.topMax() - task / 2 * kTopsPerTask,
                    std::min(kTopsPerTask, tops - task / 2 * kTopsPerTask), task % 2 == 1, polish);
    });
    // The best constructions of the quick test's tasks and of all tasks (ties keep the earlier
    // task), then the classic ladders: the starts of the polish.
    std::vector<Candidate> starts;
    const auto addBest = [&](std::size_t tasks) {
      std::vector<std::size_t> order;
      for (std::size_t i = 0; i < tasks && i < built.size(); ++i) {
        if (built[i].candidate) order.push_back(i);
      }
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return p.better(built[a].score, built[b].score);
      });
      std::size_t added = 0;
      for (std::size_t i : order) {
        if (added == kPolished) break;
        if (std::find(starts.begin(), starts.end(), *built[i].candidate) == starts.end()) {
          starts.push_back(*built[i].candidate);
        }
        ++added;
      }
    };
    addBest(2 * ((kQuickTopChoices + kTopsPerTask - 1) / kTopsPerTask));
    addBest(built.size());
    std::vector<Found> polished(starts.size());
    if (polish) {
      for (const ClassicSearchResult* seed : {&minimum, &enhanced}) {
        const std::optional<Candidate> x = CandidateOf(p, seed->ladder);
        if (x && std::find(starts.begin(), starts.end(), *x) == starts.end()) starts.push_back(*x);
      }
      polished.resize(starts.size());
      ForEachTask(static_cast<int>(starts.size()), cancel,
                  [&](int task) { polished[At(task)] = Polish(p, starts[At(task)]); });
    } else {
      for (std::size_t i = 0; i < starts.size(); ++i) polished[i].candidate = starts[i];
    }
    if (Cancelled(cancel)) return std::nullopt;
    for (const Found& f : built) work += f.work;
    for (const Found& f : polished) work += f.work;
    for (const Found& f : polished) {
      Final candidate;
      candidate.texts = TextsOf(p, *f.candidate);
      candidate.ladder = LadderOfTexts(candidate.texts);
      candidate.score = exact(candidate.ladder);
      // Best's own ladders are all ones a user would fit.
      if (candidate.score.fits) finals.push_back(std::move(candidate));
    }
  }
  for (const Final& f : classicFinals) finals.push_back(f);

  // The best by the exact score of the texts; ties keep the earlier candidate. The ghost pairs
  // are counted only where they decide.
  const auto countGhosts = [&input](Final& f) {
    if (f.score.ghostPairs >= 0) return;
    const WindowModel model(input.conditions, f.ladder.top);
    f.score.ghostPairs = GhostPairsOf(model, f.ladder, input.keys, input.extent);
  };
  Final* winner = &finals.front();
  for (Final& f : finals) {
    if (&f != winner && TieBeforeGhosts(f.score, winner->score, classicScore)) {
      countGhosts(f);
      countGhosts(*winner);
    }
    if (Better(f.score, winner->score, classicScore)) winner = &f;
  }
  countGhosts(*winner);
  BestResult result;
  result.texts = winner->texts;
  result.ladder = winner->ladder;
  result.score = winner->score;
  result.classicScore = classicScore;
  result.work = work;
  const WindowModel model(input.conditions, result.ladder.top);
  const LadderWindows windows = WindowsOf(model, result.ladder, input.keys, input.extent);
  result.separation = SeparationOf(windows, model.idleWindow());
  result.apart = windows.keys & ~result.separation.unseparated;
  return result;
}

}  // namespace

BestResult FindBestValues(const BestInput& input) {
  return *Search(input, kTopChoices, true, nullptr);
}

std::optional<BestResult> FindBestValues(const BestInput& input, const std::atomic<bool>& cancel) {
  return Search(input, kTopChoices, true, &cancel);
}

std::optional<BestScore> QuickSolve(const BestInput& input, std::int64_t* work,
                                    const std::atomic<bool>* cancel) {
  const std::optional<BestResult> found = Search(input, kQuickTopChoices, false, cancel);
  if (!found) return std::nullopt;
  if (work != nullptr) *work = found->work;
  if (!found->score.solved()) return std::nullopt;
  return found->score;
}

}  // namespace tavlin
