#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TMeasuringCanvas;
}

// The font program routines of font embedding: the font's bytes from the
// font services, and font packages (subsets that keep glyph indices) made
// with the subsetter. "device" is a measuring canvas with the font selected.
// Failures raise EPDFFontError with the writer's error texts.
namespace pdf::WinEmbedFont {

// The whole font file of the selected font; for a face of a collection, the
// whole collection.
std::string GetFontFile(const platform::TMeasuringCanvas& device);
// The selected font lives in a font collection.
bool IsTTC(const platform::TMeasuringCanvas& device);
// 1 for a font outside a collection, else the collection's font count.
int GetNumFonts(const platform::TMeasuringCanvas& device);
// A character of the name has a code of 256 or more.
bool NonLatinFontName(std::string_view utf8Name);

// The subset of the selected font keeping the list (glyph indices or UTF-16
// codes). In a collection, the face is the first one whose family name is
// the font's name (or the name of the installed family standing for it).
std::string CreateFontSubset(const platform::TMeasuringCanvas& device, const std::vector<std::uint16_t>& keepList,
                             const std::string& fontName, bool keepListIsGlyphs);
// One call of the subsetter on the selected font's file.
std::string BuildFontPackage(const platform::TMeasuringCanvas& device, const std::vector<std::uint16_t>& keepList,
                             bool keepListIsGlyphs, unsigned collectionIndex);
// The selected face as a font of its own with every glyph: the whole font
// file, or for a face of a collection that face taken out of it.
std::string WholeFontProgram(const platform::TMeasuringCanvas& device);

// The CFF program of a font package with CFF outlines (its "CFF " table).
std::string CffProgram(std::string_view fontPackage, const std::string& fontName);
// The selected face's whole CFF program.
std::string WholeCffProgram(const platform::TMeasuringCanvas& device);

// The same on font bytes. faceFamily and faceIndex describe the face that
// stands for the font (the face's own family name and collection index).
std::string BuildFontPackage(std::string_view fontData, bool isCollection, const std::vector<std::uint16_t>& keepList,
                             bool keepListIsGlyphs, unsigned collectionIndex, const std::string& fontName);
std::string CreateFontSubset(std::string_view fontData, bool isCollection, int fontCount,
                             const std::vector<std::uint16_t>& keepList, const std::string& fontName,
                             bool keepListIsGlyphs, const std::string& faceFamily = "", int faceIndex = 0);
// The collection's font count: the big-endian value at byte 8 of "ttcf" data.
int CollectionFontCount(std::string_view ttcfData);
// The family name stored in a font program: the first non-empty name record
// with name identifier 1, zero bytes removed. Empty when there is none.
std::string FontNameFromFile(std::string_view buffer);

}  // namespace pdf::WinEmbedFont
