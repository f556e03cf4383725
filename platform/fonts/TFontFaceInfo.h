#pragma once

#include <string>

namespace platform {

// Which installed face stands for a requested font.
struct TFontFaceInfo {
    std::string RequestedName;  // the family name that was asked for
    std::string FamilyName;     // family of the face found ("Liberation Sans" for Arial)
    std::string StyleName;      // the face's own style name ("Bold Italic", "Book")
    std::string FileName;       // font file or collection holding the face
    int FaceIndex = 0;          // index of the face inside a collection, else 0
    int FaceCount = 1;          // faces in the file: more than 1 for a collection
    bool IsCollection = false;  // the file is a TrueType collection (.ttc)
    // The requested family is not installed (neither itself nor as a
    // metric-compatible alias): another face stands in for it.
    bool Substituted = false;
    int Weight = 400;           // the face's weight class
    bool Italic = false;        // the face itself is italic or oblique
    bool BoldSimulated = false;    // bold asked for, the face is not bold
    bool ItalicSimulated = false;  // italic asked for, the face is upright
    bool IsTrueType = false;    // TrueType outlines (a "glyf" table)
    bool IsCff = false;         // CFF outlines (an OpenType font starting "OTTO")
    bool IsCidKeyed = false;    // CFF outlines addressed by CID, not by glyph name
    bool IsSymbol = false;      // a symbol font (character map 3,0 only)
    int GlyphCount = 0;
};

}  // namespace platform
