// The advice: each kind of change tried at growing steps with the quick test of Find Best
// Values, single changes first, then pairs of the kinds that did not work alone.
#include "search/advice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "values/plainnumber.h"

namespace tavlin {

namespace {

constexpr std::size_t kMostSuggestions = 5;
constexpr int kMoreBits = 4;  // 1 to 4 more bits
constexpr int kAccuracySteps = 4;
// The finest accuracy a converter's data sheet gives, counts.
constexpr double kFinestAccuracy = 0.5;

constexpr std::array<ChangeKind, 7> kKinds = {
    ChangeKind::Series, ChangeKind::Bits,        ChangeKind::Accuracy, ChangeKind::Column,
    ChangeKind::Row,    ChangeKind::Temperature, ChangeKind::Tempco,
};

// The shortest text that reads back as the number.
std::string Number(double value) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

// The popup row the series stands at (a row outside the popup stands for E96, as there).
int EffectiveRow(int row) {
  return row >= 0 && row < static_cast<int>(kSeriesRows.size()) ? row : 4;
}

// Whether the temperature range widens the resistors' values at all.
bool TemperatureMatters(const Conditions& c) {
  return c.C != 0 && (c.Tmax != 25 || c.Tmin != 25);
}

int KeysIn(const BestInput& in, bool column, int line) {
  int count = 0;
  for (int k = 0; k < 64; ++k) {
    if (!in.keys.test(static_cast<std::size_t>(k)) || !Inside(in.extent, k)) continue;
    if ((column ? KeyColumn(k) : KeyRow(k)) == line) ++count;
  }
  return count;
}

// The steps of one kind of change, the smallest first.
std::vector<Change> Steps(ChangeKind kind, const BestInput& in) {
  std::vector<Change> steps;
  const Conditions& c = in.conditions;
  Change change;
  change.kind = kind;
  switch (kind) {
    case ChangeKind::Series: {
      const int row = EffectiveRow(in.seriesRow);
      if (row + 1 < static_cast<int>(kSeriesRows.size())) {
        change.seriesRow = row + 1;
        steps.push_back(change);
      }
      break;
    }
    case ChangeKind::Bits: {
      const std::int64_t bits = std::clamp<std::int64_t>(c.N, 0, 62);
      for (int more = 1; more <= kMoreBits && bits + more <= 62; ++more) {
        change.text = std::to_string(bits + more);
        steps.push_back(change);
      }
      break;
    }
    case ChangeKind::Accuracy: {
      // Half counts below the figure, down to half a count: no converter is specified finer.
      if (!(c.A > kFinestAccuracy) || c.A > 1e6) break;
      const double halves = std::ceil(c.A * 2);
      for (int step = 1; step <= kAccuracySteps; ++step) {
        const double accuracy = (halves - step) / 2;
        if (accuracy < kFinestAccuracy) break;
        if (accuracy >= c.A) continue;
        change.text = Number(accuracy);
        steps.push_back(change);
      }
      break;
    }
    case ChangeKind::Column:
    case ChangeKind::Row: {
      const bool column = kind == ChangeKind::Column;
      // The window needs two columns at least; a row fewer needs a row left.
      const int lines = column ? in.extent.columns : in.extent.rows;
      if (lines < (column ? 3 : 2)) break;
      change.line = lines - 1;
      if (KeysIn(in, column, change.line) > 0) steps.push_back(change);
      break;
    }
    case ChangeKind::Temperature: {
      if (!TemperatureMatters(c)) break;
      // Both ends moved toward 25 degC: half and a quarter of their distance, whole degrees.
      for (double part : {2.0, 4.0}) {
        const double high = 25 + std::trunc((c.Tmax - 25) / part);
        const double low = 25 + std::trunc((c.Tmin - 25) / part);
        if (high == c.Tmax && low == c.Tmin) continue;
        change.text = Number(high);
        change.minText = Number(low);
        if (!steps.empty() && steps.back() == change) continue;
        steps.push_back(change);
      }
      break;
    }
    case ChangeKind::Tempco: {
      if (!TemperatureMatters(c) || !(c.C > 0)) break;
      for (double part : {2.0, 4.0}) {
        change.text = Number(c.C / part);
        steps.push_back(change);
      }
      break;
    }
  }
  return steps;
}

// Runs of the quick test, counted with the work they do so that the advice stays within its
// time on any keypad: the same inputs always stop at the same run, on any machine.
class Trials {
 public:
  Trials(const BestInput& in, const std::atomic<bool>* cancel) : in_(in), cancel_(cancel) {}

