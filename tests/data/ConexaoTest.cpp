// The shared connection: closed state, opening, current database, failover.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/EDatabaseError.h"
#include "data/TConexao.h"
#include "data/TDM.h"
#include "data/TQuery.h"
#include "support/TestDatabase.h"

namespace {

using data::EDatabaseError;
using data::TConexao;
using testing_support::TFaultPlan;
using testing_support::TFaultyConnection;
using testing_support::TTempDir;

// Checks the shared connection on SQLite files in temporary folders, with one refused login and
// the defaults of a new connection beside them. The failover tests put a faulty connection
// underneath that breaks chosen statements and counts openings, so each test can tell a repeated
// read from a change that ran once. Statements go through a TQuery or a cursor on the same
// TConexao, which stays marked as connected while its link is down. The last test creates the data
// module and checks its starting values.
data::TConnectionSettings SQLiteSettings(const std::string& folder) {
    data::TConnectionSettings s;
    s.Provider = data::TConnectionSettings::TProvider::SQLite;
    s.Server = folder;
    s.Database = "T8_Real";
    return s;
}

// The failover tests plan their faults by the text "count(*)", so the spelling here has to stay
// the same as in their plans.
std::int64_t CountRows(TConexao& c, const std::string& table) {
    data::TQuery q(c);
    q.SetSQL("SELECT count(*) FROM " + table);
    q.Open();
    return q.Fields(0).AsInteger();
}

TEST(Conexao, SettingsAtCreation) {
    // The variable has to be set before the object exists. It is removed straight afterwards and
    // the password is still there below, which shows that it was read at creation.
    setenv("TELLARO_DB_DEFAULT_PASSWORD", "installation-secret", 1);
    TConexao c;
    unsetenv("TELLARO_DB_DEFAULT_PASSWORD");
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(c.Settings().Provider, data::TConnectionSettings::TProvider::SQLServer);
    // ",1401" is five characters long, so a size above 5 means that there is a host before the
    // port.
    EXPECT_TRUE(c.Settings().Server.size() > 5 && c.Settings().Server.ends_with(",1401")) << c.Settings().Server;
    EXPECT_EQ(c.Database(), "T8_Real");
    EXPECT_EQ(c.Settings().Username, "sa");
    EXPECT_EQ(c.Settings().Password, "installation-secret") << "the default password is the installation's setting";
    EXPECT_FALSE(c.Settings().LoginPrompt);
    EXPECT_FALSE(c.Settings().ImplicitConnect);
    EXPECT_TRUE(c.Settings().LocalFailover);
    EXPECT_EQ(TConexao().Settings().Password, "") << "no built-in password";
}

TEST(Conexao, AStatementOnAClosedConnectionFailsAndDoesNotOpenIt) {
    TTempDir folder;
    TConexao c(SQLiteSettings(folder.Path()));
    data::TQuery q(c);
    q.SetSQL("SELECT 1");
    try {
        // FAIL leaves the test by returning, not by throwing, so the handler below cannot swallow
        // it.
        q.Open();
        FAIL() << "a closed connection must refuse statements";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::dekConnectionClosed);
    }
    EXPECT_FALSE(c.Connected());
    // Opening an SQLite connection creates database files, so an empty folder shows that no
    // opening was tried.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "nothing was opened";
}

TEST(Conexao, AFailedOpeningLeavesItClosedAndALaterOneCanSucceed) {
    TTempDir folder;
    // The folder "missing" is not created, and opening does not make it, so the first attempt
    // fails. The same object then succeeds once its server is corrected.
    TConexao c(SQLiteSettings(folder.File("missing")));
    EXPECT_THROW(c.Open(), EDatabaseError);
    EXPECT_FALSE(c.Connected());
    c.SetServer(folder.Path());
    c.Open();
    EXPECT_TRUE(c.Connected());
    EXPECT_TRUE(std::filesystem::exists(folder.File("T8_Real.sqlite")));
}

