// Builds a small C program around a generated decoder in a scratch folder and runs it: the
// harness of the tests that prove a decoder on every count.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace tavlin::testing {

// The program: its files, the shell command that builds it and the one that runs it, both run
// in the folder that holds the files.
struct CProgram {
  std::vector<std::pair<std::string, std::string>> files;  // name, text
  std::string compile;
  std::string run;  // empty: built only
  // Where the run's output is read from: run.log holds the run command's standard output and
  // error; a simulator that writes the program's serial output to a file of its own names it.
  std::string output = "run.log";
  // A word in the build's output that keeps the program from running ("warning": a compiler
  // that warns and still builds); empty: none.
  std::string noRunIfBuildSays;
};

struct CProgramRun {
  bool compiled = false;   // the build command exited with 0
  std::string compileLog;  // its standard output and error
  bool ran = false;
  int runStatus = -1;  // the run's exit status; -1 when it did not exit normally
  std::string output;
};

inline CProgramRun CompileAndRun(const CProgram& program) {
  CProgramRun result;
  TempDir dir("program");
  if (dir.path().empty()) {
    result.compileLog =
        "no scratch folder under " + std::filesystem::temp_directory_path().string();
    return result;
  }
  for (const auto& [name, text] : program.files) WriteFile(dir.path() / name, text);
  const std::string in = "cd '" + dir.path().string() + "' && ";
  result.compiled = std::system((in + "(" + program.compile + ") > compile.log 2>&1").c_str()) == 0;
  result.compileLog = ReadFile(dir.path() / "compile.log");
  if (!result.compiled || program.run.empty()) return result;
  if (!program.noRunIfBuildSays.empty() &&
      result.compileLog.find(program.noRunIfBuildSays) != std::string::npos) {
    return result;
  }
  const int status = std::system((in + "(" + program.run + ") > run.log 2>&1").c_str());
  result.ran = true;
  result.runStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = ReadFile(dir.path() / program.output);
  return result;
}

}  // namespace tavlin::testing
