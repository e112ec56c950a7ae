// The session on a design read from its file, with no window (as tavlin-kbd's commands on
// --design run), against the design window that opens the same file: the same values found,
// the same files in every format, the same verification and map, the same Best.
#include "model/session.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "codegen/formats.h"
#include "design/designapply.h"
#include "design/kbdcalcwi.h"
#include "design/outputs.h"
#include "io/designfile.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::Press;
using testing::RightClick;
using testing::Type;

// A design file's design as values, read as tavlin-kbd reads one.
DesignModel FromFile(const KbdCalcWI& w, Design& loaded) {
  // The captured design goes through the file text and LoadDesign, the same path a design file
  // takes.
  const std::variant<Design, DesignError> read = LoadDesign(DesignText(CaptureDesign(w)));
  EXPECT_TRUE(std::holds_alternative<Design>(read));
  loaded = std::get<Design>(read);
  // The loaded design is also handed back, so the caller can apply the very same design to a fresh
  // window.
  return ReadDesign(loaded);
}

// Sizes are asserted first, so indexing b.keys with a's indices stays in range.
void ExpectSameVerification(const Verification& a, const Verification& b) {
  ASSERT_EQ(a.keys.size(), b.keys.size());
  for (std::size_t i = 0; i < a.keys.size(); ++i) {
    EXPECT_EQ(a.keys[i].position, b.keys[i].position);
    EXPECT_EQ(a.keys[i].window, b.keys[i].window);
    EXPECT_EQ(a.keys[i].decoded, b.keys[i].decoded);
    EXPECT_EQ(a.keys[i].lowest, b.keys[i].lowest);
    EXPECT_EQ(a.keys[i].highest, b.keys[i].highest);
    EXPECT_EQ(a.keys[i].misreads(), b.keys[i].misreads());
  }
  EXPECT_EQ(a.misreads(), b.misreads());
}

