/*
 * Writes the output's files in order and stops at the first failure, leaving files already written
 * in place.
 */
#include "io/outputfiles.h"

#include <filesystem>
#include <system_error>

#include "io/atomicfile.h"

namespace tavlin {

bool WriteOutput(const Output& output, const std::string& path) {
  namespace fs = std::filesystem;
  if (output.files.empty()) return false;
  for (const OutputFile& file : output.files) {
    // An empty path means a one-file format, whose text goes to `path` itself rather than into a
    // folder.
    if (file.path.empty()) {
      if (!WriteFileAtomically(path, file.text)) return false;
      continue;
    }
    const fs::path target = fs::path(path) / file.path;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return false;
    if (!WriteFileAtomically(target.string(), file.text)) return false;
  }
  return true;
}

}  // namespace tavlin
