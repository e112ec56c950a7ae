// Design files of a chain ladder: the wiring and the chain's texts are kept, the design opens
// to the same chain and decoder, a matrix design's file stays as it was, and a chain member
// that is not sound is refused by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "design/designapply.h"
#include "design/kbdcalcwi.h"
#include "io/designfile.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::Press;
using testing::Type;
using J = nlohmann::json;

// 2 x 3 keys on a 10-bit converter of +-1 count, wired one by one, values found; one chain text
// typed over with a value the search would not write.
void FoundChain(KbdCalcWI& w) {
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "1");
  Type(w, "ADMaxImpEF", "10k");
  Type(w, "NumRowEF", "2");
  Type(w, "NumColEF", "3");
  w.SetLadderKind(LadderKind::Chain);
  Press(w, "PushButton1");
  w.SetChainText(3, "1.23k");
  Press(w, "CheckPB");
}

TEST(ChainDesignFile, KeepsTheWiringAndTheChainAndOpensToTheSameDecoder) {
  KbdCalcWI saved;
  FoundChain(saved);
  ASSERT_FALSE(saved.chainTexts[5].empty());
  const Design design = CaptureDesign(saved);
  const std::string text = DesignText(design);
  const J j = J::parse(text);
  EXPECT_EQ(j["ladder"]["kind"], "chain");
  ASSERT_EQ(j["ladder"]["chain"].size(), 6u) << text;  // one text per key, none after
  EXPECT_EQ(j["ladder"]["chain"][3], "1.23k");

  const std::variant<Design, DesignError> loaded = LoadDesign(text);
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded));
  const Design& opened = std::get<Design>(loaded);
  EXPECT_TRUE(SameSettings(opened, design));
  EXPECT_EQ(opened.ladder, LadderKind::Chain);
  EXPECT_EQ(opened.chain, saved.chainTexts);
  EXPECT_EQ(DesignText(opened), text);

  KbdCalcWI window;
  ApplyDesign(window, opened);
  EXPECT_TRUE(window.ChainLadder());
  EXPECT_EQ(window.text("WarningsST"), saved.text("WarningsST"));
  for (int k = 0; k < 64; ++k) EXPECT_EQ(window.picture(k), saved.picture(k)) << k;
  ASSERT_TRUE(saved.GenCCode().has_value());
  EXPECT_EQ(window.GenCCode(), saved.GenCCode());

  // Back to the matrix: the file is one a program without the chain ladder reads.
  KbdCalcWI matrix;
  FoundChain(matrix);
  matrix.SetLadderKind(LadderKind::Matrix);
  const J plain = J::parse(DesignText(CaptureDesign(matrix)));
  EXPECT_FALSE(plain["ladder"].contains("kind"));
  EXPECT_FALSE(plain["ladder"].contains("chain"));
}

TEST(ChainDesignFile, ChainMembersThatAreNotSoundAreRefusedByName) {
  KbdCalcWI w;
  FoundChain(w);
  const J sound = J::parse(DesignText(CaptureDesign(w)));
  struct Case {
    const char* name;
    void (*damage)(J&);
    const char* member;
    const char* reason;
  };
  const Case cases[] = {
      {"UnknownKind", [](J& j) { j["ladder"]["kind"] = "star"; }, "ladder.kind",
       "\"matrix\" or \"chain\", not \"star\""},
      {"ChainWithoutKind", [](J& j) { j["ladder"].erase("kind"); }, "ladder.kind", "is missing"},
      {"KindWithoutChain", [](J& j) { j["ladder"].erase("chain"); }, "ladder.chain", "is missing"},
      {"ChainNumber", [](J& j) { j["ladder"]["chain"][1] = 470; }, "ladder.chain[1]",
       "must be a string"},
      {"ChainTooLong",
       [](J& j) {
         j["ladder"]["chain"] = J::array();
         for (int i = 0; i < 65; ++i) j["ladder"]["chain"].push_back("1k");
       },
       "ladder.chain", "at most 64 strings, not of 65"},
  };
  for (const Case& c : cases) {
    J j = sound;
    c.damage(j);
    const std::variant<Design, DesignError> loaded = LoadDesign(j.dump());
    ASSERT_TRUE(std::holds_alternative<DesignError>(loaded)) << c.name;
    const DesignError& e = std::get<DesignError>(loaded);
    EXPECT_EQ(e.member, c.member) << c.name;
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.name << ": " << e.reason;
  }
}

}  // namespace
}  // namespace tavlin
