#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Cryptographically strong random bytes (getrandom). Tests may replace the
// source to make output repeatable; an empty function restores the system's.
std::string RandomBytes(std::size_t count);
void SetRandomSource(std::function<std::string(std::size_t)> source);

}  // namespace platform
