// Building the design window, field access, the window open and the input handlers.
#include "design/kbdcalcwi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/inputs.h"
#include "values/numformat.h"
#include "values/plainnumber.h"

namespace tavlin {

namespace {

// A key name counts as automatic when its first seven bytes are "KeyPad_" (letter case counts).
bool IsAutomaticName(const std::string& name) {
  // A user name that begins with the prefix, such as "KeyPad_Enter", also counts as automatic, so
  // RenameKeys overwrites it.
  return name.starts_with("KeyPad_");
}

}  // namespace

// The steps run in a fixed order. The controls must exist before resolveControls takes pointers to
// them. The handlers are attached before ui.enableEvents and ui.raiseOpen are called. Event_Open
// runs last, on the fully built window.
KbdCalcWI::KbdCalcWI() : layout_(KbdCalcWILayout()) {
  // Properties have their initial values (member initialisers); now the controls.
  BuildControls(layout_, ui);
  resolveControls();
  attachHandlers();
  ui.enableEvents();
  ui.raiseOpen();
  Event_Open();
}

// Caches raw pointers into ui so that the KeyCA, KeyNameEF, HiSideREF and LoSideREF accessors skip
// the name lookup: 64 key canvases and name fields, 8 high-side fields and 7 low-side fields, as
// the layout creates them.
void KbdCalcWI::resolveControls() {
  for (int k = 0; k < 64; ++k) {
    keyCA_[static_cast<std::size_t>(k)] = &ui.at("KeyCA", k);
    keyNameEF_[static_cast<std::size_t>(k)] = &ui.at("KeyNameEF", k);
  }
  for (int i = 0; i < 8; ++i) hiSideREF_[static_cast<std::size_t>(i)] = &ui.at("HiSideREF", i);
  for (int i = 0; i < 7; ++i) loSideREF_[static_cast<std::size_t>(i)] = &ui.at("LoSideREF", i);
}

// Each lambda captures this, so a copied window would call back into the original; the header
// deletes copying for that reason. The mouse-down handler hands its bool result back to ui.
void KbdCalcWI::attachHandlers() {
  ui.on("HiSideREF", ControlEvent::Open, [this](Control& c) { HiSideREF_Open(c); });
  ui.on("NumColEF", ControlEvent::Open, [this](Control& c) { NumColEF_Open(c); });
  ui.on("ContactREF", ControlEvent::Open, [this](Control& c) { ContactREF_Open(c); });
  ui.on("SeriesPU", ControlEvent::Open, [this](Control&) { SeriesPU_Open(); });
  ui.on("NumColEF", ControlEvent::TextChange, [this](Control& c) { NumColEF_TextChange(c); });
  ui.on("NumRowEF", ControlEvent::TextChange, [this](Control& c) { NumRowEF_TextChange(c); });
  ui.on("ADResEF", ControlEvent::TextChange, [this](Control& c) { ADResEF_TextChange(c); });
  ui.on("ADAccEF", ControlEvent::TextChange, [this](Control& c) { ADAccEF_TextChange(c); });
  ui.on("ADMaxImpEF", ControlEvent::TextChange, [this](Control& c) { ADMaxImpEF_TextChange(c); });
  ui.on("EVoltageEF", ControlEvent::TextChange, [this](Control& c) { EVoltageEF_TextChange(c); });
  ui.onMouseDown("KeyCA", [this](Control& c, int x, int y, bool contextual) {
    return KeyCA_MouseDown(c, x, y, contextual);
  });
  ui.on("CheckPB", ControlEvent::Action, [this](Control&) { CheckPB_Action(); });
  ui.on("PushButton1", ControlEvent::Action, [this](Control&) { PushButton1_Action(); });
  ui.on("SeriesPU", ControlEvent::Change, [this](Control&) { SeriesPU_Change(); });
  ui.on("MaxDistRB", ControlEvent::Action, [this](Control&) { MaxDistRB_Action(); });
  ui.on("ADHexCB", ControlEvent::Action, [this](Control&) { ADHexCB_Action(); });
  ui.on("GenCodePB", ControlEvent::Action, [this](Control&) { GenCodePB_Action(); });
}

// The index defaults to -1 for controls that are not arrays. The reference points into the
// control, so it shows later edits.
const std::string& KbdCalcWI::text(std::string_view name, int index) const {
  return ui.at(name, index).text;
}

void KbdCalcWI::setText(std::string_view name, std::string value, int index) {
  ui.setText(ui.at(name, index), std::move(value));
}

double KbdCalcWI::plainValue(std::string_view name) const {
  return PlainValue(text(name));
}

double KbdCalcWI::engValue(std::string_view name, int index) const {
  return Human2Double(text(name, index));
}

std::string KbdCalcWI::Double2HumanValue(double value, std::int64_t digits) const {
  return tavlin::Double2HumanValue(value, digits, formatTables);
}

// Each condition is handed over as the field's raw text; ConditionsFrom does all the parsing.
Conditions KbdCalcWI::ReadConditions() const {
  return ConditionsFrom({.vref = text("EVoltageEF"),
                         .bits = text("ADResEF"),
                         .accuracy = text("ADAccEF"),
                         .tolerance = text("RPercent"),
                         .tempco = text("RTempCoEF"),
                         .tempMax = text("TempMaxEF"),
                         .tempMin = text("TempMinEF"),
                         .contact = text("ContactREF")});
}

// The texts are copied in index order. LoSideREF index 0 is the lowest field on screen and index 6
// the highest.
Ladder KbdCalcWI::ReadLadder() const {
  LadderTextViews texts;
  for (std::size_t i = 0; i < 8; ++i) texts.hi[i] = hiSideREF_[i]->text;
  for (std::size_t i = 0; i < 7; ++i) texts.lo[i] = loSideREF_[i]->text;
  return ReadLadderTexts(texts);
}

WindowModel KbdCalcWI::ReadWindowModel() const {
  // R0 is read separately from the ladder: HiSideREF(0) converted with Human2Double.
  return WindowModel(ReadConditions(), Human2Double(hiSideREF_[0]->text));
}

KeySet KbdCalcWI::PresentKeys() const {
  KeySet keys;
  // Bit k is grid position k. Any picture but qqqqq counts as present.
  for (int k = 0; k < 64; ++k) keys.set(static_cast<std::size_t>(k), keyPresent(k));
  return keys;
}

KeySet KbdCalcWI::KeysShowing(Picture shown) const {
  KeySet keys;
  for (int k = 0; k < 64; ++k) keys.set(static_cast<std::size_t>(k), picture(k) == shown);
  return keys;
}

namespace {

// A linear search in which the first row with an exactly equal keyword wins. The result is nullptr
// when no row matches.
template <std::size_t N>
const StyleButton* StyleWithKeyword(const StyleButton (&buttons)[N], const std::string& keyword) {
  for (const StyleButton& b : buttons) {
    if (b.keyword == keyword) return &b;
  }
  return nullptr;
}

}  // namespace

const StyleButton* KbdCalcWI::LimitStyle() const {
  return StyleWithKeyword(kLimitStyleButtons, ConstantKeyword);
}

const StyleButton* KbdCalcWI::KeycodeStyle() const {
  return StyleWithKeyword(kKeycodeStyleButtons, ConstantKeycodeKeyword);
}

// When a property's keyword matches no row, that group falls back to the table's first row, so
// neither pointer in the result is null.
CodeStyle KbdCalcWI::ReadCodeStyle() const {
  const StyleButton* limits = LimitStyle();
  const StyleButton* keyCodes = KeycodeStyle();
  return {limits != nullptr ? limits : &kLimitStyleButtons[0],
          keyCodes != nullptr ? keyCodes : &kKeycodeStyleButtons[0], DataTypeFromAD,
          KeyCodeReturnType};
}

// Both groups write the one ConstantAssignmentOperator, which thus holds the operator chosen
// last.
void KbdCalcWI::SetLimitStyle(const StyleButton& style) {
  ConstantKeyword = style.keyword;
  ConstantLineDelimiter = style.delimiter;
  ConstantAssignmentOperator = style.assignment;
}

void KbdCalcWI::SetKeycodeStyle(const StyleButton& style) {
  ConstantKeycodeKeyword = style.keyword;
  KeycodeConstantLineDelim = style.delimiter;
  ConstantAssignmentOperator = style.assignment;
}

void KbdCalcWI::SetCodeStyle(const CodeStyle& style) {
  // Both setters overwrite the shared operator. Saving it first and restoring it afterwards leaves
  // it unchanged, as the header promises.
  const std::string shared = ConstantAssignmentOperator;
  SetLimitStyle(*style.limits);
  SetKeycodeStyle(*style.keyCodes);
  ConstantAssignmentOperator = shared;
  DataTypeFromAD = style.adType;
  KeyCodeReturnType = style.returnType;
}

// For example, MaxRow 2 and MaxColumn 1 give an extent of 3 rows and 2 columns.
Extent KbdCalcWI::DesignExtent() const {
  // MaxRow and MaxColumn always lie in 0..7; the clamp keeps any other value inside the grid.
  return {static_cast<int>(std::clamp<std::int64_t>(MaxRow, 0, 7)) + 1,
          static_cast<int>(std::clamp<std::int64_t>(MaxColumn, 0, 7)) + 1};
}

// ---- Window open ----

void KbdCalcWI::Event_Open() {
  for (int k = 0; k < 64; ++k) {
    ui.setFocusRing(KeyNameEF(k), true);
    // Only present keys show their name field, but every name field gets a focus ring.
    ui.setVisible(KeyNameEF(k), keyPresent(k));
  }
  ui.setSelection(ui.at("NumColEF"), 0, 999);
  int n = 0;
  // Outer loop over columns and inner loop over rows, so numbering runs up each column. With a
  // full 3-row, 2-column grid, column 0 gets KeyPad_0 to KeyPad_2 and column 1 gets KeyPad_3 to
  // KeyPad_5.
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      // Only KeySwitch advances the counter here, whereas RenameKeys counts any present picture.
      // Every other position is named KeyPad_XX.
      if (picture(k) == Picture::KeySwitch) {
        ui.setText(KeyNameEF(k), "KeyPad_" + std::to_string(n));
        ++n;
      } else {
        ui.setText(KeyNameEF(k), "KeyPad_XX");
      }
    }
  }
  // Runs after the naming so that MaxRow and MaxColumn match the start pictures.
  RecountExtent();
  // Code-style defaults for the "#define" style.
  ConstantKeycodeKeyword = "  #define";
  KeycodeConstantLineDelim.clear();
  ConstantAssignmentOperator = " ";
  ConstantKeyword = "  #define";
  ConstantLineDelimiter.clear();
  ConstantAssignmentOperator = " ";
}