  bool exhausted() const {
    return runs_ >= kMostRuns || work_ >= kMostWork ||
           (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed));
  }

  std::optional<BestScore> operator()(const std::vector<Change>& changes) {
    if (exhausted()) return std::nullopt;
    ++runs_;
    BestInput changed = in_;
    for (const Change& change : changes) changed = Changed(changed, change);
    std::int64_t work = 0;
    const std::optional<BestScore> solved = QuickSolve(changed, &work, cancel_);
    work_ += work;
    return solved;
  }

  // The smallest of `count` steps under which `changesAt(step)` works, trying the largest step
  // first and bisecting below it (a larger step is taken to help at least as much; the step
  // returned has been verified). `largest` is the result of the largest step when known.
  template <class ChangesAt>
  std::optional<std::pair<std::size_t, BestScore>> smallest(
      std::size_t count, ChangesAt&& changesAt, std::optional<BestScore> largest = std::nullopt) {
    if (count == 0) return std::nullopt;
    if (!largest) largest = (*this)(changesAt(count - 1));
    if (!largest) return std::nullopt;
    std::size_t hi = count - 1;
    BestScore score = *largest;
    std::size_t lo = 0;
    bool loKnown = false;  // whether step lo is known to fail
    while (hi > 0 && (!loKnown || hi - lo > 1)) {
      const std::size_t mid = loKnown ? lo + (hi - lo) / 2 : (hi - 1) / 2;
      if (const std::optional<BestScore> s = (*this)(changesAt(mid))) {
        hi = mid;
        score = *s;
      } else {
        lo = mid;
        loKnown = true;
      }
      if (exhausted()) break;
    }
    return std::pair{hi, score};
  }

 private:
  static constexpr int kMostRuns = 40;
  // Key windows over all runs: about 2 s on this project's two-core machine when it is busy.
  static constexpr std::int64_t kMostWork = 16'000'000;
  const BestInput& in_;
  const std::atomic<bool>* cancel_;
  int runs_ = 0;
  std::int64_t work_ = 0;
};

}  // namespace

BestInput Changed(const BestInput& input, const Change& change) {
  BestInput in = input;
  Conditions& c = in.conditions;
  switch (change.kind) {
    case ChangeKind::Series:
      in.seriesRow = EffectiveRow(change.seriesRow);
      c.T = PlainValue(SeriesOfRow(in.seriesRow).tolerance);
      break;
    case ChangeKind::Bits:
      c.N = SizeValue(change.text);
      break;
    case ChangeKind::Accuracy:
      c.A = PlainValue(change.text);
      break;
    case ChangeKind::Column:
    case ChangeKind::Row:
      for (int k = 0; k < 64; ++k) {
        const int line = change.kind == ChangeKind::Column ? KeyColumn(k) : KeyRow(k);
        if (line == change.line) in.keys.reset(static_cast<std::size_t>(k));
      }
      in.extent = ExtentOf(in.keys);
      break;
    case ChangeKind::Temperature:
      c.Tmax = PlainValue(change.text);
      c.Tmin = PlainValue(change.minText);
      break;
    case ChangeKind::Tempco:
      c.C = PlainValue(change.text);
      break;
  }
  return in;
}

