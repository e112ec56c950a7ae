#include "cli/bestreport.h"

#include <ostream>

namespace tavlin::cli {

void PrintAdvice(const BestRun& run, std::ostream& out) {
  if (run.result.score.solved() || run.keys == 0) return;
  out << '\n' << AdviceMessage(run) << '\n';
  const std::vector<std::string> texts = SuggestionTexts(run);
  for (std::size_t i = 0; i < texts.size(); ++i) out << "  " << i + 1 << ". " << texts[i] << '\n';
}

namespace {

nlohmann::ordered_json ChangeJson(const Change& change) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  const auto field = [&j](const char* kind, const char* control, const std::string& text) {
    j["kind"] = kind;
    j["control"] = control;
    j["text"] = text;
  };
  switch (change.kind) {
    case ChangeKind::Series:
      j["kind"] = "series";
      j["control"] = "SeriesPU";
      j["row"] = change.seriesRow;
      j["series"] = SeriesOfRow(change.seriesRow).name;
      break;
    case ChangeKind::Bits:
      field("bits", "ADResEF", change.text);
      break;
    case ChangeKind::Accuracy:
      field("accuracy", "ADAccEF", change.text);
      break;
    case ChangeKind::Tempco:
      field("tempco", "RTempCoEF", change.text);
      break;
    case ChangeKind::Temperature:
      j["kind"] = "temperature";
      j["TempMaxEF"] = change.text;
      j["TempMinEF"] = change.minText;
      break;
    case ChangeKind::Column:
      j["kind"] = "column";
      j["column"] = change.line;
      break;
    case ChangeKind::Row:
      j["kind"] = "row";
      j["row"] = change.line;
      break;
  }
  return j;
}

}  // namespace

nlohmann::ordered_json BestJson(const BestRun& run) {
  const BestScore& s = run.result.score;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["solved"] = run.result.separation.solved;
  j["margin"] = run.result.separation.margin ? nlohmann::ordered_json(*run.result.separation.margin)
                                             : nlohmann::ordered_json(nullptr);
  j["goodKeys"] = s.goodKeys;
  j["keys"] = run.keys;
  nlohmann::ordered_json apart = nlohmann::ordered_json::array();
  for (const NamedKey& key : run.apart) {
    nlohmann::ordered_json k = nlohmann::ordered_json::object();
    k["row"] = KeyRow(key.position);
    k["column"] = KeyColumn(key.position);
    k["name"] = key.name;
    apart.push_back(std::move(k));
  }
  j["apartKeys"] = std::move(apart);
  j["tightPairs"] = s.tightPairs;
  j["distinctValues"] = s.distinctValues;
  j["classicMargin"] = run.keys > 0 ? nlohmann::ordered_json(run.result.classicScore.margin)
                                    : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json advice = nlohmann::ordered_json::array();
  const std::vector<std::string> texts = SuggestionTexts(run);
  for (std::size_t i = 0; i < run.advice.size(); ++i) {
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const Change& change : run.advice[i].changes) changes.push_back(ChangeJson(change));
    nlohmann::ordered_json suggestion = nlohmann::ordered_json::object();
    suggestion["text"] = texts[i];
    suggestion["margin"] = run.advice[i].score.margin;
    suggestion["changes"] = std::move(changes);
    advice.push_back(std::move(suggestion));
  }
  j["advice"] = std::move(advice);
  return j;
}

}  // namespace tavlin::cli
