#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TFontFaceInfo.h"
#include "platform/fonts/TFontRequest.h"
#include "platform/fonts/TFontStyleEntry.h"

namespace platform {

class TFontFace;

// The installed fonts, as fontconfig knows them. A family counts as installed
// when a face carries its name or when fontconfig maps the name to an
// installed metric-compatible family (Arial -> Liberation Sans, Times New
// Roman -> Liberation Serif, Courier New -> Liberation Mono). Names compare
// without regard to ASCII case. Results are cached for the program's life;
// all members are safe to call from any thread.
class TFontCatalog {
public:
    static bool IsFamilyInstalled(const std::string& family);
    // Every installed family name (also the metric-compatible names of common
    // Windows families that resolve), sorted without regard to case.
    static std::vector<std::string> InstalledFamilies();
    // The faces of an installed family (of the width of its regular face),
    // sorted by weight, then upright before italic; empty when the family is
    // not installed.
    static std::vector<TFontStyleEntry> FamilyStyles(const std::string& family);
    // The face that stands for a family in a style (bold and italic are
    // used; underline and strike-out are drawn, not faces). When the family
    // is not installed, fontconfig's best substitute is returned with
    // Substituted set; the character set then steers the choice toward a face
    // for its language. Raises EFontError when no face at all can be loaded.
    static TFontFaceInfo FindFace(const std::string& family, TFontStyles style,
                                  int charSet = kCharSetDefault);

    // The installed family whose face has glyphs for the most of the
    // characters (for all of them when one has), in fontconfig's order of
    // preference among equals; Missing holds the characters that family
    // lacks. Family is empty when no face has any of them.
    struct TCoverage {
        std::string Family;
        std::u32string Missing;
    };
    static TCoverage FamilyCovering(std::u32string_view characters, TFontStyles style = 0);

    // FindFace with the loaded face; both live as long as the program.
    struct TResolved {
        TFontFaceInfo Info;
        const TFontFace* Face = nullptr;
        int Width = 100;  // fontconfig width of the face
    };
    static const TResolved& Resolve(const std::string& family, TFontStyles style,
                                    int charSet = kCharSetDefault);
};

}  // namespace platform
