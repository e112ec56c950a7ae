// Generate Code with a file type chosen in the save dialog: the window's design in each output
// format, the save summary, and the dialog without a choice (the classic C file).
#include "design/outputs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/export.h"
#include "codegen/output_designs.h"
#include "support/files.h"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using tavlin::testing::ReadFile;
using tavlin::testing::TempDir;

// A save dialog with file types that answers with a fixed choice, and a message box that
// records its texts.
class ChoosingExportUi : public ExportUi {
 public:
  // The choice askSaveTarget hands back; an empty value acts as a cancelled dialog.
  std::optional<SaveChoice> answer;
  // Counts the calls to askSaveTarget, so a test can tell whether the dialog was shown at all.
  int asked = 0;
  std::vector<std::string> messages;

  // Any call to the dialog without file types is reported as a test failure, because this UI
  // stands for a platform whose dialog offers file types.
  std::optional<std::string> askSavePath(std::string_view) override {
    ADD_FAILURE() << "the plain dialog was asked";
    return std::nullopt;
  }
  // Checks the prompt against kSavePrompt, counts the call and returns whatever answer holds at
  // that moment.
  std::optional<SaveChoice> askSaveTarget(std::string_view prompt) override {
    EXPECT_EQ(prompt, kSavePrompt);
    ++asked;
    return answer;
  }
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
};

// A platform whose dialog offers no file types.
class PlainExportUi : public ExportUi {
 public:
  std::optional<std::string> answer;
  std::vector<std::string> messages;
  // Only the dialog without file types is overridden here; the test that uses this class expects
  // the classic C file.
  std::optional<std::string> askSavePath(std::string_view) override { return answer; }
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
};

// SetUp loads the worked three-by-two design and installs ui_ as the window's export UI; press
// then answers the dialog and clicks Generate Code.
class GenerateCodeAs : public ::testing::Test {
 protected:
  void SetUp() override {
    codegen_test::WorkedThreeByTwo(w_);
    w_.exportUi = &ui_;
  }
  void press(OutputFormat format, const fs::path& path) {
    // The answer has to be in place before the press, since askSaveTarget reads it during the
    // click.
    ui_.answer = SaveChoice{path.string(), format};
    // A failed ASSERT here ends only press, not the calling test.
    ASSERT_TRUE(w_.ui.press(w_.ui.at("GenCodePB")));
  }
  KbdCalcWI w_;
  ChoosingExportUi ui_;
  TempDir dir_;
};

// The messages are cleared on each pass, so every format is checked against exactly one summary.
// Each file must match what OutputOf produces with empty options.
TEST_F(GenerateCodeAs, EachSingleFileFormatSavesItsTextAndShowsItsSummary) {
  for (OutputFormat format :
       {OutputFormat::Zephyr, OutputFormat::Linux, OutputFormat::EspIdf, OutputFormat::Json}) {
    // For example, "keypad-" followed by the format's name.
    const fs::path file = dir_.path() / ("keypad-" + std::string(FormatInfo(format).name));
    ui_.messages.clear();
    press(format, file);
    const Output expected = OutputOf(w_, format, {});
    ASSERT_EQ(expected.files.size(), 1u);
    EXPECT_EQ(ReadFile(file), expected.files.front().text) << FormatInfo(format).name;
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages.front(), SummaryText(expected.summary));
  }
}

// Unlike the other formats, the C choice writes GenCCode's text and shows no summary.
TEST_F(GenerateCodeAs, TheClassicFileIsTheGeneratorsTextWithoutAMessage) {
  const fs::path file = dir_.path() / "keys.c";
  press(OutputFormat::C, file);
  const std::optional<std::string> code = w_.GenCCode();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(ReadFile(file), *code);
  EXPECT_TRUE(ui_.messages.empty());
}

// For Arduino the chosen path is a folder. Its last component, FrontPanel, names the src header,
// the example sketch and the class. The summary counts the six keys of the three-by-two grid.
TEST_F(GenerateCodeAs, TheArduinoLibraryTakesTheFolderName) {
  press(OutputFormat::Arduino, dir_.path() / "FrontPanel");
  EXPECT_TRUE(fs::exists(dir_.path() / "FrontPanel" / "src" / "FrontPanel.h"));
  EXPECT_TRUE(fs::exists(dir_.path() / "FrontPanel" / "examples" / "FrontPanel_Demo" /
                         "FrontPanel_Demo.ino"));
  EXPECT_NE(ReadFile(dir_.path() / "FrontPanel" / "src" / "FrontPanel.h").find("class FrontPanel"),
            std::string::npos);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // An rfind starting at 0 that returns 0 is a prefix test on the summary.
  EXPECT_EQ(ui_.messages.front().rfind("Arduino library FrontPanel: 6 keys", 0), 0u)
      << ui_.messages.front();
  // A trailing slash is ignored, so "Pad/" gives "Pad".
  EXPECT_EQ(LibraryNameOf((dir_.path() / "Pad/").string()), "Pad");
}

// The space in "front panel" is not allowed in a C identifier. No folder is created, and one
// message says why.
TEST_F(GenerateCodeAs, AFolderNameThatIsNoIdentifierIsRefused) {
  press(OutputFormat::Arduino, dir_.path() / "front panel");
  EXPECT_FALSE(fs::exists(dir_.path() / "front panel"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages.front().find("must be a C identifier"), std::string::npos);
}

// The parent folder "missing" does not exist, so the file cannot be created. The message is the
// only output, and no folder is made.
TEST_F(GenerateCodeAs, AFileThatCannotBeWrittenShowsTheMessage) {
  press(OutputFormat::Zephyr, dir_.path() / "missing" / "keypad.overlay");
  EXPECT_EQ(ui_.messages, std::vector<std::string>{std::string(kCannotCreateMessage)});
  EXPECT_FALSE(fs::exists(dir_.path() / "missing"));
}

// With no answer the dialog cancels: it is asked once, no message is shown and the folder stays
// empty.
TEST_F(GenerateCodeAs, CancelWritesNothing) {
  ui_.answer.reset();
  ASSERT_TRUE(w_.ui.press(w_.ui.at("GenCodePB")));
  EXPECT_EQ(ui_.asked, 1);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// The dialog is never asked (asked stays 0), so the answer set by press is never read; only the
// overlap message appears.
TEST_F(GenerateCodeAs, KeysNoLongerApartAreRefusedBeforeTheDialog) {
  // A smaller top resistor after the check: the marks are stale and the windows overlap.
  codegen_test::Type(w_, "HiSideREF", "100", 0);
  press(OutputFormat::Zephyr, dir_.path() / "keypad.overlay");
  EXPECT_EQ(ui_.asked, 0);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{std::string(kOverlapMessage)});
}

// Calls GenCodePB_Action directly on a UI without file types. The early return skips the rest if
// loading the worked design hit a fatal failure.
TEST(GenerateCode, ADialogWithoutFileTypesSavesTheClassicFile) {
  KbdCalcWI w;
  codegen_test::WorkedThreeByTwo(w);
  if (::testing::Test::HasFatalFailure()) return;
  PlainExportUi ui;
  TempDir dir;
  ui.answer = (dir.path() / "keys.c").string();
  w.exportUi = &ui;
  w.GenCodePB_Action();
  EXPECT_EQ(ReadFile(dir.path() / "keys.c"), w.GenCCode().value());
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace tavlin
