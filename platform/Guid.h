#pragma once

#include <functional>
#include <string>

namespace platform {

// A new random (version 4) GUID as 36 characters without braces:
// 8-4-4-4-12 upper-case hexadecimal digits and hyphens.
std::string NewGuidText();
// Tests replace the source; an empty function restores the random one.
void SetGuidSource(std::function<std::string()> source);

}  // namespace platform
