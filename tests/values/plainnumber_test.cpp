// Plain conversion of field texts and the saturating conversions to 64-bit integers.
#include "values/plainnumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tavlin {
namespace {

constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();

// text is what PlainValue reads and expected is the number it must give; the name becomes the
// test's name.
struct PlainCase {
  const char* name;
  std::string text;
  double expected;
};

class PlainValueText : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainValueText, ReadsLeadingNumber) {
  const PlainCase& c = GetParam();
  const double v = PlainValue(c.text);
  // Every row, even overflowing or non-numeric text, must give a finite number.
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_DOUBLE_EQ(v, c.expected);
}

// PlainValue reads the leading decimal number after blanks and ignores the rest. An exponent
// marker without digits is dropped ("1e-" gives 1), a blank after the sign gives 0, and text that
// would read as infinity, NaN, hexadecimal or out of range gives 0.
const PlainCase kPlainCases[] = {
    {"Integer", "470", 470},
    {"ExponentWithoutDigits", "1e", 1},
    {"ExponentSignWithoutDigits", "1e-", 1},
    {"ExponentPlus", "1e+3", 1000},
    {"NegativeExponent", "-2.5e-3", -0.0025},
    {"UpperExponent", "2E2", 200},
    {"LoneDot", ".", 0},
    {"LeadingDot", ".5", 0.5},
    {"TrailingDot", "5.", 5},
    {"NegativeZero", "-0", 0},
    {"BlanksSignAndTrailingText", " +3.5x", 3.5},
    {"TabBeforeNumber", "\t 7", 7},
    {"BlankAfterSign", "- 5", 0},
    {"SignOnly", "+", 0},
    {"DoubleSign", "+-3", 0},
    {"Infinity", "inf", 0},
    {"NaN", "nan", 0},
    {"Hexadecimal", "0x1p3", 0},
    {"Overflow", "1e400", 0},
    {"Underflow", "1e-400", 0},
    {"ManyIntegerDigitsOverflow", std::string(10000, '9'), 0},
    {"ManyFractionDigits", "0." + std::string(10000, '5'), 0.5555555555555556},
    {"ManyLeadingZeros", std::string(10000, '0') + "12", 12},
    {"Empty", "", 0},
    {"Blanks", " \t ", 0},
    {"MicroSignAlone", "\xC2\xB5", 0},
    {"InvalidUtf8", "\xff\xfe", 0},
    {"PrefixLetterAlone", "k", 0},
    {"NumberThenLetter", "4K7", 4},
};

INSTANTIATE_TEST_SUITE_P(Texts, PlainValueText, testing::ValuesIn(kPlainCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlainValueSign, MinusZeroKeepsItsSign) {
  // EXPECT_DOUBLE_EQ treats -0 and 0 as equal, so the sign bit is checked separately.
  EXPECT_TRUE(std::signbit(PlainValue("-0")));
}

struct SizeCase {
  const char* name;
  const char* text;
  std::int64_t expected;
};

class SizeValueText : public testing::TestWithParam<SizeCase> {};

// The rows expect truncation toward zero, clamping to the int64 range, and 0 for text that reads
// as nothing or overflows, such as "1e400".
TEST_P(SizeValueText, TruncatesAndSaturates) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(SizeValue(c.text), c.expected);
}

const SizeCase kSizeCases[] = {
    {"TruncatesFraction", "8.9", 8},
    {"Negative", "-2", -2},
    {"NegativeTruncatesTowardZero", "-8.9", -8},
    {"Exponent", "1e1", 10},
    {"SaturatesHigh", "1e300", kI64Max},
    {"SaturatesLow", "-1e300", kI64Min},
    {"Empty", "", 0},
    {"NotANumber", "x", 0},
    {"OverflowReadsAsZero", "1e400", 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, SizeValueText, testing::ValuesIn(kSizeCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct SaturatingCase {
  const char* name;
  double value;
  std::int64_t expected;
};

class SizeSaturatingInt64 : public testing::TestWithParam<SaturatingCase> {};

TEST_P(SizeSaturatingInt64, Converts) {
  const SaturatingCase& c = GetParam();
  EXPECT_EQ(SaturatingInt64(c.value), c.expected);
}

// 2^63 is exactly a double but one more than the largest int64, so it clamps. 9223372036854774784
// is 2^63 - 1024, the largest double below 2^63, and must convert exactly. NaN gives 0.
const SaturatingCase kSaturatingCases[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
    {"Infinity", std::numeric_limits<double>::infinity(), kI64Max},
    {"MinusInfinity", -std::numeric_limits<double>::infinity(), kI64Min},
    {"TwoToThe63", 9223372036854775808.0, kI64Max},
    {"MinusTwoToThe63", -9223372036854775808.0, kI64Min},
    {"LargestBelowTwoToThe63", 9223372036854774784.0, 9223372036854774784},
    {"TruncatesTowardZero", -3.99, -3},
};

INSTANTIATE_TEST_SUITE_P(Values, SizeSaturatingInt64, testing::ValuesIn(kSaturatingCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tavlin
