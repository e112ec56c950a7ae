// The commands map (the A/D map as a PNG or SVG file) and verify (the Monte Carlo verification
// of the decoder).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "analysis/verify.h"
#include "cli/commands.h"
#include "codegen/admap.h"

namespace tavlin::cli {

// Draws the map into a PNG or SVG file, chosen by the path's extension; on failure returns false
// with a reason. The drawing is the desktop program's (Qt), so tavlin-kbd's main supplies it;
// without one the map command says it cannot draw.
using MapImageWriter =
    std::function<bool(const AdMap& map, const std::string& path, std::string& error)>;
void SetMapImageWriter(MapImageWriter writer);

// Whether a map file name ends in .png or .svg (any case).
bool IsMapFileName(const std::string& path);

// The map and verify commands on the design window of a session whose options are typed in:
// with `search` (see SearchesFirst) both find resistor values first, otherwise they check the
// values in the fields (given with --hi or by the design file). map writes the file and prints
// the summary; verify prints the summary and the verification and returns 0 when nothing was
// misread, 1 otherwise. Both return 1, with the message on `err`, when the window refuses the
// inputs or the file cannot be written.
int RunMap(const CommandRequest& request, Session& session, bool search, std::ostream& out,
           std::ostream& err);
int RunVerify(const CommandRequest& request, Session& session, bool search, std::ostream& out,
              std::ostream& err);

// The verification as a table: every present key with its window, the lowest and highest
// reading and its misreads, the idle keypad, then the worst key or that nothing was misread.
void PrintVerification(const Verification& verification, std::ostream& out);
// verify --pairs: how many pairs read as a key nobody pressed, and each such pair with its
// readings.
void PrintPairReadings(const Verification& verification, std::ostream& out);

// The progress line a terminal shows while the builds run: "verify: 45% (45000 of 100000
// builds)".
std::string ProgressLine(std::int64_t done, std::int64_t total);

}  // namespace tavlin::cli
