/*
 * Checks that compressed data comes back unchanged at each level, that sizes fit the level, and
 * that damaged streams throw instead of returning partial data.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/Zlib.h"

using namespace platform;

TEST(Zlib, EveryLevelRoundTripsAndNoneStoresTheBytes) {
    std::string data;
    for (int i = 0; i < 5000; ++i) data += "0 0 m 10 10 l S\r\n";
    std::size_t sizes[4];
    TZlibLevel levels[] = {TZlibLevel::None, TZlibLevel::Fastest, TZlibLevel::Default, TZlibLevel::Max};
    for (int i = 0; i < 4; ++i) {
        std::string z = ZlibCompress(data, levels[i]);
        ASSERT_GE(z.size(), 2u);
        // The two header bytes, read as one big-endian number, must be a multiple of 31.
        EXPECT_EQ((static_cast<unsigned char>(z[0]) * 256 + static_cast<unsigned char>(z[1])) % 31, 0)
            << "zlib header check bits";
        EXPECT_EQ(z[0], '\x78');  // deflate, 32 KiB window
        EXPECT_EQ(ZlibDecompress(z), data);
        sizes[i] = z.size();
    }
    EXPECT_GT(sizes[0], data.size());  // stored blocks
    EXPECT_LT(sizes[1], data.size() / 10);
    EXPECT_LE(sizes[3], sizes[1]);
    EXPECT_EQ(ZlibLevelValue(TZlibLevel::Default), -1);
    EXPECT_EQ(ZlibLevelValue(TZlibLevel::Max), 9);
}

TEST(Zlib, EmptyInputAndCorruptData) {
    std::string z = ZlibCompress("", TZlibLevel::Default);
    // Two header bytes, two for an empty deflate block and four of checksum.
    EXPECT_EQ(z.size(), 8u);
    EXPECT_EQ(ZlibDecompress(z), "");
    std::string good = ZlibCompress("hello world", TZlibLevel::Default);
    // This cuts into the four-byte checksum at the end, leaving one byte of it.
    EXPECT_THROW(ZlibDecompress(good.substr(0, good.size() - 3)), Exception);
    std::string bad = good;
    // Index 3 lies past the header, within the deflate data.
    bad[3] ^= 0x55;
    EXPECT_THROW(ZlibDecompress(bad), Exception);
}
