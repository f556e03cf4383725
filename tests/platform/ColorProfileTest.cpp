/*
 * Decodes the built-in sRGB profile by hand, without a colour library: fixed header fields first,
 * then the tag table, whose entries lead to the type signature of each tag's data. All numbers are
 * big-endian.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "platform/ColorProfile.h"

namespace {
// Each byte goes through unsigned char first, since a signed char of 0x80 or more would spread its
// sign over the higher bytes. The caller must make sure four bytes exist.
std::uint32_t Be32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<unsigned char>(b[at + 3]);
}
}  // namespace

// Reads the ICC header and tag table as the ICC.1 standard lays them out.
TEST(ColorProfile, SRGBVersion2DisplayProfile) {
    const std::string& p = platform::SRGBProfile();
    ASSERT_GT(p.size(), 132u);
    EXPECT_EQ(Be32(p, 0), p.size());
    EXPECT_EQ(p.substr(8, 2), std::string("\x02\x10", 2));  // version 2.1
    EXPECT_EQ(p.substr(12, 4), "mntr");
    EXPECT_EQ(p.substr(16, 4), "RGB ");
    EXPECT_EQ(p.substr(20, 4), "XYZ ");
    EXPECT_EQ(p.substr(36, 4), "acsp");
    EXPECT_EQ(p.substr(24, 12), std::string("\x07\xE8\x00\x01\x00\x01\x00\x00\x00\x00\x00\x00", 12));

    std::map<std::string, std::string> tagTypes;
    std::uint32_t count = Be32(p, 128);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The entries follow the 128-byte header and the 4-byte count; each has 12 bytes:
        // signature, offset, size.
        std::size_t entry = 132 + 12 * i;
        std::uint32_t offset = Be32(p, entry + 4), size = Be32(p, entry + 8);
        ASSERT_LE(offset + size, p.size());
        tagTypes[p.substr(entry, 4)] = p.substr(offset, 4);
    }
    for (const char* tag : {"rXYZ", "gXYZ", "bXYZ", "wtpt"}) EXPECT_EQ(tagTypes[tag], "XYZ ") << tag;
    for (const char* tag : {"rTRC", "gTRC", "bTRC"}) EXPECT_EQ(tagTypes[tag], "curv") << tag;  // v2 curve type
    EXPECT_EQ(tagTypes["desc"], "desc");
    EXPECT_EQ(&platform::SRGBProfile(), &p);  // made once
}
