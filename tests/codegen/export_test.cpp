// Tests of the export command and of the atomic file replacement behind it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/export.h"
#include "codegen_helpers.h"
#include "design/kbdcalcwi.h"
#include "io/atomicfile.h"
#include "support/files.h"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using codegen_test::CaseName;
using codegen_test::WorkedExample;
using tavlin::testing::ReadFile;
using tavlin::testing::TempDir;
using tavlin::testing::WriteFile;

// A save dialog that answers with a fixed choice, and a message box that records its texts.
class FakeExportUi : public ExportUi {
 public:
  std::optional<std::string> answer;
  std::vector<std::string> prompts;
  std::vector<std::string> messages;

  std::optional<std::string> askSavePath(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    return answer;
  }
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
  // The question before writing a file that leaves keys out: recorded, answered with goOn.
  std::vector<std::string> questions;
  bool goOn = true;
  bool askToContinue(std::string_view question) override {
    questions.emplace_back(question);
    return goOn;
  }
};

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  TempDir scratch{"export"};
  const fs::path& dir = scratch.path();
};

// ---- WriteFileAtomically ----

TEST_F(ExportTest, WritesANewFileWithTheUsualPermissions) {
  const fs::path target = dir / "decoder.c";
  ASSERT_TRUE(WriteFileAtomically(target.string(), "int x;\n"));
  EXPECT_EQ(ReadFile(target), "int x;\n");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"decoder.c"});
}

TEST_F(ExportTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
  const fs::path target = dir / "decoder.c";
  WriteFile(target, std::string(5000, 'x'));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(target.string(), "short"));
  EXPECT_EQ(ReadFile(target), "short");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"decoder.c"});
}

TEST_F(ExportTest, WritesAnEmptyText) {
  const fs::path target = dir / "empty.c";
  ASSERT_TRUE(WriteFileAtomically(target.string(), ""));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

// ---- The export command ----

TEST_F(ExportTest, SavesExactlyTheGeneratedText) {
  KbdCalcWI w;
  WorkedExample(w);
  FakeExportUi ui;
  const fs::path target = dir / "keys.c";
  ui.answer = target.string();
  w.exportUi = &ui;
  w.ui.setEnabled(w.ui.at("GenCodePB"), true);
  ASSERT_TRUE(w.ui.press(w.ui.at("GenCodePB")));
  EXPECT_EQ(ui.prompts, std::vector<std::string>{"File name and path of C code..."});
  EXPECT_TRUE(ui.messages.empty());
  const std::string saved = ReadFile(target);
  EXPECT_EQ(saved, *w.GenCCode());
  EXPECT_TRUE(saved.ends_with("  }\n\n"));
}

TEST_F(ExportTest, SavingOverAnExistingFileReplacesAllOfIt) {
  KbdCalcWI w;
  WorkedExample(w);
  const fs::path target = dir / "keys.c";
  WriteFile(target, std::string(100000, '#'));
  FakeExportUi ui;
  ui.answer = target.string();
  w.exportUi = &ui;
  w.GenCodePB_Action();
  EXPECT_EQ(ReadFile(target), *w.GenCCode());
  EXPECT_EQ(Entries(dir), std::set<std::string>{"keys.c"});
}

TEST_F(ExportTest, CancelWritesNothingButKeepsTheTraces) {
  KbdCalcWI w;
  WorkedExample(w);
  w.setText("ADOutputVoltageEF", "");
  w.PullDownSum = 0;
  FakeExportUi ui;  // answers with nothing: cancelled
  w.exportUi = &ui;
  w.GenCodePB_Action();
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(Entries(dir).empty());
  EXPECT_EQ(w.text("ADOutputVoltageEF"), "1.0551");
  EXPECT_EQ(w.PullDownSum, 4700);
  EXPECT_EQ(w.KeyNamesInAssendingADValue[1], "KeyPad_1");
}

struct FailureCase {
  const char* name;
  const char* target;  // relative to the test folder
};

class ExportFailure : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailure, ShowsTheMessageAndLeavesFilesUntouched) {
  // The folder holds an existing decoder, and a folder "sub" with a file in it.
  WriteFile(dir / "keys.c", "old decoder");
  fs::create_directory(dir / "sub");
  WriteFile(dir / "sub" / "inner.c", "inner");
  const auto before = Entries(dir);

  KbdCalcWI w;
  WorkedExample(w);
  FakeExportUi ui;
  ui.answer = (dir / GetParam().target).string();
  w.exportUi = &ui;
  w.GenCodePB_Action();

  EXPECT_EQ(ui.messages, std::vector<std::string>{"The text file could not be created."});
  EXPECT_EQ(Entries(dir), before);
  EXPECT_EQ(Entries(dir / "sub"), std::set<std::string>{"inner.c"});
  EXPECT_EQ(ReadFile(dir / "keys.c"), "old decoder");
  EXPECT_EQ(ReadFile(dir / "sub" / "inner.c"), "inner");
  EXPECT_FALSE(WriteFileAtomically(*ui.answer, "x"));
}

INSTANTIATE_TEST_SUITE_P(Targets, ExportFailure,
                         ::testing::Values(FailureCase{"FolderMissing", "missing/keys.c"},
                                           FailureCase{"TargetIsAFolder", "sub"},
                                           FailureCase{"NameEndsWithSlash", "sub/"},
                                           FailureCase{"FileUsedAsFolder", "keys.c/decoder.c"}),
                         CaseName());

struct NoKeyCase {
  const char* name;
  void (*change)(KbdCalcWI&);  // applied to the worked example
};

