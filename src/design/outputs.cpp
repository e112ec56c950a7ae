// The adapter from the design window to the output formats.
#include "design/outputs.h"

#include <filesystem>

#include "codegen/export.h"
#include "io/outputfiles.h"

namespace tavlin {

OutputDesign OutputDesignOf(const KbdCalcWI& w) {
  return OutputDesignOf(w.ReadDesignModel());
}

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
  if (format == OutputFormat::Arduino) options.name = LibraryNameOf(path);
  const Output output = OutputOf(w, format, options);
  SaveOutcome outcome;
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

std::optional<std::string> LeftOutQuestion(const KbdCalcWI& w, OutputFormat format,
                                           const std::string& path) {
  TargetOptions options;
  if (format == OutputFormat::Arduino) options.name = LibraryNameOf(path);
  const DesignModel model = w.ReadDesignModel();
  const OutputDesign design = OutputDesignOf(model);
  const Output output = w.session.generate(model, format, options);
  if (design.leftOut.empty() && !output.unsafe) return std::nullopt;
  std::string text;
  if (!design.leftOut.empty()) {
    const std::size_t n = design.leftOut.size();
    const std::size_t all = n + design.keys.size();
    text = "The file decodes " + std::to_string(design.keys.size()) + " of " + std::to_string(all) +
           " keys. Left out, because their A/D windows overlap: " + KeyNameList(design.leftOut) +
           ".";
  }
  if (output.unsafe) {
    text += std::string(text.empty() ? "" : "\n\n") + SafetyVerdict(output.unsafeReasons);
    for (const std::string& reason : output.unsafeReasons) text += "\n  " + reason + ".";
  } else {
    text += " The decoder reports no key for them.";
  }
  return text + "\n\nWrite the file anyway?";
}

std::string SummaryText(const std::vector<std::string>& summary) {
  std::string text;
  for (const std::string& line : summary) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace tavlin
