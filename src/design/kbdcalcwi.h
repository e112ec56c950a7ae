// The design window KbdCalcWI: its typed properties, its controls (as plain objects) and its
// methods. The methods are defined by subsystem: input handling and inspection in design/,
// the analysis in analysis/, the resistor search in search/, the generator and export in
// codegen/.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/chain.h"
#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "codegen/decoder.h"
#include "codegen/formats.h"
#include "codegen/stylecheck.h"
#include "design/bestvalues.h"
#include "design/control.h"
#include "design/fieldreading.h"
#include "design/layout.h"
#include "model/designmodel.h"
#include "model/resultbasis.h"
#include "model/session.h"
#include "values/engnotation.h"

namespace tavlin {

// The answer of a save dialog that offers file types: the path and the output format chosen.
struct SaveChoice {
  std::string path;
  OutputFormat format = OutputFormat::C;
};

// What the export command needs of the platform: a save dialog and a message box.
class ExportUi {
 public:
  virtual ~ExportUi() = default;
  // A modal save-file dialog with a prompt; the chosen path, or nothing when cancelled.
  virtual std::optional<std::string> askSavePath(std::string_view prompt) = 0;
  // The save dialog of Generate Code, which offers the output formats (kOutputFormats) as file
  // types, the classic C file first. A platform without the choice answers with the plain
  // dialog, whose file is the classic C file.
  virtual std::optional<SaveChoice> askSaveTarget(std::string_view prompt) {
    std::optional<std::string> path = askSavePath(prompt);
    if (!path) return std::nullopt;
    return SaveChoice{std::move(*path), OutputFormat::C};
  }
  // A modal message box with an OK button.
  virtual void showMessage(std::string_view text) = 0;
  // A modal question whether to go on (write anyway) or cancel; true to go on. A platform
  // without questions shows the text as a message and goes on.
  virtual bool askToContinue(std::string_view question) {
    showMessage(question);
    return true;
  }
};

// The input test's message.
inline constexpr const char* kCheckCalcRsMessage =
    "Number of Columns must be from 2 to 8, Number of Rows must be from 1 to 8, and A/D "
    "parameters must be filled in with positive numbers.";
// A resolution that no converter has, or that the counts' arithmetic cannot hold.
inline constexpr const char* kResolutionMessage = "The A/D resolution must be from 1 to 32 bits.";
inline constexpr const char* kAccuracyMessage =
    "The A/D accuracy must not be negative: it is the number of counts the converter may be off "
    "either way.";

// The result line of Check and Find Resistor Values.
std::string ReportLine(std::int64_t good, std::int64_t overlapping);

class KbdCalcWI {
 public:
  // Builds the window: properties with their initial values, the controls of the layout with
  // their initial values, then the controls' open handlers and the window open.
  KbdCalcWI();
  KbdCalcWI(const KbdCalcWI&) = delete;
  KbdCalcWI& operator=(const KbdCalcWI&) = delete;

  ControlModel ui;
  const WindowLayout& layout() const { return layout_; }

  // The platform side of the export command; without one, Generate Code writes nothing.
  ExportUi* exportUi = nullptr;
  // The platform side of the advice of Find Best Values; without one, no dialog is shown.
  AdviceUi* adviceUi = nullptr;

  // ---- Properties ----
  FormatTables formatTables;  // DecadeDelta, SuffixTxt, Zeros, UnitsSuffix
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
  std::string ConstantKeyword = "#define";
  std::string ConstantLineDelimiter;
  std::string ConstantKeycodeKeyword = "#define";
  std::string KeycodeConstantLineDelim;
  std::string KeyCodeReturnType = "char";
  std::string DataTypeFromAD = "int";
  std::string ConstantAssignmentOperator = "\"unassigned\"";

  // ---- The ladder's wiring ----
  // The matrix ladder, whose resistors are the fields HiSideREF and LoSideREF, or the chain
  // ladder (analysis/chain.h), whose resistor texts are kept here: chainTexts[0] the top R0,
  // chainTexts[i] the resistor Ri above chain key i's tap (ChainREF(i) in scripts). Chain key i
  // is the i-th present key in ladder order. The matrix's fields keep their texts while the
  // chain is in use, and the other way round.
  LadderKind ladderKind = LadderKind::Matrix;
  std::array<std::string, kMaxChainKeys> chainTexts;
  bool ChainLadder() const { return ladderKind == LadderKind::Chain; }
  // The chain as its texts read, for the present keys.
  Chain ReadChain() const;
  // Design > Wire Keys One by One: the wiring. Results and inspection of the other wiring turn
  // stale, as after an edit of a resistor field.
  void SetLadderKind(LadderKind kind);
  // An edit of chain resistor text i (0 .. kMaxChainKeys - 1; others are ignored).
  void SetChainText(int i, std::string text);
  // Views are told after every change of the wiring or a chain text, so that they can follow.
  // WatchChain returns a token for UnwatchChain.
  int WatchChain(std::function<void()> watcher);
  void UnwatchChain(int token);
  void NotifyChainChanged() const;