void KbdCalcWI::HiSideREF_Open(Control& field) {
  ui.setText(field, " ");
}

void KbdCalcWI::NumColEF_Open(Control& field) {
  ui.setSelection(field, 0, 9);
}

void KbdCalcWI::ContactREF_Open(Control& field) {
  ui.setSelection(field, 0, 9);
}

// ---- Input handlers ----

void KbdCalcWI::RecountExtent() {
  // Both start at 0, so with no key present DesignExtent still gives one row and one column.
  MaxColumn = 0;
  MaxRow = 0;
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      // Rows and columns are maximised independently. Keys at row 3 column 0 and at row 0 column 5
      // give MaxRow 3 and MaxColumn 5.
      if (keyPresent(KeyPosition(r, c))) {
        MaxColumn = std::max<std::int64_t>(MaxColumn, c);
        MaxRow = std::max<std::int64_t>(MaxRow, r);
      }
    }
  }
}

void KbdCalcWI::RenameKeys() {
  int n = 0;
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      // An absent key keeps its name and takes no number.
      if (!keyPresent(k)) continue;
      if (IsAutomaticName(KeyNameEF(k).text)) {
        ui.setText(KeyNameEF(k), "KeyPad_" + std::to_string(n));
      }
      // The counter advances for user-named keys too, so automatic names keep their position's
      // number. If the first key is user-named, the second still becomes KeyPad_1.
      ++n;
    }
  }
}

