// gerador-pdf-cli serve --profiles: a network of the profile file, on the
// embedded database.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/TGerenciar_Tabelas.h"
#include "support/TestDatabase.h"

namespace {

using testing_support::CliPath;
using testing_support::RunCommand;
using testing_support::TBackend;
using testing_support::TTestDatabase;

// Runs the serve command as a separate process against a profile file and checks its exit code and
// printed text. The fixture builds an SQLite queue with two pending requests and reaches its
// folder through a short symbolic link. Tests compose the text with Record, store it with
// WriteProfiles and hand the path to Serve, which adds the same job options to each run. Exit code
// 0 means the queue was served, 1 that the chosen network could not be connected, 2 that the file
// yielded no single network.
const char* const kSecret = "Segr3do-42";

// rfind started at position 0 can match only at the beginning of a line, so the prefix further
// inside a line, or after an indent, is not counted.
int CountLines(const std::string& output, const std::string& prefix) {
    int n = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

class ServeProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.OpenFresh();
        data::TGerenciar_Tabelas(FDb.Conexao()).Tabelas();
        FDb.CreateGerarPDF();
        FDb.AddID_Relatorio();
        FDb.AddRequest(FDb.AddFila(1), "2024-01-01 10:00:00");
        FDb.AddRequest(FDb.AddFila(1), "2024-01-01 10:01:00");
        // The rows must be on disk and this process must hold nothing open before a serve process
        // opens the same files.
        FDb.Conexao().Close();
        // A server field holds 35 characters: the database folder gets a short name.
        std::string pattern = "/tmp/tlp-XXXXXX";
        // mkdtemp writes the final characters into the string itself, so FShort can take it only
        // afterwards. The path has 15 characters, 18 with "/db", which fits the 35. If this
        // assertion fails, SetUp ends here and the test body is not run.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FShort = pattern;
        std::filesystem::create_directory_symlink(FDb.Folder(), FShort + "/db");
    }
    // remove_all deletes the symbolic link without following it, so the database folder behind it
    // is left to FDb. With the error code a failed removal does not throw.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(FShort, ec);
    }
    std::string DbFolder() const { return FShort + "/db"; }
    // Gives seven lines, each ended by CRLF, with the password on the fifth.
    // ABrokenFileNamesItsLine depends on that count.
    static std::string Record(const std::string& tipo, const std::string& servidor, const std::string& descricao) {
        return "<CONEXAO>\r\n<Tipo>" + tipo + "</Tipo>\r\n<Servidor>" + servidor + "</Servidor>\r\n<Usuario>sa</Usuario>\r\n"
               "<Senha>" + kSecret + "</Senha>\r\n<Descricao>" + descricao + "</Descricao>\r\n</CONEXAO>\r\n";
    }
    // Each call writes to the same path, so a later text replaces an earlier one. The temporary
    // stream is closed at the end of its statement, before the path is passed on.
    std::string WriteProfiles(const std::string& text) {
        const std::string file = FShort + "/ArqID8.txt";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // The password check sits here so that it covers each run of each test, the refused ones
    // included.
    testing_support::TCommandResult Serve(std::vector<std::string> args) {
        std::vector<std::string> argv = {CliPath(), "serve"};
        argv.insert(argv.end(), args.begin(), args.end());
        for (const char* a : {"--job", "trivial", "--interval", "1", "--until-idle"}) argv.push_back(a);
        auto r = RunCommand(argv);
        EXPECT_EQ(r.Output.find(kSecret), std::string::npos) << "the password is shown:\n" << r.Output;
        return r;
    }

    TTestDatabase FDb{TBackend::SQLite};
    std::string FShort;
};

TEST_F(ServeProfiles, OneNetworkConnectsAtOnce) {
    auto r = Serve({"--profiles", WriteProfiles(Record("sqlite", DbFolder(), "Loja Local"))});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_NE(r.Output.find("network \"Loja Local\""), std::string::npos) << r.Output;
    EXPECT_EQ(CountLines(r.Output, "Fila "), 2) << r.Output;
}

