// Writing an output of the generators (codegen/formats.h) to files.
#pragma once

#include <string>

#include "codegen/formats.h"

namespace tavlin {

// Writes the output at `path`: a format of one file replaces the file at `path` atomically;
// a folder format creates `path` and its subfolders as needed and replaces each of its files
// atomically (other files in the folder stay). False when any file could not be written.
bool WriteOutput(const Output& output, const std::string& path);

}  // namespace tavlin
