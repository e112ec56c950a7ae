/*
 * Reads the condition texts into numbers: plain values for most, a bit count for the resolution
 * and engineering notation for the contact resistance.
 */
#include "model/inputs.h"

#include <algorithm>

#include "values/engnotation.h"
#include "values/plainnumber.h"

namespace tavlin {

Conditions ConditionsFrom(const ConditionTexts& t) {
  Conditions c;
  c.T = PlainValue(t.tolerance);
  c.C = PlainValue(t.tempco);
  const double first = PlainValue(t.tempMax);
  const double second = PlainValue(t.tempMin);
  // Either order works: 0 then 70, or 70 then 0, both give Tmax 70 and Tmin 0.
  c.Tmax = std::max(first, second);
  c.Tmin = std::min(first, second);
  c.A = PlainValue(t.accuracy);
  c.V = PlainValue(t.vref);
  c.N = SizeValue(t.bits);
  c.Rc = Human2Double(t.contact);
  return c;
}

}  // namespace tavlin
