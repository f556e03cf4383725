// Starting with the session: the XDG autostart entry.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Autostart.h"
#include "platform/Exception.h"
#include "support/TestSupport.h"

namespace {

// Points the autostart folder at a temporary directory through the environment variable, so
// entries land there and not in the session folder of whoever runs the tests.
class Autostart : public ::testing::Test {
protected:
    void SetUp() override { setenv("TELLARO_AUTOSTART_DIR", FDir.Path().c_str(), 1); }
    void TearDown() override { unsetenv("TELLARO_AUTOSTART_DIR"); }
    // A missing file yields an empty string, not an error, so an unwritten entry shows up as a
    // failed search in the caller.
    std::string Entry() {
        std::ifstream in(FDir.File("GestaoTellaro.desktop"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    testing_support::TTempDir FDir;
};

TEST_F(Autostart, WrittenReplacedAndRemoved) {
    EXPECT_EQ(platform::AutostartEntryFileName(), FDir.File("GestaoTellaro.desktop"));
    platform::WriteAutostartEntry("/opt/tellaro/bin/gerador-pdf");
    const std::string entry = Entry();
    // rfind limited to position 0 can match only at the very start, which makes this a prefix
    // check.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=/opt/tellaro/bin/gerador-pdf\n"), std::string::npos) << entry;
    struct stat st{};
    ASSERT_EQ(stat(FDir.File("GestaoTellaro.desktop").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IROTH) << "every user's session reads it";
    const auto valid = testing_support::RunCommand({"desktop-file-validate", FDir.File("GestaoTellaro.desktop")});
    EXPECT_EQ(valid.ExitCode, 0) << valid.Output;
    EXPECT_EQ(valid.Output, "") << "no hints either";

    platform::WriteAutostartEntry("/usr/bin/gerador-pdf");
    EXPECT_NE(Entry().find("\nExec=/usr/bin/gerador-pdf\n"), std::string::npos);
    // Comparing the whole folder listing catches leftovers under whatever name they have.
    EXPECT_EQ(FDir.FileNames(), std::vector<std::string>{"GestaoTellaro.desktop"}) << "no temporary file is left";

    platform::RemoveAutostartEntry();
    EXPECT_TRUE(FDir.FileNames().empty());
    EXPECT_NO_THROW(platform::RemoveAutostartEntry()) << "removing a missing entry is no error";
}

TEST_F(Autostart, ExecQuotesAndEscapesThePath) {
    // Two layers of escaping apply: quoting puts a backslash before a special character, then the
    // string value doubles each backslash. One backslash in the path thus becomes two, then four,
    // which the C++ literal of the last case spells as eight.
    struct {
        const char* Path;
        const char* Exec;
    } cases[] = {
        {"/opt/app/gerador-pdf", "Exec=/opt/app/gerador-pdf\n"},
        {"/opt/Meus Programas/gerador-pdf", "Exec=\"/opt/Meus Programas/gerador-pdf\"\n"},
        {"/opt/a$b/x", "Exec=\"/opt/a\\\\$b/x\"\n"},           // \$ inside the quotes, \ doubled as a string value
        {"/opt/a\"b/x", "Exec=\"/opt/a\\\\\"b/x\"\n"},
        {"/opt/100%/x", "Exec=/opt/100%%/x\n"},                // not a field code
        {"/opt/a\\b/x", "Exec=\"/opt/a\\\\\\\\b/x\"\n"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(platform::AutostartEntryText(c.Path).find(c.Exec), std::string::npos)
            << c.Path << "\n" << platform::AutostartEntryText(c.Path);
        // The text check sees only the Exec line; writing the entry lets the validator judge the
        // complete file.
        platform::WriteAutostartEntry(c.Path);
        const auto valid = testing_support::RunCommand({"desktop-file-validate", platform::AutostartEntryFileName()});
        EXPECT_EQ(valid.ExitCode, 0) << c.Path << ": " << valid.Output;
    }
}

TEST_F(Autostart, AMissingFolderOrAFileInItsPlaceIsAnError) {
    std::ofstream(FDir.File("plain-file")) << "x";
    for (const char* folder : {"missing", "plain-file"}) {
        // Overrides the folder chosen in SetUp: one name does not exist, the other exists but is
        // no directory.
        setenv("TELLARO_AUTOSTART_DIR", FDir.File(folder).c_str(), 1);
        try {
            platform::WriteAutostartEntry("/usr/bin/gerador-pdf");
            // ADD_FAILURE records the failure without leaving the test, so the second folder is
            // still tried.
            ADD_FAILURE() << folder << ": the folder is not created";
        } catch (const platform::EFileError& e) {
            EXPECT_NE(std::string(e.what()).find("GestaoTellaro.desktop"), std::string::npos) << e.what();
            EXPECT_FALSE(e.Reason().empty());
        }
    }
}

TEST_F(Autostart, AReadOnlyFolderIsAnError) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes any folder";
    setenv("TELLARO_AUTOSTART_DIR", FDir.Path().c_str(), 1);
    // Written while the folder still allows it, because removing a missing entry is no error and
    // the removal below needs a real file to fail on.
    platform::WriteAutostartEntry("/usr/bin/gerador-pdf");
    // Creating, replacing or deleting a name needs write permission on the directory, whatever the
    // mode of the file itself.
    chmod(FDir.Path().c_str(), 0555);
    EXPECT_THROW(platform::WriteAutostartEntry("/usr/bin/other"), platform::EFileError);
    EXPECT_THROW(platform::RemoveAutostartEntry(), platform::EFileError);
    // Gives back write permission so that the temporary directory can be emptied; the EXPECT
    // checks above carry on after a failure, so this line is still reached.
    chmod(FDir.Path().c_str(), 0755);
}

}  // namespace
