// The design window's design in the output formats: the adapter from the window to the plain
// generators of codegen/formats.h, and the saving behind Generate Code and tavlin-kbd generate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codegen/formats.h"
#include "design/kbdcalcwi.h"

namespace tavlin {

// The design as the fields give it now: the decoded keys (KbdCalcWI::DecodedKeys) with their
// windows in decoder order (as GenCCode lists them), the model, the ladder and the header's
// texts.
OutputDesign OutputDesignOf(const KbdCalcWI& w);

// The Arduino library's name that a chosen folder path gives: its last component ("out/Pad/"
// gives "Pad").
std::string LibraryNameOf(const std::string& path);

// The design in `format`: for OutputFormat::C the text GenCCode returns, in the window's code
// style. The caller has refused designs without keys or with keys not apart.
Output OutputOf(const KbdCalcWI& w, OutputFormat format, const TargetOptions& options);

struct SaveOutcome {
  bool saved = false;
  std::string message;               // when not saved: what to tell the user
  std::vector<std::string> summary;  // when saved: the save summary
};

// Writes the design in `format` at `path` (for the Arduino library, the folder, whose name
// becomes the library's name).
SaveOutcome SaveDesignAs(const KbdCalcWI& w, OutputFormat format, const std::string& path,
                         TargetOptions options);

// What Generate Code asks before it writes `format` at `path` when the file would leave keys
// out or cannot express the design safely: the keys left out, what the target does with them
// and the format's problems; nothing when the file is complete and safe.
std::optional<std::string> LeftOutQuestion(const KbdCalcWI& w, OutputFormat format,
                                           const std::string& path);

// The summary as one text, lines joined with line feeds.
std::string SummaryText(const std::vector<std::string>& summary);

}  // namespace tavlin
