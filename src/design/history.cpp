/*
 * Takes and restores the design window's whole state for undo and redo. CaptureWindowState copies
 * each control's view, the properties and the design; RestoreWindowState writes them back with
 * handlers paused. DesignHistory brackets every action with begin and end. A depth counter lets
 * actions nest, so only the outermost pair captures before and after. end records a step only when
 * the design's settings differ, joins it to the last step when asked, and clears redo. undo and
 * redo move steps between the two stacks and restore the matching state.
 */
#include "design/history.h"

#include <algorithm>
#include <utility>

#include "design/designapply.h"

namespace tavlin {

namespace {

// PropertiesOf and SetProperties must list the same fields; a field left out of either would not
// come back on undo.
WindowProperties PropertiesOf(const KbdCalcWI& w) {
  WindowProperties p;
  p.formatTables = w.formatTables;
  p.PullDownSum = w.PullDownSum;
  p.LastLow = w.LastLow;
  p.LastHigh = w.LastHigh;
  p.EseriesPercent = w.EseriesPercent;
  p.DisableKeyRedrawRow = w.DisableKeyRedrawRow;
  p.DisableKeyRedrawCol = w.DisableKeyRedrawCol;
  p.ADCountMin = w.ADCountMin;
  p.ADCountMax = w.ADCountMax;
  p.WorstKeyIndex = w.WorstKeyIndex;
  p.NoKeysPressed = w.NoKeysPressed;
  p.KeysInAssendingADValue = w.KeysInAssendingADValue;
  p.KeyNamesInAssendingADValue = w.KeyNamesInAssendingADValue;
  p.MaxRow = w.MaxRow;
  p.MaxColumn = w.MaxColumn;
  p.ConstantKeyword = w.ConstantKeyword;
  p.ConstantLineDelimiter = w.ConstantLineDelimiter;
  p.ConstantKeycodeKeyword = w.ConstantKeycodeKeyword;
  p.KeycodeConstantLineDelim = w.KeycodeConstantLineDelim;
  p.KeyCodeReturnType = w.KeyCodeReturnType;
  p.DataTypeFromAD = w.DataTypeFromAD;
  p.ConstantAssignmentOperator = w.ConstantAssignmentOperator;
  p.lastBestRun = w.lastBestRun;
  p.resultsBasis = w.resultsBasis;
  p.inspectionBasis = w.inspectionBasis;
  return p;
}

void SetProperties(KbdCalcWI& w, const WindowProperties& p) {
  w.formatTables = p.formatTables;
  w.PullDownSum = p.PullDownSum;
  w.LastLow = p.LastLow;
  w.LastHigh = p.LastHigh;
  w.EseriesPercent = p.EseriesPercent;
  w.DisableKeyRedrawRow = p.DisableKeyRedrawRow;
  w.DisableKeyRedrawCol = p.DisableKeyRedrawCol;
  w.ADCountMin = p.ADCountMin;
  w.ADCountMax = p.ADCountMax;
  w.WorstKeyIndex = p.WorstKeyIndex;
  w.NoKeysPressed = p.NoKeysPressed;
  w.KeysInAssendingADValue = p.KeysInAssendingADValue;
  w.KeyNamesInAssendingADValue = p.KeyNamesInAssendingADValue;
  w.MaxRow = p.MaxRow;
  w.MaxColumn = p.MaxColumn;
  w.ConstantKeyword = p.ConstantKeyword;
  w.ConstantLineDelimiter = p.ConstantLineDelimiter;
  w.ConstantKeycodeKeyword = p.ConstantKeycodeKeyword;
  w.KeycodeConstantLineDelim = p.KeycodeConstantLineDelim;
  w.KeyCodeReturnType = p.KeyCodeReturnType;
  w.DataTypeFromAD = p.DataTypeFromAD;
  w.ConstantAssignmentOperator = p.ConstantAssignmentOperator;
  w.lastBestRun = p.lastBestRun;
  w.resultsBasis = p.resultsBasis;
  w.inspectionBasis = p.inspectionBasis;
}

}  // namespace

// Controls are captured in the model's order, and restoring pairs them by that index.
WindowState CaptureWindowState(const KbdCalcWI& w) {
  WindowState state;
  const auto& controls = w.ui.controls();
  state.controls.reserve(controls.size());
  for (const auto& c : controls) {
    state.controls.push_back(
        {c->text, c->textColor, c->visible, c->enabled, c->picture, c->value, c->row});
  }
  state.properties = PropertiesOf(w);
  state.design = CaptureDesign(w);
  return state;
}

void RestoreWindowState(KbdCalcWI& w, const WindowState& state) {
  ControlModel& ui = w.ui;
  // The Hex box is read before the restore so that the user's display survives it.
  const bool hex = ui.at("ADHexCB").value;
  {
    const ControlModel::PausedEvents paused(ui);
    const auto& controls = ui.controls();
    // The shorter of the two lists bounds the loop, so a differing control count cannot index past
    // either.
    const std::size_t n = std::min(controls.size(), state.controls.size());
    for (std::size_t i = 0; i < n; ++i) {
      Control& c = *controls[i];
      const ControlState& s = state.controls[i];
      // The row first: a combo box's row writes its text, which the text then corrects.
      ui.setRow(c, s.row);
      ui.setText(c, s.text);
      ui.setTextColor(c, s.textColor);
      ui.setVisible(c, s.visible);
      ui.setEnabled(c, s.enabled);
      ui.setPicture(c, s.picture);
      ui.setValue(c, s.value);
    }
  }
  SetProperties(w, state.properties);
  // When the restore changed the box, it is set back and its handler run by hand, so the counts
  // are shown in the user's notation.
  if (ui.at("ADHexCB").value != hex) {
    const ControlModel::PausedEvents paused(ui);
    ui.setValue(ui.at("ADHexCB"), hex);
    w.ADHexCB_Action();
  }
}

bool SameDesign(const Design& a, const Design& b) {
  // Copying b's hex into a makes the Hex box never count as a change.
  Design settings = a;
  settings.hex = b.hex;
  return SameSettings(settings, b);
}

DesignHistory::DesignHistory(KbdCalcWI& window)
    : window_(window), self_(std::make_shared<DesignHistory*>(this)) {
  token_ = window_.ui.watchActions([this](bool begins) {
    if (begins) {
      begin(0);
    } else {
      end();
    }
  });
}

// Unwatching first means no action notice reaches a history being destroyed.
DesignHistory::~DesignHistory() {
  window_.ui.unwatchActions(token_);
  *self_ = nullptr;
}

void DesignHistory::watch(ControlModel& model) {
  const std::weak_ptr<DesignHistory*> self = self_;
  model.watchActions([self](bool begins) {
    const std::shared_ptr<DesignHistory*> alive = self.lock();
    // A watcher of a model that outlives the history does nothing.
    if (!alive || *alive == nullptr) return;
    if (begins) {
      (*alive)->begin(0);
    } else {
      (*alive)->end();
    }
  });
}

DesignHistory::Action::Action(DesignHistory& history, std::uint64_t joinStep) : history_(history) {
  history_.begin(joinStep);
}

DesignHistory::Action::~Action() {
  history_.end();
}

void DesignHistory::begin(std::uint64_t joinStep) {
  // Only the outermost begin captures the state before; nested ones just count.
  if (depth_++ > 0) return;
  before_ = CaptureWindowState(window_);
  joinStep_ = joinStep;
}

void DesignHistory::end() {
  // An unmatched end at depth 0 is ignored; inner ends only count down.
  if (depth_ == 0 || --depth_ > 0) return;
  if (!before_) return;
  WindowState before = std::move(*before_);
  before_.reset();
  WindowState after = CaptureWindowState(window_);
  // An action that changed only what is shown, not the settings, makes no step.
  if (SameDesign(before.design, after.design)) return;
  // Example: step 5 is the last step, and an action joining step 5 starts from step 5's after
  // design. Step 5's after is then replaced, and no step 6 is made.
  if (joinStep_ != 0 && joinStep_ == lastStep() &&
      SameDesign(undo_.back().after.design, before.design)) {
    undo_.back().after = std::move(after);
  } else {
    undo_.push_back({nextId_++, std::move(before), std::move(after)});
    while (undo_.size() > kMostSteps) undo_.pop_front();
  }
  // Any new or joined step makes the redo steps stale.
  redo_.clear();
  changed();
}

bool DesignHistory::undo() {
  if (!canUndo()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  RestoreWindowState(window_, step.before);
  // The step keeps its number across undo and redo, so onRestored reports the same step both ways.
  const std::uint64_t id = step.id;
  redo_.push_back(std::move(step));
  if (onRestored) onRestored(id, true);
  changed();
  return true;
}

bool DesignHistory::redo() {
  if (!canRedo()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  RestoreWindowState(window_, step.after);
  const std::uint64_t id = step.id;
  undo_.push_back(std::move(step));
  if (onRestored) onRestored(id, false);
  changed();
  return true;
}

void DesignHistory::clear() {
  undo_.clear();
  redo_.clear();
  changed();
}

void DesignHistory::changed() {
  if (onChanged) onChanged();
}

}  // namespace tavlin
