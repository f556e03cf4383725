// Output files written beside their final name and renamed into place.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/TOutputFile.h"
#include "support/TestSupport.h"

using platform::TOutputFile;

namespace {

// lstat reports on the name itself, so a symbolic link would show as a link and not as its target.
// If the call fails, the zeroed struct gives mode 0, which fails both S_ISREG and S_ISCHR.
mode_t ModeOf(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
    return st.st_mode;
}

// Catches EFileError alone; another exception type passes through and fails the test. When run()
// completes, the result is "(no error)" and *reason keeps its former value.
std::string ErrorOf(const std::function<void()>& run, std::string* reason = nullptr) {
    try {
        run();
    } catch (const platform::EFileError& e) {
        if (reason) *reason = e.Reason();
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(OutputFile, WritesAPrivateFileBesideTheNameAndRenamesItOnCommit) {
    testing_support::TTempDir dir;
    const std::string name = dir.File("out.pdf");
    platform::WriteFileBytes(name, "before");
    TOutputFile file(name);
    file.Write("%PDF-1.4 and more");
    // Offset 5 is just past "%PDF-", so the X replaces the "1" and the size stays at 17 instead of
    // growing to 18.
    file.Seek(5);
    file.Write("X");
    EXPECT_EQ(file.Size(), 17);

    const std::string temp = file.TempName();
    // A rename cannot cross file systems, so the temporary has to share the final name's
    // directory.
    EXPECT_EQ(std::filesystem::path(temp).parent_path(), std::filesystem::path(dir.Path()));
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(std::filesystem::path(temp).filename().string().rfind(".out.pdf.", 0), 0u) << temp;
    EXPECT_TRUE(S_ISREG(ModeOf(temp)));
    EXPECT_EQ(ModeOf(temp) & 077, 0u) << "nobody but the owner sees a file being written";
    EXPECT_EQ(platform::ReadFileBytes(name), "before") << "the final name is untouched until the commit";

    file.Commit();
    EXPECT_TRUE(file.Committed());
    EXPECT_EQ(platform::ReadFileBytes(name), "%PDF-X.4 and more");
    // The full listing also shows that the temporary name is gone after the commit.
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"out.pdf"});
}

TEST(OutputFile, DiscardingOrDestroyingLeavesTheFinalNameAsItWas) {
    testing_support::TTempDir dir;
    const std::string name = dir.File("out.pdf");
    {
        TOutputFile file(name);
        file.Write("partial");
        file.Discard();
        // A second Discard must do nothing, while a Commit after it must throw, since there is no
        // longer a file to rename.
        file.Discard();
        EXPECT_FALSE(file.Committed());
        EXPECT_THROW(file.Commit(), platform::EStreamError);
    }
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{});
    // The length is given because the text holds a zero byte, where a plain C string would end
    // after "kept".
    platform::WriteFileBytes(name, std::string("kept\0bytes", 10));
    {
        TOutputFile file(name);
        // Neither Commit nor Discard is called here, so the destructor has to remove the
        // temporary.
        file.Write("partial");
    }
    EXPECT_EQ(platform::ReadFileBytes(name), std::string("kept\0bytes", 10));
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"out.pdf"});
}

TEST(OutputFile, NamesThatCannotBeWrittenGiveTheSystemsReason) {
    testing_support::TTempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    // Each name must fail in the constructor, before a byte is written. The long one has 304
    // characters in a single component, above the usual Linux limit of 255.
    struct {
        std::string Name;
        std::string Reason;
    } cases[] = {
        {dir.File("missing/out.pdf"), "No such file or directory"},
        {dir.File("sub"), "Is a directory"},
        {dir.File(std::string(300, 'n') + ".pdf"), "File name too long"},
        {"", "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string reason;
        const std::string message = ErrorOf([&] { TOutputFile file(c.Name); }, &reason);
        EXPECT_EQ(reason, c.Reason) << c.Name;
        EXPECT_EQ(message, "cannot create \"" + c.Name + "\": " + c.Reason);
    }
    // The directory made above is the sole entry, so no failed attempt left a temporary behind.
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"sub"});
}

TEST(OutputFile, AFailedCommitRemovesTheTemporaryAndKeepsWhatHasTheName) {
    testing_support::TTempDir dir;
    const std::string name = dir.File("out.pdf");
    TOutputFile file(name);
    file.Write("data");
    // Something else takes the name meanwhile, and it cannot be replaced by a file.
    std::filesystem::create_directory(name);
    // The file inside lets the end of the test tell an untouched directory from one removed and
    // made again.
    platform::WriteFileBytes(name + "/inside", "x");
    std::string reason;
    const std::string message = ErrorOf([&] { file.Commit(); }, &reason);
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_EQ(message, "cannot write \"" + name + "\": Is a directory");
    EXPECT_FALSE(file.Committed());
    // The "out.pdf" listed here is the directory; the temporary is gone although the rename
    // failed.
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"out.pdf"});
    EXPECT_EQ(platform::ReadFileBytes(name + "/inside"), "x");
}

TEST(OutputFile, ADeviceIsWrittenDirectlyAndNeverReplaced) {
    {
        TOutputFile file("/dev/null");
        // An empty TempName means that writes go straight to the device, with nothing to rename at
        // the commit.
        EXPECT_TRUE(file.TempName().empty());
        file.Write("nothing");
        file.Commit();
    }
    {
        TOutputFile file("/dev/null");
        file.Write("nothing");
        file.Discard();
    }
    // A rename over the device or a removal by Discard would make this check fail.
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
    TOutputFile full("/dev/full");
    // /dev/full refuses data with a "no space" error. Buffering may delay that error, so both
    // Write and Commit stand inside the EXPECT_THROW block.
    std::string big(1 << 20, 'x');
    EXPECT_THROW(
        {
            full.Write(big);
            full.Commit();
        },
        platform::EFileError);
}
