#include "values/engnotation.h"

#include "values/plainnumber.h"

namespace tavlin {

void FillFormatTables(FormatTables&) {}  // placeholder
std::string Double2HumanValue(double, std::int64_t, const FormatTables&) {
  return "0";
}  // placeholder
double Human2Double(std::string_view text) {
  return PlainValue(text);
}  // placeholder

}  // namespace tavlin