TEST(DesignSession, OnAFileDoesWhatTheWindowDoesAfterOpeningIt) {
  std::mt19937 random(20261213);
  const auto pick = [&random](const std::vector<std::string>& texts) {
    return texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
  };
  // Unlike the check test, no "0" or blank values, so every hi and lo field holds a resistor.
  const std::vector<std::string> resistors = {"10k", "4.7k", "1k", "2.2k", "470", "1.5k", "22k"};
  int solved = 0, unsolved = 0;
  for (int trial = 0; trial < 24; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    KbdCalcWI w;
    Type(w, "NumRowEF", std::to_string(1 + trial % 4));
    Type(w, "NumColEF", std::to_string(2 + trial % 3));
    Type(w, "ADResEF", pick({"8", "10", "12"}));
    Type(w, "ADAccEF", pick({"0.5", "1", "2"}));
    Type(w, "ADMaxImpEF", "10k");
    Type(w, "ContactREF", pick({"5", "50"}));
    // The series popup row goes through 0 to 5 with the trial.
    w.ui.setRow(w.ui.at("SeriesPU"), trial % 6);
    // Even trials fill the ladder with Find Resistor Values; odd trials type random resistors.
    if (trial % 2 == 0) {
      Press(w, "PushButton1");
    } else {
      for (int i = 0; i < 8; ++i) Type(w, "HiSideREF", pick(resistors), i);
      for (int i = 0; i < 7; ++i) Type(w, "LoSideREF", pick(resistors), i);
    }
    if (trial % 3 == 0) RightClick(w, KeyPosition(0, 1));
    if (trial % 4 == 1) w.SetLimitStyle(kLimitStyleButtons[2]);
    // A key name with a space and quotes has to come through writing and loading the file
    // unchanged.
    Type(w, "KeyNameEF", "Enter \"key\"", KeyPosition(0, 0));

    Design loaded;
    const DesignModel design = FromFile(w, loaded);
    KbdCalcWI opened;
    // The second window is built only from the loaded design, as when a user opens the file.
    ApplyDesign(opened, loaded);
    const DesignSession session;

    const DesignAnalysis analysis = session.check(design);
    (analysis.solved ? solved : unsolved) += 1;
    // Each output format must give the same refusal, summary, file paths and file texts from the
    // session as from the opened window.
    for (const OutputFormatInfo& info : kOutputFormats) {
      const Output fromFile = session.generate(design, info.format);
      const Output fromWindow = OutputOf(opened, info.format, TargetOptions{});
      ASSERT_EQ(fromFile.refusal, fromWindow.refusal) << info.name;
      ASSERT_EQ(fromFile.summary, fromWindow.summary) << info.name;
      ASSERT_EQ(fromFile.files.size(), fromWindow.files.size()) << info.name;
      for (std::size_t i = 0; i < fromFile.files.size(); ++i) {
        EXPECT_EQ(fromFile.files[i].path, fromWindow.files[i].path) << info.name;
        EXPECT_EQ(fromFile.files[i].text, fromWindow.files[i].text) << info.name;
      }
    }
    const std::optional<std::string> code = opened.GenCCode();
    const Output c = session.generate(design, OutputFormat::C);
    // The window's C code is present exactly when the session's C output has no refusal, and it is
    // then the first file's text.
    EXPECT_EQ(code.has_value(), c.refusal.empty());
    if (code) {
      EXPECT_EQ(*code, c.files.front().text);
    }

    // Both verify calls below use the same options, so their results can be compared key by key.
    VerifyOptions options;
    options.builds = 300;
    options.threads = 1;
    const Verification verified = session.verify(design, options);
    // The file's design and the opened window's model must verify the same.
    ExpectSameVerification(verified, session.verify(opened.ReadDesignModel(), options));
    const AdMap map = session.map(design, &verified);
    // Both maps are drawn over the same verification; only the subtitle and the number of bars are
    // compared.
    const AdMap shown = session.map(opened.ReadDesignModel(), &verified);
    EXPECT_EQ(map.subtitle, shown.subtitle);
    ASSERT_EQ(map.bars.size(), shown.bars.size());

    // Find Resistor Values: the window writes the values the session finds on the file.
    const FoundValues found = session.find(design);
    // Pressing Find Resistor Values in the opened window must write the same eight hi and seven lo
    // texts that session.find gives for the file.
    Press(opened, "PushButton1");
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(opened.HiSideREF(static_cast<int>(i)).text, found.design.typed.hi[i]);
    }
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(opened.LoSideREF(static_cast<int>(i)).text, found.design.typed.lo[i]);
    }
    // The warnings line after Find must match a check of the found design.
    EXPECT_EQ(opened.text("WarningsST"),
              ReportLine(session.check(found.design).good, session.check(found.design).marked));
  }
  // Over 24 trials, both solved and unsolved designs must appear more than 3 times each.
  EXPECT_GT(solved, 3);
  EXPECT_GT(unsolved, 3);
}

TEST(DesignSession, BestOnAFileIsTheWindowsBest) {
  KbdCalcWI w;
  Type(w, "NumRowEF", "3");
  Type(w, "NumColEF", "3");
  Type(w, "ADResEF", "8");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
  w.ui.setRow(w.ui.at("SeriesPU"), 1);  // E12: not every key apart, so the advice runs too
  Design loaded;
  const DesignModel design = FromFile(w, loaded);
  const DesignSession session;
  // prepareBest builds the run, and best fills it in, returning whether it finished.
  BestRun run = session.prepareBest(design);
  ASSERT_TRUE(session.best(run));

  KbdCalcWI opened;
  ApplyDesign(opened, loaded);
  // The window's Find Best action must succeed and keep its run, so the two runs can be compared
  // field by field.
  ASSERT_TRUE(opened.DesignFindBestValues_Action());
  ASSERT_TRUE(opened.lastBestRun.has_value());
  EXPECT_EQ(opened.lastBestRun->result.texts, run.result.texts);
  EXPECT_EQ(opened.lastBestRun->result.score.margin, run.result.score.margin);
  EXPECT_EQ(opened.lastBestRun->advice.size(), run.advice.size());
  EXPECT_EQ(opened.lastBestRun->basis, run.basis);
  // The run tells the design it ran on: the written values are a design of their own.
  EXPECT_EQ(run.basis, BasisOf(design));
}

}  // namespace
}  // namespace tavlin