// disableRedraw is the edited dimension's own flag. When set, this one edit leaves the key
// pictures, colours and names as they are, and the flag is then cleared. Clearing the resistors,
// the input test and the recount run on every edit.
void KbdCalcWI::sizeChange(Control& field, bool& disableRedraw) {
  if (!disableRedraw) {
    // A value above 8 only turns the field red. The keys keep their pictures, yet they are still
    // renamed.
    if (SizeValue(field.text) > 8) {
      ui.setTextColor(field, kRed);
    } else {
      ui.setTextColor(field, kBlack);
      const std::int64_t rows = SizeValue(text("NumRowEF"));
      const std::int64_t cols = SizeValue(text("NumColEF"));
      for (int k = 0; k < 64; ++k) {
        // Redraws every key from both size fields, overwriting any hand-made grid. For example, 3
        // rows and 2 columns leave six keys: rows 0 to 2 in columns 0 and 1.
        const bool present = KeyRow(k) < rows && KeyColumn(k) < cols;
        ui.setPicture(KeyCA(k), present ? Picture::KeySwitch : Picture::qqqqq);
        ui.setVisible(KeyNameEF(k), present);
      }
    }
    RenameKeys();
  }
  disableRedraw = false;
  ClearResistors();
  CheckCalcRs();
  RecountExtent();
}

void KbdCalcWI::NumColEF_TextChange(Control& field) {
  // With a separate flag for each dimension, a key added beyond the rows protects the grid only
  // from the next row edit.
  sizeChange(field, DisableKeyRedrawCol);
}

void KbdCalcWI::NumRowEF_TextChange(Control& field) {
  sizeChange(field, DisableKeyRedrawRow);
}

void KbdCalcWI::ADResEF_TextChange(Control&) {
  // Only the shown counts are cleared; ADCountMin and ADCountMax keep the last inspection's
  // values.
  setText("ADCntMinEF", "");
  setText("ADCntMaxEF", "");
}

void KbdCalcWI::ADAccEF_TextChange(Control&) {
  // Unlike a resolution edit, this runs the input test before clearing the counts.
  CheckCalcRs();
  setText("ADCntMinEF", "");
  setText("ADCntMaxEF", "");
}

void KbdCalcWI::ADMaxImpEF_TextChange(Control&) {
  // The resistor fields are cleared before the input test, which then runs on empty ladder fields.
  ClearResistors();
  CheckCalcRs();
}

void KbdCalcWI::EVoltageEF_TextChange(Control& field) {
  // Text that is not a positive number leaves the shown voltage as it was; the input test runs in
  // every case.
  if (PlainValue(field.text) > 0) {
    const double r0 = Human2Double(HiSideREF(0).text);
    const double v = plainValue("EVoltageEF");
    // PullDownSum comes from the last key inspection and is 0 until the first one.
    setText("ADOutputVoltageEF", FormatVoltage(NominalVoltage(v, r0, PullDownSum)));
  }
  CheckCalcRs();
}

}  // namespace tavlin
