// The atomic writer against each failure a disk gives, and saving through symbolic links.
// Every failing save, made by the writer itself and by the export command, must leave every
// file as it was, leave no temporary file behind and let the caller tell the user.
#include "io/atomicfile.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/export.h"
#include "design/kbdcalcwi.h"
#include "support/case_name.h"
#include "support/files.h"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using tavlin::testing::CaseName;
using tavlin::testing::ReadFile;
using tavlin::testing::TempDir;
using tavlin::testing::WriteFile;

// The file-size limit of the limit case; the saved texts are several times larger.
constexpr rlim_t kFileSizeLimit = 4096;

// Everything under root: relative path -> kind and content ("file:" and its bytes, "folder",
// "link:" and where it points, "other" for pipes and the like).
using Tree = std::map<std::string, std::string>;

void AddToSnapshot(const fs::path& root, const fs::path& folder, Tree& tree) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const fs::path& p = entry.path();
    const std::string name = p.lexically_relative(root).string();
    const fs::file_status st = fs::symlink_status(p);
    if (fs::is_symlink(st)) {
      tree[name] = "link:" + fs::read_symlink(p).string();
    } else if (fs::is_regular_file(st)) {
      tree[name] = "file:" + ReadFile(p);
    } else if (fs::is_directory(st)) {
      tree[name] = "folder";
      AddToSnapshot(root, p, tree);
    } else {
      tree[name] = "other";
    }
  }
}

Tree Snapshot(const fs::path& root) {
  Tree tree;
  AddToSnapshot(root, root, tree);
  return tree;
}

// The entries of `tree` whose name or path differ between the two, for failure messages.
std::string Difference(const Tree& expected, const Tree& actual) {
  std::string text;
  for (const auto& [name, what] : expected) {
    auto it = actual.find(name);
    if (it == actual.end()) {
      text += "  missing: " + name + "\n";
    } else if (it->second != what) {
      text += "  changed: " + name + "\n";
    }
  }
  for (const auto& [name, what] : actual) {
    if (!expected.contains(name)) text += "  left behind: " + name + "\n";
  }
  return text;
}

// A save dialog that answers with a fixed path, and a message box that records its texts.
class FakeExportUi : public ExportUi {
 public:
  std::optional<std::string> answer;
  std::vector<std::string> messages;
  std::optional<std::string> askSavePath(std::string_view) override { return answer; }
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
  // The large design leaves keys out: the user writes it anyway.
  bool askToContinue(std::string_view) override { return true; }
};

void Type(KbdCalcWI& w, const char* name, const char* text) {
  w.ui.setText(w.ui.at(name), text);
}

// A full 8 x 8 keypad found from E96 on a 12-bit converter: a decoder of some 20 kB.
void LargeDesign(KbdCalcWI& w) {
  Type(w, "NumRowEF", "8");
  Type(w, "NumColEF", "8");
  Type(w, "ADResEF", "12");
  Type(w, "ADAccEF", "1");
  Type(w, "ADMaxImpEF", "10k");
  w.ui.press(w.ui.at("PushButton1"));
}

