// Secrets: pages of their own left out of core files, wiped when freed; no
// core file while one is held; copies a library kept, found and wiped.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/TSecret.h"

namespace {

using platform::TSecret;

// The VmFlags of the memory region holding `address`.
std::string FlagsOf(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream in(line);
        if (in >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = at >= start && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

TEST(Secret, HoldsItsTextInPagesACoreLeavesOut) {
    TSecret secret("s3cr3t-value");
    EXPECT_EQ(secret, "s3cr3t-value");
    EXPECT_EQ(secret.size(), 12u);
    EXPECT_STREQ(secret.c_str(), "s3cr3t-value");
    EXPECT_NE(FlagsOf(secret.c_str()).find(" dd"), std::string::npos) << FlagsOf(secret.c_str());
    EXPECT_FALSE(platform::CoreDumpsAllowed());

    // Grown past its pages, copied and moved: the text stays, each copy in pages of its own.
    for (int i = 0; i < 5000; ++i) secret.Append('x');
    EXPECT_EQ(secret.size(), 5012u);
    EXPECT_EQ(secret.View().substr(0, 12), "s3cr3t-value");
    TSecret copy = secret;
    EXPECT_NE(copy.c_str(), secret.c_str());
    EXPECT_EQ(copy.View(), secret.View());
    TSecret moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.View(), secret.View());
    moved = moved.View().substr(2, 4);  // a part of itself
    EXPECT_EQ(moved, "cr3t");
}

TEST(Secret, NoCoreFileWhileOneIsHeldAndTheSettingsComeBackAfter) {
    const bool before = platform::CoreDumpsAllowed();
    {
        TSecret empty;
        EXPECT_EQ(platform::CoreDumpsAllowed(), before) << "an empty secret holds nothing";
        TSecret held("password-1");
        EXPECT_FALSE(platform::CoreDumpsAllowed());
        std::ifstream limits("/proc/self/limits");
        std::string text((std::istreambuf_iterator<char>(limits)), std::istreambuf_iterator<char>());
        auto line = text.substr(text.find("Max core file size"));
        line = line.substr(0, line.find('\n'));
        std::istringstream fields(line.substr(18));
        std::string soft;
        fields >> soft;
        EXPECT_EQ(soft, "0") << line;
        held.Clear();
        EXPECT_TRUE(held.empty());
    }
    EXPECT_EQ(platform::CoreDumpsAllowed(), before);
}

TEST(Secret, WipesTextsItDoesNotOwn) {
    std::string text(100, 'p');
    text.resize(3);
    const char* buffer = text.data();
    platform::Wipe(text);
    EXPECT_TRUE(text.empty());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(buffer[i], '\0') << "the whole buffer, at " << i;

    // A copy a library kept, on the heap: wiped; the secret itself stays.
    TSecret secret("UID={sa};PWD={Wipe-me-please};");
    std::string* kept = new std::string(secret.View());
    EXPECT_GE(platform::WipeCopiesOf(secret.View()), 1u);
    EXPECT_EQ(*kept, std::string(secret.size(), '\0'));
    EXPECT_EQ(secret, "UID={sa};PWD={Wipe-me-please};");
    delete kept;
    EXPECT_EQ(platform::WipeCopiesOf("short"), 0u) << "too short to be found without harm";
}

}  // namespace
