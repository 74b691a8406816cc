#pragma once
// The values a check feeds where a finite number is expected. A test file names them with
// using-declarations: those may repeat where files are compiled together, definitions not.

#include <limits>

namespace tarvik::testing {
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace tarvik::testing
