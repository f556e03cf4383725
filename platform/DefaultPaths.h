#pragma once

// Fixed folders and files of the program that differ between systems.
namespace platform {

// The folder the report job writes its PDF files to, ending in a separator
// (C:\corvalis\PDF\ on Windows). The job does not create it.
inline constexpr const char* kDefaultPDFFolder = "/var/lib/corvalis/PDF/";

// The shop-management product's profile file (C:\Tarn8\ArqID8.txt on Windows).
inline constexpr const char* kDefaultProfileFile = "/etc/tarn8/ArqID8.txt";

}  // namespace platform
