// The adapter from the design window to the output formats.
#include "design/outputs.h"

#include <filesystem>

#include "codegen/export.h"
#include "io/outputfiles.h"

namespace tavlin {

// Reads the model once from the window and hands it to the model-based overload of the same name.
OutputDesign OutputDesignOf(const KbdCalcWI& w) {
  return OutputDesignOf(w.ReadDesignModel());
}

// A path ending in a separator has no filename, so the parent path drops that separator first:
// "out/Pad/" becomes "out/Pad", whose filename is "Pad".
std::string LibraryNameOf(const std::string& path) {
  std::filesystem::path p(path);
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

Output OutputOf(const KbdCalcWI& w, OutputFormat format, const TargetOptions& options) {
  return w.session.generate(w.ReadDesignModel(), format, options);
}

SaveOutcome SaveDesignAs(const KbdCalcWI& w, OutputFormat format, const std::string& path,
                         TargetOptions options) {
  // For the Arduino library, the folder's name replaces any name the caller put in the options.
  if (format == OutputFormat::Arduino) options.name = LibraryNameOf(path);
  const Output output = OutputOf(w, format, options);
  SaveOutcome outcome;
  // A refusal from the generator means nothing is written; the refusal's text becomes the message
  // shown.
  if (!output.refusal.empty()) {
    outcome.message = output.refusal;
    return outcome;
  }
  if (!WriteOutput(output, path)) {
    outcome.message = std::string(kCannotCreateMessage);
    return outcome;
  }
  outcome.saved = true;
  outcome.summary = output.summary;
  return outcome;
}

// Lines are joined without a trailing line feed; an empty summary gives an empty text.
std::string SummaryText(const std::vector<std::string>& summary) {
  std::string text;
  for (const std::string& line : summary) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace tavlin
