// Engineering notation: formatting, reading back, and hostile texts through both directions.
#include "values/engnotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "values/eseries.h"

namespace tavlin {
namespace {

// Edge values for the digit counts and the values fed to Double2HumanValue and Human2Double.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();

// Each call returns freshly filled tables, so no test sees another test's tables.
FormatTables Filled() {
  FormatTables tables;
  FillFormatTables(tables);
  return tables;
}

// DecadeDelta holds each index rounded down to a multiple of three for indices 0 to 26 (index 7
// holds 6, index 26 holds 24), and 0 past that. SuffixTxt is empty for indices 0 to 3, then holds
// each prefix letter for three indices: 4 to 6 "k" and so on up to 19 to 21 "E". Every later entry
// is empty.
TEST(NotationFormatTables, FillWritesPrefixTables) {
  const FormatTables tables = Filled();
  for (std::size_t i = 0; i < tables.DecadeDelta.size(); ++i) {
    EXPECT_EQ(tables.DecadeDelta[i], i <= 26 ? static_cast<std::int64_t>(3 * (i / 3)) : 0) << i;
  }
  const char* const suffixes[] = {"",  "",  "",  "",  "k", "k", "k", "M", "M", "M", "G",
                                  "G", "G", "T", "T", "T", "P", "P", "P", "E", "E", "E"};
  for (std::size_t i = 0; i < tables.SuffixTxt.size(); ++i) {
    EXPECT_EQ(tables.SuffixTxt[i], i < std::size(suffixes) ? suffixes[i] : "") << i;
  }
  // The lowest-decade case shows how this text is used: 1e-24 at three digits is written as this
  // text followed by "100".
  EXPECT_EQ(tables.Zeros, "0.00000000000000000000000");
  EXPECT_EQ(tables.UnitsSuffix, "");
}

// The name becomes the test's name suffix through the name generators below, so it must be letters
// and digits only and unique within its suite.
struct HumanTextCase {
  const char* name;
  double value;
  std::int64_t digits;
  const char* expected;
};

class Double2HumanValueText : public testing::TestWithParam<HumanTextCase> {};

TEST_P(Double2HumanValueText, WritesText) {
  const HumanTextCase& c = GetParam();
  EXPECT_EQ(Double2HumanValue(c.value, c.digits, Filled()), c.expected);
}

// At two digits, extra digits are cut rather than rounded, and trailing zeros are left off: 4700
// gives "4.7k", and 22000 gives "22k".
const HumanTextCase kTwoDigits[] = {
    {"Kilo", 4700, 2, "4.7k"},  {"Hundreds", 470, 2, "470"},   {"Tens", 47, 2, "47"},
    {"Units", 4.7, 2, "4.7"},   {"Fraction", 0.47, 2, "0.47"}, {"TensOfKilo", 22000, 2, "22k"},
    {"Mega", 2.2e6, 2, "2.2M"}, {"Ten", 10, 2, "10"},          {"Giga", 3.3e9, 2, "3.3G"},
};
INSTANTIATE_TEST_SUITE_P(TwoDigits, Double2HumanValueText, testing::ValuesIn(kTwoDigits),
                         [](const auto& row) { return std::string(row.param.name); });

// At three digits, trailing zeros are kept to show the digits asked for: 47 gives "47.0" and 1e6
// gives "1.00M". A value a hair below a round number shows the round number: 999.9999999 gives
// "1.00k" and 46999.99999999 gives "47.0k".
const HumanTextCase kThreeDigits[] = {
    {"Kilo", 4700, 3, "4.70k"},
    {"Hundreds", 470, 3, "470"},
    {"Tens", 47, 3, "47.0"},
    {"Units", 1.05, 3, "1.05"},
    {"SmallFraction", 0.047, 3, "0.0470"},
    {"HundredKilo", 1e5, 3, "100k"},
    {"OneMega", 1e6, 3, "1.00M"},
    {"OneKilo", 1000, 3, "1.00k"},
    {"JustBelowOneKilo", 999.9999999, 3, "1.00k"},
    {"JustBelowRoundNumber", 46999.99999999, 3, "47.0k"},
    {"SearchTopResistor", 10000, 3, "10.0k"},
    {"SearchColumnStep", 6490, 3, "6.49k"},
    {"SearchRowStep", 2210, 3, "2.21k"},
    {"Tera", 4.7e12, 3, "4.70T"},
    {"Peta", 4.7e15, 3, "4.70P"},
    {"HighestPrefixDecade", 1e20, 3, "100E"},
    {"LowestTableDecade", 1e-24, 3, "0.00000000000000000000000100"},
    {"DigitsAreTruncated", 4.76, 2, "4.7"},
};
INSTANTIATE_TEST_SUITE_P(ThreeDigits, Double2HumanValueText, testing::ValuesIn(kThreeDigits),
                         [](const auto& row) { return std::string(row.param.name); });

// Values in the 0.04 % band below a power of ten: the power when the value rounds to it at the
// digits asked for, otherwise the value's own digits.
const HumanTextCase kNearPowerOfTen[] = {
    {"RoundsUpAtThreeDigits", 999.7, 3, "1.00k"},
    {"KeepsDigitsAtFive", 999.7, 5, "999.70"},
    {"BelowOneRoundsUp", 0.9998, 3, "1.00"},
    {"BelowOneKeepsDigits", 0.9998, 5, "0.99980"},
    {"BelowTableEndRoundsOut", 9.9997e20, 3, "1e+21"},
    {"BelowTableEndKeepsDigits", 9.9997e20, 5, "999.97E"},
};
// Worked case: 999.7 at three digits rounds to 1000 and shows "1.00k", but at five digits it keeps
// "999.70". 9.9997e20 rounds at three digits to 1e21, past the last prefix, so it falls back to
// the "%g" form.
INSTANTIATE_TEST_SUITE_P(NearPowerOfTen, Double2HumanValueText, testing::ValuesIn(kNearPowerOfTen),
                         [](const auto& row) { return std::string(row.param.name); });

// Values the prefix tables do not cover, and unusual digit counts.
const HumanTextCase kOutside[] = {
    {"Zero", 0, 3, "0"},
    {"NegativeZero", -0.0, 3, "0"},
    {"UnsupportedSeriesResult", -1, 3, "0"},
    {"NegativeValueResult", -2, 2, "0"},
    {"NaN", kNaN, 3, "0"},
    {"Infinity", kInf, 3, "0"},
    {"MinusInfinity", -kInf, 3, "0"},
    {"TableEnd", 1e21, 2, "1e+21"},
    {"AboveTables", 1.5e21, 3, "1.5e+21"},
    {"Huge", 1.7e308, 3, "1.7e+308"},
    {"BelowTables", 1e-25, 3, "1e-25"},
    {"Subnormal", 5e-324, 2, "4.9e-324"},
    {"ZeroDigitsShowOne", 4700, 0, "4k"},
    {"NegativeDigitsShowOne", 4700, -7, "4k"},
    {"MinDigits", 4700, kI64Min, "4k"},
    {"ManyDigitsShowAvailable", 4700, 100, "4.7000k"},
    {"MaxDigits", 4700, kI64Max, "4.7000k"},
    {"MaxDigitsOutsideTables", 1.5e21, kI64Max, "1.5e+21"},
    {"MinDigitsOutsideTables", 1.5e21, kI64Min, "2e+21"},
    // Rounding up would pass the largest double, and such a text reads back as 0: cut off.
    {"RoundingPastTheLargestDouble", 1.7e308, 1, "1e+308"},
    {"LargestDoubleOneDigit", kMax, 1, "1e+308"},
    {"LargestDoubleTwoDigits", kMax, 2, "1.7e+308"},
    {"LargestDoubleSixteenDigits", kMax, 16, "1.797693134862315e+308"},
    {"LargestDoubleSeventeenDigits", kMax, 17, "1.7976931348623157e+308"},
};
// Zero, negative values, NaN and infinities all give "0". A digit count below 1 shows one digit.
// In the prefix form, large counts stop at five digits ("4.7000k"). Outside the tables, kI64Min
// shows one rounded digit: 1.5e21 gives "2e+21".
INSTANTIATE_TEST_SUITE_P(Outside, Double2HumanValueText, testing::ValuesIn(kOutside),
                         [](const auto& row) { return std::string(row.param.name); });

// Before the tables are filled they hold zeros and empty texts: no prefix, no crash.
TEST(Double2HumanValueEmptyTables, WritesWithoutPrefix) {
  // Default-constructed tables carry no prefixes, so values are written as plain numbers.
  const FormatTables empty;
  EXPECT_EQ(Double2HumanValue(4700, 3, empty), "4700");
  EXPECT_EQ(Double2HumanValue(2.2e6, 2, empty), "22000");
  EXPECT_EQ(Double2HumanValue(0.047, 3, empty), "0.0470");
  EXPECT_EQ(Double2HumanValue(0, 3, empty), "0");
  EXPECT_EQ(Double2HumanValue(47000, 17, empty), "47000");  // no digits left: no "."
}

// The text is a std::string, not a C string, so the case with an embedded NUL keeps the bytes
// after it.
struct ReadCase {
  const char* name;
  std::string text;
  double expected;
};

class Human2DoubleText : public testing::TestWithParam<ReadCase> {};

// EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, so "10m" need not give
// exactly the double nearest 0.01.
TEST_P(Human2DoubleText, ReadsValue) {
  const ReadCase& c = GetParam();
  EXPECT_DOUBLE_EQ(Human2Double(c.text), c.expected);
}

// Reading stops at the first character after the number and its prefix letter: "4K7" gives 4. A
// blank may separate the number from its letter, and a letter with no number gives 0.
const ReadCase kReadExamples[] = {
    {"Kilo", "4.7k", 4700},
    {"LetterInsideNumber", "4K7", 4},
    {"BlanksAround", " \t10M  ", 1e7},
    {"Milli", "10m", 0.01},
    {"BlankBeforeLetter", "2.2 k", 2200},
    {"LetterAlone", "k", 0},
    {"Empty", "", 0},
    {"Exponent", "1e3", 1000},
    {"Plain", "470", 470},
};
INSTANTIATE_TEST_SUITE_P(Examples, Human2DoubleText, testing::ValuesIn(kReadExamples),
                         [](const auto& row) { return std::string(row.param.name); });

// The prefix scales whatever the exponent gave: "1e3k" gives 1e6 and "1e2E" gives 1e20. A second
// letter is ignored ("4.7kk" gives 4700). The micro sign is read as its two UTF-8 bytes.
const ReadCase kReadPrefixes[] = {
    {"Femto", "3f", 3e-15},
    {"Pico", "3p", 3e-12},
    {"Nano", "3n", 3e-9},
    {"Micro", "3u", 3e-6},
    {"MicroSign", "3\xC2\xB5", 3e-6},
    {"MicroSignBlanks", " 3\xC2\xB5\t", 3e-6},
    {"UpperKilo", "3K", 3000},
    {"Giga", "3G", 3e9},
    {"Negative", "-1k", -1000},
    {"ExponentAndPrefix", "1e3k", 1e6},
    {"DoubleLetter", "4.7kk", 4700},
    {"Tera", "4.7T", 4.7e12},
    {"Peta", "2.2P", 2.2e15},
    {"Exa", "1.00E", 1e18},
    {"ExponentThenExa", "1e2E", 1e20},
    {"TableEndText", "1e+21", 1e21},
};
INSTANTIATE_TEST_SUITE_P(Prefixes, Human2DoubleText, testing::ValuesIn(kReadPrefixes),
                         [](const auto& row) { return std::string(row.param.name); });

// Overflow, underflow, "inf", "nan" and hexadecimal texts give 0. A lone half of the micro sign
// leaves the number as it is. The NUL in "5\0k" is passed over, so the kilo prefix still applies,
// while a trailing ohm sign leaves "1k" as 1.
const ReadCase kReadHostile[] = {
    {"BlanksOnly", " \t ", 0},
    {"MicroSignAlone", "\xC2\xB5", 0},
    {"MicroSignLeadByteAlone", "5\xC2", 5},
    {"MicroSignTrailByteAlone", "5\xB5", 5},
    {"InvalidUtf8", "\xff\xfe", 0},
    {"NumberThenInvalidUtf8", "12\xff", 12},
    {"OhmSignEndsText", "1k\xCE\xA9", 1},
    {"OverflowWithPrefix", "1e308G", 0},
    {"OverflowPlain", "1e400", 0},
    {"UnderflowWithPrefix", "1e-320f", 0},
    {"Infinity", "inf", 0},
    {"NaNWithPrefix", "nank", 0},
    {"Hexadecimal", "0x1p3k", 0},
    {"EmbeddedNul", std::string("5\0k", 3), 5000},
    {"SignOnly", "-k", 0},
};
INSTANTIATE_TEST_SUITE_P(Hostile, Human2DoubleText, testing::ValuesIn(kReadHostile),
                         [](const auto& row) { return std::string(row.param.name); });

// Hostile texts through Human2Double, Double2HumanValue and back, and through Evalue: no crash,
// finite values, and texts that read back as the value within the digits shown.
TEST(HumanNotationRoundTrip, HostileTextsStayFinite) {
  // The list mixes texts from the cases above with 10000-character numbers, signs with no digits
  // and an exponent too long for any double.
  const std::string texts[] = {"",
                               " ",
                               "\t",
                               "k",
                               "\xC2\xB5",
                               "\xC2",
                               "\xB5",
                               "\xff\xfe",
                               "1e308G",
                               "-1e308M",
                               "1e400",
                               "1e-400",
                               "inf",
                               "-inf",
                               "nan",
                               "0x1p3",
                               std::string(10000, '9'),
                               "0." + std::string(10000, '3') + "k",
                               std::string("1\0M", 3),
                               "4K7",
                               "..",
                               "+-3",
                               "1e+",
                               "1e99999999999999999999",
                               "4.7k\xCE\xA9",
                               "1\xC2\xB5",
                               "1e21",
                               "9.9997e20",
                               "999.7",
                               "1e-24",
                               "1e-25",
                               "1e-320",
                               "4.7T",
                               "-1",
                               "-2",
                               "2.2 k",
                               "47000",
                               "0.0470"};
  const FormatTables filled = Filled();
  const FormatTables empty;
  // The digit counts span both int64 extremes, the zero and negative counts, and counts past what
  // the notation shows.
  const std::int64_t digitCounts[] = {kI64Min, -1, 0, 1, 2, 3, 7, 17, 100, kI64Max};
  for (const std::string& text : texts) {
    const double v = Human2Double(text);
    // ASSERT stops at the first non-finite value, since every later check formats and reads back
    // v.
    ASSERT_TRUE(std::isfinite(v)) << text;
    for (const FormatTables* tables : {&filled, &empty}) {
      for (const std::int64_t digits : digitCounts) {
        const std::string shown = Double2HumanValue(v, digits, *tables);
        EXPECT_FALSE(shown.empty()) << text << " digits " << digits;
        EXPECT_TRUE(std::isfinite(Human2Double(shown))) << text << " -> " << shown;
      }
    }
    // Every prefix reads back; three digits are truncated, so within 1 %.
    if (v >= 1e-24) {
      const std::string shown = Double2HumanValue(v, 3, filled);
      EXPECT_NEAR(Human2Double(shown), v, v * 0.01) << text << " -> " << shown;
    }
    // Only finiteness of Evalue's result is checked, not its value. n includes 10, which the other
    // counts are not, and mode runs from -1 to 4.
    for (const std::int64_t n : {6, 12, 24, 48, 96, 125, 192, 10}) {
      for (std::int64_t mode = -1; mode <= 4; ++mode) {
        const double r = Evalue(v, n, mode);
        EXPECT_TRUE(std::isfinite(r)) << text << " E" << n << " mode " << mode;
        EXPECT_FALSE(Double2HumanValue(r, 3, filled).empty());
      }
    }
  }
}

// Every text the notation writes reads back to the value it shows: at 2 and 3 digits, over
// every decade from 1e-24 to 1e21 (prefix letters up to E, then "%g" texts), the text read back
// lies within one unit of its last digit of the value (the prefix form cuts the digits, the
// "%g" form rounds them).
TEST(HumanNotationRoundTrip, EveryDecadeReadsBackToTheDigitsShown) {
  const FormatTables tables = Filled();
  // This covers 46 decades by 6 mantissas at two digit counts. For 4.7e3 at three digits,
  // floor(log10) is 3 and the unit is 10^(3-2) = 10, so "4.70k" must read back within 10 of 4700.
  // For 9.99 at two digits, "9.9" lies 0.09 below, which is under the unit of 0.1.
  for (int decade = -24; decade <= 21; ++decade) {
    for (const double mantissa : {1.0, 1.5, 2.2, 4.7, 6.8, 9.99}) {
      const double v = mantissa * std::pow(10.0, decade);
      for (const std::int64_t digits : {2, 3}) {
        const std::string shown = Double2HumanValue(v, digits, tables);
        const double back = Human2Double(shown);
        const double unit =
            std::pow(10.0, std::floor(std::log10(v)) - static_cast<double>(digits - 1));
        // The factor 1 + 1e-9 absorbs rounding in pow and log10 when the difference equals one
        // unit.
        EXPECT_LT(std::fabs(back - v), unit * (1 + 1e-9)) << v << " -> " << shown;
      }
    }
  }
}

// The largest doubles read back within the digits shown at every digit count: the text of a
// value never rounds past the largest double, where it would read back as 0.
TEST(HumanNotationRoundTrip, TheLargestDoublesReadBackWithinTheirDigits) {
  const FormatTables tables = Filled();
  // These are kMax, the double just below it, and values whose roundings at few digits would pass
  // kMax.
  for (const double v : {kMax, std::nextafter(kMax, 0.0), 1.7e308, 1.75e308, 9.99e307}) {
    for (std::int64_t digits = 1; digits <= 17; ++digits) {
      const std::string text = Double2HumanValue(v, digits, tables);
      const double back = Human2Double(text);
      // The allowed error is one unit of the first digit at one digit count: kMax shown as
      // "1e+308" lies about 0.8e308 below kMax, within the 1.8e308 allowed.
      EXPECT_NEAR(back, v, v * std::pow(10.0, static_cast<double>(1 - digits)))
          << v << " with " << digits << " digits: " << text;
    }
  }
}

// Every series value of the search's range reads back exactly from its 3-digit text.
TEST(HumanNotationRoundTrip, SeriesValuesReadBackExactly) {
  const FormatTables tables = Filled();
  // v grows by 1 % a step from 1 to 1e10, about 2300 steps. Evalue snaps each to an E96 value, and
  // the tolerance of e * 1e-12 asks for all but exact agreement.
  for (double v = 1; v < 1e10; v *= 1.01) {
    const double e = Evalue(v, 96, 0);
    EXPECT_NEAR(Human2Double(Double2HumanValue(e, 3, tables)), e, e * 1e-12) << e;
  }
}

}  // namespace
}  // namespace tavlin
