// Resistor texts read only in part: what Human2Double reads of them, and the RKM text's meaning.
#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "values/engnotation.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

// value is the number read, whole says whether every character of text was used, and rkm is the
// replacement suggested for an RKM-style text, empty when there is none.
struct ReadingCase {
  std::string name;
  std::string text;
  double value;
  bool whole;
  std::string rkm;
};

class EngineeringReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(EngineeringReadingTest, SaysWhetherTheWholeTextIsRead) {
  const ReadingCase& c = GetParam();
  const EngineeringReading r = ReadEngineeringText(c.text);
  EXPECT_DOUBLE_EQ(r.value, c.value);
  // For every row the reading's value matches Human2Double on the same text.
  EXPECT_DOUBLE_EQ(r.value, Human2Double(c.text));
  EXPECT_EQ(r.whole, c.whole);
  EXPECT_EQ(r.rkmText, c.rkm);
  // The RKM text's replacement reads whole, to the value meant.
  if (!c.rkm.empty()) {
    EXPECT_TRUE(ReadEngineeringText(c.rkm).whole);
  }
}

const ReadingCase kReadings[] = {
    {"Plain", "4700", 4700, true, ""},
    {"Prefix", "4.7k", 4700, true, ""},
    {"BlankBeforePrefix", " 2.2 k ", 2200, true, ""},
    {"Micro", "4.7\xC2\xB5", 4.7e-6, true, ""},
    {"Exponent", "1e3", 1000, true, ""},
    {"Empty", "", 0, true, ""},
    {"Blank", " ", 0, true, ""},
    {"RkmKilo", "4k7", 4, false, "4.7k"},
    {"RkmKiloUpper", "4K7", 4, false, "4.7k"},
    {"RkmKiloTwoDigits", "1k47", 1, false, "1.47k"},
    {"RkmMega", "2M2", 2, false, "2.2M"},
    {"RkmOhmsBelowOne", "R47", 0, false, "0.47"},
    {"RkmOhmsInBetween", "4R7", 4, false, "4.7"},
    {"RkmOhmsAtTheEnd", "47R", 47, false, "47"},
    {"TrailingLetter", "1.47kX", 1.47, false, ""},
    {"OhmSign", "4.7k\xCE\xA9", 4.7, false, ""},
    {"Word", "abc", 0, false, ""},
    {"LonePrefix", "k", 0, false, ""},
    {"ExponentWithoutDigits", "1e", 1, false, ""},
    {"TwoNumbers", "4.7 4.7", 4.7, false, ""},
};
INSTANTIATE_TEST_SUITE_P(Texts, EngineeringReadingTest, ::testing::ValuesIn(kReadings),
                         testing::CaseName());

// PlainNumberLength is where PlainValue stops: the text up to it reads the same number, and
// nothing after it starts a longer number.
TEST(PlainNumberLength, IsWherePlainValueStops) {
  const char* const texts[] = {"",      " ",     "4k7",   "  -1.5e3x", "1e",     "1e+",
                               ".5",    "5.",    "+.5e2", "abc",       "1.47kX", "--1",
                               "1e999", "\t7 8", "0x10",  "inf",       "12.3.4"};
  for (const char* text : texts) {
    const std::string t = text;
    const std::size_t length = PlainNumberLength(t);
    ASSERT_LE(length, t.size()) << t;
    // Exact comparison: cutting the text at the returned length must not change the number read.
    EXPECT_EQ(PlainValue(t.substr(0, length)), PlainValue(t)) << t;
    if (length == 0) {
      EXPECT_EQ(PlainValue(t), 0) << t;
    }
  }
  // Two blanks plus the five characters of 4.7e3 make 7; the prefix letter is not counted.
  EXPECT_EQ(PlainNumberLength("  4.7e3k"), 7u);
  EXPECT_EQ(PlainNumberLength("4k7"), 1u);
  EXPECT_EQ(PlainNumberLength("k"), 0u);
}

TEST(OhmsText, WritesSixDigitsAndTheOhmSign) {
  // Six significant digits are written, so 1234567 becomes 1.23457e+06, followed by a blank and
  // the ohm sign.
  EXPECT_EQ(OhmsText(4), "4 \xCE\xA9");
  EXPECT_EQ(OhmsText(1.47), "1.47 \xCE\xA9");
  EXPECT_EQ(OhmsText(4700), "4700 \xCE\xA9");
  EXPECT_EQ(OhmsText(1234567), "1.23457e+06 \xCE\xA9");
}

}  // namespace
}  // namespace tavlin
