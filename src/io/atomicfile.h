// The one writer of every file the programs save: an atomic replacement of the target file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavlin {

// Writes text to a temporary file in the target's folder, flushes it to the disk, closes it,
// renames it over the target and flushes the folder, so that the target holds either its old
// content or the whole new text, also after a crash or a power cut.
//
// A target that is a symbolic link is written through: the file the link names (following a
// chain of links, relative ones from the link's folder) is replaced and the link stays. A link
// usually puts a file where a project expects it (a decoder linked into a firmware tree);
// replacing the link by a plain file would leave the linked file stale without a word.
//
// An existing target keeps its permission bits (and its owner, where the system allows); a new
// one gets 0666 less the umask. Only a regular file is ever replaced: a folder, a device or a
// pipe at the path makes the save fail.
//
// On any failure (a missing or vanished folder, a name too long, a full disk or a file-size
// limit, a path that is a folder, a rename refused) the temporary file is removed, the target is
// left as it was and the result is false; the caller tells the user. The result is also false
// when the folder cannot be flushed after the rename (the new text is then in place but may not
// survive a crash), so the user saves again.
bool WriteFileAtomically(const std::string& path, std::string_view text);

// Hooks for tests and fuzzing, process-wide; empty (and so without effect) in the programs.
struct AtomicWriteHooks {
  // Asked with the resolved target path (links followed) before anything is created; false
  // refuses the save, which then fails like any other.
  std::function<bool(const std::string& target)> mayWrite;
  // Runs after the temporary file is written, flushed and closed, just before the rename, with
  // the target's folder and the temporary file's name in it.
  std::function<void(const std::string& folder, const std::string& tempName)> beforeRename;
};
AtomicWriteHooks& AtomicWriteTestHooks();

}  // namespace tavlin
