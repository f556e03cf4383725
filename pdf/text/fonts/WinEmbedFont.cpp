/*
 * Fetches the selected font's bytes from a measuring canvas and cuts them down to subsets, whole
 * single faces or bare CFF programs for embedding. The canvas overloads gather the data, the
 * collection flag and the face, then hand them to the overloads that work on bytes alone. For a
 * collection, CreateFontSubset builds a package for one face after another and reads the family
 * name back from each until one fits. No state is kept between calls, but the canvas must have the
 * right font selected throughout.
 */
#include "pdf/text/fonts/WinEmbedFont.h"

#include <algorithm>

#include "pdf/text/fonts/EPDFFontError.h"
#include "platform/fonts/EFontError.h"
#include "platform/fonts/TFontSubsetter.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

namespace pdf::WinEmbedFont {

namespace {

// Font files store numbers with the high byte first: the bytes 01 02 read as 0x0102, or 258.
std::uint32_t BigEndian(std::string_view data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // A read that runs past the end gives 0 for the whole number, not a partial value. Damaged
        // data thus shows up as a count or length of 0, which ends the callers' loops.
        if (at + static_cast<std::size_t>(i) >= data.size()) return 0;
        value = (value << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Drops the sign wherever it stands, so "@Arial" and "Arial" compare as the same family.
std::string WithoutAtSigns(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '@') out += c;
    return out;
}

}  // namespace

std::string GetFontFile(const platform::TMeasuringCanvas& device) {
    // Asking for the tag "ttcf" yields a value only for a face of a collection, and that value is
    // the entire collection; the other fonts take the second path.
    if (auto collection = device.GetFontTable(platform::TMeasuringCanvas::Tag("ttcf"))) return *collection;
    return device.GetFontData();
}

bool IsTTC(const platform::TMeasuringCanvas& device) {
    return device.GetFontTable(platform::TMeasuringCanvas::Tag("ttcf")).has_value();
}

int GetNumFonts(const platform::TMeasuringCanvas& device) {
    auto collection = device.GetFontTable(platform::TMeasuringCanvas::Tag("ttcf"));
    return collection ? CollectionFontCount(*collection) : 1;
}

bool NonLatinFontName(std::string_view utf8Name) { return platform::HasCharAbove(utf8Name, 0xFF); }

// The tag and the version fill the first eight bytes. Data shorter than 12 bytes counts as 0
// fonts.
int CollectionFontCount(std::string_view ttcfData) { return static_cast<int>(BigEndian(ttcfData, 8, 4)); }

std::string BuildFontPackage(std::string_view fontData, bool isCollection, const std::vector<std::uint16_t>& keepList,
                             bool keepListIsGlyphs, unsigned collectionIndex, const std::string& fontName) {
    try {
        // The index means something only within a collection, so a single font is passed 0
        // whatever the caller gave.
        return platform::TFontSubsetter::CreateFontPackage(fontData, keepList, keepListIsGlyphs,
                                                           isCollection ? collectionIndex : 0, fontName);
    } catch (const platform::EFontSubsetError& e) {
        // Only the subsetter's own error is translated, with its number kept in the text; other
        // exceptions pass through unchanged.
        throw EPDFFontError("CreateFontPackage Error: " + std::to_string(e.Code()), fontName);
    }
}

std::string CreateFontSubset(std::string_view fontData, bool isCollection, int fontCount,
                             const std::vector<std::uint16_t>& keepList, const std::string& fontName,
                             bool keepListIsGlyphs, const std::string& faceFamily, int faceIndex) {
    const std::string name = WithoutAtSigns(fontName);
    if (!isCollection) return BuildFontPackage(fontData, false, keepList, keepListIsGlyphs, 0, name);
    // A name that the code page cannot hold cannot be compared: the face
    // that stands for the font is taken as it is.
    if (NonLatinFontName(name))
        return BuildFontPackage(fontData, true, keepList, keepListIsGlyphs, static_cast<unsigned>(std::max(faceIndex, 0)),
                                name);
    const std::string wanted = platform::ToAnsi(name);
    const std::string standIn = faceFamily.empty() ? std::string() : platform::ToAnsi(WithoutAtSigns(faceFamily));
    auto matches = [&](const std::string& package) {
        const std::string family = FontNameFromFile(package);
        return family == wanted || (!standIn.empty() && family == standIn);
    };
    // The face that was measured comes first: faces of one family (regular,
    // bold) share their family name.
    if (faceIndex > 0 && faceIndex < fontCount) {
        // Index 0 needs no special turn because the loop below starts there. With four fonts and
        // faceIndex 2 the order is 2, 0, 1, 3.
        std::string package =
            BuildFontPackage(fontData, true, keepList, keepListIsGlyphs, static_cast<unsigned>(faceIndex), name);
        if (matches(package)) return package;
    }
    for (int index = 0; index < fontCount; ++index) {
        // This face was already built and rejected above.
        if (index == faceIndex && faceIndex > 0) continue;
        std::string package =
            BuildFontPackage(fontData, true, keepList, keepListIsGlyphs, static_cast<unsigned>(index), name);
        if (matches(package)) return package;
    }
    throw EPDFFontError("CreateFontPackage: Font Not In Collection", name);
}

std::string CreateFontSubset(const platform::TMeasuringCanvas& device, const std::vector<std::uint16_t>& keepList,
                             const std::string& fontName, bool keepListIsGlyphs) {
    const bool collection = IsTTC(device);
    const std::string data = GetFontFile(device);
    return CreateFontSubset(data, collection, collection ? CollectionFontCount(data) : 1, keepList, fontName,
                            keepListIsGlyphs, device.Face().FamilyName, device.CollectionIndex());
}

std::string BuildFontPackage(const platform::TMeasuringCanvas& device, const std::vector<std::uint16_t>& keepList,
                             bool keepListIsGlyphs, unsigned collectionIndex) {
    return BuildFontPackage(GetFontFile(device), IsTTC(device), keepList, keepListIsGlyphs, collectionIndex,
                            device.Font().Name);
}

std::string WholeFontProgram(const platform::TMeasuringCanvas& device) {
    if (!IsTTC(device)) return GetFontFile(device);
    // A font file holds one font: the face is taken out of its collection
    // with all of its glyphs.
    std::vector<std::uint16_t> all(static_cast<std::size_t>(std::max(device.Face().GlyphCount, 1)));
    // Lists the glyph indices from 0 up, at least glyph 0 even when the count is 0 or negative;
    // the flag passed below makes the subsetter take them as glyphs, not characters.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
    return BuildFontPackage(device, all, true, static_cast<unsigned>(device.CollectionIndex()));
}

std::string CffProgram(std::string_view fontPackage, const std::string& fontName) {
    std::string cff = platform::TFontSubsetter::TableOf(fontPackage, platform::TMeasuringCanvas::Tag("CFF "));
    if (cff.empty()) throw EPDFFontError("CreateFontPackage: Font \"" + fontName + "\" has no CFF program", fontName);
    return cff;
}

std::string WholeCffProgram(const platform::TMeasuringCanvas& device) {
    auto cff = device.GetFontTable(platform::TMeasuringCanvas::Tag("CFF "));
    if (!cff) throw EPDFFontError("Font \"" + device.Font().Name + "\" has no CFF program", device.Font().Name);
    return *cff;
}

std::string FontNameFromFile(std::string_view buffer) {
    const std::uint32_t tables = BigEndian(buffer, 4, 2);
    for (std::uint32_t i = 0; i < tables; ++i) {
        // The directory starts after a 12-byte header with 16 bytes per table, so the third record
        // (i = 2) is at byte 44.
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        if (record + 16 > buffer.size()) return "";
        if (buffer.substr(record, 4) != "name") continue;
        const std::size_t table = BigEndian(buffer, record + 8, 4);
        const std::uint32_t count = BigEndian(buffer, table + 2, 2);
        const std::size_t storage = table + BigEndian(buffer, table + 4, 2);
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::size_t entry = table + 6 + 12 * static_cast<std::size_t>(k);
            if (entry + 12 > buffer.size()) return "";
            if (BigEndian(buffer, entry + 6, 2) != 1) continue;
            const std::uint32_t length = BigEndian(buffer, entry + 8, 2);
            const std::size_t offset = storage + BigEndian(buffer, entry + 10, 2);
            // A bad record is skipped, since a later one may still be usable. The check must
            // precede substr, which throws when the offset lies beyond the buffer.
            if (length == 0 || offset + length > buffer.size()) continue;
            std::string name;
            // Removing the zero bytes turns two-byte text such as 00 41 00 72 into "Ar", and
            // leaves single-byte names as they are, so both kinds compare with the ANSI name.
            for (char c : buffer.substr(offset, length))
                if (c != '\0') name += c;
            return name;
        }
        return "";
    }
    return "";
}

}  // namespace pdf::WinEmbedFont