// The text the writer saves when it is called directly: 256 kB, larger than any limit below.
std::string LargeText() {
  std::string text;
  for (int i = 0; text.size() < 256 * 1024; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// How a case runs: in this process, or in a child with a small file-size limit, or in a child
// with its own mount namespace and a tiny file system (both undone when the child ends).
enum class Isolation { None, FileSizeLimit, TinyFileSystem };

enum class Via { Writer, ExportCommand };

struct SaveFailure {
  const char* name;
  Isolation isolation;
  // Adds to the common scene (below) and returns the path the save names.
  std::string (*setup)(const fs::path& dir);
  // Runs between writing the temporary file and the rename; nullptr for none.
  void (*beforeRename)(const fs::path& dir, const fs::path& folder);
};

void PrintTo(const SaveFailure& c, std::ostream* os) {
  *os << c.name;
}

// The scene every case starts from: an existing decoder, and a folder with files in it.
void CommonScene(const fs::path& dir) {
  WriteFile(dir / "keys.c", "/* the old decoder */\n");
  fs::create_directory(dir / "sub");
  WriteFile(dir / "sub" / "keys.c", "/* the old decoder in sub */\n");
  WriteFile(dir / "sub" / "inner.c", "inner");
}

// Mounts a 64 kB file system on dir/disk with an old decoder on it and fills it up to one
// page. Needs a mount namespace of its own (the child has one); "" when that is not allowed.
std::string TinyDisk(const fs::path& dir) {
  const fs::path disk = dir / "disk";
  fs::create_directory(disk);
  if (::unshare(CLONE_NEWNS) != 0) return "";
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "";
  if (::mount("tavlin-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0) return "";
  WriteFile(disk / "keys.c", "/* the old decoder on a small disk */\n");
  struct statvfs fsInfo {};
  if (::statvfs(disk.c_str(), &fsInfo) != 0) return "";
  const std::size_t free = fsInfo.f_bavail * fsInfo.f_bsize;
  if (free > 4096) WriteFile(disk / "filler", std::string(free - 4096, 'f'));
  return (disk / "keys.c").string();
}

// Runs one case from scene to check and returns what went wrong ("" when nothing did).
std::string RunCase(const SaveFailure& c, Via via, const fs::path& dir) {
  CommonScene(dir);
  const std::string target = c.setup(dir);
  if (target.empty()) return "SKIP";
  Tree expected = Snapshot(dir);

  // The text is made before any limit applies.
  KbdCalcWI w;
  FakeExportUi ui;
  std::string text;
  if (via == Via::ExportCommand) {
    LargeDesign(w);
    ui.answer = target;
    w.exportUi = &ui;
  } else {
    text = LargeText();
  }

  std::string problems;
  bool hookRan = false;
  if (c.beforeRename != nullptr) {
    AtomicWriteTestHooks().beforeRename = [&](const std::string& folder, const std::string& temp) {
      hookRan = true;
      c.beforeRename(dir, folder);
      // What the hook changed stays; only the temporary file must go.
      expected = Snapshot(dir);
      std::erase_if(expected, [&temp](const auto& entry) {
        return fs::path(entry.first).filename() == temp;
      });
    };
  }
  if (c.isolation == Isolation::FileSizeLimit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
  }

  bool saved = false;
  if (via == Via::ExportCommand) {
    w.GenCodePB_Action();
    if (ui.messages != std::vector<std::string>{std::string(kCannotCreateMessage)}) {
      problems += "the export command did not show \"" + std::string(kCannotCreateMessage) +
                  "\" alone (" + std::to_string(ui.messages.size()) + " messages)\n";
    }
  } else {
    saved = WriteFileAtomically(target, text);
  }
  AtomicWriteTestHooks() = {};

  if (saved) problems += "the writer reported success\n";
  if (c.beforeRename != nullptr && !hookRan) problems += "the save never reached the rename\n";
  const std::string difference = Difference(expected, Snapshot(dir));
  if (!difference.empty()) problems += "files differ afterwards:\n" + difference;
  return problems;
}

// Runs the case in a child process and returns its report.
std::string RunCaseInChild(const SaveFailure& c, Via via, const fs::path& dir) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(pipeEnds[0]);
    const std::string report = RunCase(c, via, dir);
    const ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report += "the child process did not end normally (status " + std::to_string(status) + ")\n";
  }
  return report;
}

class SaveFailureTest : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(SaveFailureTest, LeavesEveryFileAsItWasAndTheCallerTellsTheUser) {
  for (const Via via : {Via::Writer, Via::ExportCommand}) {
    SCOPED_TRACE(via == Via::Writer ? "WriteFileAtomically" : "the export command");
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string report = GetParam().isolation == Isolation::None
                                   ? RunCase(GetParam(), via, dir.path())
                                   : RunCaseInChild(GetParam(), via, dir.path());
    if (report == "SKIP") GTEST_SKIP() << "no mount namespace for a tiny file system here";
    EXPECT_EQ(report, "");
  }
}

TEST(SaveFailureTest, TheSavedTextsExceedTheLimits) {
  KbdCalcWI w;
  LargeDesign(w);
  const std::optional<std::string> code = w.GenCCode();
  ASSERT_TRUE(code.has_value());
  EXPECT_TRUE(w.DecodedKeysAreApart());
  EXPECT_GT(code->size(), 2 * kFileSizeLimit);
  EXPECT_GT(LargeText().size(), 64u * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Disk, SaveFailureTest,
    ::testing::Values(
        SaveFailure{"FileSizeLimitMidWrite", Isolation::FileSizeLimit,
                    [](const fs::path& dir) { return (dir / "keys.c").string(); }, nullptr},
        SaveFailure{"DiskFullMidWrite", Isolation::TinyFileSystem, TinyDisk, nullptr},
        SaveFailure{"FolderRemovedBeforeRename", Isolation::None,
                    [](const fs::path& dir) { return (dir / "sub" / "keys.c").string(); },
                    [](const fs::path&, const fs::path& folder) { fs::remove_all(folder); }},
        SaveFailure{
            "FolderMovedBeforeRename", Isolation::None,
            [](const fs::path& dir) { return (dir / "sub" / "keys.c").string(); },
            [](const fs::path& dir, const fs::path& folder) { fs::rename(folder, dir / "moved"); }},
        SaveFailure{"FolderReplacedBeforeRename", Isolation::None,
                    [](const fs::path& dir) { return (dir / "sub" / "keys.c").string(); },
                    [](const fs::path& dir, const fs::path& folder) {
                      fs::rename(folder, dir / "moved");
                      fs::create_directory(folder);
                    }},
        SaveFailure{
            "NameTooLong", Isolation::None,
            [](const fs::path& dir) { return (dir / std::string(NAME_MAX + 1, 'k')).string(); },
            nullptr},
        SaveFailure{"PathIsAFolder", Isolation::None,
                    [](const fs::path& dir) { return (dir / "sub").string(); }, nullptr},
        SaveFailure{"PathEndsWithASlash", Isolation::None,
                    [](const fs::path& dir) { return (dir / "sub").string() + "/"; }, nullptr},
        SaveFailure{"PathInAMissingFolder", Isolation::None,
                    [](const fs::path& dir) { return (dir / "missing" / "keys.c").string(); },
                    nullptr},
        SaveFailure{"PathThroughAFile", Isolation::None,
                    [](const fs::path& dir) { return (dir / "keys.c" / "decoder.c").string(); },
                    nullptr},
        SaveFailure{"PathIsAPipe", Isolation::None,
                    [](const fs::path& dir) {
                      ::mkfifo((dir / "pipe").c_str(), 0644);
                      return (dir / "pipe").string();
                    },
                    nullptr},
        SaveFailure{"LinkToAFolder", Isolation::None,
                    [](const fs::path& dir) {
                      fs::create_symlink("sub", dir / "link");
                      return (dir / "link").string();
                    },
                    nullptr},
        SaveFailure{"LinkIntoAMissingFolder", Isolation::None,
                    [](const fs::path& dir) {
                      fs::create_symlink("missing/keys.c", dir / "link");
                      return (dir / "link").string();
                    },
                    nullptr},
        SaveFailure{"LinkLoop", Isolation::None,
                    [](const fs::path& dir) {
                      fs::create_symlink("loop2", dir / "loop1");
                      fs::create_symlink("loop1", dir / "loop2");
                      return (dir / "loop1").string();
                    },
                    nullptr}),
    CaseName());

// ---- Saving through symbolic links ----

struct LinkCase {
  const char* name;
  // Builds links and files under dir; returns the path the save names.
  std::string (*setup)(const fs::path& dir);
  const char* savedFile;  // relative to dir: the file that receives the text
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveThroughLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLink, ReplacesTheLinkedFileAndKeepsTheLinks) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  fs::create_directory(dir.path() / "firmware");
  const std::string path = GetParam().setup(dir.path());
  const fs::path saved = dir.path() / GetParam().savedFile;
  const bool existed = fs::exists(saved);
  if (existed) {
    ASSERT_EQ(::chmod(saved.c_str(), 0640), 0);
  }

  Tree expected = Snapshot(dir.path());
  ASSERT_TRUE(WriteFileAtomically(path, "new text\n"));
  expected[GetParam().savedFile] = "file:new text\n";
  EXPECT_EQ(Difference(expected, Snapshot(dir.path())), "");
  struct stat st {};
  ASSERT_EQ(::stat(saved.c_str(), &st), 0);
  if (existed) {
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLink,
    ::testing::Values(LinkCase{"RelativeLink",
                               [](const fs::path& dir) {
                                 WriteFile(dir / "firmware" / "keys.c", "old");
                                 fs::create_symlink("firmware/keys.c", dir / "keys.c");
                                 return (dir / "keys.c").string();
                               },
                               "firmware/keys.c"},
                      LinkCase{"ChainOfAbsoluteAndRelativeLinks",
                               [](const fs::path& dir) {
                                 WriteFile(dir / "firmware" / "keys.c", "old");
                                 fs::create_symlink("keys.c", dir / "firmware" / "current.c");
                                 fs::create_symlink(dir / "firmware" / "current.c", dir / "keys.c");
                                 return (dir / "keys.c").string();
                               },
                               "firmware/keys.c"},
                      LinkCase{"LinkToAFileNotYetThere",
                               [](const fs::path& dir) {
                                 fs::create_symlink("firmware/keys.c", dir / "keys.c");
                                 return (dir / "keys.c").string();
                               },
                               "firmware/keys.c"},
                      LinkCase{"FolderReachedThroughALink",
                               [](const fs::path& dir) {
                                 WriteFile(dir / "firmware" / "keys.c", "old");
                                 fs::create_symlink("firmware", dir / "fw");
                                 return (dir / "fw" / "keys.c").string();
                               },
                               "firmware/keys.c"}),
    CaseName());

// ---- What the writer does on the way ----

TEST(AtomicWrite, TheTemporaryFileHoldsTheWholeTextBeforeTheRename) {
  TempDir dir;
  const fs::path target = dir.path() / "keys.c";
  WriteFile(target, "old");
  std::string atRename, targetAtRename;
  AtomicWriteTestHooks().beforeRename = [&](const std::string& folder, const std::string& temp) {
    atRename = ReadFile(fs::path(folder) / temp);
    targetAtRename = ReadFile(target);
  };
  const std::string text = LargeText();
  const bool saved = WriteFileAtomically(target.string(), text);
  AtomicWriteTestHooks() = {};
  ASSERT_TRUE(saved);
  EXPECT_TRUE(atRename == text);
  EXPECT_EQ(targetAtRename, "old");
  EXPECT_TRUE(ReadFile(target) == text);
  EXPECT_EQ(Snapshot(dir.path()).size(), 1u);
}

TEST(AtomicWrite, ARefusingHookStopsTheSaveBeforeAnythingIsCreated) {
  TempDir dir;
  const fs::path link = dir.path() / "link.c";
  fs::create_symlink("real.c", link);
  std::string asked;
  AtomicWriteTestHooks().mayWrite = [&asked](const std::string& target) {
    asked = target;
    return false;
  };
  const bool saved = WriteFileAtomically(link.string(), "text");
  AtomicWriteTestHooks() = {};
  EXPECT_FALSE(saved);
  EXPECT_EQ(asked, (dir.path() / "real.c").string());  // asked with the link followed
  EXPECT_EQ(Snapshot(dir.path()), (Tree{{"link.c", "link:real.c"}}));
}

TEST(AtomicWrite, ABareNameIsSavedInTheWorkingFolder) {
  TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const bool saved = WriteFileAtomically("keys.c", "text");
  fs::current_path(before);
  EXPECT_TRUE(saved);
  EXPECT_EQ(Snapshot(dir.path()), (Tree{{"keys.c", "file:text"}}));
}

}  // namespace
}  // namespace tavlin
