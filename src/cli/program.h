// The command line program: its commands and options, parsed with CLI11.
#pragma once

#include <iosfwd>

namespace tavlin::cli {

// Runs tavlin-kbd with these arguments; `in` is standard input (for "run -"). Returns the exit
// status: 0 success, 1 the design window refuses the inputs or the file cannot be written,
// 2 a usage error or an error in a session script.
int Main(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tavlin::cli
