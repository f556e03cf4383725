#pragma once

#include <optional>

namespace platform {

// The standard-time bias in minutes: UTC = local time + bias, daylight
// saving not applied (from tzset's `timezone`). Brazil's UTC-3 gives 180.
int StandardTimeZoneBias();
// Tests fix the bias; std::nullopt returns to the system's.
void SetTimeZoneBiasOverride(std::optional<int> minutes);

}  // namespace platform
