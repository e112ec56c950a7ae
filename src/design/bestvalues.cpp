// Find Best Values in the design window: the optimiser run on the fields as they stand, its
// values written into the resistor fields, then Check, the margin and, when needed, the advice.
#include "design/bestvalues.h"

#include "design/kbdcalcwi.h"
#include "values/plainnumber.h"

namespace tavlin {

namespace {

std::string Counts(std::int64_t n) {
  // Singular only for 1 and -1: "1 count", "0 counts", "-2 counts".
  return std::to_string(n) + (n == 1 || n == -1 ? " count" : " counts");
}

}  // namespace

std::string MarginLine(const BestRun& run) {
  const BestScore& s = run.result.score;
  // No keys gives an empty line, which ShowBestRun then leaves out.
  if (run.keys == 0) return {};
  if (s.solved()) {
    return "Margin: " + Counts(s.margin) + " free between the closest A/D ranges.";
  }
  return "Margin: " + Counts(s.margin) + ": not every key can be told apart.";
}

std::string AdviceMessage(const BestRun& run) {
  const BestScore& s = run.result.score;
  // For example "… 5 of 8 keys are apart (A, B), margin -2 counts. "; with no keys apart, the
  // parentheses are left out.
  std::string message =
      "Find Best Values cannot tell every key apart: " + std::to_string(s.goodKeys) + " of " +
      std::to_string(run.keys) + " keys are apart";
  for (std::size_t i = 0; i < run.apart.size(); ++i) {
    message += (i == 0 ? " (" : ", ") + run.apart[i].name;
    if (i + 1 == run.apart.size()) message += ")";
  }
  message += ", margin " + Counts(s.margin) + ". ";
  if (run.advice.empty()) {
    return message +
           "None of the changes tried (the next finer series, 1 to 4 more bits, a lower accuracy "
           "figure, one column or row fewer, a narrower temperature range, a lower temperature "
           "coefficient, or two of them) tells every key apart.";
  }
  // The colon leads into the suggestion list, which SuggestionTexts builds in the order of
  // run.advice, so an index chosen in the dialog maps straight back.
  return message + "Each of these changes tells every key apart:";
}

std::vector<std::string> SuggestionTexts(const BestRun& run) {
  std::vector<std::string> texts;
  for (const Suggestion& s : run.advice) texts.push_back(Describe(s, run.input));
  return texts;
}

BestInput KbdCalcWI::ReadBestInput() const {
  // Prepares a whole run only to hand back its input.
  return PrepareBestRun().input;
}

BestRun KbdCalcWI::PrepareBestRun() const {
  return session.prepareBest(ReadDesignModel());
}

void KbdCalcWI::ShowBestRun(BestRun& run) {
  // The keys told apart, by name, in ladder order: the names are the window's.
  run.apart.clear();
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      if (run.result.apart.test(static_cast<std::size_t>(k))) {
        run.apart.push_back({k, KeyNameEF(k).text});
      }
    }
  }
  FillFormatTables(formatTables);
  for (int i = 7; i >= 0; --i) {
    ui.setText(HiSideREF(i), run.result.texts.hi[static_cast<std::size_t>(i)]);
  }
  for (int i = 6; i >= 0; --i) {
    ui.setText(LoSideREF(i), run.result.texts.lo[static_cast<std::size_t>(i)]);
  }

  // The same ending as Find Resistor Values: Check, then the report and Generate Code.
  RunCheck();
  AnnounceMisreadFields(false, true);
  const std::string margin = MarginLine(run);
  if (!margin.empty()) setText("WarningsST", text("WarningsST") + "\n" + margin);
  setText("DeltaEF", "");
  NoKeysPressed = true;
  setText("WorstST", std::to_string(WorstKeyIndex));
  ui.setEnabled(ui.at("GenCodePB"), true);
  // Keeps a copy of the run, named keys included.
  lastBestRun = run;
}

std::optional<Suggestion> KbdCalcWI::ChooseAdvice(const BestRun& run) {
  // No dialog when every key is already apart, when there are no keys, or when no advice UI is
  // attached.
  if (run.result.score.solved() || run.keys == 0 || adviceUi == nullptr) return std::nullopt;
  const std::optional<std::size_t> chosen =
      adviceUi->chooseSuggestion(AdviceMessage(run), SuggestionTexts(run));
  // A cancelled dialog or an index past the advice list applies nothing.
  if (!chosen || *chosen >= run.advice.size()) return std::nullopt;
  return run.advice[*chosen];
}

bool KbdCalcWI::DesignFindBestValues_Action() {
  // A failing input test leaves its message in the window and runs nothing.
  if (!CheckCalcRs() || !CheckConverter()) return false;
  BestRun run = PrepareBestRun();
  session.best(run);
  ShowBestRun(run);
  // ApplySuggestion runs Find Best Values again, which may offer advice once more, until the keys
  // are apart or the user declines.
  if (const std::optional<Suggestion> chosen = ChooseAdvice(run)) ApplySuggestion(*chosen);
  return true;
}

void KbdCalcWI::ApplySuggestion(const Suggestion& suggestion) {
  MakeSuggestionChanges(suggestion);
  DesignFindBestValues_Action();
}

void KbdCalcWI::MakeSuggestionChanges(const Suggestion& suggestion) {
  for (const Change& change : suggestion.changes) {
    switch (change.kind) {
      case ChangeKind::Series:
        ui.setRow(ui.at("SeriesPU"), change.seriesRow);
        break;
      case ChangeKind::Bits:
        setText("ADResEF", change.text);
        break;
      case ChangeKind::Accuracy:
        setText("ADAccEF", change.text);
        break;
      case ChangeKind::Temperature:
        setText("TempMaxEF", change.text);
        setText("TempMinEF", change.minText);
        break;
      case ChangeKind::Tempco:
        setText("RTempCoEF", change.text);
        break;
      case ChangeKind::Column:
      case ChangeKind::Row: {
        const bool column = change.kind == ChangeKind::Column;
        // A plain rectangular keypad loses its line through the count field, as the user would
        // type it; keys drawn by hand are taken away one by one.
        const std::int64_t rows = SizeValue(text("NumRowEF"));
        const std::int64_t columns = SizeValue(text("NumColEF"));
        KeySet rectangle;
        for (int k = 0; k < 64; ++k) {
          rectangle.set(static_cast<std::size_t>(k), KeyRow(k) < rows && KeyColumn(k) < columns);
        }
        const std::int64_t lines = column ? columns : rows;
        if (PresentKeys() == rectangle && lines == change.line + 1) {
          setText(column ? "NumColEF" : "NumRowEF", std::to_string(change.line));
        }
        // Every key of that line still present is then clicked away one by one, which covers
        // keypads drawn by hand.
        for (int k = 0; k < 64; ++k) {
          if ((column ? KeyColumn(k) : KeyRow(k)) == change.line && keyPresent(k)) {
            ui.mouseDown(KeyCA(k), 0, 0, true);
          }
        }
        break;
      }
    }
  }
}

}  // namespace tavlin
