/*
 * Names the standard library's pi as a double for this namespace.
 */
#pragma once

#include <numbers>

namespace pdf {

inline constexpr double kPi = std::numbers::pi;

}  // namespace pdf