// The order of the runs matters. The unnamed run must leave both requests pending, because the run
// that names Filial afterwards has to print two "Fila " lines.
TEST_F(ServeProfiles, SeveralNetworksNeedOneNamed) {
    const std::string file =
        WriteProfiles(Record("SQLITE", FShort + "/none", "Matriz") + Record("SQLITE", DbFolder(), "Filial"));
    auto unnamed = Serve({"--profiles", file});
    EXPECT_EQ(unnamed.ExitCode, 2) << unnamed.Output;
    EXPECT_NE(unnamed.Output.find("lists 2 networks; choose one with --profile"), std::string::npos) << unnamed.Output;
    EXPECT_NE(unnamed.Output.find("  Matriz  (" + FShort + "/none)"), std::string::npos) << unnamed.Output;
    EXPECT_NE(unnamed.Output.find("  Filial  (" + DbFolder() + ")"), std::string::npos) << unnamed.Output;
    EXPECT_EQ(CountLines(unnamed.Output, "Fila "), 0);

    auto byDescription = Serve({"--profiles", file, "--profile", "Filial"});
    EXPECT_EQ(byDescription.ExitCode, 0) << byDescription.Output;
    EXPECT_EQ(CountLines(byDescription.Output, "Fila "), 2) << byDescription.Output;

    // By its server; the other network's folder does not exist.
    auto byServer = Serve({"--profiles", file, "--profile", FShort + "/none"});
    // The server text did select Matriz, so the failure belongs to the connection and gives 1,
    // where a failed choice gives 2.
    EXPECT_EQ(byServer.ExitCode, 1) << byServer.Output;
    EXPECT_NE(byServer.Output.find("network \"Matriz\""), std::string::npos) << byServer.Output;
    EXPECT_NE(byServer.Output.find("cannot connect"), std::string::npos) << byServer.Output;

    auto unknown = Serve({"--profiles", file, "--profile", "Outra"});
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_NE(unknown.Output.find("no network is named \"Outra\""), std::string::npos) << unknown.Output;
    EXPECT_NE(unknown.Output.find("  Filial  ("), std::string::npos) << unknown.Output;

    // This overwrites the file the runs above read, so it has to come last.
    auto twice = Serve({"--profiles", WriteProfiles(Record("SQLITE", "a", "Loja") + Record("SQLITE", "b", "Loja")),
                        "--profile", "Loja"});
    EXPECT_EQ(twice.ExitCode, 2);
    EXPECT_NE(twice.Output.find("\"Loja\" names 2 networks"), std::string::npos) << twice.Output;
}

TEST_F(ServeProfiles, NoNetworkOrNoFile) {
    // A record without its end tag lists nothing.
    auto none = Serve({"--profiles", WriteProfiles("<Tipo>SQLITE</Tipo>\r\n<Servidor>" + DbFolder() + "</Servidor>\r\n")});
    // The server given is the working database folder, so it is the missing record tags that keep
    // it from being served.
    EXPECT_EQ(none.ExitCode, 2);
    EXPECT_NE(none.Output.find("lists no network"), std::string::npos) << none.Output;

    auto missing = Serve({"--profiles", FShort + "/missing.txt"});
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_NE(missing.Output.find("\"" + FShort + "/missing.txt\" does not exist"), std::string::npos) << missing.Output;
}

TEST_F(ServeProfiles, ABrokenFileNamesItsLine) {
    auto r = Serve({"--profiles", WriteProfiles(Record("SQLITE", DbFolder(), "Loja") +
                                                "<CONEXAO>\r\n<Senha>" + kSecret + "-e-mais-longa</Senha>\r\n</CONEXAO>\r\n")});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Output.find("line 9: the value of <Senha> has 23 characters; at most 15 fit"), std::string::npos)
        << r.Output;
    EXPECT_EQ(CountLines(r.Output, "Fila "), 0);
}

// A SQL Server network: the profile's user and password reach the driver
// and appear nowhere.
TEST_F(ServeProfiles, ServerNetworkPasswordIsNeverShown) {
    // Port 1 of the local machine is expected to have no listener, so the connection fails without
    // any outside server.
    auto r = Serve({"--profiles", WriteProfiles(Record("MSSQL", "127.0.0.1,1", "Remota"))});
    EXPECT_EQ(r.ExitCode, 1) << r.Output;
    EXPECT_NE(r.Output.find("cannot connect"), std::string::npos) << r.Output;
}

}  // namespace
