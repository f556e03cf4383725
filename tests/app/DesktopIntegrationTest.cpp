// What cmake --install puts in place: the programs, the desktop launcher and
// its icon in the hicolor theme, the systemd unit of serve and its settings
// file; and the unit's command, run as systemd runs it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/TGerenciar_Tabelas.h"
#include "support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;

// A file that cannot be opened gives an empty string, so a missing unit or launcher shows up as a
// failed comparison in the test.
std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the value of the first line that starts with the key and '=', so "Exec" does not match
// an "ExecStart=" line. Section headings are ignored, and a missing key looks the same as an empty
// value.
std::string Key(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

int CountLines(const std::string& output, const std::string& prefix) {
    int n = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

// One installation serves all tests of the suite. gtest calls SetUpTestSuite before the first and
// TearDownTestSuite after the last, hence the static members. Each test starts by asserting
// FInstall, because the set-up only stores the result.
class Installation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FPrefix = new testing_support::TTempDir;
        FInstall = RunCommand({TELLARO_CMAKE, "--install", TELLARO_BINARY_DIR, "--prefix", FPrefix->Path()});
    }
    static void TearDownTestSuite() {
        delete FPrefix;
        FPrefix = nullptr;
    }
    static std::string Installed(const std::string& relative) { return FPrefix->Path() + "/" + relative; }

    static testing_support::TTempDir* FPrefix;
    static testing_support::TCommandResult FInstall;
};
testing_support::TTempDir* Installation::FPrefix = nullptr;
testing_support::TCommandResult Installation::FInstall;

TEST_F(Installation, PutsTheProgramsLauncherIconAndUnitInPlace) {
    ASSERT_EQ(FInstall.ExitCode, 0) << FInstall.Output;
    EXPECT_TRUE(fs::exists(Installed("bin/gerador-pdf-cli")));
    const std::string unit = Installed("lib/systemd/system/gerador-pdf-serve.service");
    ASSERT_TRUE(fs::exists(unit));
    const auto verify = RunCommand({"systemd-analyze", "verify", unit});
    EXPECT_EQ(verify.ExitCode, 0) << verify.Output;
    const std::string text = Read(unit);
    EXPECT_EQ(Key(text, "Restart"), "on-failure");
    // The prefix is a folder made for this run, so the path can match only if the installation
    // itself writes it into the unit.
    EXPECT_NE(Key(text, "ExecStart").find(Installed("bin/gerador-pdf-cli")), std::string::npos)
        << "the unit names the installed program";
    EXPECT_TRUE(fs::exists(Installed("etc/default/gerador-pdf-serve")));
    // GTEST_SKIP leaves the test here, so the checks above still count in a build with no desktop
    // program and those below do not run.
    if (!TELLARO_HAS_DESKTOP) GTEST_SKIP() << "built without the desktop program";
    EXPECT_TRUE(fs::exists(Installed("bin/gerador-pdf")));
    const std::string launcher = Installed("share/applications/gerador-pdf.desktop");
    const auto valid = RunCommand({"desktop-file-validate", launcher});
    EXPECT_EQ(valid.ExitCode, 0) << valid.Output;
    // desktop-file-validate can print hints and still end with 0, so the output has to be checked
    // too.
    EXPECT_EQ(valid.Output, "") << "no hints either";
    EXPECT_EQ(Key(Read(launcher), "Exec"), "gerador-pdf");
    const std::string icon = Key(Read(launcher), "Icon");
    EXPECT_TRUE(fs::exists(Installed("share/icons/hicolor/scalable/apps/" + icon + ".svg"))) << icon;
    const auto svg = RunCommand({"xmllint", "--noout", Installed("share/icons/hicolor/scalable/apps/" + icon + ".svg")});
    EXPECT_EQ(svg.ExitCode, 0) << svg.Output;
}

// ExecStart with systemd's $$ turned into $, run by the shell with the
// unit's settings in the environment, on the embedded database.
TEST_F(Installation, TheUnitRunsServeWithItsSettings) {
    ASSERT_EQ(FInstall.ExitCode, 0) << FInstall.Output;
    std::string exec = Key(Read(Installed("lib/systemd/system/gerador-pdf-serve.service")), "ExecStart");
    for (std::size_t at; (at = exec.find("$$")) != std::string::npos;) exec.replace(at, 2, "$");
    // The command is /bin/sh -c, a script in single quotes and the program's path. close + 2 steps
    // over the quote and the blank; sh receives the path as $0.
    const std::size_t open = exec.find('\''), close = exec.rfind('\'');
    // Without quotes open is npos, substr returns the full text and the test stops here, before
    // the cuts below use the positions.
    ASSERT_EQ(exec.substr(0, open), "/bin/sh -c ");
    const std::string script = exec.substr(open + 1, close - open - 1), program = exec.substr(close + 2);

    testing_support::TTestDatabase db(testing_support::TBackend::SQLite);
    db.OpenFresh();
    data::TGerenciar_Tabelas(db.Conexao()).Tabelas();
    db.CreateGerarPDF();
    db.AddID_Relatorio();
    db.AddRequest(db.AddFila(1), "2024-01-01 10:00:00");
    db.AddRequest(db.AddFila(1), "2024-01-01 10:01:00");
    db.Conexao().Close();
    std::string shortName = "/tmp/tlu-XXXXXX";
    ASSERT_NE(mkdtemp(shortName.data()), nullptr);
    // remove_all at the end deletes this link and not the folder it points to, which belongs to
    // db.
    fs::create_directory_symlink(db.Folder(), shortName + "/db");
    const std::string profiles = shortName + "/ArqID8.txt";
    std::ofstream(profiles) << "<Tipo>SQLITE</Tipo><Servidor>/nowhere</Servidor><Descricao>Matriz</Descricao></CONEXAO>\n"
                            << "<Servidor>" << shortName << "/db</Servidor><Descricao>Loja Centro</Descricao></CONEXAO>\n";
    fs::create_directory(shortName + "/PDF");

    setenv("TELLARO_PROFILES", profiles.c_str(), 1);
    setenv("TELLARO_OUTPUT_DIR", (shortName + "/PDF/").c_str(), 1);
    // The script must split this value into five arguments, whereas the profile name set later
    // must stay a single one.
    setenv("TELLARO_SERVE_OPTIONS", "--job trivial --interval 1 --until-idle", 1);
    // With two networks listed and none named, serve has to refuse with status 2. A value
    // inherited from the caller's environment would hide that.
    unsetenv("TELLARO_PROFILE");
    const auto unnamed = RunCommand({"/bin/sh", "-c", script, program});
    EXPECT_EQ(unnamed.ExitCode, 2) << unnamed.Output;
    EXPECT_NE(unnamed.Output.find("lists 2 networks"), std::string::npos) << unnamed.Output;

    setenv("TELLARO_PROFILE", "Loja Centro", 1);  // a blank in the name
    const auto served = RunCommand({"/bin/sh", "-c", script, program});
    for (const char* name : {"TELLARO_PROFILES", "TELLARO_OUTPUT_DIR", "TELLARO_SERVE_OPTIONS", "TELLARO_PROFILE"})
        unsetenv(name);
    std::error_code ec;
    fs::remove_all(shortName, ec);
    EXPECT_EQ(served.ExitCode, 0) << served.Output;
    EXPECT_NE(served.Output.find("network \"Loja Centro\""), std::string::npos) << served.Output;
    // Both requests must be served. The first profile points to /nowhere, so this also shows that
    // the named network was used.
    EXPECT_EQ(CountLines(served.Output, "Fila "), 2) << served.Output;
}

}  // namespace
