#pragma once

#include <string>
#include <string_view>

namespace platform {

// Code-page bytes to UTF-8 through the system's conversion, multi-byte
// characters of double-byte code pages (932, 936, 949, 950) included. Each
// byte that starts no valid character becomes U+FFFD. A code page the system
// does not know gives one U+FFFD per byte.
std::string MultiByteToUtf8(std::string_view bytes, int codePage);

}  // namespace platform