TEST(Conexao, ARefusedLoginNeverShowsThePassword) {
    data::TConnectionSettings s;
    s.Server = "127.0.0.1,1";
    s.Username = "sa";
    // The semicolon, brace and equals sign all have a meaning in an ODBC connection string. The
    // check looks for "Pa55", the part before the first of them, so a password cut off at the
    // semicolon would be noticed too.
    s.Password = "Pa55;word}=x";
    s.ODBCDriver = "NoSuchDriverHere";
    TConexao c(s);
    try {
        c.Open();
        FAIL() << "no such driver";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find("Pa55"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(c.Connected());
}

TEST(Conexao, SwitchingTheCurrentDatabase) {
    TTempDir folder;
    // The trace callback holds a reference to this vector. Declared before the connection, it is
    // destroyed after it.
    std::vector<std::string> trace;
    TConexao c(SQLiteSettings(folder.Path()));
    c.SetDatabase("  T8_Real ");  // closed: only the name
    EXPECT_EQ(c.Database(), "T8_Real");
    c.Open();
    // Set only after opening, so that the statements of the opening itself are not collected.
    c.SetTrace([&](const std::string& sql) { trace.push_back(sql); });
    c.SetDatabase(" T8_Real  ");
    EXPECT_EQ(c.Database(), "T8_Real");
    EXPECT_TRUE(trace.empty()) << "the same name changes nothing";
    // The file appears only with the switch further down, so this check has to come before it.
    EXPECT_FALSE(std::filesystem::exists(folder.File("CV_Principal.sqlite")));

    c.SetDatabase("CV_Principal");
    EXPECT_EQ(c.Database(), "CV_Principal");
    EXPECT_TRUE(std::filesystem::exists(folder.File("CV_Principal.sqlite")));
    // Spaces around a name are trimmed, but one inside it makes the name invalid.
    EXPECT_THROW(c.SetDatabase("bad name"), EDatabaseError);
    EXPECT_EQ(c.Database(), "CV_Principal") << "a refused switch keeps the current database";
}

TEST(Conexao, DatabaseFilesAreFoundWithoutRegardToCase) {
    TTempDir folder;
    {
        // The inner scope ends this connection before the second one opens the same files. The
        // database file gets the lower-case name used here.
        TConexao c(SQLiteSettings(folder.Path()));
        c.SetDatabase("cv_principal");
        c.Open();
        data::TQuery q(c);
        q.SetSQL("CREATE TABLE cv_principal.t (x int); INSERT INTO cv_principal.t VALUES (1)");
        q.ExecSQL();
    }
    TConexao c(SQLiteSettings(folder.Path()));
    // The current database is T8_Real now, so the lower-case file is attached only because it lies
    // in the folder.
    c.Open();
    EXPECT_EQ(CountRows(c, "CV_PRINCIPAL.t"), 1) << "attached at opening under the file's name";
    c.SetDatabase("CV_PRINCIPAL");
    EXPECT_EQ(CountRows(c, "CV_Principal.t"), 1);
    // On a file system that tells case apart, a second file would mean that the switch had created
    // a new, empty database.
    EXPECT_FALSE(std::filesystem::exists(folder.File("CV_PRINCIPAL.sqlite")));
}

// Installs the faulty connection before opening, so the plan counts that opening too: Opens is 1
// when a test starts. The table t holds the single value 1.
class ConexaoFailover : public ::testing::Test {
protected:
    void SetUp() override {
        FConexao = std::make_unique<TConexao>(SQLiteSettings(FFolder.Path()));
        FPlan = TFaultyConnection::Install(*FConexao);
        FConexao->Open();
        Exec("CREATE TABLE T8_Real.t (x int); INSERT INTO T8_Real.t VALUES (1)");
    }
    void Exec(const std::string& sql) {
        data::TQuery q(*FConexao);
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // Declared first and so destroyed last, after the connection that has files open in it.
    TTempDir FFolder;
    std::unique_ptr<TConexao> FConexao;
    std::shared_ptr<TFaultPlan> FPlan;
};

// The planned fault hits the first attempt only. The link is opened again, which makes Opens 2,
// and the repeated read gives the result without the caller noticing.
TEST_F(ConexaoFailover, AReadIsRepeatedOnceOnAReopenedLink) {
    FPlan->Add({.Match = "count(*)"});
    EXPECT_EQ(CountRows(*FConexao, "T8_Real.t"), 1);
    EXPECT_EQ(FPlan->Opens, 2);
}

TEST_F(ConexaoFailover, OpeningACursorIsARead) {
    FPlan->Add({.Match = "SELECT x"});
    auto cursor = FConexao->OpenCursor("SELECT x FROM T8_Real.t", {});
    std::vector<data::TField> row;
    ASSERT_TRUE(cursor->Next(row));
    EXPECT_EQ(row[0].AsInteger(), 1);
    EXPECT_EQ(FPlan->Opens, 2);
    // Two faults use up the first attempt and its one repetition, so the error reaches the caller.
    FPlan->Add({.Match = "SELECT x", .Times = 2});
    EXPECT_THROW(FConexao->OpenCursor("SELECT x FROM T8_Real.t", {}), EDatabaseError);
}

// Both planned faults are spent by the failing call. The connection still counts as open, and the
// next read works without a call to Open.
TEST_F(ConexaoFailover, AReadFailingTwiceRaisesTheError) {
    FPlan->Add({.Match = "count(*)", .Times = 2});
    EXPECT_THROW(CountRows(*FConexao, "T8_Real.t"), EDatabaseError);
    EXPECT_TRUE(FConexao->Connected());
    EXPECT_EQ(CountRows(*FConexao, "T8_Real.t"), 1);
}

TEST_F(ConexaoFailover, AChangeIsNeverRepeatedButTheLinkIsReopenedForTheNextOperation) {
    // The fault strikes after the statement has taken effect, the case in which the caller cannot
    // know whether the change was made. x goes from 1 to 2; a repetition would give 3.
    FPlan->Add({.Match = "UPDATE", .When = TFaultPlan::TWhen::After});
    try {
        Exec("UPDATE T8_Real.t SET x = x + 1");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost());
    }
    data::TQuery q(*FConexao);
    q.SetSQL("SELECT x FROM T8_Real.t");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2) << "applied once, not twice";
    EXPECT_EQ(FPlan->Opens, 2);
}

// Opens counts failed attempts too: 1 from SetUp, one failed reopening in each of the first two
// reads, and the successful one in the third, 4 in all. The second read fails for want of a link,
// since the planned fault was used by the first.
TEST_F(ConexaoFailover, AServerThatStaysAwayFailsEachOperationUntilItIsBack) {
    FPlan->Add({.Match = "count(*)"});
    FPlan->FailingOpens = 2;
    EXPECT_THROW(CountRows(*FConexao, "T8_Real.t"), EDatabaseError);  // reopening fails
    EXPECT_THROW(CountRows(*FConexao, "T8_Real.t"), EDatabaseError);  // reopening fails again
    EXPECT_TRUE(FConexao->Connected()) << "the connection stays open; the link comes back";
    EXPECT_EQ(CountRows(*FConexao, "T8_Real.t"), 1);
    EXPECT_EQ(FPlan->Opens, 4);
}

TEST_F(ConexaoFailover, ReopeningKeepsTheCurrentDatabase) {
    FConexao->SetDatabase("CV_Principal");
    // CREATE TABLE does not contain the planned text, so the fault waits for the count. That count
    // then needs CV_Principal to be attached again on the new link.
    FPlan->Add({.Match = "count(*)"});
    Exec("CREATE TABLE CV_Principal.u (y int)");
    EXPECT_EQ(CountRows(*FConexao, "CV_Principal.u"), 0);
    EXPECT_EQ(FConexao->Database(), "CV_Principal");
}

// The failed reopening leaves no link although Connected is true. The switch needs a working link,
// so it has to reopen one itself and then change the database.
TEST_F(ConexaoFailover, SwitchingTheDatabaseAfterAFailedReopeningReopensTheLink) {
    FPlan->Add({.Match = "count(*)"});
    FPlan->FailingOpens = 1;
    EXPECT_THROW(CountRows(*FConexao, "T8_Real.t"), EDatabaseError);  // the link is down
    ASSERT_TRUE(FConexao->Connected());
    FConexao->SetDatabase("CV_Principal");  // the server is back
    EXPECT_EQ(FConexao->Database(), "CV_Principal");
    Exec("CREATE TABLE CV_Principal.u (y int)");
    EXPECT_EQ(CountRows(*FConexao, "CV_Principal.u"), 0);
}

TEST_F(ConexaoFailover, WithoutFailoverABrokenLinkJustFails) {
    FConexao->Close();
    auto s = FConexao->Settings();
    s.LocalFailover = false;
    FConexao->SetSettings(s);
    FConexao->Open();
    // Closing and opening again has raised the count, so the comparison uses the value from this
    // point and not a fixed number.
    const int opens = FPlan->Opens;
    FPlan->Add({.Match = "count(*)"});
    EXPECT_THROW(CountRows(*FConexao, "T8_Real.t"), EDatabaseError);
    EXPECT_EQ(FPlan->Opens, opens);
}

// Only the path of the program matters, so no such file is created. The /proc case at the end
// gives a place where a folder cannot be made, whatever rights the user has.
TEST(DataModule, CreationPreparesTheFoldersAndFields) {
    TTempDir folder;
    const std::string program = folder.File("bin/gerador-pdf");
    std::filesystem::create_directories(folder.File("bin"));
    data::TDM dm(program);
    EXPECT_EQ(dm.Pasta_Principal, folder.File("bin/"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("bin/Banco")));
    for (const auto* field : {&dm.Ordem_Prod_Classes, &dm.Ordem_Prod_Subclasses, &dm.Ordem_Prod_Grupos,
                              &dm.Ordem_Prod_Familias, &dm.Ordem_Prod_Pesq1, &dm.Ordem_Prod_Pesq2,
                              &dm.Ordem_Prod_Pesq3, &dm.Ordem_Prod_Fabri})
        EXPECT_EQ(*field, "-1");
    // The joined text is empty only if all six fields are, and the same idea serves for the three
    // flags in the next check.
    EXPECT_EQ(dm.Extra1 + dm.Extra2 + dm.Extra3 + dm.Servidor + dm.Usuario_Banco + dm.Senha_Banco, "");
    EXPECT_FALSE(dm.Checar_Ent_Agrupamento || dm.Checar_Sai_Agrupamento || dm.Atualiza_Banco);
    EXPECT_FALSE(dm.Conexao.Connected());

    // A second start leaves the folder and what it holds alone.
    std::filesystem::create_directories(folder.File("bin/Banco/kept"));
    data::TDM again(program);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("bin/Banco/kept")));

    // A folder that cannot be made is not an error.
    EXPECT_NO_THROW(data::TDM("/proc/gerador-pdf"));
}

}  // namespace
