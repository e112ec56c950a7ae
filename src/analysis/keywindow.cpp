#include "analysis/keywindow.h"

namespace tavlin {

std::int64_t ValueTempCof(double& high, double& low, double nominal, double, double, float, double,
                          double, double, double, double, double) {
  high = low = nominal;
  return 0;
}
std::int64_t ADof(std::int64_t& high, std::int64_t& low, double, std::int64_t, double, double) {
  high = low = 0;
  return 0;
}
void WorstCase(const LadderInputs&, double nominal, double& high, double& low) {
  high = low = nominal;
}
double KeyVmax(const LadderInputs&, double) {
  return 0;
}
double KeyVmin(const LadderInputs&, double) {
  return 0;
}
KeyWindow KeyWindowOf(const LadderInputs&, double) {
  return {};
}

}  // namespace tavlin
