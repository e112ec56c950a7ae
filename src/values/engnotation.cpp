#include "values/engnotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "values/plainnumber.h"

namespace tavlin {

namespace {

// At most `count` characters of `s` from `pos`; empty when the range lies outside `s`.
std::string Take(const std::string& s, std::int64_t pos, std::int64_t count) {
  if (pos < 0 || count <= 0 || pos >= static_cast<std::int64_t>(s.size())) return {};
  return s.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
}

// C's "%.*g" with `digits` significant digits (already clamped to 1..17).
std::string GeneralText(double value, std::int64_t digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", static_cast<int>(digits), value);
  if (PlainValue(buf) != 0 || value == 0) return buf;
  // Rounding carried the text past the largest double (1.7e308 with one digit: "2e+308"), and
  // such a text reads back as 0. The digits are cut off instead, as in the prefix form.
  std::snprintf(buf, sizeof buf, "%.16e", value);  // 17 significant digits: "d.dddde+XXX"
  const std::string exact = buf;
  const std::size_t e = exact.find('e');
  // The first `digits` digits of the 17, without a bare "." after a single digit.
  std::string mantissa =
      exact.substr(0, std::min<std::size_t>(static_cast<std::size_t>(digits) + 1, e));
  if (mantissa.back() == '.') mantissa.pop_back();
  return mantissa + exact.substr(e);
}

// The decimal exponent of `value` once rounded to `digits` significant digits.
std::int64_t RoundedExponent(double value, std::int64_t digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(digits - 1), value);
  const char* e = std::strchr(buf, 'e');
  return e != nullptr ? std::strtoll(e + 1, nullptr, 10) : 0;
}

// Decade indexes covered by the prefix tables: DecadeDelta(l) and SuffixTxt(l + 1) for l >= 0,
// and the 25 characters of Zeros ("0." and 23 zeros) for l < 0.
constexpr std::int64_t kHighestDecade = 20;
constexpr std::int64_t kLowestDecade = -24;

}  // namespace

void FillFormatTables(FormatTables& tables) {
  for (std::size_t i = 0; i <= 26; ++i) {
    tables.DecadeDelta[i] = static_cast<std::int64_t>(3 * (i / 3));
  }
  static constexpr const char* kSuffixes[] = {"", "k", "M", "G", "T", "P", "E"};
  tables.SuffixTxt[0] = "";
  for (std::size_t i = 1; i <= 21; ++i) tables.SuffixTxt[i] = kSuffixes[(i - 1) / 3];
}

std::string Double2HumanValue(double value, std::int64_t digits, const FormatTables& tables) {
  if (!std::isfinite(value) || value <= 0) return "0";
  // Any digit count is accepted; the prefix form shows at most the five or six digits that the
  // scaled text below has before its decimal point, the "%.*g" form at most 17.
  digits = std::clamp<std::int64_t>(digits, 1, 17);
  if (value >= 1e21 || value < 1e-24) return GeneralText(value, digits);

  // s: the value scaled so that five digits stand before the decimal point (six for a power of
  // ten), with 7 significant digits so that 46999.99999999 is written 47000.
  const double ln10 = std::log(10.0);
  const auto k = SaturatingInt64(std::floor(5 + std::log(1 / value) / ln10));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", value * std::pow(10.0, static_cast<double>(k)));
  std::string s = buf;
  // Only the digit characters count; the scaled value never needs an exponent.
  s = s.substr(0, std::min(s.find_first_not_of("0123456789"), s.size()));

  // Decade of the value; values less than 0.04 % below a power of ten count in the next decade.
  auto l = SaturatingInt64(std::floor(std::log(value * 1.0004) / ln10));
  // The decade that the digits of s stand for.
  const std::int64_t textDecade = static_cast<std::int64_t>(s.size()) - 1 - k;
  if (l > textDecade) {
    // Just below a power of ten, and the 7-digit text did not reach it (999.7, say). Write the
    // power when the value rounds to it at the digits asked for (999.7 with 3 digits: 1.00k);
    // otherwise the value's own leading digits in its own decade (999.7 with 5: 999.70).
    if (RoundedExponent(value, digits) >= l) {
      s = "1" + std::string(5, '0');
    } else {
      l = textDecade;
    }
  } else if (l < textDecade) {
    l = textDecade;
  }
  if (l > kHighestDecade || l < kLowestDecade) return GeneralText(value, digits);

  std::string text;
  std::int64_t m = 0;
  if (l >= 0) {
    const auto index = static_cast<std::size_t>(l);
    // Number of integer digits minus 1 (0, 1 or 2 with the filled tables).
    const std::int64_t g = l - std::clamp<std::int64_t>(tables.DecadeDelta[index], -64, 64);
    text = Take(s, 0, g + 1);
    const std::int64_t f = digits - 1 - g;
    const std::string fraction = f > 0 ? Take(s, g + 1, f) : std::string();
    if (!fraction.empty()) text += "." + fraction;
    m = l + 1;
  } else {
    text = Take(tables.Zeros, 0, -l + 1) + Take(s, 0, digits);
  }
  return text + tables.SuffixTxt[static_cast<std::size_t>(m)] + tables.UnitsSuffix;
}

