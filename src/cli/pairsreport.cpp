/*
 * Writes the two-key analysis in two forms. PrintPairs prints the ready-made text that PairTableOf
 * produces. PairsJson builds an object with the totals and one entry per pair, in the order
 * PairsGhostsFirst returns. Keys are written through KeyJson as row, column and name, with the
 * name taken from the design's names by key index.
 */
#include "cli/pairsreport.h"

#include <cmath>
#include <ostream>
#include <string>

#include "codegen/pairtable.h"

namespace tavlin::cli {

namespace {

using Json = nlohmann::ordered_json;

Json KeyJson(const DesignData& design, int k) {
  Json j = Json::object();
  j["row"] = KeyRow(k);
  j["column"] = KeyColumn(k);
  j["name"] = design.names[static_cast<std::size_t>(k)];
  return j;
}

}  // namespace

void PrintPairs(const DesignData& design, const PairAnalysis& pairs, std::ostream& out) {
  const PairTable table = PairTableOf(design, pairs);
  out << '\n' << table.summary << '\n';
  for (const PairRow& row : table.rows) {
    out << row.first << " + " << row.second << ": " << row.volts << " V, A/D " << row.low << " to "
        << row.high << ": " << row.reads << '\n';
  }
}

Json PairsJson(const DesignData& design, const PairAnalysis& pairs) {
  Json j = Json::object();
  j["count"] = pairs.pairs.size();
  j["ghosts"] = pairs.ghosts;
  j["notSettled"] = pairs.notSettled;
  j["canGhost"] = pairs.canGhost;
  Json list = Json::array();
  for (const KeyPair* p : PairsGhostsFirst(pairs)) {
    Json pair = Json::object();
    pair["keys"] = Json::array({KeyJson(design, p->first), KeyJson(design, p->second)});
    // A non-finite voltage is written as null, since JSON cannot hold it.
    pair["voltage"] = std::isfinite(p->level.volts) ? Json(p->level.volts) : Json(nullptr);
    pair["low"] = p->level.window.low;
    pair["high"] = p->level.window.high;
    pair["reads"] = PairOutcomeWords(p->reading.outcome);
    // A negative key index is written as null rather than as a key object.
    pair["key"] = p->reading.key >= 0 ? KeyJson(design, p->reading.key) : Json(nullptr);
    Json readsAs = Json::array();
    // All 64 positions of readsAs are tested, and each set one becomes a key object, in index
    // order.
    for (int k = 0; k < 64; ++k) {
      if (p->reading.readsAs.test(static_cast<std::size_t>(k)))
        readsAs.push_back(KeyJson(design, k));
    }
    pair["readsAs"] = std::move(readsAs);
    pair["readsNone"] = p->reading.readsNone;
    list.push_back(std::move(pair));
  }
  j["pairs"] = std::move(list);
  return j;
}

}  // namespace tavlin::cli
