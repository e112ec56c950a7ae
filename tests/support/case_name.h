// Names a parameterised test after the name field of its row.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tavlin::testing {

struct CaseName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

}  // namespace tavlin::testing
