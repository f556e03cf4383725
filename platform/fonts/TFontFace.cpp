/*
 * Reads a font file once, in the constructor, and afterwards answers from memory. FreeType opens
 * the face under a process-wide lock, and its metrics, character map, glyph names and advances are
 * copied into plain fields before it is closed again. HarfBuzz then opens the same file on its own
 * and keeps it for shaping and for raw table access. The lookups after that only read, and use no
 * FreeType object. The order of the character map steps matters, because FreeType has one current
 * map per face.
 */
#include "platform/fonts/TFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H
#include FT_CID_H

#include <hb-ot.h>
#include <hb.h>

#include <mutex>
#include <string_view>

#include "platform/fonts/EFontError.h"

namespace platform {

namespace {

// FreeType objects are used only while a face is loaded; one library serves
// every load, under one lock.
std::mutex& FreeTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Called with FreeTypeMutex held. The result is kept even when it is null, so after a failed start
// each load reports an error without trying again.
FT_Library FreeTypeLibrary() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// Closes the face on every way out of the block, including the exceptions thrown by fail.
struct TFaceCloser {
    FT_Face Face;
    ~TFaceCloser() {
        if (Face) FT_Done_Face(Face);
    }
};

}  // namespace

TFontFace::TFontFace(const std::string& fileName, int index, const std::string& fontName)
    : FFileName(fileName), FIndex(index) {
    // Does not return, so the code after a failed check can rely on what was checked. As the
    // constructor is left by an exception, the destructor does not run.
    auto fail = [&](const std::string& why) {
        throw EFontError(fontName, "Font \"" + fontName + "\" cannot be read from " + fileName + ": " + why);
    };

    {
        std::lock_guard lock(FreeTypeMutex());
        FT_Library library = FreeTypeLibrary();
        if (!library) fail("the font library could not be initialised");
        FT_Face face = nullptr;
        FT_Error error = FT_New_Face(library, fileName.c_str(), index, &face);
        if (error != 0 || !face) fail("not a readable font file (FreeType error " + std::to_string(error) + ")");
        // Declared after the lock guard and so destroyed before it: the face is closed while the
        // lock is still held.
        TFaceCloser closer{face};
        if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face)) fail("not a TrueType or OpenType font");

        FFaceCount = static_cast<int>(face->num_faces);
        FGlyphCount = static_cast<int>(face->num_glyphs);

        FT_ULong length = 0;
        // With no buffer and a length of 0, FreeType only reports the size of the table; an empty
        // table counts as absent.
        FIsTrueType = FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
        // Must go back to 0, since any other length would ask for that many bytes instead of the
        // size.
        length = 0;
        FIsCff = !FIsTrueType && FT_Load_Sfnt_Table(face, TTAG_CFF, 0, nullptr, &length) == 0 && length > 0;
        FT_Bool cidKeyed = 0;
        FIsCidKeyed = FIsCff && FT_Get_CID_Is_Internally_CID_Keyed(face, &cidKeyed) == 0 && cidKeyed;

