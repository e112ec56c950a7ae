#include "io/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <random>

namespace tavlin {

namespace {

// Links followed before the chain counts as a loop (the kernel's own limit is 40).
constexpr int kMaxLinks = 40;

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

// The folder part of a path ("." for a bare name, "/" for a name in the root folder).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of the file that `path` names once symbolic links in its last part are followed;
// nothing for a loop or an unreadable link. A path that does not exist (yet) is itself.
std::optional<std::string> FollowLinks(std::string path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
    const std::string link(buffer, static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return std::nullopt;
}

// Creates a new temporary file in the open folder `dir`, named ".tavlin-" and six letters: a
// short name of its own, since the target's name may already be as long as the system allows.
int CreateTemporary(int dir, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::minstd_rand random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".tavlin-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Whether the folder path still leads to the folder that was opened as `dir`.
bool SameFolder(const std::string& folder, int dir) {
  struct stat byPath {
  }, opened{};
  return ::stat(folder.c_str(), &byPath) == 0 && ::fstat(dir, &opened) == 0 &&
         byPath.st_dev == opened.st_dev && byPath.st_ino == opened.st_ino;
}

}  // namespace

AtomicWriteHooks& AtomicWriteTestHooks() {
  static AtomicWriteHooks hooks;
  return hooks;
}

bool WriteFileAtomically(const std::string& path, std::string_view text) {
  const std::optional<std::string> target = FollowLinks(path);
  if (!target) return false;
  const AtomicWriteHooks& hooks = AtomicWriteTestHooks();
  if (hooks.mayWrite && !hooks.mayWrite(*target)) return false;

  // The temporary file lives in the target's folder so that the rename stays on one volume;
  // the folder is held open so that the rename and the clean-up act on the same folder.
  const std::string folder = FolderOf(*target);
  const std::string base = BaseOf(*target);
  if (base.empty() || base == "." || base == "..") return false;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;

  struct stat existing {};
  const bool exists = ::fstatat(dir, base.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    ::close(dir);
    return false;
  }
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temp;
  const int fd = CreateTemporary(dir, temp);
  if (fd < 0) {
    ::close(dir);
    return false;
  }
  bool ok = WriteAll(fd, text);
  ok = ok && ::fchmod(fd, mode) == 0;
  // Keeping the owner of a replaced file needs privileges; without them the file is the user's.
  if (ok && exists) (void)!::fchown(fd, existing.st_uid, existing.st_gid);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;

  if (ok && hooks.beforeRename) hooks.beforeRename(folder, temp);
  // A folder moved or removed meanwhile fails the save rather than landing it elsewhere.
  ok = ok && SameFolder(folder, dir);
  ok = ok && ::renameat(dir, temp.c_str(), dir, base.c_str()) == 0;
  if (!ok) {
    ::unlinkat(dir, temp.c_str(), 0);
    ::close(dir);
    return false;
  }
  // The rename is durable only once the folder is flushed. Some file systems cannot flush a
  // folder at all (EINVAL); there the rename is as durable as they make it.
  const bool flushed = ::fsync(dir) == 0 || errno == EINVAL;
  ::close(dir);
  return flushed;
}

}  // namespace tavlin
