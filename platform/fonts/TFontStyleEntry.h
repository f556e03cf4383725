#pragma once

#include <string>

namespace platform {

// One installed face of a family, as a family's style enumeration lists it.
struct TFontStyleEntry {
    std::string FamilyName;
    std::string StyleName;  // the face's own style name
    int Weight = 400;       // 100..900; 400 regular, 700 bold
    bool Italic = false;    // italic or oblique
    std::string FileName;
    int FaceIndex = 0;
};

}  // namespace platform
