// A whole session script from the fuzzer's bytes, run by RunScript against a fresh design
// window and options window. Properties: no crash and no undefined behaviour (the
// sanitizers), the run ends with status 0, or 2 with the line that stopped it, the state dump
// afterwards is valid JSON, and no file is ever written outside the scratch folder.
//
// Confinement: the harness works in a fresh scratch folder (its working folder). Before the
// script runs, every line that names a path (press GenCodePB "PATH") with an absolute path or
// a ".." in it gets a plain file name instead ("/etc/x" becomes "confined__etc_x"). A path
// action added to the scripts later must be confined in ConfineLine as well.
// Check: every save goes through the atomic writer, whose hook stops the run when a target
// lies outside the scratch folder; after each input the scratch folder's parent holds nothing
// but the scratch folder, which is emptied for the next input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/dump.h"
#include "cli/script.h"
#include "fuzz_check.h"
#include "io/atomicfile.h"

namespace {

namespace fs = std::filesystem;
using tavlin::fuzz::Check;
using tavlin::fuzz::Quoted;

struct Scratch {
  fs::path root;    // a fresh folder of this process
  fs::path folder;  // root/scratch: the working folder, the only place scripts may write
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  const std::string p = path.string(), f = folder.string();
  return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

// A path that may leave the scratch folder: absolute, or with a ".." anywhere in it.
bool MayLeave(std::string_view path) {
  return (!path.empty() && path.front() == '/') || path.find("..") != std::string_view::npos;
}

// The line, or a line with the same action whose path stays in the scratch folder.
std::string ConfineLine(const std::string& line) {
  const tavlin::cli::ParsedLine parsed = tavlin::cli::ParseScriptLine(line);
  if (!parsed.action) return line;
  const tavlin::cli::ScriptAction& a = *parsed.action;
  // Every action with a path: the save dialog's answer, and the design files opened and saved
  // (a file opened from elsewhere, such as /dev/zero, could also never end).
  const bool open = a.kind == tavlin::cli::ActionKind::Open;
  const bool save = a.kind == tavlin::cli::ActionKind::Save;
  if (!(a.hasPath || open || save) || !MayLeave(a.text)) return line;
  std::string name = "confined_" + a.text;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const nlohmann::json literal = name;
  const std::string text = literal.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (open) return "open " + text;
  if (save) return "save " + text;
  return "press " + a.control + " " + text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch& s = TheScratch();
  std::string pattern = (fs::temp_directory_path() / "tavlin-fuzz-script-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) tavlin::fuzz::Fail("setting up", "mkdtemp failed");
  s.root = fs::canonical(pattern);
  s.folder = s.root / "scratch";
  fs::create_directory(s.folder);
  fs::current_path(s.folder);
  std::atexit([] { fs::remove_all(TheScratch().root); });

  tavlin::AtomicWriteTestHooks().mayWrite = [](const std::string& target) {
    const fs::path folder = fs::path(target).parent_path();
    std::error_code ec;
    const fs::path real = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
    // A folder that does not exist fails the save by itself.
    if (!ec) {
      Check(Inside(real, TheScratch().folder), "a script writes inside the scratch folder only",
            "target " + Quoted(target));
    }
    return true;
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string script;
  std::istringstream lines(bytes);
  std::string line;
  std::size_t count = 0;
  while (std::getline(lines, line)) {
    script += ConfineLine(line) + "\n";
    ++count;
  }

  std::ostringstream out, err;
  int status = 0;
  std::string dump;
  {
    tavlin::cli::Session session(out, err);
    std::istringstream in(script);
    status = tavlin::cli::RunScript(in, session, err);
    dump = tavlin::cli::StateDumpLine(session.design());
  }
  Check(status == 0 || status == 2, "a script ends with status 0 or 2",
        "status " + std::to_string(status));
  if (status == 2) {
    // The last line of the error stream: "line N: what is wrong".
    std::string e = err.str();
    if (!e.empty() && e.back() == '\n') e.pop_back();
    const std::string last = e.substr(e.rfind('\n') == std::string::npos ? 0 : e.rfind('\n') + 1);
    const long long number = last.starts_with("line ") ? std::atoll(last.c_str() + 5) : 0;
    Check(number >= 1 && static_cast<std::size_t>(number) <= count &&
              last.starts_with("line " + std::to_string(number) + ": "),
          "a stopped script ends with the line that stopped it", Quoted(last));
  }
  Check(!nlohmann::json::parse(dump, nullptr, false).is_discarded(), "the state dump is valid JSON",
        Quoted(dump));

  // Nothing beside the scratch folder; the scratch folder emptied for the next input.
  const Scratch& s = TheScratch();
  for (const fs::directory_entry& entry : fs::directory_iterator(s.root)) {
    Check(entry.path() == s.folder, "a script leaves no file outside the scratch folder",
          entry.path().string());
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(s.folder)) {
    fs::remove_all(entry.path());
  }
  return 0;
}
