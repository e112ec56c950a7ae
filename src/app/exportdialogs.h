// The platform side of the export command: the save dialog and the message box. The writing of
// the file is the core's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "design/kbdcalcwi.h"

class QFileDialog;

namespace tavlin::app {

class ExportDialogs : public ExportUi {
 public:
  // A modal save dialog that belongs to no window, with the prompt as its caption and Qt's
  // defaults for everything else (folder, file name, types, the question before replacing).
  std::optional<std::string> askSavePath(std::string_view prompt) override;
  // The save dialog of Generate Code: the same dialog with the output formats as its file
  // types (the classic C file selected), answered with the path and the format of the file
  // type chosen.
  std::optional<SaveChoice> askSaveTarget(std::string_view prompt) override;
  // A modal message box with an OK button.
  void showMessage(std::string_view text) override;
  // A modal question box with "Write Anyway" and Cancel, Cancel the default.
  bool askToContinue(std::string_view question) override;

  // When set, answers the save dialog instead of showing it (for tests): the chosen path, or
  // nothing for Cancel. It answers Generate Code's dialog too, with the classic C file.
  std::function<std::optional<std::string>(std::string_view prompt)> answerSaveDialog;
  // When set, runs instead of Generate Code's dialog (for tests): it gets the dialog as built,
  // may choose a file type and a file, and returns whether the dialog was accepted.
  std::function<bool(QFileDialog& dialog)> answerFileDialog;
  // The design's file, for the name Generate Code proposes; empty for a design never saved.
  std::function<std::string()> designPath;
};

}  // namespace tavlin::app