class ExportNoKey : public ExportTest, public ::testing::WithParamInterface<NoKeyCase> {};

TEST_P(ExportNoKey, ShowsTheNoKeyMessageAndNeverAsksForAPath) {
  KbdCalcWI w;
  WorkedExample(w);
  GetParam().change(w);
  FakeExportUi ui;
  ui.answer = (dir / "keys.c").string();
  w.exportUi = &ui;
  w.GenCodePB_Action();
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{"There is no key without overlapping A/D ranges, so there "
                                     "is no decoder to generate."});
  EXPECT_TRUE(Entries(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Grids, ExportNoKey,
    ::testing::Values(NoKeyCase{"NoKeys", [](KbdCalcWI& w) { codegen_test::SetKeys(w, {}); }},
                      // A 1-bit converter of +-2 counts reads both keys as an idle keypad.
                      NoKeyCase{"AllOverlapping",
                                [](KbdCalcWI& w) { codegen_test::Type(w, "ADResEF", "1"); }}),
    CaseName());

TEST(Export, WithoutAPlatformOnlyGenerates) {
  KbdCalcWI w;
  WorkedExample(w);
  w.setText("ADOutputVoltageEF", "");
  w.GenCodePB_Action();
  EXPECT_EQ(w.text("ADOutputVoltageEF"), "1.0551");
}

}  // namespace
}  // namespace tavlin

namespace tavlin {
namespace {

// A hand-typed ladder whose column step (500 ohms) is smaller than the row chain: in ladder
// order the windows go 0, 1k, 2k, then back down to 500 ohms. The decoder orders the keys by
// their windows, so the file is written; each key keeps its ladder-order code.
TEST_F(ExportTest, SavesALadderWhoseWindowsDoNotRiseInLadderOrder) {
  KbdCalcWI w;
  auto type = [&w](const char* name, const char* text, int index = -1) {
    w.ui.setText(w.ui.at(name, index), text);
  };
  type("ADResEF", "10");
  type("ADAccEF", "1");
  type("ADMaxImpEF", "10k");
  type("HiSideREF", "10k", 0);
  type("HiSideREF", "500", 1);
  type("LoSideREF", "1k", 0);
  type("LoSideREF", "1k", 1);
  w.ui.press(w.ui.at("CheckPB"));
  ASSERT_EQ(w.text("WarningsST"), "6 good keys and 0 keys with overlapping A/D ranges.");
  FakeExportUi ui;
  ui.answer = (dir / "decoder.c").string();
  w.exportUi = &ui;
  w.GenCodePB_Action();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Entries(dir), std::set<std::string>{"decoder.c"});
  // Windows by position: column 0 at 0, 1k, 2k; column 1 at 500, 1.5k, 2.5k ohms.
  const int sorted[] = {56, 57, 48, 49, 40, 41};
  for (std::size_t n = 0; n < 6; ++n) {
    EXPECT_EQ(w.KeysInAssendingADValue[n][2], sorted[n]) << n;
    if (n > 0) {
      EXPECT_GT(w.KeysInAssendingADValue[n][1], w.KeysInAssendingADValue[n - 1][0]);
    }
  }
  const std::string code = ReadFile(dir / "decoder.c");
  EXPECT_NE(code.find("#define  KeyPad_3_KeyCode  3"), std::string::npos);
  EXPECT_NE(code.find("#define  KeyPad_1_KeyCode  1"), std::string::npos);
  EXPECT_LT(code.find("KeyPad_3_LoLimit"), code.find("KeyPad_1_LoLimit"));
}

// Marks left from a check before the resistor values changed: the keys shown as good now
// overlap, so nothing is saved until the design is checked again.
TEST_F(ExportTest, RefusesKeysThatNoLongerStandApart) {
  KbdCalcWI w;
  auto type = [&w](const char* name, const char* text, int index = -1) {
    w.ui.setText(w.ui.at(name, index), text);
  };
  type("ADResEF", "10");
  type("ADAccEF", "2");
  type("ADMaxImpEF", "10k");
  w.ui.press(w.ui.at("PushButton1"));
  ASSERT_EQ(w.text("WarningsST"), "6 good keys and 0 keys with overlapping A/D ranges.");
  type("LoSideREF", "10", 1);  // rows 1 and 2 of each column now share counts
  FakeExportUi ui;
  ui.answer = (dir / "decoder.c").string();
  w.exportUi = &ui;
  w.GenCodePB_Action();
  EXPECT_EQ(ui.messages, std::vector<std::string>{std::string(kOverlapMessage)});
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_TRUE(Entries(dir).empty());

  ui.messages.clear();
  w.ui.press(w.ui.at("CheckPB"));
  EXPECT_EQ(w.text("WarningsST"), "2 good keys and 4 keys with overlapping A/D ranges.");
  // The file would decode 2 of the 6 keys: Generate Code says which are left out and asks.
  ui.goOn = false;
  w.GenCodePB_Action();
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0],
            "The file decodes 2 of 6 keys. Left out, because their A/D windows overlap: "
            "KeyPad_1, KeyPad_2, KeyPad_4, KeyPad_5. The decoder reports no key for them.\n\n"
            "Write the file anyway?");
  EXPECT_TRUE(Entries(dir).empty());

  ui.goOn = true;
  w.GenCodePB_Action();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Entries(dir), std::set<std::string>{"decoder.c"});
  EXPECT_NE(ReadFile(dir / "decoder.c")
                .find("/*    Left out (windows overlap; DecodeKeys "
                      "returns KeyNONE for them):"),
            std::string::npos);
}

}  // namespace
}  // namespace tavlin
