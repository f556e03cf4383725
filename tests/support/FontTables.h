/*
 * Reads font files directly from their bytes. The constructor notes where each table lies, and the
 * getters then decode single fields on demand through U16, S16 and U32, which all end in the
 * bounds check of Byte. Character lookups first find a suitable map with Format4. The object owns
 * the bytes and does not change after construction.
 */
#pragma once

// A small, independent reader of TrueType tables, so tests compare the font
// services against the font files themselves.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

class TSfntTables {
public:
    // data: a font file or collection; faceIndex: the face in a collection.
    explicit TSfntTables(std::string data, int faceIndex = 0) : FData(std::move(data)) {
        std::size_t directory = 0;
        // A collection starts with a 12-byte header and then one 4-byte directory offset per face,
        // so face 2 is found at byte 20. For a plain font faceIndex has no effect.
        if (FData.compare(0, 4, "ttcf") == 0) directory = U32(12 + 4 * static_cast<std::size_t>(faceIndex));
        std::uint16_t count = U16(directory + 4);
        for (std::uint16_t i = 0; i < count; ++i) {
            // Records of 16 bytes follow a 12-byte header: tag at 0, offset at 8, length at 12.
            // Offsets count from the start of the file, even in a collection, so the directory
            // position is not added.
            std::size_t record = directory + 12 + 16u * i;
            FTables[FData.substr(record, 4)] = {U32(record + 8), U32(record + 12)};
        }
    }

    bool Has(const std::string& tag) const { return FTables.count(tag) != 0; }
    std::size_t Offset(const std::string& tag) const {
        auto it = FTables.find(tag);
        if (it == FTables.end()) throw std::runtime_error("no table " + tag);
        return it->second.first;
    }
    // A missing table raises std::out_of_range here, not the runtime_error of Offset.
    std::size_t Length(const std::string& tag) const { return FTables.at(tag).second; }

    std::uint16_t U16(std::size_t at) const {
        // The high byte comes first: 01 F4 is 500.
        return static_cast<std::uint16_t>((Byte(at) << 8) | Byte(at + 1));
    }
    // Reads the same bits as two's complement, so FF 38 is -200.
    std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const { return (std::uint32_t(U16(at)) << 16) | U16(at + 2); }

    std::uint16_t UnitsPerEm() const { return U16(Offset("head") + 18); }
    std::int16_t XMin() const { return S16(Offset("head") + 36); }
    std::int16_t XMax() const { return S16(Offset("head") + 40); }
    std::uint16_t NumGlyphs() const { return U16(Offset("maxp") + 4); }
    std::int16_t HheaAscender() const { return S16(Offset("hhea") + 4); }
    std::int16_t HheaDescender() const { return S16(Offset("hhea") + 6); }
    std::int16_t HheaLineGap() const { return S16(Offset("hhea") + 8); }
    std::int16_t XAvgCharWidth() const { return S16(Offset("OS/2") + 2); }
    std::uint16_t WinAscent() const { return U16(Offset("OS/2") + 74); }
    std::uint16_t WinDescent() const { return U16(Offset("OS/2") + 76); }

    std::uint16_t Advance(std::uint16_t glyph) const {
        std::uint16_t metrics = U16(Offset("hhea") + 34);
        // Only the first `metrics` glyphs have a 4-byte record; later ones share the last advance.
        // With 3 records, glyph 10 reads record 2.
        if (glyph >= metrics) glyph = static_cast<std::uint16_t>(metrics - 1);
        return U16(Offset("hmtx") + 4u * glyph);
    }

    // Bytes of a glyph's outline in the glyf table (0 for an empty glyph).
    std::uint32_t GlyphLength(std::uint16_t glyph) const {
        // loca holds the start of each outline plus one closing entry, so a length is the next
        // start minus this one. The short form stores half the offset: 100 and 130 mean 60 bytes.
        bool longOffsets = S16(Offset("head") + 50) != 0;
        std::size_t loca = Offset("loca");
        if (longOffsets) return U32(loca + 4u * (glyph + 1)) - U32(loca + 4u * glyph);
        return 2u * (U16(loca + 2u * (glyph + 1)) - U16(loca + 2u * glyph));
    }

