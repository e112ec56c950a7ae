#include "values/eseries.h"

namespace tavlin {

double Evalue(double, std::int64_t, std::int64_t) {
  return -1;
}  // placeholder

}  // namespace tavlin
