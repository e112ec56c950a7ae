// The text a design file of version 1 holds for a design, as the program wrote it before it
// wrote version 2: the fields and buttons by control name and what the window showed. Tests
// build version 1 files of any design with it; tests/data holds files the program itself saved.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "io/designfile.h"

namespace tavlin::testing {

inline std::string Version1Text(const Design& d) {
  using OrderedJson = nlohmann::ordered_json;
  const DesignShown shown = d.shown.value_or(DesignShown{});
  OrderedJson root = OrderedJson::object();
  root["format"] = std::string(kDesignFormat);
  root["version"] = 1;
  OrderedJson fields = OrderedJson::object();
  for (std::size_t i = 0; i < kDesignFields.size(); ++i) {
    fields[std::string(kDesignFields[i])] = d.fields[i];
  }
  root["fields"] = std::move(fields);
  root["resistors"] = {{"HiSideREF", d.hi}, {"LoSideREF", d.lo}};
  root["series"] = d.seriesRow;
  root["goal"] = d.enhanced ? "MaxDistRB" : "MinNumValRB";
  root["hex"] = d.hex;
  OrderedJson keys = OrderedJson::array();
  OrderedJson hidden = OrderedJson::array();
  for (int c = 0; c < 8; ++c) {
    for (int row = 0; row < 8; ++row) {
      const int k = KeyPosition(row, c);
      const auto at = static_cast<std::size_t>(k);
      if (d.keys.test(at)) {
        OrderedJson key = OrderedJson::object();
        key["position"] = k;
        key["name"] = d.names[at];
        key["overlaps"] = shown.overlapping.test(at);
        keys.push_back(std::move(key));
      } else if (d.names[at] != kUnusedKeyName) {
        OrderedJson name = OrderedJson::object();
        name["position"] = k;
        name["name"] = d.names[at];
        hidden.push_back(std::move(name));
      }
    }
  }
  root["keys"] = std::move(keys);
  root["hiddenNames"] = std::move(hidden);
  OrderedJson style = OrderedJson::object();
  style["limits"] = std::string(d.codeStyle.limits->button);
  style["keyCodes"] = std::string(d.codeStyle.keyCodes->button);
  style["assignmentOperator"] = d.lastAssignment;
  style["adType"] = d.codeStyle.adType;
  style["returnType"] = d.codeStyle.returnType;
  root["codeStyle"] = std::move(style);
  OrderedJson view = OrderedJson::object();
  view["results"] = shown.results;
  view["resistorsCurrent"] = shown.resistorsCurrent;
  view["columnsRed"] = shown.columnsRed;
  view["rowsRed"] = shown.rowsRed;
  view["generateEnabled"] = shown.generateEnabled;
  view["DisableKeyRedrawRow"] = shown.keepGridOnRowEdit;
  view["DisableKeyRedrawCol"] = shown.keepGridOnColumnEdit;
  root["shown"] = std::move(view);
  return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

}  // namespace tavlin::testing