std::vector<Suggestion> AdviseChanges(const BestInput& input, const std::atomic<bool>* cancel) {
  std::vector<Suggestion> advice;
  Trials trials(input, cancel);
  std::vector<std::vector<Change>> failed;  // the steps of each kind that does not work alone
  for (ChangeKind kind : kKinds) {
    const std::vector<Change> steps = Steps(kind, input);
    const auto found =
        trials.smallest(steps.size(), [&](std::size_t i) { return std::vector<Change>{steps[i]}; });
    if (found) {
      if (advice.size() < kMostSuggestions)
        advice.push_back({{steps[found->first]}, found->second});
    } else if (!steps.empty()) {
      failed.push_back(steps);
    }
  }
  // Two kinds together: when both at their largest steps work, the smallest step of the first
  // with the second at its largest, then the smallest step of the second.
  for (std::size_t a = 0; a < failed.size(); ++a) {
    for (std::size_t b = a + 1; b < failed.size(); ++b) {
      if (advice.size() >= kMostSuggestions || trials.exhausted()) return advice;
      const std::vector<Change>& first = failed[a];
      const std::vector<Change>& second = failed[b];
      const auto withFirst = trials.smallest(first.size(), [&](std::size_t i) {
        return std::vector<Change>{first[i], second.back()};
      });
      if (!withFirst) continue;
      const std::size_t i = withFirst->first;
      const auto withSecond = trials.smallest(
          second.size(),
          [&](std::size_t j) {
            return std::vector<Change>{first[i], second[j]};
          },
          withFirst->second);
      advice.push_back({{first[i], second[withSecond->first]}, withSecond->second});
    }
  }
  return advice;
}

std::string Describe(const Change& change, const BestInput& before) {
  const Conditions& c = before.conditions;
  switch (change.kind) {
    case ChangeKind::Series: {
      const SeriesRow& series = SeriesOfRow(change.seriesRow);
      return std::string("use the ") + series.name + " series (" + series.tolerance +
             " % tolerance)";
    }
    case ChangeKind::Bits: {
      const std::int64_t more = SizeValue(change.text) - c.N;
      return "use a " + change.text + "-bit converter (" + std::to_string(more) + " more bit" +
             (more == 1 ? ")" : "s)");
    }
    case ChangeKind::Accuracy:
      return "use a converter accurate to \u00B1" + change.text + " counts (now \u00B1" +
             Number(c.A) + ")";
    case ChangeKind::Column:
    case ChangeKind::Row: {
      const bool column = change.kind == ChangeKind::Column;
      const int keys = KeysIn(before, column, change.line);
      return std::string("leave out ") + (column ? "column " : "row ") +
             std::to_string(change.line) +
             (column ? " (the rightmost column, " : " (the top row, ") + std::to_string(keys) +
             (keys == 1 ? " key)" : " keys)");
    }
    case ChangeKind::Temperature:
      return "narrow the temperature range to " + change.minText + " to " + change.text +
             " \u00B0C (now " + Number(c.Tmin) + " to " + Number(c.Tmax) + " \u00B0C)";
    case ChangeKind::Tempco:
      return "use resistors of " + change.text + " ppm/\u00B0C (now " + Number(c.C) + ")";
  }
  return {};
}

std::string Describe(const Suggestion& suggestion, const BestInput& before) {
  std::string text;
  for (const Change& change : suggestion.changes) {
    if (!text.empty()) text += " and ";
    text += Describe(change, before);
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text + ": every key apart, margin at least " + std::to_string(suggestion.score.margin) +
         (suggestion.score.margin == 1 ? " count." : " counts.");
}

std::optional<ChainOffer> OfferChain(const BestInput& input, const BestScore& matrix) {
  const ChainSearchInput chainInput = ChainInputOf(input);
  if (chainInput.keys == 0) return std::nullopt;
  const ChainResult chain = FindBestChain(chainInput);
  if (!chain.windows.separation.solved) return std::nullopt;
  const bool farLess = !matrix.solved() || matrix.margin < chain.score.margin / 2;
  if (!farLess) return std::nullopt;
  return ChainOffer{chainInput.keys, chain.score.margin};
}

std::string Describe(const ChainOffer& offer) {
  return "wire the keys one by one: " + std::to_string(offer.resistors) +
         (offer.resistors == 1 ? " resistor, margin " : " resistors, margin ") +
         std::to_string(offer.margin) + (offer.margin == 1 ? " count" : " counts");
}

}  // namespace tavlin
