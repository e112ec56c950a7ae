/*
 * Builds the JSON that the commands print with --json. Report describes the whole design,
 * InspectedKey one clicked key, BestJson and VerificationJson the members added by best and
 * verify, and JsonLine renders any of these as a single line. Report turns the window's design
 * into a saved design and back (CaptureDesign, ReadDesign, Analyse), so its figures describe that
 * design. InspectedKey instead reads the window's live fields (PullDownSum, ADCountMin,
 * ADCountMax, DeltaEF) as they stand; the row and column it is given set only the position and the
 * name.
 */
#include "cli/report.h"

#include <array>
#include <charconv>

#include "analysis/designdata.h"
#include "analysis/overlap.h"
#include "analysis/windowset.h"
#include "cli/dump.h"
#include "design/designapply.h"
#include "io/designfile.h"
#include "model/analysis.h"
#include "search/classic.h"
#include "values/plainnumber.h"

namespace tavlin::cli {

namespace {

using Json = nlohmann::ordered_json;

// The settings as a design file writes them, without the file's format and version.
Json DesignJson(const KbdCalcWI& w) {
  // The design text is serialised and parsed back, then its two file-only members are removed.
  Json design = Json::parse(DesignText(CaptureDesign(w)));
  design.erase("format");
  design.erase("version");
  return design;
}

// The settings as the window read them into numbers, next to the texts as typed that DesignJson
// holds.
Json ReadJson(const KbdCalcWI& w, const Conditions& c) {
  Json read = Json::object();
  read["rows"] = SizeValue(w.text("NumRowEF"));
  read["columns"] = SizeValue(w.text("NumColEF"));
  Json converter = Json::object();
  converter["bits"] = c.N;
  converter["accuracy"] = JsonNumber(c.A);
  converter["impedance"] = JsonNumber(w.engValue("ADMaxImpEF"));
  converter["reference"] = JsonNumber(c.V);
  read["converter"] = std::move(converter);
  read["tolerance"] = JsonNumber(c.T);
  Json temperatures = Json::object();
  temperatures["max"] = JsonNumber(c.Tmax);
  temperatures["min"] = JsonNumber(c.Tmin);
  read["temperatures"] = std::move(temperatures);
  read["tempco"] = JsonNumber(c.C);
  read["contact"] = JsonNumber(c.Rc);
  return read;
}

// Index 0 of ladder.column is left out; the top is written separately. With 3 columns and 4 rows,
// "columns" holds column[1] and column[2], and "rows" holds row[0] to row[2].
Json LadderJson(const Ladder& ladder, Extent extent) {
  Json j = Json::object();
  j["top"] = JsonNumber(ladder.top);
  Json columns = Json::array();
  for (int i = 1; i < extent.columns; ++i) {
    columns.push_back(JsonNumber(ladder.column[static_cast<std::size_t>(i)]));
  }
  Json rows = Json::array();
  for (int i = 0; i + 1 < extent.rows; ++i) {
    rows.push_back(JsonNumber(ladder.row[static_cast<std::size_t>(i)]));
  }
  j["columns"] = std::move(columns);
  j["rows"] = std::move(rows);
  return j;
}

// The chain ladder's resistors: the top R0 and R1 .. R(K-1) down the chain.
Json ChainJson(const Chain& chain) {
  Json j = Json::object();
  j["kind"] = "chain";
  j["top"] = JsonNumber(chain.top());
  Json resistors = Json::array();
  // Starts at 1 because index 0 is already written as "top"; a chain of 5 keys lists resistor[1]
  // to resistor[4].
  for (int i = 1; i < ChainKeys(chain.keys); ++i) {
    resistors.push_back(JsonNumber(chain.resistor[static_cast<std::size_t>(i)]));
  }
  j["chain"] = std::move(resistors);
  return j;
}

Json WindowJson(KeyWindow window) {
  Json j = Json::object();
  j["low"] = window.low;
  j["high"] = window.high;
  return j;
}

Json Position(int position) {
  Json j = Json::object();
  j["row"] = KeyRow(position);
  j["column"] = KeyColumn(position);
  return j;
}

// A number the window shows as a decimal text ("177", "-3"), or null for an empty field.
Json NumberShown(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return nullptr;
  return JsonNumber(value);
}

}  // namespace

// The top-level JSON for every command; commands add their own members to it, such as "best" or
// "verification".
Json Report(const KbdCalcWI& w, std::string_view command) {
  const DesignAnalysis analysis = Analyse(ReadDesign(CaptureDesign(w)));
  const DesignData& plain = analysis.design;
  const WindowModel model = ModelOf(plain);
  // The windows as Check compares them, for the idle mark.
  const LadderWindows windows = WindowsOf(model, plain.ladder, plain.keys, ExtentOf(plain.keys));

  Json j = Json::object();
  j["command"] = std::string(command);
  j["design"] = DesignJson(w);
  j["read"] = ReadJson(w, plain.conditions);
  // A chain ladder is written with ChainJson; any other ladder kind is written with LadderJson
  // over the keys' extent.
  j["ladder"] = plain.kind == LadderKind::Chain ? ChainJson(plain.chain)
                                                : LadderJson(plain.ladder, ExtentOf(plain.keys));

  Json keys = Json::array();
  for (const KeyResult& result : analysis.keys) {
    Json key = Position(result.position);
    key["name"] = result.name;
    key["voltage"] = JsonNumber(result.voltage);
    key["low"] = result.window.low;
    key["high"] = result.window.high;
    Json marks = Json::array();
    // "overlaps" comes from Analyse's own mark on the key.
    if (result.marked) marks.push_back("overlaps");
    // On a chain each key's own window is compared; on a matrix the key's window as Check compares
    // it. The key gets "idle" when that window and the idle window are not apart.
    const KeyWindow compared =
        plain.kind == LadderKind::Chain ? result.window : windows.markWindow(result.position);
    const std::array<KeyWindow, 2> withIdle = {compared, analysis.idle};
    if (!WindowSet(withIdle).apart()) marks.push_back("idle");
    key["marks"] = std::move(marks);
    keys.push_back(std::move(key));
  }
  j["keys"] = std::move(keys);
  j["idle"] = WindowJson(analysis.idle);
  j["results"] = w.text("WarningsST");
  j["solved"] = analysis.solved;
  // Null when Analyse found no margin.
  j["margin"] = analysis.margin ? Json(*analysis.margin) : Json(nullptr);
  return j;
}

Json InspectedKey(const KbdCalcWI& w, int row, int column) {
  const int k = KeyPosition(row, column);
  Json j = Position(k);
  // A key that is not present gets a null name instead of its field text.
  j["name"] = w.keyPresent(k) ? Json(w.text("KeyNameEF", k)) : Json(nullptr);
  const WindowModel model = w.ReadWindowModel();
  // The voltage follows from the reference voltage, the model's top resistor and the window's
  // current PullDownSum, not from row and column.
  j["voltage"] = JsonNumber(NominalVoltage(model.conditions().V, model.top(), w.PullDownSum));
  j["low"] = w.ADCountMin;
  j["high"] = w.ADCountMax;
  // An empty or non-numeric DeltaEF gives a null gap.
  j["gap"] = NumberShown(w.text("DeltaEF"));
  return j;
}

namespace {

// One suggested change as JSON; bits, accuracy and tempco share the typed form {kind, text}. A
// temperatures change carries the max in text and the min in minText.
Json ChangeJson(const Change& change) {
  Json j = Json::object();
  const auto typed = [&j](const char* kind, const std::string& text) {
    j["kind"] = kind;
    j["text"] = text;
  };
  switch (change.kind) {
    case ChangeKind::Series:
      j["kind"] = "series";
      j["series"] = SeriesOfRow(change.seriesRow).name;
      break;
    case ChangeKind::Bits:
      typed("bits", change.text);
      break;
    case ChangeKind::Accuracy:
      typed("accuracy", change.text);
      break;
    case ChangeKind::Tempco:
      typed("tempco", change.text);
      break;
    case ChangeKind::Temperature:
      j["kind"] = "temperatures";
      j["max"] = change.text;
      j["min"] = change.minText;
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

// A negative position marks readings that belong to no key, such as the idle readings at the end
// of VerificationJson. These readings have no position, name or decoded member.
Json ReadingsJson(const KeyReadings& r) {
  Json j = Json::object();
  if (r.position >= 0) {
    j = Position(r.position);
    j["name"] = r.name;
  }
  j["low"] = r.window.low;
  j["high"] = r.window.high;
  if (r.position >= 0) j["decoded"] = r.decoded;
  // When lowest is greater than highest there is no range, so readingLow and readingHigh are both
  // null.
  j["readingLow"] = r.lowest <= r.highest ? Json(r.lowest) : Json(nullptr);
  j["readingHigh"] = r.lowest <= r.highest ? Json(r.highest) : Json(nullptr);
  j["asOtherKey"] = r.asOtherKey;
  j["asNoKey"] = r.asNoKey;
  return j;
}

}  // namespace

// The "best" member. Each advice entry pairs run.advice[i] with texts[i] from SuggestionTexts.
Json BestJson(const BestRun& run) {
  const BestScore& s = run.result.score;
  Json j = Json::object();
  j["solved"] = run.result.separation.solved;
  j["margin"] = run.result.separation.margin ? Json(*run.result.separation.margin) : Json(nullptr);
  j["goodKeys"] = s.goodKeys;
  j["keys"] = run.keys;
  Json apart = Json::array();
  for (const NamedKey& key : run.apart) {
    Json k = Position(key.position);
    k["name"] = key.name;
    apart.push_back(std::move(k));
  }
  j["apartKeys"] = std::move(apart);
  j["tightPairs"] = s.tightPairs;
  j["distinctValues"] = s.distinctValues;
  // A negative ghostPairs count is written as null.
  j["ghostPairs"] = s.ghostPairs >= 0 ? Json(s.ghostPairs) : Json(nullptr);
  // With no keys, classicMargin is null.
  j["classicMargin"] = run.keys > 0 ? Json(run.result.classicScore.margin) : Json(nullptr);
  j["marginLine"] = MarginLine(run);
  // The advice message appears only when the score is not solved and there is at least one key;
  // otherwise it is null.
  const bool advised = !run.result.score.solved() && run.keys > 0;
  j["message"] = advised ? Json(AdviceMessage(run)) : Json(nullptr);
  Json advice = Json::array();
  const std::vector<std::string> texts = SuggestionTexts(run);
  for (std::size_t i = 0; i < run.advice.size(); ++i) {
    Json changes = Json::array();
    for (const Change& change : run.advice[i].changes) changes.push_back(ChangeJson(change));
    Json suggestion = Json::object();
    suggestion["text"] = texts[i];
    suggestion["margin"] = run.advice[i].score.margin;
    suggestion["changes"] = std::move(changes);
    advice.push_back(std::move(suggestion));
  }
  j["advice"] = std::move(advice);
  // When best found no chain offer, the member is written as null rather than left out.
  if (run.chainOffer) {
    Json offer = Json::object();
    offer["text"] = Describe(*run.chainOffer);
    offer["resistors"] = run.chainOffer->resistors;
    offer["margin"] = run.chainOffer->margin;
    j["chainOffer"] = std::move(offer);
  } else {
    j["chainOffer"] = nullptr;
  }
  return j;
}

// The "verification" member. The worst key repeats one entry of "keys" without its perMillion, and
// is null when worstKey gives none.
Json VerificationJson(const Verification& v) {
  Json j = Json::object();
  j["builds"] = v.builds;
  j["seed"] = v.seed;
  j["cancelled"] = v.cancelled;
  j["misreads"] = v.misreads();
  const std::optional<std::size_t> worst = v.worstKey();
  j["worstKey"] = worst ? ReadingsJson(v.keys[*worst]) : Json(nullptr);
  Json keys = Json::array();
  for (const KeyReadings& key : v.keys) {
    Json k = ReadingsJson(key);
    k["perMillion"] = JsonNumber(PerMillion(key.misreads(), v.builds));
    keys.push_back(std::move(k));
  }
  j["keys"] = std::move(keys);
  j["idle"] = ReadingsJson(v.idle);
  // "ghostPairs" and "pairs" appear only when pairs were simulated.
  if (!v.pairs.empty()) {
    // Looks up a pair member's name among the key readings; it stays "" when no reading has that
    // position, and the last match wins.
    const auto key = [&v](int position) {
      Json k = Position(position);
      k["name"] = "";
      for (const KeyReadings& r : v.keys) {
        if (r.position == position) k["name"] = r.name;
      }
      return k;
    };
    Json pairs = Json::array();
    for (const PairReadings& p : v.pairs) {
      Json pair = Json::object();
      pair["keys"] = Json::array({key(p.first), key(p.second)});
      // Same empty-range rule as ReadingsJson: null when lowest exceeds highest.
      pair["lowest"] = p.lowest <= p.highest ? Json(p.lowest) : Json(nullptr);
      pair["highest"] = p.lowest <= p.highest ? Json(p.highest) : Json(nullptr);
      pair["asFirst"] = p.asFirst;
      pair["asSecond"] = p.asSecond;
      pair["asNoKey"] = p.asNoKey;
      pair["asOtherKey"] = p.asOtherKey;
      pairs.push_back(std::move(pair));
    }
    j["ghostPairs"] = v.ghostPairs();
    j["pairs"] = std::move(pairs);
  }
  return j;
}

// An indent of -1 gives one line with no newlines, and ensure_ascii false keeps non-ASCII text as
// UTF-8. With the replace handler, invalid UTF-8 in a name becomes U+FFFD instead of throwing.
std::string JsonLine(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tavlin::cli
