// Undo and Redo of the design window on plain data: which actions make a step, and that undoing
// a step gives exactly the window of one that never made it, redoing it exactly the window of
// one that did. Find Best Values on a worker thread: the result it shows, and the runs it drops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/bestjob.h"
#include "design/codegeneratorwi.h"
#include "design/designapply.h"
#include "design/history.h"
#include "design/kbdcalcwi.h"
#include "support/case_name.h"
#include "support/design_helpers.h"
#include "support/window_compare.h"

namespace tavlin {
namespace {

using testing::Click;
using testing::Press;
using testing::RightClick;
using testing::WindowDifferences;

// A user's edit of a whole field's text, as the desktop program reports one.
void Edit(KbdCalcWI& w, const std::string& name, const std::string& text, int index = -1) {
  w.ui.edit(w.ui.at(name, index), text);
}

void Converter(KbdCalcWI& w, const char* rows, const char* columns, const char* bits) {
  w.ui.type(w.ui.at("NumRowEF"), rows);
  w.ui.type(w.ui.at("NumColEF"), columns);
  w.ui.type(w.ui.at("ADResEF"), bits);
  w.ui.type(w.ui.at("ADAccEF"), "2");
  w.ui.type(w.ui.at("ADMaxImpEF"), "10k");
}

// The whole window, as the differences from another window.
std::string Differences(const KbdCalcWI& a, const KbdCalcWI& b) {
  std::string text;
  for (const std::string& d : WindowDifferences(a, b)) text += d + "\n";
  return text;
}

using Action = std::function<void(KbdCalcWI&)>;

struct UndoCase {
  const char* name;
  Action setUp;
  Action change;             // one step
  bool menuCommand = false;  // not a control's event: the program makes it one action
};

void Found(KbdCalcWI& w) {
  Converter(w, "3", "3", "10");
  Press(w, "PushButton1");
}

std::vector<UndoCase> UndoCases() {
  const Action nothing = [](KbdCalcWI&) {};
  return {
      {"TypingTheRowCount", nothing, [](KbdCalcWI& w) { Edit(w, "NumRowEF", "5"); }},
      {"TypingAResistorAfterFind", Found, [](KbdCalcWI& w) { Edit(w, "LoSideREF", "4.7k", 1); }},
      {"TypingAKeyName", nothing, [](KbdCalcWI& w) { Edit(w, "KeyNameEF", "Enter", 56); }},
      {"RemovingAKey", Found, [](KbdCalcWI& w) { RightClick(w, 48); }},
      {"AddingAKeyBeyondTheCounts", nothing, [](KbdCalcWI& w) { RightClick(w, 7); }},
      {"PickingTheSeries", nothing, [](KbdCalcWI& w) { w.ui.pick(w.ui.at("SeriesPU"), 1); }},
      {"ChoosingTheGoal", Found, [](KbdCalcWI& w) { w.ui.choose(w.ui.at("MaxDistRB")); }},
      {"FindResistorValues",
       [](KbdCalcWI& w) {
         Converter(w, "4", "4", "10");
         Click(w, 56);  // an inspected key: its window and the memory of it come back too
       },
       [](KbdCalcWI& w) { Press(w, "PushButton1"); }},
      {"FindBestValues", [](KbdCalcWI& w) { Converter(w, "4", "4", "10"); },
       [](KbdCalcWI& w) { w.DesignFindBestValues_Action(); }, true},
  };
}

class UndoRedo : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoRedo, UndoGivesTheWindowBeforeAndRedoTheWindowAfter) {
  const UndoCase& c = GetParam();
  KbdCalcWI untouched;
  KbdCalcWI changed;
  KbdCalcWI w;
  for (KbdCalcWI* window : {&untouched, &changed, &w}) c.setUp(*window);
  c.change(changed);

  DesignHistory history(w);
  if (c.menuCommand) {
    const DesignHistory::Action action(history);
    c.change(w);
  } else {
    c.change(w);
  }
  ASSERT_EQ(history.undoCount(), 1u);
  ASSERT_FALSE(history.canRedo());
  EXPECT_EQ(Differences(w, changed), "");

