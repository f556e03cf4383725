#pragma once

#include <string>

namespace platform {

// An sRGB IEC61966-2.1 ICC profile, version 2.1, display class, RGB to XYZ,
// made once with LittleCMS. Its creation date is fixed so the bytes are the
// same in every file and every run.
const std::string& SRGBProfile();

}  // namespace platform
