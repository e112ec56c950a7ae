#include "values/eseries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "values/plainnumber.h"

namespace tavlin {

namespace {

struct Correction {
  double rounded;
  double corrected;
};

struct SeriesInfo {
  double base;     // first value of a decade: 10 (two digits) or 100 (three digits)
  std::int64_t a;  // number of digits after the first: the decade shift of the base
  const Correction* corrections;
  std::size_t correctionCount;
};

// The geometric rule rounds a few values away from the standard lists (IEC 60063); these
// replace them. For size 125 the first three candidates become 200, 500 and 1000 (1-2-5).
constexpr Correction kE6[] = {{32, 33}, {46, 47}};
constexpr Correction kE12[] = {{26, 27}, {32, 33}, {38, 39}, {46, 47}, {83, 82}};
constexpr Correction kE24[] = {{26, 27}, {29, 30}, {32, 33}, {35, 36},
                               {38, 39}, {42, 43}, {46, 47}, {83, 82}};
constexpr Correction kE192[] = {{919, 920}};
constexpr Correction k125[] = {{102, 200}, {104, 500}, {106, 1000}};

bool Lookup(std::int64_t n, SeriesInfo& info) {
  switch (n) {
    case 6:
      info = {10, 1, kE6, std::size(kE6)};
      return true;
    case 12:
      info = {10, 1, kE12, std::size(kE12)};
      return true;
    case 24:
      info = {10, 1, kE24, std::size(kE24)};
      return true;
    case 48:
      info = {100, 2, nullptr, 0};
      return true;
    case 96:
      info = {100, 2, nullptr, 0};
      return true;
    case 192:
      info = {100, 2, kE192, std::size(kE192)};
      return true;
    case 125:
      info = {100, 2, k125, std::size(k125)};
      return true;
    default:
      return false;
  }
}

double Corrected(const SeriesInfo& info, double c) {
  for (std::size_t j = 0; j < info.correctionCount; ++j) {
    if (info.corrections[j].rounded == c) return info.corrections[j].corrected;
  }
  return c;
}

// v * 10^e. pow(10, e) leaves the double range below e = -307, so very small scales are applied
// in two steps; within the normal range this is exactly v * pow(10, e).
double TimesPow10(double v, std::int64_t e) {
  if (e < -300) return v * std::pow(10.0, static_cast<double>(e + 300)) * 1e-300;
  return v * std::pow(10.0, static_cast<double>(e));
}

// v / 10^e, with the same care for very small scales (subnormal values).
double OverPow10(double v, std::int64_t e) {
  if (e < -300) return (v * 1e300) / std::pow(10.0, static_cast<double>(e + 300));
  return v / std::pow(10.0, static_cast<double>(e));
}

// The candidates c(1) .. c(n) of a series, generated once by a running product, each step
// multiplying by the same factor, so that the rounding of the products is that of the series'
// own generation; then corrected. `rising` tells whether they rise strictly (all but the 1-2-5
// series), which lets the walk below start near the value instead of at the decade's start.
struct Candidates {
  std::array<double, 193> c{};  // c[0] = b, c[i] = c(i)
  bool rising = true;
};

Candidates MakeCandidates(const SeriesInfo& info, std::int64_t n) {
  Candidates table;
  table.c[0] = info.base;
  const double factor = std::pow(10.0, 1.0 / static_cast<double>(n));
  double f = info.base;
  for (std::int64_t i = 1; i <= n; ++i) {
    f *= factor;
    const auto at = static_cast<std::size_t>(i);
    table.c[at] = Corrected(info, std::floor(f + 0.5));
    table.rising = table.rising && table.c[at] > table.c[at - 1];
  }
  return table;
}

const Candidates& CandidatesOf(const SeriesInfo& info, std::int64_t n) {
  static const std::array<Candidates, 7> tables = [] {
    std::array<Candidates, 7> t{};
    const std::int64_t sizes[] = {6, 12, 24, 48, 96, 125, 192};
    for (std::size_t i = 0; i < 7; ++i) {
      SeriesInfo si{};
      Lookup(sizes[i], si);
      t[i] = MakeCandidates(si, sizes[i]);
    }
    return t;
  }();
  switch (n) {
    case 6:
      return tables[0];
    case 12:
      return tables[1];
    case 24:
      return tables[2];
    case 48:
      return tables[3];
    case 96:
      return tables[4];
    case 125:
      return tables[5];
    default:
      (void)info;
      return tables[6];
  }
}

double Distance(std::int64_t mode, double c, double x) {
  return mode == kEvalueNearestSqrt ? std::fabs(std::sqrt(c * x) - x) : std::fabs(c - x);
}

double Snap(double value, const SeriesInfo& info, std::int64_t n, std::int64_t mode) {
  // Decade of the value from natural logarithms. value is finite and positive here, so the
  // decade lies in [-324, 308]; the clamp only keeps the integer conversion defined.
  const double decade = std::floor(std::log(value) / std::log(10.0));
  const std::int64_t L = std::clamp<std::int64_t>(SaturatingInt64(decade), -400, 400);
  const std::int64_t diff = L - info.a;
  // x lies in [b, 10b), or equals 10b when the logarithm quotient falls just below an integer.
  const double x = OverPow10(value, diff);
  const Candidates& table = CandidatesOf(info, n);

  // The walk from b up the candidates. Along rising candidates below x every step of every
  // mode goes on (the distances fall by at least 0.15 per step, far above rounding), so the walk
  // may start two candidates below the first one not below x, in the state it would have there.
  std::int64_t start = 1;
  if (table.rising && x >= info.base && x <= 10 * info.base) {
    const double* first = table.c.data() + 1;
    const double* last = table.c.data() + 1 + n;
    const std::int64_t k = (std::lower_bound(first, last, x) - first) + 1;
    start = std::max<std::int64_t>(1, k - 2);
  }
  double best = table.c[static_cast<std::size_t>(start - 1)];
  double d = 0;  // any other mode has no distance: the loop stops at once and b is returned
  switch (mode) {
    case kEvalueNearestSqrt:
    case kEvalueNearest:
      d = Distance(mode, best, x);
      break;
    case kEvalueUp:
      d = 10000 - static_cast<double>(start - 1);
      break;
    case kEvalueDown:
      d = -static_cast<double>(start - 1);
      break;
    default:
      best = table.c[0];
      start = 1;
      break;
  }

  for (std::int64_t i = start; i <= n; ++i) {
    const double c = table.c[static_cast<std::size_t>(i)];
    double e = d;
    switch (mode) {
      case kEvalueNearestSqrt:
      case kEvalueNearest:
        e = Distance(mode, c, x);
        break;
      case kEvalueUp:
        if (x <= best) return TimesPow10(best, diff);
        e = d - 1;
        if (x <= c) {
          e = 210000;  // larger than any distance: the next test stops with best = c
          best = c;
        }
        break;
      case kEvalueDown:
        e = d - 1;  // every candidate not above x counts as closer than the one before
        if (x < c) return TimesPow10(best, diff);
        break;
      default:
        break;
    }
    if (!(d > e)) break;
    d = e;
    best = c;
  }
  return TimesPow10(best, diff);
}

}  // namespace

// Results for values outside the ordinary range, so that every call gives a finite number:
// - 0 returns 0 in every mode (its decade is minus infinity, and the scaled series value 0).
// - NaN returns 0 as well: it is not a resistance, and 0 reads as a missing resistor.
// - +infinity is taken as the largest double, and a series value that would lie above the
//   double range (rounding 1.75e308 up to 1.8e308, say) is replaced by the largest series value
//   not above the argument (mode 3); so huge arguments give the largest series value that fits.
// - Subnormal values are snapped like others; their result may underflow to 0.
// - A mode other than 0 to 3 returns the first series value of the value's decade (b x 10^diff).
double Evalue(double value, std::int64_t seriesSize, std::int64_t mode) {
  SeriesInfo info{};
  if (!Lookup(seriesSize, info)) return -1;
  if (value < 0) return -2;  // -infinity included
  if (value == 0 || std::isnan(value)) return 0;
  if (std::isinf(value)) value = std::numeric_limits<double>::max();
  const double result = Snap(value, info, seriesSize, mode);
  if (std::isfinite(result)) return result;
  return Snap(value, info, seriesSize, kEvalueDown);
}

}  // namespace tavlin