  ASSERT_TRUE(history.undo());
  EXPECT_EQ(Differences(w, untouched), "");
  EXPECT_FALSE(history.canUndo());
  ASSERT_TRUE(history.redo());
  EXPECT_EQ(Differences(w, changed), "");
  EXPECT_EQ(history.undoCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoRedo, ::testing::ValuesIn(UndoCases()), testing::CaseName());

TEST(ControlModelActions, OnlyTheOutermostUserActionIsAnnounced) {
  KbdCalcWI w;
  std::vector<bool> told;
  const int token = w.ui.watchActions([&told](bool begins) { told.push_back(begins); });
  Found(w);  // typing and a press whose handler writes many fields: one action each
  EXPECT_EQ(told.size(), 12u);
  told.clear();
  w.setText("NumRowEF", "4");  // the program's own change is no user action
  EXPECT_TRUE(told.empty());
  Edit(w, "NumRowEF", "4");  // an edit that changes nothing is still one
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  w.ui.unwatchActions(token);
  Edit(w, "NumRowEF", "5");
  EXPECT_EQ(told.size(), 2u);
}

TEST(DesignHistory, EveryTextChangeIsItsOwnStepAndUndoGoesBackOneAtATime) {
  KbdCalcWI w;
  DesignHistory history(w);
  Edit(w, "ADMaxImpEF", "1");
  Edit(w, "ADMaxImpEF", "10");
  Edit(w, "ADMaxImpEF", "10k");
  Edit(w, "ADMaxImpEF", "10k");  // no change: no step
  ASSERT_EQ(history.undoCount(), 3u);
  EXPECT_EQ(history.lastStep(), 3u);
  history.undo();
  EXPECT_EQ(w.text("ADMaxImpEF"), "10");
  history.undo();
  EXPECT_EQ(w.text("ADMaxImpEF"), "1");
  history.redo();
  EXPECT_EQ(w.text("ADMaxImpEF"), "10");
  // A new step forgets what could be redone.
  Edit(w, "ADMaxImpEF", "22k");
  EXPECT_FALSE(history.canRedo());
  history.undo();
  EXPECT_EQ(w.text("ADMaxImpEF"), "10");
}

TEST(DesignHistory, CheckInspectionAndTheHexBoxMakeNoStep) {
  KbdCalcWI w;
  Found(w);
  DesignHistory history(w);
  Press(w, "CheckPB");
  Click(w, 56);
  w.ui.click(w.ui.at("ADHexCB"));
  Press(w, "GenCodePB");  // no export platform: writes nothing
  EXPECT_EQ(history.undoCount(), 0u);
}

TEST(DesignHistory, UndoTakesBackWhatTheLaterDesignShowedButKeepsTheHexBox) {
  KbdCalcWI w;
  Found(w);
  KbdCalcWI hex;
  Found(hex);
  hex.ui.click(hex.ui.at("ADHexCB"));

  DesignHistory history(w);
  Edit(w, "ADAccEF", "1");
  Press(w, "CheckPB");  // results of the changed design
  w.ui.click(w.ui.at("ADHexCB"));
  Click(w, 56);
  history.undo();
  // The Check and the inspection described the changed design: they go with it. The Hex box
  // stays as the user set it last, as if it had been ticked before the step.
  EXPECT_EQ(Differences(w, hex), "");
  Click(hex, 56);
  Click(w, 56);
  EXPECT_EQ(Differences(w, hex), "");
}

TEST(DesignHistory, AnActionMakesOneStepAndAJoinedOneAddsToIt) {
  KbdCalcWI w;
  DesignHistory history(w);
  {
    const DesignHistory::Action action(history);
    Edit(w, "ADResEF", "10");
    Edit(w, "ADAccEF", "2");
  }
  const std::uint64_t first = history.lastStep();
  {
    const DesignHistory::Action action(history, first);
    Edit(w, "ADMaxImpEF", "10k");
  }
  EXPECT_EQ(history.undoCount(), 1u);
  // Joining needs the step to be the last one, unchanged since.
  Edit(w, "EVoltageEF", "5");
  {
    const DesignHistory::Action action(history, first);
    Edit(w, "RPercent", "2");
  }
  EXPECT_EQ(history.undoCount(), 3u);
  history.undo();
  history.undo();
  history.undo();
  EXPECT_EQ(w.text("ADResEF"), "");
  EXPECT_EQ(w.text("ADMaxImpEF"), "");
  EXPECT_FALSE(history.undo());
}

TEST(DesignHistory, OpeningADesignIsAStep) {
  KbdCalcWI other;
  Converter(other, "2", "4", "12");
  RightClick(other, 0);
  Press(other, "PushButton1");
  const Design opened = CaptureDesign(other);

  KbdCalcWI untouched;
  Found(untouched);
  KbdCalcWI reference;
  Found(reference);
  ApplyDesign(reference, opened);

  KbdCalcWI w;
  Found(w);
  DesignHistory history(w);
  {
    const DesignHistory::Action action(history);
    ApplyDesign(w, opened);
  }
  ASSERT_EQ(history.undoCount(), 1u);
  history.undo();
  EXPECT_EQ(Differences(w, untouched), "");
  history.redo();
  EXPECT_EQ(Differences(w, reference), "");
}

TEST(DesignHistory, ACodeStyleChoiceInTheOptionsWindowIsAStep) {
  KbdCalcWI w;
  DesignHistory history(w);
  auto options = std::make_unique<CodeGeneratorWI>(w);
  history.watch(options->ui);
  options->ui.choose(options->ui.at("ConstantUint8RB"));
  EXPECT_EQ(w.ConstantKeyword, "  static const uint8");
  ASSERT_EQ(history.undoCount(), 1u);
  // The options window may close before the history goes.
  options.reset();
  history.undo();
  EXPECT_EQ(w.ConstantKeyword, "  #define");
  EXPECT_EQ(w.ConstantLineDelimiter, "");
}

TEST(DesignHistory, KeepsTheLatestStepsOnly) {
  KbdCalcWI w;
  DesignHistory history(w);
  for (std::size_t i = 0; i < DesignHistory::kMostSteps + 5; ++i) {
    Edit(w, "TempMaxEF", std::to_string(i));
  }
  EXPECT_EQ(history.undoCount(), DesignHistory::kMostSteps);
  while (history.undo()) {
  }
  EXPECT_EQ(w.text("TempMaxEF"), "4");
}

// ---- Find Best Values on a worker thread ----

TEST(BestJob, ShowsExactlyWhatFindBestValuesShows) {
  KbdCalcWI sync;
  KbdCalcWI w;
  for (KbdCalcWI* window : {&sync, &w}) Converter(*window, "4", "4", "10");
  sync.DesignFindBestValues_Action();

  std::unique_ptr<BestJob> job = BestJob::Start(w);
  ASSERT_NE(job, nullptr);
  job->wait();
  EXPECT_TRUE(job->finished());
  EXPECT_EQ(job->deliver(w), BestJob::Outcome::Shown);
  EXPECT_EQ(Differences(w, sync), "");
}

TEST(BestJob, TheInputTestShowsItsMessageAndStartsNothing) {
  KbdCalcWI sync;
  KbdCalcWI w;
  sync.DesignFindBestValues_Action();
  EXPECT_EQ(BestJob::Start(w), nullptr);
  EXPECT_EQ(Differences(w, sync), "");
}

TEST(BestJob, DropsTheResultWhenTheDesignChangedMeanwhile) {
  KbdCalcWI expected;
  KbdCalcWI w;
  for (KbdCalcWI* window : {&expected, &w}) Converter(*window, "4", "4", "10");
  std::unique_ptr<BestJob> job = BestJob::Start(w);
  ASSERT_NE(job, nullptr);
  for (KbdCalcWI* window : {&expected, &w}) Edit(*window, "LoSideREF", "1k", 0);
  job->wait();
  EXPECT_EQ(job->deliver(w), BestJob::Outcome::Outdated);
  EXPECT_EQ(Differences(w, expected), "");
}

TEST(BestJob, ACancelledRunLeavesTheWindowAsItWas) {
  KbdCalcWI untouched;
  KbdCalcWI w;
  for (KbdCalcWI* window : {&untouched, &w}) {
    Converter(*window, "8", "8", "12");
    Press(*window, "CheckPB");  // a results line that the input test would clear
  }
  std::unique_ptr<BestJob> job = BestJob::Start(w);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(Differences(w, untouched), "");
  job->cancel();
  job->wait();
  EXPECT_EQ(job->deliver(w), BestJob::Outcome::Cancelled);
  EXPECT_EQ(Differences(w, untouched), "");
}

}  // namespace
}  // namespace tavlin