        TTables& t = FTables;
        t.UnitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
        t.XMin = static_cast<std::int16_t>(face->bbox.xMin);
        t.YMin = static_cast<std::int16_t>(face->bbox.yMin);
        t.XMax = static_cast<std::int16_t>(face->bbox.xMax);
        t.YMax = static_cast<std::int16_t>(face->bbox.yMax);
        if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
            t.HheaAscender = hhea->Ascender;
            t.HheaDescender = hhea->Descender;
            t.HheaLineGap = hhea->Line_Gap;
        }
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // FreeType marks a missing OS/2 table with the version 0xFFFF.
        if (os2 && os2->version != 0xFFFFu) {
            t.HasOS2 = true;
            t.WinAscent = os2->usWinAscent;
            t.WinDescent = os2->usWinDescent;
            t.TypoAscender = os2->sTypoAscender;
            t.TypoDescender = os2->sTypoDescender;
            t.TypoLineGap = os2->sTypoLineGap;
            t.XAvgCharWidth = os2->xAvgCharWidth;
            t.WeightClass = os2->usWeightClass;
            t.FsSelection = os2->fsSelection;
            t.FsType = os2->fsType;
            t.FirstCharIndex = os2->usFirstCharIndex;
            t.LastCharIndex = os2->usLastCharIndex;
            for (int i = 0; i < 10; ++i) t.Panose[i] = os2->panose[i];
            t.CodePageRange1 = static_cast<std::uint32_t>(os2->ulCodePageRange1);
            t.StrikeoutSize = os2->yStrikeoutSize;
            t.StrikeoutPosition = os2->yStrikeoutPosition;
            // These fields exist only from version 2 of the table on.
            if (os2->version >= 2) {
                t.CapHeight = os2->sCapHeight;
                t.XHeight = os2->sxHeight;
                t.DefaultChar = os2->usDefaultChar;
                t.BreakChar = os2->usBreakChar;
            }
        }
        if (!t.HasOS2 || t.WinAscent + t.WinDescent == 0) {
            // Fonts without usable Windows metrics fall back to the hhea values.
            t.WinAscent = static_cast<std::uint16_t>(t.HheaAscender > 0 ? t.HheaAscender : 0);
            // The hhea descender is negative below the baseline, the Windows one positive: -434
            // becomes 434, and a value above zero becomes 0.
            t.WinDescent = static_cast<std::uint16_t>(t.HheaDescender < 0 ? -t.HheaDescender : 0);
        }
        // Older OS/2 tables have no capital height; the top of the font's bounding box takes its
        // place.
        if (t.CapHeight == 0) t.CapHeight = t.YMax;
        if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
            // The angle is a 16.16 fixed-point number: -786432 / 65536 is -12 degrees.
            t.ItalicAngle = static_cast<double>(post->italicAngle) / 65536.0;
            t.UnderlinePosition = static_cast<std::int16_t>(post->underlinePosition);
            t.UnderlineThickness = static_cast<std::int16_t>(post->underlineThickness);
            t.IsFixedPitch = post->isFixedPitch != 0;
        }
        t.IsFixedPitch = t.IsFixedPitch || FT_IS_FIXED_WIDTH(face);
        t.IsItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

        // Character map: Unicode when the font has one, else the symbol map.
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) FIsSymbol = true;
        }
        if (FIsCff && !FIsCidKeyed && FT_HAS_GLYPH_NAMES(face)) {
            FGlyphNames.resize(static_cast<std::size_t>(FGlyphCount));
            char name[128];
            for (int g = 0; g < FGlyphCount; ++g)
                if (FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name) == 0) {
                    FGlyphNames[g] = name;
                    // When two glyphs share a name, the lower index is kept.
                    FGlyphsByName.emplace(name, static_cast<std::uint16_t>(g));
                }
        }
        // The built-in encoding of CFF outlines; the map chosen above is
        // selected again afterwards.
        for (int i = 0; i < face->num_charmaps; ++i) {
            // The first custom or standard encoding found is used, and the loop ends with it.
            const FT_Encoding encoding = face->charmaps[i]->encoding;
            if (encoding != FT_ENCODING_ADOBE_CUSTOM && encoding != FT_ENCODING_ADOBE_STANDARD) continue;
            if (FT_Set_Charmap(face, face->charmaps[i]) != 0) break;
            for (int code = 0; code < 256; ++code)
                FBuiltInGlyphs[code] = static_cast<std::uint16_t>(FT_Get_Char_Index(face, static_cast<FT_ULong>(code)));
            break;
        }
        // The loop above may have left another map current, and the walk below reads the current
        // one.
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
        // One entry for each code of the Basic Multilingual Plane; 0 means that the font has no
        // glyph for it.
        FBmpGlyphs.assign(0x10000, 0);
        if (face->charmap) {
            FT_UInt glyph = 0;
            FT_ULong code = FT_Get_First_Char(face, &glyph);
            // FreeType sets the glyph to 0 after the last character, which ends the walk. Codes
            // from 0x10000 upward go to the separate map.
            while (glyph != 0) {
                if (glyph <= 0xFFFF) {
                    if (code < 0x10000) FBmpGlyphs[code] = static_cast<std::uint16_t>(glyph);
                    else FOtherGlyphs.emplace(static_cast<char32_t>(code), static_cast<std::uint16_t>(glyph));
                }
                code = FT_Get_Next_Char(face, code, &glyph);
            }
        }

        FAdvances.assign(static_cast<std::size_t>(FGlyphCount), 0);
        if (FGlyphCount > 0) {
            std::vector<FT_Fixed> advances(static_cast<std::size_t>(FGlyphCount));
            // FT_LOAD_NO_SCALE gives the advances in font units, so no size has to be set on the
            // face.
            if (FT_Get_Advances(face, 0, static_cast<FT_UInt>(FGlyphCount), FT_LOAD_NO_SCALE,
                                advances.data()) != 0)
                fail("the horizontal metrics cannot be read");
            for (std::size_t g = 0; g < advances.size(); ++g)
                FAdvances[g] = static_cast<std::uint16_t>(advances[g]);
        }
    }

    // A symbol font's own codes are its range U+F000..U+F0FF.
    if (FIsSymbol)
        for (int code = 0; code < 256; ++code)
            if (!FBuiltInGlyphs[code]) FBuiltInGlyphs[code] = FBmpGlyphs[0xF000 + code];

    // Ranges of the Basic Multilingual Plane the character map covers.
    for (std::uint32_t cp = 0; cp < 0x10000;) {
        // Collects unbroken stretches as start and length: glyphs for 0x20 to 0x7E give the range
        // 0x20 with length 95.
        if (FBmpGlyphs[cp] == 0) {
            ++cp;
            continue;
        }
        std::uint32_t start = cp;
        while (cp < 0x10000 && FBmpGlyphs[cp] != 0) ++cp;
        FRanges.Ranges.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(cp - start)});
        FRanges.GlyphsSupported += cp - start;
    }

    FBlob = hb_blob_create_from_file_or_fail(fileName.c_str());
    if (!FBlob) fail("the file cannot be opened");
    unsigned int size = 0;
    const char* bytes = hb_blob_get_data(FBlob, &size);
    // A collection starts with the tag ttcf; the size is tested first because four bytes are read.
    FIsCollection = size >= 4 && std::string_view(bytes, 4) == "ttcf";
    FHbFace = hb_face_create(FBlob, static_cast<unsigned>(index));
    FHbFont = hb_font_create(FHbFace);
    hb_ot_font_set_funcs(FHbFont);
    // One em is scaled to UnitsPerEm, so positions shaped with this font come out in font units.
    hb_font_set_scale(FHbFont, FTables.UnitsPerEm, FTables.UnitsPerEm);
}

