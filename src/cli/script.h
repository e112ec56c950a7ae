// Session scripts: one user action a line, run against the design window and the options
// window exactly as the same edits and clicks in the desktop program.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "design/codegeneratorwi.h"
#include "design/kbdcalcwi.h"

namespace tavlin::cli {

enum class ActionKind {
  Type,        // type NAME "TEXT": replace a field's (or combo box's) whole text in one edit
  Click,       // click KeyCA(k): ordinary click (inspection)
  RightClick,  // rclick KeyCA(k): contextual click (add or remove a key)
  Press,       // press NAME, press GenCodePB "PATH"
  Select,      // select SeriesPU ROW
  Choose,      // choose NAME: turn a radio button on
  Toggle,      // toggle NAME: click a check box
  Dump,        // dump: the design window's state as one line of JSON
  Code,        // code: the decoder text as the design stands
  Open,        // open "PATH": open a design file (File > Open Design)
  Save,        // save "PATH": save the design to a file (File > Save Design As)
  Best,        // best: Find Best Values, as the Design menu item
  Ladder,      // ladder matrix|chain: the wiring (Design > Wire Keys One by One)
};

struct ScriptAction {
  ActionKind kind = ActionKind::Dump;
  std::string control;   // the control as written: "NumRowEF", "KeyCA(56)"
  std::string text;      // Type: the new text; Press: the path that answers the save dialog;
                         // Open, Save: the design file; Ladder: "matrix" or "chain"
  bool hasPath = false;  // Press: a path was given (without one the dialog is cancelled)
  int row = 0;           // Select: the row to pick
};

// One line of a script read on its own: nothing for a blank or comment line, the action, or
// a description of what is wrong with the line.
struct ParsedLine {
  std::optional<ScriptAction> action;
  std::string error;  // empty when the line is well-formed
};

// Reads the syntax of one line. Whether the named control exists and is of the right kind is
// decided when the action runs (Session::perform), against the windows.
ParsedLine ParseScriptLine(std::string_view line);

// The platform side of the export command for a run without windows: the save dialog is
// answered by the path of the press that opened it, message boxes go to the error stream.
// The advice dialog of Find Best Values is a message box too: its message and suggestions go
// to the error stream and none is applied.
class StreamExportUi : public ExportUi, public AdviceUi {
 public:
  explicit StreamExportUi(std::ostream& err) : err_(err) {}
  std::optional<std::string> answer;  // what the next save dialog returns (nothing: cancel)
  std::optional<std::string> askSavePath(std::string_view prompt) override;
  void showMessage(std::string_view text) override;
  std::optional<std::size_t> chooseSuggestion(std::string_view message,
                                              const std::vector<std::string>& suggestions) override;

 private:
  std::ostream& err_;
};

// One run of the program's windows: the design window as it opens at program start, and one
// options window bound to it (opening it applies nothing to the design).
class Session {
 public:
  Session(std::ostream& out, std::ostream& err);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  KbdCalcWI& design() { return design_; }
  CodeGeneratorWI& options() { return options_; }

  // Runs one action. Returns what is wrong when the action cannot apply (an unknown control,
  // an index out of range, a control of another kind); the windows are then unchanged.
  // `where` prefixes the notes written to the error stream ("line 4: ").
  std::optional<std::string> perform(const ScriptAction& action, std::string_view where = {});

  // Opens a design file as File > Open Design does: the design (and what the options window
  // shows) is replaced only when the file is sound. Returns nothing, or the message that says
  // why the file was not opened; nothing has changed then.
  std::optional<std::string> openDesign(const std::string& path);
  // Saves the design as File > Save Design As does. Returns nothing, or the message that says
  // that the file could not be written.
  std::optional<std::string> saveDesign(const std::string& path);

 private:
  struct Target {
    ControlModel* model = nullptr;
    Control* control = nullptr;
  };
  // Finds a control by "NAME" or "NAME(i)", first in the design window, then in the options
  // window; on failure `error` says why.
  std::optional<Target> resolve(const std::string& id, std::string& error);

  std::ostream& out_;
  std::ostream& err_;
  StreamExportUi exportUi_;
  KbdCalcWI design_;
  CodeGeneratorWI options_;
};

// Runs a whole script: each line in turn; the first line that is wrong stops the run with
// "line N: what is wrong" on the error stream. Returns the exit status: 0, or 2 after an error.
int RunScript(std::istream& script, Session& session, std::ostream& err);

}  // namespace tavlin::cli
