// Undo and Redo for the design window. Every user action that changes the design (typing into a
// field, adding or removing a key, picking the series or the goal, Find Resistor Values, Find
// Best Values, applying advice, opening a design, a code-style choice) is one step. A step keeps
// the window's whole state from before and after the action, so that undoing it puts back
// exactly what the window held then (texts, colours, key pictures and names, results line,
// Generate Code's state, the properties) without running a handler on the way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/kbdcalcwi.h"
#include "io/designfile.h"

namespace tavlin {

// What a view shows of one control, beyond its fixed layout.
struct ControlState {
  std::string text;
  Rgb textColor;
  bool visible = true;
  bool enabled = true;
  Picture picture = Picture::None;
  bool value = false;
  int row = -1;
};

// The design window's properties.
struct WindowProperties {
  FormatTables formatTables;
  double PullDownSum = 0;
  double LastLow = 0;
  double LastHigh = 0;
  double EseriesPercent = 0;
  bool DisableKeyRedrawRow = false;
  bool DisableKeyRedrawCol = false;
  std::int64_t ADCountMin = 0;
  std::int64_t ADCountMax = 0;
  std::int64_t WorstKeyIndex = 0;
  bool NoKeysPressed = true;
  std::array<std::array<std::int64_t, 4>, 65> KeysInAssendingADValue{};
  std::array<std::string, 65> KeyNamesInAssendingADValue{};
  std::int64_t MaxRow = 0;
  std::int64_t MaxColumn = 0;
  std::string ConstantKeyword;
  std::string ConstantLineDelimiter;
  std::string ConstantKeycodeKeyword;
  std::string KeycodeConstantLineDelim;
  std::string KeyCodeReturnType;
  std::string DataTypeFromAD;
  std::string ConstantAssignmentOperator;
  std::optional<BestRun> lastBestRun;
  std::optional<ResultBasis> resultsBasis;
  std::optional<ResultBasis> inspectionBasis;
};

// Everything of the design window that a step puts back.
struct WindowState {
  std::vector<ControlState> controls;  // in the order of the window's controls
  WindowProperties properties;
  Design design;  // the settings among them, to tell whether an action changed the design
};

WindowState CaptureWindowState(const KbdCalcWI& window);

// Puts a captured state back into the controls (the observers see every change, no handler
// runs) and the properties. The Hex box is how the user reads counts, not part of the design:
// it stays as it is, and the inspected key's counts are shown in its notation.
void RestoreWindowState(KbdCalcWI& window, const WindowState& state);

// Whether two designs hold the same settings: the texts of the input, resistor and key name
// fields, the keys, the series, the goal and the code style. What the window shows of results
// and the Hex box do not count.
bool SameDesign(const Design& a, const Design& b);

class DesignHistory {
 public:
  // The most steps kept; the oldest go first.
  static constexpr std::size_t kMostSteps = 100;

  // Watches the window's user actions from now on.
  explicit DesignHistory(KbdCalcWI& window);
  ~DesignHistory();
  DesignHistory(const DesignHistory&) = delete;
  DesignHistory& operator=(const DesignHistory&) = delete;

  // Watches the user actions of a further window whose controls change the design (an options
  // window, which writes the code style). The model may go before the history.
  void watch(ControlModel& model);

  // An action that does not come through a control (a menu command, opening a design): what it
  // changes in the design is one step. Actions nest with each other and with the user actions
  // of the watched windows; the outermost one makes the step. With `joinStep`, when the last
  // step is that one and the design has not changed since, the changes are added to that step
  // instead (Find Best Values started by applying advice belongs to the advice's step).
  class Action {
   public:
    explicit Action(DesignHistory& history, std::uint64_t joinStep = 0);
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

   private:
    DesignHistory& history_;
  };

  bool canUndo() const { return !undo_.empty() && depth_ == 0; }
  bool canRedo() const { return !redo_.empty() && depth_ == 0; }
  // Puts back the state before the last step, or after the step undone last. False when there
  // is none, or while an action is under way.
  bool undo();
  bool redo();
  std::size_t undoCount() const { return undo_.size(); }
  std::size_t redoCount() const { return redo_.size(); }
  // The number of the last step made or redone, 0 when there is none. Steps are numbered from
  // 1 in the order they were made.
  std::uint64_t lastStep() const { return undo_.empty() ? 0 : undo_.back().id; }
  // Forgets every step.
  void clear();

  // Runs whenever what can be undone or redone changes.
  std::function<void()> onChanged;
  // Runs after undo or redo put a state back: the step's number and whether it was undone.
  std::function<void(std::uint64_t step, bool undone)> onRestored;

 private:
  struct Step {
    std::uint64_t id = 0;
    WindowState before;
    WindowState after;
  };
  void begin(std::uint64_t joinStep);
  void end();
  void changed();

  KbdCalcWI& window_;
  int token_ = 0;
  // Told to the watchers of further models: they may outlive the history.
  std::shared_ptr<DesignHistory*> self_;
  int depth_ = 0;
  std::optional<WindowState> before_;
  std::uint64_t joinStep_ = 0;
  std::uint64_t nextId_ = 1;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
};

}  // namespace tavlin
