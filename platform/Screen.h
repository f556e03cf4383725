#pragma once

namespace platform {

// "The screen's pixels per inch": the Windows default, fixed so that output
// never depends on the machine's display.
inline constexpr int kScreenPixelsPerInch = 96;

}  // namespace platform
