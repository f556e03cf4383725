/*
 * Checks that the memory stream overwrites at its position and grows at its end, and that file
 * contents survive a round trip with zero bytes intact. Failures must arrive as EStreamError,
 * whether the file is missing or the device is full.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/Stream.h"
#include "support/TestSupport.h"

using namespace platform;

TEST(MemoryStream, OverwritesInPlaceAndAppendsAtEnd) {
    TMemoryStream s;
    s.Write("/Length          \r\n");
    // Offset 8 follows "/Length ", so "123" takes three of the ten padding spaces and the line end
    // stays where it was.
    s.Seek(8);
    s.Write("123");
    s.Seek(s.Size());
    s.Write("x");
    EXPECT_EQ(s.Data(), "/Length 123      \r\nx");
    s.Seek(0);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "/Le");
}

TEST(FileStream, RoundTripAndErrorsNameTheFile) {
    testing_support::TTempDir dir;
    WriteFileBytes(dir.File("a.bin"), std::string("a\0b", 3));
    EXPECT_EQ(ReadFileBytes(dir.File("a.bin")), std::string("a\0b", 3));
    try {
        ReadFileBytes(dir.File("missing.bin"));
        FAIL() << "no error for a missing file";
    } catch (const EStreamError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.bin"), std::string::npos);
    }
}

TEST(FileStream, FullDiskFailsTheWrite) {
    // /dev/full accepts the open and refuses every byte, as a full disk does.
    TFileStream full("/dev/full", TFileStream::TMode::Create);
    std::string big(1 << 20, 'x');
    // Close is inside the block because buffered bytes may fail only when flushed.
    EXPECT_THROW({ full.Write(big); full.Close(); }, EStreamError);
}