double Human2Double(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return 0;
  const auto last = text.find_last_not_of(" \t");
  const std::string_view t = text.substr(first, last - first + 1);

  int power = 0;
  if (t.size() >= 2 && t.substr(t.size() - 2) == "\xC2\xB5") {
    power = -6;  // micro sign U+00B5, the same as "u"
  } else {
    switch (t.back()) {
      case 'f':
        power = -15;
        break;
      case 'p':
        power = -12;
        break;
      case 'n':
        power = -9;
        break;
      case 'u':
        power = -6;
        break;
      case 'm':
        power = -3;
        break;
      case 'k':
      case 'K':
        power = 3;
        break;
      case 'M':
        power = 6;
        break;
      case 'G':
        power = 9;
        break;
      // Tera, peta and exa: Double2HumanValue writes them for values from 1e12 ohms up.
      case 'T':
        power = 12;
        break;
      case 'P':
        power = 15;
        break;
      case 'E':
        power = 18;
        break;
      default:
        return PlainValue(t);
    }
  }
  const double result = PlainValue(t) * std::pow(10.0, power);
  return std::isfinite(result) ? result : 0;  // "1e308G" reads as 0, like any overflow
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsPrefixLetter(char c) {
  return std::string_view("fpnumkKMGTPE").find(c) != std::string_view::npos;
}

// RKM text: digits, one of the letters R K M G T (R and K also in lower case) standing for the
// decimal point and the multiplier, digits; at least one digit in all.
std::string RkmText(std::string_view t) {
  const std::size_t letter = t.find_first_not_of("0123456789");
  if (letter == std::string_view::npos) return {};
  const std::string_view before = t.substr(0, letter);
  const std::string_view after = t.substr(letter + 1);
  if (after.find_first_not_of("0123456789") != std::string_view::npos) return {};
  if (before.empty() && after.empty()) return {};
  std::string multiplier;
  switch (t[letter]) {
    case 'R':
    case 'r':
      break;
    case 'K':
    case 'k':
      multiplier = "k";
      break;
    case 'M':
      multiplier = "M";
      break;
    case 'G':
      multiplier = "G";
      break;
    case 'T':
      multiplier = "T";
      break;
    default:
      return {};
  }
  std::string text = before.empty() ? std::string("0") : std::string(before);
  if (!after.empty()) text += "." + std::string(after);
  return text + multiplier;
}

}  // namespace

EngineeringReading ReadEngineeringText(std::string_view text) {
  EngineeringReading reading;
  reading.value = Human2Double(text);
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return reading;
  const auto last = text.find_last_not_of(" \t");
  const std::string_view t = text.substr(first, last - first + 1);
  std::string_view body = t;
  if (t.size() >= 2 && t.substr(t.size() - 2) == "\xC2\xB5") {
    body.remove_suffix(2);
  } else if (IsPrefixLetter(t.back())) {
    body.remove_suffix(1);
  }
  const std::size_t read = PlainNumberLength(body);
  bool rest = false;
  for (std::size_t i = read; i < body.size(); ++i) rest = rest || !IsBlank(body[i]);
  reading.whole = read > 0 && !rest;
  if (!reading.whole) reading.rkmText = RkmText(t);
  return reading;
}

std::string OhmsText(double ohms) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", ohms);
  return std::string(buffer) + " \xCE\xA9";
}

}  // namespace tavlin
