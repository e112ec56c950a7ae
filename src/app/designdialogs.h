// The platform side of design files: the open and save dialogs, the question before unsaved
// changes are lost, and the message box. Each can be answered by a function instead (tests).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavlin::app {

enum class UnsavedChoice { Save, Discard, Cancel };

class DesignDialogs {
 public:
  // An open dialog for design files; the chosen path, or nothing when cancelled.
  std::optional<std::string> askOpenPath();
  // A save dialog proposing `suggested`; a name typed without an extension gets ".tkd".
  std::optional<std::string> askSavePath(const std::string& suggested);
  // "Do you want to save the changes to NAME?" with Save, Discard and Cancel (Escape).
  UnsavedChoice askUnsaved(const std::string& designName);
  // A modal message box with an OK button.
  void showMessage(std::string_view text);

  // When set, these answer instead of the dialogs.
  std::function<std::optional<std::string>()> answerOpenDialog;
  std::function<std::optional<std::string>(const std::string& suggested)> answerSaveDialog;
  std::function<UnsavedChoice(const std::string& question)> answerUnsaved;
};

// The question the unsaved-changes box asks about the design named `designName`.
std::string UnsavedQuestion(const std::string& designName);

}  // namespace tavlin::app