// The face and the font hold references of their own to what they were made from; here the object
// gives up its three.
TFontFace::~TFontFace() {
    if (FHbFont) hb_font_destroy(FHbFont);
    if (FHbFace) hb_face_destroy(FHbFace);
    if (FBlob) hb_blob_destroy(FBlob);
}

// Returns 0 for a character without a glyph. The characters beyond the Basic Multilingual Plane
// are looked up in the map.
std::uint16_t TFontFace::GlyphOf(char32_t ch) const {
    std::uint16_t glyph = 0;
    if (ch < 0x10000) {
        glyph = FBmpGlyphs[ch];
    } else {
        auto it = FOtherGlyphs.find(ch);
        if (it != FOtherGlyphs.end()) glyph = it->second;
    }
    // Symbol fonts are reached by plain codes as well as by their private ones: 0x41 is tried as
    // U+F041, and U+F041 as 0x41.
    if (glyph == 0 && FIsSymbol) {
        if (ch >= 0x20 && ch <= 0xFF) glyph = FBmpGlyphs[0xF000 + ch];
        else if (ch >= 0xF020 && ch <= 0xF0FF) glyph = FBmpGlyphs[ch - 0xF000];
    }
    return glyph;
}

// Copies the whole file, so for a collection the result contains all its faces.
std::string TFontFace::FileData() const {
    unsigned int length = 0;
    const char* data = hb_blob_get_data(FBlob, &length);
    return std::string(data ? data : "", data ? length : 0);
}

// A table the font does not have gives an empty string. The reference HarfBuzz hands out is
// released only after the bytes are copied, since they belong to the blob.
std::string TFontFace::TableData(std::uint32_t tag) const {
    hb_blob_t* blob = hb_face_reference_table(FHbFace, tag);
    unsigned int length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::string result(data ? data : "", data ? length : 0);
    hb_blob_destroy(blob);
    return result;
}

}  // namespace platform
