// serve against a server that accepts and never answers, a database another
// process holds locked, with company on one queue, and with its password.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <thread>

#include "data/TGerenciadorTabelaRel.h"
#include "data/TGerenciar_Tabelas.h"
#include "data/TSQLiteConnection.h"
#include "support/TFakeTdsServer.h"
#include "support/TServeProcess.h"
#include "support/TextParsing.h"
#include "support/TestDatabase.h"

namespace {

using testing_support::CliPath;
using testing_support::TBackend;
using testing_support::TFakeTdsServer;
using testing_support::TServeProcess;
using testing_support::TTempDir;
using testing_support::TTestDatabase;

// Starts real serve processes and watches them from outside, through exit codes, printed text, run
// times, files and /proc. The network tests point serve at a fake server that either ignores the
// login or accepts it and then ignores statements, so a wait can be held open at a chosen point.
// The queue tests fill an SQLite database, close their own connection to it, and let one or more
// processes work on the same files. States reached inside the fake server are polled for, with a
// deadline.
bool WaitUntil(const std::function<bool()>& condition, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the clock, so one that already holds succeeds even with zero
    // seconds, and it gets one more test after the last sleep. The steady clock keeps a change of
    // the system time from stretching or cutting the wait.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Options in more follow the fixed ones, so each test states only the timeouts or secrets it is
// about.
std::vector<std::string> Serve(const std::string& server, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {CliPath(), "serve", "--odbc", server, "--job", "trivial"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// --- A server that never answers -------------------------------------------------------

TEST(ServeSilentServer, TheLoginGivesUpWithinItsTimeout) {
    // The silent server takes the connection but leaves the login unanswered, so only the login
    // timeout can end the attempt.
    TFakeTdsServer server(TFakeTdsServer::TMode::Silent);
    TServeProcess serve(Serve(server.Server(), {"--login-timeout", "2"}));
    EXPECT_EQ(serve.Wait(20), 1) << serve.Output();
    EXPECT_NE(serve.Output().find("cannot connect to the database"), std::string::npos) << serve.Output();
    // Without a connection the exit code 1 could come from a failure before the network, and the
    // timeout would not have been tested.
    EXPECT_GE(server.Connections(), 1);
    EXPECT_LT(serve.SecondsRun(), 10) << "a login timeout of 2 s";
}

// Here the login is answered and the first statement is not. The two timeouts differ, 5 s and 2 s,
// and the checks on GotLogin and Statements show that the run got past the login, so the wait that
// expires is the statement's.
TEST(ServeSilentServer, AStatementGivesUpWithinItsTimeout) {
    TFakeTdsServer server(TFakeTdsServer::TMode::LoginThenSilent);
    TServeProcess serve(Serve(server.Server(), {"--login-timeout", "5", "--query-timeout", "2"}));
    EXPECT_EQ(serve.Wait(20), 1) << serve.Output();
    EXPECT_TRUE(server.GotLogin());
    EXPECT_GE(server.Statements(), 1);
    EXPECT_NE(serve.Output().find("Timeout expired"), std::string::npos) << serve.Output();
    EXPECT_LT(serve.SecondsRun(), 12) << "a statement timeout of 2 s";
}

// Two stages and two signals make four runs, each with its own server and process. A stop by
// signal counts as a normal end, so the exit code is 0 and the output names the signal.
TEST(ServeSilentServer, SigtermStopsItWithinSecondsMidLoginAndMidStatement) {
    struct {
        const char* Case;
        TFakeTdsServer::TMode Mode;
    } cases[] = {{"mid-login", TFakeTdsServer::TMode::Silent}, {"mid-statement", TFakeTdsServer::TMode::LoginThenSilent}};
    for (const auto& c : cases) {
        for (int signal : {SIGTERM, SIGINT}) {
            TFakeTdsServer server(c.Mode);
            // Timeouts of 600 s are far beyond the 12 s allowed for stopping, so neither of them
            // can end the run in place of the signal.
            TServeProcess serve(Serve(server.Server(), {"--login-timeout", "600", "--query-timeout", "600"}));
            // The signal must arrive while serve is waiting on the network. A connection marks the
            // login stage and a received statement marks the statement stage; a signal sent
            // earlier would test the start of the program instead.
            ASSERT_TRUE(WaitUntil([&] {
                return c.Mode == TFakeTdsServer::TMode::Silent ? server.Connections() > 0 : server.Statements() > 0;
            })) << c.Case;
            // The server can count a connection or statement before serve has settled into waiting
            // for the answer, so it gets a moment more.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto signalled = std::chrono::steady_clock::now();
            EXPECT_EQ(serve.Stop(signal, 12), 0) << c.Case << "\n" << serve.Output();
            // serve gives up the work under way after 3 s; the rest is room for a busy machine.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
            EXPECT_LT(seconds, 8) << c.Case;
            EXPECT_NE(serve.Output().find(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"),
                      std::string::npos)
                << c.Case << "\n" << serve.Output();
        }
    }
}

// --- Secrets ------------------------------------------------------------------------------

TEST(ServeSecrets, TheDriversDumpVariablesAreRemovedAndTheLogSaysSo) {
    // Both variables make the FreeTDS driver write log files, and its dump can hold what is sent
    // at login. They are set for the child process only, and the short query timeout ends the run
    // once the login has gone through.
    TFakeTdsServer server(TFakeTdsServer::TMode::LoginThenSilent);
    TTempDir folder;
    const std::string dump = folder.File("tds.log"), config = folder.File("tdsconfig.log");
    TServeProcess serve(Serve(server.Server(), {"--login-timeout", "5", "--query-timeout", "1"}),
                        {"TDSDUMP=" + dump, "TDSDUMPCONFIG=" + config});
    serve.Wait(20);
    // This gives the next two checks their meaning: the driver was really used up to the login, so
    // absent files mean that it was not told to write them.
    EXPECT_TRUE(server.GotLogin());
    EXPECT_FALSE(std::filesystem::exists(dump)) << "the driver wrote its dump";
    EXPECT_FALSE(std::filesystem::exists(config));
    for (const char* name : {"TDSDUMP", "TDSDUMPCONFIG"})
        EXPECT_NE(serve.Output().find(std::string(name) + " removida do ambiente"), std::string::npos)
            << name << "\n" << serve.Output();

    // An empty value counts too; without them nothing is said.
    TServeProcess empty(Serve(server.Server(), {"--login-timeout", "5", "--query-timeout", "1"}), {"TDSDUMP="});
    empty.Wait(20);
    // The space after the name matters. "TDSDUMP removida" does not occur inside "TDSDUMPCONFIG
    // removida", so the two messages cannot be taken for each other.
    EXPECT_NE(empty.Output().find("TDSDUMP removida"), std::string::npos) << empty.Output();
    EXPECT_EQ(empty.Output().find("TDSDUMPCONFIG removida"), std::string::npos) << empty.Output();
}

// The same server is used twice, and it offers no encryption. Without --require-encryption the
// login still goes out; with it serve must connect, see that encryption is missing, and end with 1
// before sending the login.
TEST(ServeSecrets, EncryptionIsRequestedAndARequiringServeSendsNoLoginToAServerWithout) {
    TTempDir folder;
    const std::string password = folder.File("password");
    std::ofstream(password) << "Pw-" << getpid() << "-z\n";
    {
        // Asked for, not offered: the login goes, as with any client.
        TFakeTdsServer server(TFakeTdsServer::TMode::LoginThenSilent);
        TServeProcess serve(Serve(server.Server(), {"--password-file", password, "--query-timeout", "1"}));
        serve.Wait(20);
        EXPECT_TRUE(server.GotLogin()) << serve.Output();
    }
    TFakeTdsServer server(TFakeTdsServer::TMode::LoginThenSilent);
    TServeProcess serve(Serve(server.Server(), {"--password-file", password, "--require-encryption"}));
    EXPECT_EQ(serve.Wait(20), 1) << serve.Output();
    // A connection must have been made, otherwise the missing login would prove nothing about the
    // encryption check.
    EXPECT_GE(server.Connections(), 1);
    EXPECT_FALSE(server.GotLogin()) << "the login went out unencrypted";
    EXPECT_EQ(server.Received().find("Pw-"), std::string::npos);
}

// The regions of a process's memory, with whether a core file would leave them out.
struct TRegion {
    // Start is the first address and End the one just past the last, so End - Start is the size in
    // bytes.
    std::uintptr_t Start = 0, End = 0;
    bool Readable = false, DontDump = false;
    std::string Name;
};

// Reads the kernel's smaps listing, where a header line opens each region and its attribute lines
// follow. A header such as "7f10a000-7f10c000 rw-p 00000000 00:00 0" gives a readable region of
// 0x2000, or 8192, bytes without a name. A process that is gone gives an empty list.
std::vector<TRegion> Regions(pid_t pid) {
    std::vector<TRegion> regions;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream in(line);
        std::string range, perms;
        in >> range >> perms;
        const auto dash = range.find('-');
        // Attribute lines start with a word that ends in a colon, such as "Size:", while an
        // address range has a dash and no colon. The four permission characters confirm a header.
        if (dash != std::string::npos && perms.size() == 4 && range.find(':') == std::string::npos) {
            TRegion r;
            r.Start = std::stoull(range.substr(0, dash), nullptr, 16);
            r.End = std::stoull(range.substr(dash + 1), nullptr, 16);
            r.Readable = perms[0] == 'r';
            std::string ignored;
            in >> ignored >> ignored >> ignored >> r.Name;
            // The three skipped words are offset, device and inode. An anonymous region has
            // nothing after them, so its Name stays empty.
            regions.push_back(r);
        } else if (line.rfind("VmFlags:", 0) == 0 && !regions.empty()) {
            // VmFlags belongs to the header read last, hence back(). The flag "dd" marks memory
            // excluded from core files, and the leading space makes it match as a word of its own.
            regions.back().DontDump = line.find(" dd") != std::string::npos;
        }
    }
    return regions;
}

// Holds serve inside its first statement, with the connection open and the password in use, and
// examines the live process. It checks the core file limit first and then searches the readable
// memory for the password.
TEST(ServeSecrets, OnceConnectedThePasswordIsOnlyInMemoryNoCoreHoldsAndNoCoreIsWritten) {
    TFakeTdsServer server(TFakeTdsServer::TMode::LoginThenSilent);
    TTempDir folder;
    // Made here, so that the test program's own text does not hold it.
    const std::string secret = "Pw-" + std::to_string(getpid()) + "-" + std::to_string(server.Port()) + "-q";
    const std::string password = folder.File("password");
    std::ofstream(password) << secret << "\n";
    TServeProcess serve(Serve(server.Server(), {"--password-file", password, "--query-timeout", "600"}));
    // Logged in, waiting for the server's answer to its first statement.
    ASSERT_TRUE(WaitUntil([&] { return server.Statements() > 0; })) << serve.Output();
    // serve has read the file by now and goes on without it, so what follows is about the copy in
    // memory.
    std::filesystem::remove(password);

    std::ifstream limits("/proc/" + std::to_string(serve.Pid()) + "/limits");
    std::string text((std::istreambuf_iterator<char>(limits)), std::istreambuf_iterator<char>());
    std::string coreLine;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Max core file size", 0) == 0) coreLine = line;
    // The first value is the soft limit, the one in force, and must be 0. The hard limit after it
    // may be anything, a number or "unlimited".
    EXPECT_TRUE(testing_support::MatchesPattern(coreLine, "Max core file size +0 +\\S+ +bytes *"))
        << "no core file while the password is held: " << coreLine;

    std::ifstream mem("/proc/" + std::to_string(serve.Pid()) + "/mem", std::ios::binary);
    // Opening another process's memory needs tracing rights, which some systems refuse. The core
    // limit has been checked by then, so only the memory search is skipped.
    if (!mem) GTEST_SKIP() << "this user may not read another process's memory";
    std::string wide;  // as the login sends it, before scrambling
    // Each character is followed by a zero byte, so "Pw" becomes the four bytes P, 0, w, 0. The
    // braces build a string of two characters; a zero in a plain literal would end it.
    for (char c : secret) wide += std::string{c, '\0'};
    int found = 0, foundOutside = 0;
    std::string outside;
    for (const auto& r : Regions(serve.Pid())) {
        // These two regions are mapped by the kernel and hold none of the program's own data.
        if (!r.Readable || r.Name == "[vvar]" || r.Name == "[vsyscall]") continue;
        std::string bytes(r.End - r.Start, '\0');
        // A failed read leaves the stream in an error state in which seekg does nothing. Without
        // this, one unreadable region would make all later ones be skipped as well.
        mem.clear();
        mem.seekg(static_cast<std::streamoff>(r.Start));
        if (!mem.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) continue;
        for (const auto& form : {secret, wide}) {
            // Resuming one byte after each hit finds every copy in the region, not just the first.
            for (auto at = bytes.find(form); at != std::string::npos; at = bytes.find(form, at + 1)) {
                ++found;
                if (!r.DontDump) {
                    ++foundOutside;
                    outside += " " + (r.Name.empty() ? std::string("anonymous") : r.Name);
                }
            }
        }
        std::fill(bytes.begin(), bytes.end(), '\0');
    }
    // At least one hit shows that the search works. If nothing could be read, the zero expected
    // below would hold for the wrong reason.
    EXPECT_GE(found, 1) << "the connection keeps one copy, for reopening a broken link";
    EXPECT_EQ(foundOutside, 0) << "copies a core file would hold, in:" << outside;
    serve.Stop(SIGTERM);
}

// --- A database another process holds locked --------------------------------------------

class ServeQueue : public ::testing::Test {
protected:
    // Leaves an empty queue, with the connection still open so that tests can add requests. They
    // must close it before starting serve.
    void SetUp() override {
        FDb.OpenFresh();
        data::TGerenciar_Tabelas(FDb.Conexao()).Tabelas();
        FDb.CreateGerarPDF();
        FDb.AddID_Relatorio();
    }
    TTestDatabase FDb{TBackend::SQLite};
};

TEST_F(ServeQueue, ADatabaseLockedAtStartIsWaitedForAndThenServed) {
    auto ordem = FDb.AddFila(1);
    FDb.AddRequest(ordem, "2024-01-01 10:00:00");
    FDb.Conexao().Close();
    // Another program holds the queue's database exclusively.
    TTempDir elsewhere;
    // This connection has its own databases in another folder and attaches the queue's file as
    // "held", so it competes for that file as a foreign program would.
    data::TSQLiteConnection other;
    data::TConnectionSettings settings;
    settings.Server = elsewhere.Path();
    other.Open(settings);
    other.Execute("ATTACH DATABASE ? AS held", {data::TParam(data::TSQLiteConnection::DatabaseFile(FDb.Folder(), "CV_PRINCIPAL"))});
    // In this mode SQLite keeps the file lock after the transaction ends. It is set before BEGIN
    // EXCLUSIVE, which then takes the lock at once and not at the first write.
    other.Execute("PRAGMA held.locking_mode = EXCLUSIVE", {});
    other.Execute("BEGIN EXCLUSIVE", {});
    other.Execute("UPDATE held.CV_Whatsapp_Fila SET Prioridade = 1", {});

    TServeProcess serve({CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "trivial", "--interval", "0",
                         "--until-idle"});
    // The lock may be released only after this message appears. Released earlier, it might not
    // have been met at all.
    ASSERT_TRUE(serve.WaitFor("Banco de dados bloqueado por outro processo (database is locked); nova tentativa em 1 s",
                              20))
        << serve.Output();
    // COMMIT alone would not free the file because of the exclusive locking mode; closing the
    // connection does.
    other.Execute("COMMIT", {});
    other.Close();
    // The process outlived the lock and still served the request, so --until-idle did not take a
    // locked database for an empty queue.
    EXPECT_EQ(serve.Wait(60), 0) << serve.Output();
    EXPECT_NE(serve.Output().find("Fila " + std::to_string(ordem) + " OK - "), std::string::npos) << serve.Output();
}

// --- Several serve processes on one queue ----------------------------------------------

TEST_F(ServeQueue, TwoAndFourProcessesRunEachOfFiveHundredRequestsOnce) {
    // The second round adds 500 new requests to the same database, whose earlier ones are already
    // done. Each round gets its own runs file, so counts do not mix.
    for (int processes : {2, 4}) {
        std::vector<std::int64_t> ordens;
        // One transaction spares 500 separate commits. It must be committed before Close, or the
        // rows would be lost to the serve processes.
        FDb.Exec("BEGIN");
        for (int i = 0; i < 500; ++i) {
            auto ordem = FDb.AddFila(1);
            char when[32];
            // The times are one minute apart: i = 499 gives 499 / 60 = 8 and 499 % 60 = 19, hence
            // "2024-03-01 08:19:00". The day moves on only from i = 1440.
            std::snprintf(when, sizeof when, "2024-03-%02d %02d:%02d:00", 1 + i / 1440, i / 60 % 24, i % 60);
            FDb.AddRequest(ordem, when);
            ordens.push_back(ordem);
        }
        FDb.Exec("COMMIT");
        FDb.Conexao().Close();
        TTempDir runsFolder;
        const std::string runs = runsFolder.File("runs");
        // All processes are started before any is waited for, so that they compete for the same
        // requests.
        std::vector<std::unique_ptr<TServeProcess>> serves;
        for (int p = 0; p < processes; ++p)
            serves.push_back(std::make_unique<TServeProcess>(std::vector<std::string>{
                CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "trivial", "--interval", "0", "--until-idle",
                "--job-runs", runs}));
        for (auto& serve : serves) EXPECT_EQ(serve->Wait(240), 0) << serve->Output();

        // The job's own record: every request once.
        std::map<std::string, int> count;
        std::ifstream in(runs);
        for (std::string line; std::getline(in, line);) ++count[line];
        // The size has to be compared before the loop below, because count[...] inserts an entry
        // of 0 for a request that is missing.
        EXPECT_EQ(count.size(), ordens.size()) << processes << " processes";
        for (auto ordem : ordens) EXPECT_EQ(count[std::to_string(ordem)], 1) << "request " << ordem;
        // Reopened for this query and for the inserts of the next round.
        FDb.Conexao().Open();
        auto pending = FDb.Exec("SELECT COUNT(*) FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF WHERE Data_Hora_Gerado IS NULL");
        EXPECT_EQ(pending.Rows.at(0).at(0).AsInteger(), 0) << processes << " processes";
        std::string shares;
        for (auto& serve : serves) {
            std::istringstream out(serve->Output());
            int lines = 0;
            for (std::string line; std::getline(out, line);) lines += line.rfind("Fila ", 0) == 0;
            shares += (shares.empty() ? "" : ", ") + std::to_string(lines);
        }
        // How the requests are shared out depends on timing, so the shares, such as "260, 240",
        // are only recorded in the test report and not checked.
        RecordProperty("requests_per_process_" + std::to_string(processes), shares);
    }
}

// Repeats the contest with a job that produces files, so a request taken twice or lost can show up
// in the output folder as well as in the table.
TEST_F(ServeQueue, FourProcessesWithTheReportJobWriteOneFilePerRequest) {
    // The report job's own record of its runs is the files it writes.
    FDb.Conexao().SetDatabase("CV_Principal");
    data::TGerenciadorTabelaRel(FDb.Conexao()).CriarTabelaRelatorios();
    FDb.Conexao().SetDatabase("T8_Real");
    FDb.Exec("CREATE TABLE T8_Real.clientes (codigo INTEGER PRIMARY KEY, nome TEXT)");
    FDb.Exec("INSERT INTO T8_Real.clientes VALUES (42, 'Maria Aparecida dos Santos')");
    // The layout prints the client's name and the request's queue number. The name appears only if
    // :Ordem_Registro finds the client with codigo 42 inserted above.
    const std::string layout =
        R"({"formatVersion":1,"parameters":[{"name":"Ordem_Fila","type":"integer"},{"name":"Fone_Contato","type":"text"},)"
        R"({"name":"Rotina_Origem","type":"text"},{"name":"Ordem_Registro","type":"integer"},{"name":"Filtro","type":"text"}],)"
        R"("dataViews":[{"name":"c","sql":"select nome, :Ordem_Fila as fila from clientes where codigo = :Ordem_Registro"}],)"
        R"("bands":{"title":{"height":12000,"components":[)"
        R"({"type":"field","field":"nome","left":0,"top":0,"width":90000,"height":5000},)"
        R"({"type":"field","field":"fila","left":0,"top":6000,"width":90000,"height":5000}]}}})";
    FDb.Exec("INSERT INTO CV_Principal.rel_item (item_id, folder_id, item_name, item_type, modified, template) "
             "VALUES (1, 1, 'pedido', 1, datetime('now'), ?)",
             {data::TParam::Blob(layout)});
    constexpr int kRequests = 200;
    FDb.Exec("BEGIN");
    for (int i = 0; i < kRequests; ++i) {
        char when[32];
        std::snprintf(when, sizeof when, "2024-04-01 %02d:%02d:00", i / 60 % 24, i % 60);
        FDb.AddRequest(FDb.AddFila(1), when);
    }
    FDb.Exec("COMMIT");
    FDb.Conexao().Close();
    TTempDir output;
    std::vector<std::unique_ptr<TServeProcess>> serves;
    for (int p = 0; p < 4; ++p)
        serves.push_back(std::make_unique<TServeProcess>(std::vector<std::string>{
            CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "report", "--output-dir", output.Path(), "--interval",
            "0", "--until-idle"}));
    for (auto& serve : serves) EXPECT_EQ(serve->Wait(240), 0) << serve->Output();

    FDb.Conexao().Open();
    auto rows = FDb.Exec("SELECT Ordem_Fila, Data_Hora_Gerado, Caminho_PDF FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF");
    // The database was fresh, so the table holds just these 200 rows. A fatal check also ensures
    // that paths is not empty when its first and last elements are taken below.
    ASSERT_EQ(rows.Rows.size(), std::size_t(kRequests));
    std::set<std::string> paths;
    for (const auto& row : rows.Rows) {
        EXPECT_FALSE(row[1].IsNull()) << "request " << row[0].AsString();
        EXPECT_TRUE(std::filesystem::exists(row[2].AsString())) << row[2].AsString();
        paths.insert(row[2].AsString());
    }
    // The set drops duplicates, so two requests sharing one path would leave fewer than 200.
    EXPECT_EQ(paths.size(), std::size_t(kRequests)) << "a file of its own for each request";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(output.Path())) files += entry.path().extension() == ".PDF";
    // All 200 distinct paths exist, so exactly 200 files means that none lies there without a row
    // naming it. The comparison is for the upper-case extension.
    EXPECT_EQ(files, std::size_t(kRequests)) << "no request ran twice";
    // Only the first and last paths in text order are opened as PDF documents, which keeps the
    // test short.
    for (const auto& file : {*paths.begin(), *paths.rbegin()}) {
        EXPECT_PDF_VALID(file);
        EXPECT_NE(testing_support::PdfToText(file).find("Maria Aparecida dos Santos"), std::string::npos) << file;
    }
}

}  // namespace