  // ---- Controls most used by the logic, resolved once ----
  Control& KeyCA(int k) { return *keyCA_[static_cast<std::size_t>(k)]; }
  Control& KeyNameEF(int k) { return *keyNameEF_[static_cast<std::size_t>(k)]; }
  Control& HiSideREF(int i) { return *hiSideREF_[static_cast<std::size_t>(i)]; }
  Control& LoSideREF(int i) { return *loSideREF_[static_cast<std::size_t>(i)]; }
  const Control& KeyCA(int k) const { return *keyCA_[static_cast<std::size_t>(k)]; }
  const Control& KeyNameEF(int k) const { return *keyNameEF_[static_cast<std::size_t>(k)]; }
  const Control& HiSideREF(int i) const { return *hiSideREF_[static_cast<std::size_t>(i)]; }
  const Control& LoSideREF(int i) const { return *loSideREF_[static_cast<std::size_t>(i)]; }

  // ---- Field access ----
  const std::string& text(std::string_view name, int index = -1) const;
  void setText(std::string_view name, std::string text, int index = -1);
  double plainValue(std::string_view name) const;                // plain conversion of a field
  double engValue(std::string_view name, int index = -1) const;  // Human2Double of a field
  Picture picture(int k) const { return KeyCA(k).picture; }
  bool keyPresent(int k) const { return picture(k) != Picture::qqqqq; }

  // The design as plain data, each field read once: V, N, A, T, C, Tmax, Tmin and Rc; the
  // ladder from the resistor fields; the model of both; the keys present (any picture but
  // qqqqq) or showing one picture; the code style.
  Conditions ReadConditions() const;
  Ladder ReadLadder() const;
  WindowModel ReadWindowModel() const;
  KeySet PresentKeys() const;
  KeySet KeysShowing(Picture picture) const;
  // The code style: the row of the style table whose keyword each group's property holds (the
  // first row when none has it) and the two types. ConstantAssignmentOperator holds the operator
  // of the style chosen last; each group's constants take their own style's.
  CodeStyle ReadCodeStyle() const;
  // The row of the style table whose keyword the property holds; nothing when none has it.
  const StyleButton* LimitStyle() const;
  const StyleButton* KeycodeStyle() const;
  // Chooses a style for each constant group and the two types, as the options window's buttons
  // and type fields do (the shared assignment operator is left as it is).
  void SetLimitStyle(const StyleButton& style);
  void SetKeycodeStyle(const StyleButton& style);
  void SetCodeStyle(const CodeStyle& style);
  // The rows and columns the commands work on: MaxRow + 1 and MaxColumn + 1.
  Extent DesignExtent() const;

  // The design as values, as the fields, keys, series, goal and code style give it now: what
  // every command of the window hands to the session.
  DesignModel ReadDesignModel() const;
  // The commands on the design as values; the window's command methods translate the controls'
  // events into its calls and its results into texts and pictures.
  DesignSession session;

  // ---- Whether the results describe the design as it stands ----
  // What the results are computed from, as the fields, keys, series and goal give it now.
  ResultBasis ReadResultBasis() const;
  // The design that the results line (the report and the margin) and the key marks describe:
  // set by Check, Find Resistor Values and Find Best Values; nothing before the first of them.
  std::optional<ResultBasis> resultsBasis;
  // The design that the key inspection's fields (voltage, counts, delta) describe: set by each
  // inspection; nothing while they show none.
  std::optional<ResultBasis> inspectionBasis;
  // Whether the results line, the margin and the marks describe the design as it stands now
  // (true while there are none). False after any change that alters the analysis, until the
  // next Check, Find Resistor Values or Find Best Values.
  bool ResultsCurrent() const;
  // Whether the key inspection's fields describe the design as it stands now (true while they
  // show none). False after any change that alters the analysis, until the next inspection.
  bool InspectionCurrent() const;

  // ---- Values (wrappers over values/ with this window's formatting tables) ----
  std::string Double2HumanValue(double value, std::int64_t digits) const;

  // ---- Window open and input handlers ----
  void Event_Open();
  void HiSideREF_Open(Control& field);
  void NumColEF_Open(Control& field);
  void ContactREF_Open(Control& field);
  void NumColEF_TextChange(Control& field);
  void NumRowEF_TextChange(Control& field);
  void ADResEF_TextChange(Control& field);
  void ADAccEF_TextChange(Control& field);
  void ADMaxImpEF_TextChange(Control& field);
  void EVoltageEF_TextChange(Control& field);
  // Renames the present keys whose names are automatic, column by column from the bottom row.
  void RenameKeys();
  // Recomputes MaxRow and MaxColumn from the pictures.
  void RecountExtent();

  // ---- Key inspection ----
  bool KeyCA_MouseDown(Control& canvas, int x, int y, bool contextual);
  void ADHexCB_Action();