    // Glyph of a BMP character through the Windows Unicode character map
    // (format 4); 0 when unmapped.
    std::uint16_t Glyph(char32_t ch) const {
        std::size_t sub = Format4();
        if (sub == 0 || ch > 0xFFFF) return 0;
        // The field holds twice the number of segments.
        std::uint16_t segments = U16(sub + 6) / 2;
        // Four parallel arrays, with two padding bytes after the end codes, hence the extra 2.
        std::size_t ends = sub + 14, starts = ends + 2u * segments + 2, deltas = starts + 2u * segments,
                    ranges = deltas + 2u * segments;
        for (std::uint16_t s = 0; s < segments; ++s) {
            // Segments are sorted by end code, so the first that ends at or after the character is
            // the only candidate. If it starts later, the character is unmapped.
            if (ch > U16(ends + 2u * s)) continue;
            std::uint16_t start = U16(starts + 2u * s);
            if (ch < start) return 0;
            std::uint16_t delta = U16(deltas + 2u * s), range = U16(ranges + 2u * s);
            // The sum wraps at 65536, which lets a delta act as negative: 65 + 65500 gives glyph
            // 29.
            if (range == 0) return static_cast<std::uint16_t>(ch + delta);
            // The range value counts bytes from its own position in the array, so that position is
            // part of the sum.
            std::size_t at = ranges + 2u * s + range + 2u * (ch - start);
            std::uint16_t glyph = U16(at);
            // A stored 0 means no glyph and must not have the delta added.
            return glyph ? static_cast<std::uint16_t>(glyph + delta) : 0;
        }
        return 0;
    }

    // Number of BMP characters the character map sends to a glyph other than 0.
    std::uint32_t MappedCharacters() const {
        std::uint32_t count = 0;
        // Stops before 0xFFFF, the end code of the closing segment, which is not a character.
        for (char32_t ch = 0; ch < 0xFFFF; ++ch)
            if (Glyph(ch)) ++count;
        return count;
    }

    // First non-empty name record with this name id, zero bytes removed.
    std::string Name(std::uint16_t id) const {
        std::size_t name = Offset("name");
        std::uint16_t count = U16(name + 2), storage = U16(name + 4);
        for (std::uint16_t i = 0; i < count; ++i) {
            std::size_t record = name + 6 + 12u * i;
            if (U16(record + 6) != id || U16(record + 8) == 0) continue;
            // The text offset counts from the storage area, which itself counts from the start of
            // the name table.
            std::string raw = FData.substr(name + storage + U16(record + 10), U16(record + 8));
            std::string text;
            // Turns two-byte Latin text into plain characters: 00 41 00 72 becomes "Ar".
            for (char c : raw)
                if (c) text.push_back(c);
            return text;
        }
        return {};
    }

private:
    unsigned Byte(std::size_t at) const {
        if (at >= FData.size()) throw std::runtime_error("read past the end of the font");
        return static_cast<unsigned char>(FData[at]);
    }
    std::size_t Format4() const {
        std::size_t cmap = Offset("cmap");
        std::uint16_t count = U16(cmap + 2);
        for (std::uint16_t i = 0; i < count; ++i) {
            std::size_t record = cmap + 4 + 8u * i;
            std::size_t sub = cmap + U32(record + 4);
            // Platform 3 with encoding 1 is the Windows Unicode map. The result 0 can stand for
            // none, since the font's header lies there.
            if (U16(record) == 3 && U16(record + 2) == 1 && U16(sub) == 4) return sub;
        }
        return 0;
    }

    std::string FData;
    // Offset and length by four-character tag, padding spaces included, as in "cvt ".
    std::map<std::string, std::pair<std::size_t, std::size_t>> FTables;
};

}  // namespace testing_support
