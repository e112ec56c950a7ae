// tavlin-kbd generate -o FILE traced by strace: the decoder's bytes reach the disk before the
// temporary file is renamed over the target, and the folder is flushed after the rename, so a
// crash or a power cut leaves either the old file or the whole new one.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace tavlin::cli_test {
namespace {

std::vector<std::string> TraceLines(const std::string& trace) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The index of the first line at or after `from` that matches, or -1.
int Find(const std::vector<std::string>& lines, const std::regex& pattern, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    if (std::regex_search(lines[static_cast<std::size_t>(i)], pattern)) return i;
  }
  return -1;
}

// LeakSanitizer cannot run under a tracer and would fail the traced program of a sanitizer
// build at its exit.
constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

TEST(Durability, TheDataAreFlushedBeforeTheRenameAndTheFolderAfterIt) {
  TempDir dir;
  const std::string target = dir.file("keys.c");
  WriteFile(target, "old decoder");
  const std::string trace = dir.file("trace");
  const ProcessResult r =
      RunProcess(TAVLIN_STRACE, {"-f",
                                 "-o",
                                 trace,
                                 "-E",
                                 kNoLeakCheck,
                                 "-e",
                                 "trace=openat,fsync,fdatasync,rename,renameat,renameat2,close",
                                 TAVLIN_KBD,
                                 "generate",
                                 "--rows",
                                 "2",
                                 "--cols",
                                 "3",
                                 "--bits",
                                 "10",
                                 "--accuracy",
                                 "2",
                                 "--impedance",
                                 "10k",
                                 "-o",
                                 target});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(target).substr(0, 2), "/*");
  const std::vector<std::string> lines = TraceLines(ReadFile(trace));

  // The folder is opened, the temporary file made in it.
  const std::string folder = dir.path().string();
  std::smatch m;
  const int openFolder =
      Find(lines, std::regex("openat\\(AT_FDCWD, \"" + folder + "\", [^)]*O_DIRECTORY[^)]*\\) = "));
  ASSERT_GE(openFolder, 0) << ReadFile(trace);
  const std::string& openFolderLine = lines[static_cast<std::size_t>(openFolder)];
  ASSERT_TRUE(std::regex_search(openFolderLine, m, std::regex("= (\\d+)$")));
  const std::string folderFd = m[1];
  const int openTemp =
      Find(lines, std::regex("openat\\(" + folderFd + ", \"(\\.tavlin-\\w+)\", .*O_CREAT.*\\) = "),
           openFolder);
  ASSERT_GE(openTemp, 0) << ReadFile(trace);
  const std::string& openTempLine = lines[static_cast<std::size_t>(openTemp)];
  ASSERT_TRUE(std::regex_search(openTempLine, m, std::regex("\"(\\.tavlin-\\w+)\".*= (\\d+)$")));
  const std::string tempName = m[1];
  const std::string tempFd = m[2];

  // fsync of the file, then the rename, then fsync of the folder, each succeeding.
  const int syncFile = Find(lines, std::regex("fsync\\(" + tempFd + "\\) += 0"), openTemp);
  const int rename = Find(lines,
                          std::regex("renameat2?\\(" + folderFd + ", \"" + tempName + "\", " +
                                     folderFd + ", \"keys\\.c\"(, 0)?\\) += 0"),
                          openTemp);
  const int syncFolder = Find(lines, std::regex("fsync\\(" + folderFd + "\\) += 0"), openTemp);
  ASSERT_GE(syncFile, 0) << ReadFile(trace);
  ASSERT_GE(rename, 0) << ReadFile(trace);
  ASSERT_GE(syncFolder, 0) << ReadFile(trace);
  EXPECT_LT(syncFile, rename);
  EXPECT_LT(rename, syncFolder);
}

}  // namespace
}  // namespace tavlin::cli_test
