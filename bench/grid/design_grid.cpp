// The design-quality benchmark: over the grid of bits 8, 10, 12 x accuracy 1, 2 x series E24,
// E96, E192 x keypads 3 x 4, 4 x 4, 4 x 6, 6 x 6, 8 x 8 (rows x columns), impedance 10k and every
// other field at its start value, the margin of the classic minimum-values mode, the classic
// enhanced mode and Find Best Values, typed into the design window as a user would, and the run
// times; beside them the same keys wired one by one (the chain ladder): the widest margin any
// ladder can reach (the bound: every pull-down free, the top at the impedance), the widest any
// chain of series values reaches (every top allowed, by exhaustive search), the margin of Find
// Best Values for the chain and its share of the bound. Prints a Markdown table per
// configuration and a summary.
//   build/default/bench/tavlin_grid            margins and times of the three searches
//   build/default/bench/tavlin_grid --advice   also the time of the advice where Best fails
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/chain.h"
#include "analysis/separation.h"
#include "design/kbdcalcwi.h"
#include "search/advice.h"
#include "search/best.h"
#include "search/chainsearch.h"

namespace tavlin {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Type(KbdCalcWI& w, const char* name, const std::string& text, int index = -1) {
  w.ui.setText(w.ui.at(name, index), text);
}

// The separation of the design as its fields stand.
Separation FieldsSeparation(const KbdCalcWI& w) {
  const WindowModel model = w.ReadWindowModel();
  return SeparationOf(WindowsOf(model, w.ReadLadder(), w.PresentKeys(), w.DesignExtent()),
                      model.idleWindow());
}

struct Row {
  std::string name;
  std::int64_t minimum = 0, enhanced = 0, best = 0;
  int bestGood = 0, keys = 0;
  double classicMs = 0, bestMs = 0, adviceMs = -1;
  std::size_t suggestions = 0;
  std::optional<std::int64_t> bound;  // nothing: no ladder tells every key apart
  ChainOptimum optimum;               // of the chain with series values
  std::int64_t chain = 0;
  int chainGood = 0;
  double chainMs = 0;
  // The chain's margin as a share of the bound; 1 for a bound of 0 that the chain reaches.
  double share() const {
    if (!bound) return 0;
    if (*bound == 0) return chain >= 0 ? 1 : 0;
    return static_cast<double>(chain) / static_cast<double>(*bound);
  }
};

// Key windows the exhaustive search for the series optimum may look at per configuration.
constexpr std::int64_t kOptimumBudget = 50'000'000;

// The series optimum as a table cell: "none" where no chain of series values tells the keys
// apart, a "?" after a margin the budget left unproven.
std::string OptimumText(const ChainOptimum& optimum) {
  std::string text = optimum.margin ? std::to_string(*optimum.margin) : "none";
  return optimum.proven ? text : text + "?";
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Main(bool advice) {
  const int bitsList[] = {8, 10, 12};
  const char* accuracies[] = {"1", "2"};
  const int seriesRows[] = {2, 4, 5};
  const int keypads[][2] = {{3, 4}, {4, 4}, {4, 6}, {6, 6}, {8, 8}};
  std::vector<Row> rows;
  for (int bits : bitsList) {
    for (const char* accuracy : accuracies) {
      for (int series : seriesRows) {
        for (const auto& keypad : keypads) {
          Row row;
          row.name = std::to_string(bits) + " | " + accuracy + " | " + SeriesOfRow(series).name +
                     " | " + std::to_string(keypad[0]) + " x " + std::to_string(keypad[1]);
          KbdCalcWI w;
          Type(w, "NumRowEF", std::to_string(keypad[0]));
          Type(w, "NumColEF", std::to_string(keypad[1]));
          Type(w, "ADResEF", std::to_string(bits));
          Type(w, "ADAccEF", accuracy);
          Type(w, "ADMaxImpEF", "10k");
          w.ui.setRow(w.ui.at("SeriesPU"), series);
          row.keys = keypad[0] * keypad[1];

          // The classic search, both modes, through its button.
          const Clock::time_point c0 = Clock::now();
          w.ui.press(w.ui.at("PushButton1"));
          row.minimum = FieldsSeparation(w).margin.value_or(0);
          w.ui.setValue(w.ui.at("MaxDistRB"), true);
          w.ui.press(w.ui.at("PushButton1"));
          row.enhanced = FieldsSeparation(w).margin.value_or(0);
          row.classicMs = Milliseconds(Clock::now() - c0);

          // Find Best Values on the inputs the window passes, then its texts in the fields.
          const BestInput input = w.ReadBestInput();
          const Clock::time_point b0 = Clock::now();
          const BestResult found = FindBestValues(input);
          row.bestMs = Milliseconds(Clock::now() - b0);
          for (int i = 0; i < 8; ++i)
            Type(w, "HiSideREF", found.texts.hi[static_cast<std::size_t>(i)], i);
          for (int i = 0; i < 7; ++i)
            Type(w, "LoSideREF", found.texts.lo[static_cast<std::size_t>(i)], i);
          w.ui.press(w.ui.at("CheckPB"));
          row.best = FieldsSeparation(w).margin.value_or(0);
          row.bestGood = found.score.goodKeys;
          if (row.best != found.score.margin) {
            std::fprintf(stderr, "%s: the fields give margin %lld, the search %lld\n",
                         row.name.c_str(), static_cast<long long>(row.best),
                         static_cast<long long>(found.score.margin));
            return 1;
          }
          // The chain: the bound and Find Best Values for the chain.
          row.bound = ChainMarginBound(input.conditions, input.impedance, row.keys);
          const Clock::time_point h0 = Clock::now();
          const ChainResult chain = FindBestChain(ChainInputOf(input));
          row.chainMs = Milliseconds(Clock::now() - h0);
          row.chain = chain.score.margin;
          row.chainGood = chain.score.goodKeys;
          row.optimum = ChainSeriesOptimum(ChainInputOf(input), kOptimumBudget);
          if (advice && row.best < 0) {
            const Clock::time_point a0 = Clock::now();
            row.suggestions = AdviseChanges(input).size();
            row.adviceMs = Milliseconds(Clock::now() - a0);
          }
          rows.push_back(row);
        }
      }
    }
  }

  std::printf(
      "| bits | accuracy | series | keypad | minimum values | enhanced | Best | Best: keys apart | "
      "Best ms | bound | series optimum | chain | chain: keys apart | chain / bound | chain ms "
      "|%s\n",
      advice ? " advice ms (suggestions) |" : "");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|%s\n",
              advice ? "---|" : "");
  for (const Row& r : rows) {
    std::printf("| %s | %lld | %lld | %lld | %d of %d | %.0f |", r.name.c_str(),
                static_cast<long long>(r.minimum), static_cast<long long>(r.enhanced),
                static_cast<long long>(r.best), r.bestGood, r.keys, r.bestMs);
    if (r.bound) {
      std::printf(" %lld | %s | %lld | %d of %d | %.1f %% | %.1f |",
                  static_cast<long long>(*r.bound), OptimumText(r.optimum).c_str(),
                  static_cast<long long>(r.chain), r.chainGood, r.keys, 100 * r.share(), r.chainMs);
    } else {
      std::printf(" none | none | %lld | %d of %d | | %.1f |", static_cast<long long>(r.chain),
                  r.chainGood, r.keys, r.chainMs);
    }
    if (advice) {
      if (r.adviceMs >= 0) {
        std::printf(" %.0f (%zu) |", r.adviceMs, r.suggestions);
      } else {
        std::printf(" |");
      }
    }
    std::printf("\n");
  }

  int solvedMin = 0, solvedEnh = 0, solvedBest = 0, below = 0;
  std::vector<double> classicSolvedClassic, classicSolvedBest, classicSolvedMin, classicSolvedEnh;
  std::vector<double> bestTimes, adviceTimes;
  for (const Row& r : rows) {
    solvedMin += r.minimum >= 0;
    solvedEnh += r.enhanced >= 0;
    solvedBest += r.best >= 0;
    const std::int64_t classic = std::max(r.minimum, r.enhanced);
    below += r.best < classic;
    if (classic >= 0) {
      classicSolvedClassic.push_back(static_cast<double>(classic));
      classicSolvedBest.push_back(static_cast<double>(r.best));
    }
    if (r.minimum >= 0) classicSolvedMin.push_back(static_cast<double>(r.minimum));
    if (r.enhanced >= 0) classicSolvedEnh.push_back(static_cast<double>(r.enhanced));
    bestTimes.push_back(r.bestMs);
    if (r.adviceMs >= 0) adviceTimes.push_back(r.adviceMs);
  }
  std::printf(
      "\n| | minimum values | enhanced | better classic mode | Best |\n|---|---|---|---|---|\n");
  std::printf("| configurations solved (of %zu) | %d | %d | %zu | %d |\n", rows.size(), solvedMin,
              solvedEnh, classicSolvedClassic.size(), solvedBest);
  std::printf("| median margin where that mode solves | %.1f | %.1f | %.1f | |\n",
              Median(classicSolvedMin), Median(classicSolvedEnh), Median(classicSolvedClassic));
  std::printf("| median margin over the %zu the classic search solves | | | %.1f | %.1f |\n",
              classicSolvedClassic.size(), Median(classicSolvedClassic), Median(classicSolvedBest));
  std::printf(
      "| configurations where Best's margin is below the better classic mode's | | | | %d |\n",
      below);
  std::printf("| Best run time, median / largest | | | | %.0f ms / %.0f ms |\n", Median(bestTimes),
              *std::max_element(bestTimes.begin(), bestTimes.end()));
  if (!adviceTimes.empty()) {
    std::printf(
        "| advice run time where Best fails, median / largest | | | | %.0f ms / %.0f ms |\n",
        Median(adviceTimes), *std::max_element(adviceTimes.begin(), adviceTimes.end()));
  }

  // The chain against the bound.
  int solvedBound = 0, solvedChain = 0, boundMissed = 0, aboveBound = 0;
  int solvedOptimum = 0, belowOptimum = 0, unproven = 0, optimumBelow90 = 0;
  std::vector<double> shares, chainTimes;
  for (const Row& r : rows) {
    solvedChain += r.chain >= 0;
    chainTimes.push_back(r.chainMs);
    // No ladder passes the bound, and none solves what it says cannot be solved.
    if (!r.bound) {
      aboveBound += r.best >= 0 || r.chain >= 0;
      continue;
    }
    aboveBound += r.best > *r.bound || r.chain > *r.bound;
    ++solvedBound;
    boundMissed += r.chain < 0;
    shares.push_back(r.share());
    // Find Best Values reaches the widest margin of any chain of series values.
    unproven += !r.optimum.proven;
    if (r.optimum.margin) {
      ++solvedOptimum;
      belowOptimum += r.chain < *r.optimum.margin;
      optimumBelow90 +=
          static_cast<double>(*r.optimum.margin) < 0.9 * static_cast<double>(*r.bound);
    } else {
      belowOptimum += r.optimum.proven && r.chain >= 0;
    }
  }
  std::printf("\n| | matrix Best | chain | series optimum | bound |\n|---|---|---|---|---|\n");
  std::printf("| configurations solved (of %zu) | %d | %d | %d | %d |\n", rows.size(), solvedBest,
              solvedChain, solvedOptimum, solvedBound);
  if (!shares.empty()) {
    std::printf(
        "| chain margin / bound where the bound allows, worst / median | | %.1f %% / %.1f %% | | "
        "|\n",
        100 * *std::min_element(shares.begin(), shares.end()), 100 * Median(shares));
  }
  std::printf(
      "| configurations where the series optimum is below 90 %% of the bound | | | %d | |\n",
      optimumBelow90);
  std::printf("| configurations where the chain is below the series optimum | | %d | | |\n",
              belowOptimum);
  std::printf("| chain Best run time, median / largest | | %.1f ms / %.1f ms | | |\n",
              Median(chainTimes), *std::max_element(chainTimes.begin(), chainTimes.end()));
  if (aboveBound > 0) std::printf("\n%d configurations beat the bound\n", aboveBound);
  if (unproven > 0) std::printf("\n%d series optima not proven within the budget\n", unproven);
  return below == 0 && boundMissed == 0 && aboveBound == 0 && belowOptimum == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tavlin

int main(int argc, char** argv) {
  const bool advice = argc > 1 && std::strcmp(argv[1], "--advice") == 0;
  return tavlin::Main(advice);
}