  // ---- Analysis ----
  std::int64_t KeyCount(std::int64_t& good, std::int64_t& overlapping) const;
  std::int64_t CheckDiff(std::int64_t columns, std::int64_t rows);
  bool CheckCalcRs();
  void ClearResistors();
  void CheckPB_Action();
  // The converter fields that every command's arithmetic rests on: a resolution of 1 to 32
  // bits, an accuracy that is not negative, a reference voltage above 0. When they are not, the
  // results line says what is wrong and the command does nothing else.
  bool CheckConverter();
  // What is wrong with the converter fields, or nothing.
  std::optional<std::string> ConverterProblem() const;
  // The analysis of the values in the fields, the fields turned black and the report: Check
  // without its input test and notes.
  void RunCheck();
  // The end of Find Resistor Values once the values are in the fields: Check, the report, the
  // inspection cleared, the worst key shown, Generate Code enabled.
  void ShowFoundValues();

  // ---- Fields not read as they are written ----
  // The fields of engineering notation that a command reads whose text is not read whole: the
  // contact resistance, with `ladder` the ladder fields of the keys drawn, with `impedance` the
  // maximum impedance.
  std::vector<MisreadField> MisreadFields(bool ladder, bool impedance) const;
  // Tells the user once, in a message box, which of these fields a command has read that way.
  // Off for tavlin-kbd's everyday commands, which warn on standard error instead.
  void AnnounceMisreadFields(bool ladder, bool impedance);
  bool announceMisreadFields = true;

  // ---- Resistor search ----
  void SeriesPU_Open();
  void SeriesPU_Change();
  void MaxDistRB_Action();
  void PushButton1_Action();

  // ---- Find Best Values (design/bestvalues.cpp) ----
  // Design > Find Best Values: when the input test passes, the optimiser on the keys as drawn
  // and the fields as they stand; writes the resistor fields, runs Check, shows the margin
  // under the report, enables Generate Code and, when not every key can be told apart, offers
  // the advice. Returns whether it ran.
  bool DesignFindBestValues_Action();
  // Makes the changes of a suggestion as the user would (series popup, fields, keys), then runs
  // Find Best Values again.
  void ApplySuggestion(const Suggestion& suggestion);
  // Only the changes of a suggestion, without running Find Best Values.
  void MakeSuggestionChanges(const Suggestion& suggestion);
  // The inputs of Find Best Values as the fields and keys stand.
  BestInput ReadBestInput() const;
  // A run of Find Best Values on the fields and keys as they stand, not yet computed.
  BestRun PrepareBestRun() const;
  // The end of Find Best Values once the run is computed (session.best) and the input test has
  // passed: the resistor fields, Check, the margin under the report, Generate Code enabled.
  void ShowBestRun(BestRun& run);
  // When the run could not tell every key apart: the advice dialog; the suggestion chosen.
  std::optional<Suggestion> ChooseAdvice(const BestRun& run);
  std::optional<BestRun> lastBestRun;

  // Find Resistor Values and Find Best Values on the chain ladder: the values written into the
  // chain's texts, then Check and the report as for the matrix.
  void FindChainValuesAction();

  // ---- Decoder generator and export ----
  // The keys every output decodes, in decoder order: the present keys that the analysis of the
  // fields as they stand tells apart (DecodedKeySetOf), whatever the key pictures of an earlier
  // Check show. Generate Code in every format, the verification and the A/D map take these.
  std::vector<DecoderKey> DecodedKeys() const;
  // The text of the C file for the decoded keys, or nothing when there is none.
  std::optional<std::string> GenCCode();
  std::int64_t GenCCodeTree(std::int64_t hi, std::int64_t lo, const std::string& indent,
                            std::int64_t& line, std::array<std::string, 1401>& lines);
  void GenCodePB_Action();
  // Whether the decoder reads every key the window shows as good: every key showing KeySwitch
  // is among the decoded keys, and those are apart from each other and from the idle window.
  // Not so when the design changed after the Check that drew the pictures and a key shown as
  // good is no longer apart: the decoder would leave it out, so Generate Code refuses until the
  // design is checked again. (A key still marked by an earlier Check that is apart now is
  // decoded: nothing is misread, and the verification and the map count it as good too.)
  bool DecodedKeysAreApart() const;
  // What is not valid C on every compiler in the code style, for the decoded keys (a uint8 limit
  // too small, a type name that needs a typedef), with the fix.
  std::vector<StyleProblem> CodeStyleProblems() const;

 private:
  void attachHandlers();
  void resolveControls();
  void sizeChange(Control& field, bool& disableRedraw);

  WindowLayout layout_;
  std::vector<std::pair<int, std::function<void()>>> chainWatchers_;
  int nextChainToken_ = 0;
  std::array<Control*, 64> keyCA_{};
  std::array<Control*, 64> keyNameEF_{};
  std::array<Control*, 8> hiSideREF_{};
  std::array<Control*, 7> loSideREF_{};
};

}  // namespace tavlin
