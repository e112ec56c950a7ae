// The export command: generate the decoder, ask for a file, replace it atomically.
#include "codegen/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "codegen/stylecheck.h"
#include "design/kbdcalcwi.h"

namespace tavlin {

namespace {

// Writes the whole buffer, resuming after partial writes and interrupted calls.
bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// The permission bits the target should end up with.
mode_t TargetMode(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view text) {
  // The temporary file lives in the target's folder so that the rename stays on one volume.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return false;

  // A short name of its own: the target's name may already be as long as the system allows.
  const std::string pattern = folder + "/.tavlin-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  const std::string temp(name.data());

  bool ok = WriteAll(fd, text);
  ok = ok && ::fchmod(fd, TargetMode(path)) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool DecoderOrderIsSound(const KbdCalcWI& window) {
  std::size_t keys = 0;
  for (int k = 0; k < 64; ++k) keys += window.picture(k) == Picture::KeySwitch;
  const auto& table = window.KeysInAssendingADValue;
  for (std::size_t n = 1; n < keys && n < table.size(); ++n) {
    // Column 1 is a key's low limit, column 0 its high limit.
    if (table[n][1] <= table[n - 1][0]) return false;
  }
  return true;
}

void KbdCalcWI::GenCodePB_Action() {
  // Generate first: the generator's traces in the window stay even when the user cancels.
  const std::optional<std::string> code = GenCCode();
  if (exportUi == nullptr) return;
  if (!code) {
    exportUi->showMessage(kNoKeyMessage);
    return;
  }
  if (!DecoderOrderIsSound(*this)) {
    exportUi->showMessage(kOutOfOrderMessage);
    return;
  }
  // A style that is not valid C on every compiler: say so and name the fix, then save anyway.
  for (const StyleProblem& problem : CodeStyleProblems(*this))
    exportUi->showMessage(problem.message);
  const std::optional<std::string> path = exportUi->askSavePath(kSavePrompt);
  if (!path) return;
  if (!WriteFileAtomically(*path, *code)) exportUi->showMessage(kCannotCreateMessage);
}

}  // namespace tavlin
