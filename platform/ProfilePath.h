#pragma once

namespace platform {

// The shop-management product's profile file (C:\Tarn8\ArqID8.txt on Windows).
inline constexpr const char* kDefaultProfileFile = "/etc/tarn8/ArqID8.txt";

}  // namespace platform
