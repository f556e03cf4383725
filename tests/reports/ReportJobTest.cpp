// The report job (gerarPDF) on the embedded database: every result text it
// gives, and the poller serving it.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/TGerenciadorTabelaRel.h"
#include "data/TGerenciar_Tabelas.h"
#include "platform/Clock.h"
#include "platform/Stream.h"
#include "reports/TDMRel.h"
#include "reports/TFilaPDFPoller.h"
#include "reports/TPollerTimer.h"
#include "reports/TReportConsulta.h"
#include "support/PollerFixture.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A layout with the request's five parameters that prints them and the name
// of the customer they select.
const std::string kParameters =
    R"("parameters":[{"name":"Ordem_Fila","type":"integer"},{"name":"Fone_Contato","type":"text"},)"
    R"({"name":"Rotina_Origem","type":"text"},{"name":"Ordem_Registro","type":"integer"},{"name":"Filtro","type":"text"}],)";
// The query hands the bound parameters back as columns (fone, rotina, filtro, fila), which is how
// the field components can print them. Only Ordem_Registro is used to select the row. The five
// fields are 5000 high at tops 0 to 24000, so the last ends at 29000, inside the band's 30000.
const std::string kGood =
    R"({"formatVersion":1,)" + kParameters +
    R"("dataViews":[{"name":"c","sql":"select nome, :Fone_Contato as fone, :Rotina_Origem as rotina, :Filtro as filtro, :Ordem_Fila as fila from clientes where codigo = :Ordem_Registro"}],)"
    R"("bands":{"title":{"height":30000,"components":[)"
    R"({"type":"field","field":"nome","left":0,"top":0,"width":90000,"height":5000},)"
    R"({"type":"field","field":"fone","left":0,"top":6000,"width":90000,"height":5000},)"
    R"({"type":"field","field":"rotina","left":0,"top":12000,"width":90000,"height":5000},)"
    R"({"type":"field","field":"filtro","left":0,"top":18000,"width":90000,"height":5000},)"
    R"({"type":"field","field":"fila","left":0,"top":24000,"width":90000,"height":5000}]}}})";

class ReportJob : public ::testing::Test {
protected:
    // Order matters here. The layout table is created while CV_Principal is the current database,
    // and the connection then goes back to T8_Real, because the layouts' SQL names clientes
    // without a database. The output folder is created here since the job does not make it itself.
    void SetUp() override {
        FDb.OpenFresh();
        data::TGerenciar_Tabelas(FDb.Conexao()).Tabelas();
        FDb.Conexao().SetDatabase("CV_Principal");
        data::TGerenciadorTabelaRel(FDb.Conexao()).CriarTabelaRelatorios();
        FDb.Conexao().SetDatabase("T8_Real");
        FDb.Exec("CREATE TABLE T8_Real.clientes (codigo INTEGER PRIMARY KEY, nome TEXT)");
        FDb.Exec("INSERT INTO T8_Real.clientes VALUES (7, 'Maria Aparecida dos Santos'), (8, 'José Carlos de Oliveira')");
        fs::create_directories(FOutput);
        // The lambda reads FNow on every call, so a test moves the job's time just by changing the
        // member.
        platform::SetClockSource([this] { return FNow; });
    }
    // The installed clock holds a pointer to this fixture, so it must be replaced before the
    // fixture is destroyed.
    void TearDown() override { platform::SetClockSource({}); }

    // Stores a layout under `id`; `deleted` marks the row deleted.
    void Store(int id, const std::string& layout, bool deleted = false) {
        // The deleted mark is spliced into the statement because it is an SQL expression or NULL,
        // not a value that can be bound. The id, the name and the layout are bound, the layout as
        // a blob.
        FDb.Exec("INSERT INTO CV_Principal.rel_item (item_id, folder_id, item_name, item_type, modified, [deleted], template) "
                 "VALUES (?, 1, ?, 1, datetime('now'), " + std::string(deleted ? "datetime('now')" : "NULL") + ", ?)",
                 {data::TParam(id), "layout " + std::to_string(id), data::TParam::Blob(layout)});
    }
    // The argument order differs from gerarPDF's: the layout id comes first because the tests vary
    // it most, and the queue number last. The default registro 7 selects Maria, 8 selects José
    // Carlos.
    std::string Job(const std::string& id, const std::string& registro = "7", const std::string& filtro = "F1",
                    const std::string& fila = "12") {
        return FJob.gerarPDF(fila, "5519987654321", id, "VENDA", registro, filtro);
    }
    // The digits are FNow's starting value, 2024-06-28 10:42:05, written as 240628104205. They are
    // fixed text and do not follow FNow, so a test that moves the clock has to build its own path.
    std::string Expected(const std::string& suffix = "") const { return FOutput + "PDF240628104205" + suffix + ".PDF"; }

    // Declaration order is construction order: FOutput needs FFolder's path, and FJob needs the
    // connection, FDMRel and FOutput. Moving a member above one it uses would read an
    // unconstructed object.
    TTestDatabase FDb{TBackend::SQLite};
    TTempDir FFolder;
    std::string FOutput = FFolder.Path() + "/PDF/";
    platform::TLocalDateTime FNow{2024, 6, 28, 10, 42, 5};
    reports::TDMRel FDMRel{FDb.Conexao()};
    reports::TReportConsulta FJob{FDb.Conexao(), FDMRel, FOutput};
};

TEST_F(ReportJob, AWrittenFileAnswersItsPathAndHoldsTheRequestsValues) {
    Store(1, kGood);
    const std::string result = Job("1");
    ASSERT_EQ(result, Expected());
    EXPECT_PDF_VALID(result);
    const std::string text = PdfToText(result);
    // The name shows that Ordem_Registro reached the query as 7; the other four values are the
    // remaining parameters, printed as they were passed.
    for (const char* value : {"Maria Aparecida dos Santos", "5519987654321", "VENDA", "F1", "12"})
        EXPECT_NE(text.find(value), std::string::npos) << value << " in\n" << text;
}

TEST_F(ReportJob, JobsInTheSameSecondNeverShareAFile) {
    Store(1, kGood);
    // The declarators are initialised from left to right, so the jobs run in this order and the
    // suffixes follow it: none, _2, _3.
    const std::string first = Job("1", "7"), second = Job("1", "8"), third = Job("1", "7");
    EXPECT_EQ(first, Expected());
    EXPECT_EQ(second, Expected("_2"));
    EXPECT_EQ(third, Expected("_3"));
    EXPECT_NE(PdfToText(first).find("Maria"), std::string::npos);
    EXPECT_NE(PdfToText(second).find("José Carlos"), std::string::npos);
    // A file someone else left under the next name is kept, not replaced.
    FNow.Second = 6;
    platform::WriteFileBytes(FOutput + "PDF240628104206.PDF", "not ours");
    EXPECT_EQ(Job("1"), FOutput + "PDF240628104206_2.PDF");
    EXPECT_EQ(platform::ReadFileBytes(FOutput + "PDF240628104206.PDF"), "not ours");
}

TEST_F(ReportJob, AMissingOrDeletedLayoutAnswersTheEmptyText) {
    // Layout 2 exists but is marked deleted, while layout 1 is not stored at all. Both must give
    // the same empty answer and leave no file behind.
    Store(2, kGood, true);
    EXPECT_EQ(Job("1"), "");
    EXPECT_EQ(Job("2"), "");
    EXPECT_TRUE(fs::is_empty(FOutput));
}

TEST_F(ReportJob, AnIdentifierThatIsNotANumberNeverReachesTheDatabase) {
    Store(1, kGood);
    std::vector<std::string> statements;
    // Set after Store so that its insert is not recorded. The trace refers to a local vector while
    // the connection belongs to the fixture, so it has to be cleared before the test ends.
    FDb.Conexao().SetTrace([&](const std::string& sql) { statements.push_back(sql); });
    for (const char* id : {"abc", "1 OR 1=1", "1'; DELETE FROM rel_item; --", ""}) {
        const std::string result = Job(id);
        EXPECT_EQ(result, std::string("Erro ID_Relatorio \"") + id + "\" is not a layout identifier (a whole number)");
    }
    EXPECT_TRUE(statements.empty());
    FDb.Conexao().SetTrace({});
    EXPECT_EQ(Job(" 1 "), Expected());  // blanks around the number do no harm
}

TEST_F(ReportJob, AnErrorInAnyStepAnswersErroWithWhatAndWhere) {
    Store(3, R"({"formatVersion":1,"bands":{}})");  // no parameters at all
    Store(5, R"({"formatVersion":1,)" + kParameters +
                 R"("dataViews":[{"name":"itens","sql":"select * from itens_que_nao_existem"}],"bands":{}})");
    std::string withFloat = kGood;
    // 31 is the exact length of the text being replaced, so only the type of Filtro changes and
    // the surrounding JSON stays valid.
    withFloat.replace(withFloat.find(R"({"name":"Filtro","type":"text"})"), 31, R"({"name":"Filtro","type":"float"})");
    Store(6, withFloat);
    // A Result starting with Erro is compared as a prefix of the answer. Any other Result only
    // means that a file must exist: Expected() is not compared, since the clock has moved by then.
    // The pair 12,5 and doze shows that a decimal comma converts to a float and a word does not.
    struct {
        std::string Id, Filtro, Result;
    } cases[] = {
        {"3", "F1", "Erro TParameterList.GetItemForName: No parameter named, Ordem_Fila, exists"},
        {"5", "F1", "Erro data view \"itens\" (dataViews[0]): no such table: itens_que_nao_existem"},
        {"6", "12,5", Expected()},
        {"6", "doze", "Erro parameter \"Filtro\" (float): the value \"doze\" cannot be converted: expected a number"},
    };
    for (const auto& c : cases) {
        FNow.Minute++;  // a file name of its own
        const std::string result = Job(c.Id, "7", c.Filtro);
        if (c.Result.rfind("Erro", 0) == 0)
            EXPECT_EQ(result.rfind(c.Result, 0), 0u) << result;
        else
            EXPECT_TRUE(fs::is_regular_file(result)) << result;
    }
    // Nothing is left of the failed jobs: no file, and no name held.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(FOutput)) ++files;
    // Of the four jobs only layout 6 with 12,5 succeeds, hence one file.
    EXPECT_EQ(files, 1u);
}

TEST_F(ReportJob, AMissingOutputFolderIsTheEnginesFileError) {
    Store(1, kGood);
    fs::remove_all(FOutput);
    EXPECT_EQ(Job("1"), "Erro Não foi possível abrir o arquivo: " + Expected() + ". No such file or directory");
    EXPECT_FALSE(fs::exists(FOutput)) << "the job does not create the folder";
}

TEST_F(ReportJob, AJobNeverTouchesTheLayoutOpenInTheDesigner) {
    Store(1, kGood);
    // The job is built on the same FDMRel that holds this report. Had it loaded its layout into
    // Report1, the name would change and the five request parameters would appear in the count
    // checked below.
    FDMRel.Report1.LoadFromString(R"({"formatVersion":1,"name":"em edição","bands":{}})", "designer");
    ASSERT_EQ(Job("1"), Expected());
    EXPECT_EQ(FDMRel.Report1.Layout().Name, "em edição");
    EXPECT_EQ(FDMRel.Report1.DeviceType, "Screen");
    EXPECT_EQ(FDMRel.Report1.Parameters().Count(), 0);
}

// Bad layouts reach the request row as their error, and the poller goes on.
class ReportJobPolled : public ReportJob {};

TEST_F(ReportJobPolled, BadLayoutsAreRecordedWithTheirFaultAndThePollerGoesOn) {
    FDb.CreateGerarPDF();
    FDb.AddID_Relatorio();
    Store(1, kGood);
    Store(2, R"({"formatVersion":1,"bands":{"title":{"height":5000,}}})");
    Store(3, R"({"formatVersion":1,)" + kParameters + R"("bands":{"title":{"height":5000,"components":[{"type":"sticker","text":"x"}]}}})");
    Store(4, R"({"formatVersion":1,)" + kParameters + R"("bands":{"title":{"height":"5 cm"}}})");
    Store(5, R"({"formatVersion":1,)" + kParameters + R"("dataViews":[{"name":"v","sql":"select * from nada"}],"bands":{}})");
    TManualClock clock;
    reports::TPollerTimer timer(clock, reports::TFilaPDFPoller::kIntervalMs);
    TRecordingView view;
    reports::TFilaPDFPoller poller(FDb.Conexao(), FJob, timer, view);
    timer.SetEnabled(true);
    std::vector<std::int64_t> ordens;
    // The good layout comes last, so its PDF proves that the poller survived the four failures
    // before it. The size is read after the push, giving request times 10:01 to 10:05.
    for (int layout : {2, 3, 4, 5, 1}) {
        ordens.push_back(FDb.AddFila(layout, "5519900000000", "VENDA", "7"));
        FDb.AddRequest(ordens.back(), "2024-06-28 10:0" + std::to_string(ordens.size()) + ":00");
    }
    // The handler is called directly, without moving the manual clock. Six ticks for five requests
    // leave one to spare, and the log must still hold exactly five lines.
    for (int tick = 0; tick < 6; ++tick) poller.TimeFilaPDFTimer();
    // Entries run in the order the requests were added and are matched as prefixes. The clock
    // stands still, so the last path having no suffix also shows that the failed jobs kept no file
    // name.
    const std::string expected[] = {
        "Erro layout 2: bands.title.height: not valid JSON",
        "Erro layout 3: bands.title.components[0].type: unknown value \"sticker\": expected one of label, field",
        "Erro layout 4: bands.title.height: expected an integer from 0 to 5080000, found \"5 cm\"",
        "Erro data view \"v\" (dataViews[0]): no such table: nada",
        Expected(),
    };
    // This has to stop the test on a mismatch, because the loop below indexes view.Lines up to 4.
    ASSERT_EQ(view.Lines.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto row = FDb.Request(ordens[i]);
        EXPECT_TRUE(row.Handled) << i;
        EXPECT_EQ(row.Caminho_PDF.rfind(expected[i], 0), 0u) << row.Caminho_PDF;
        // OK appears in the log line even when the job's answer is an Erro text; the answer itself
        // follows the dash.
        EXPECT_EQ(view.Lines[i].rfind("Fila " + std::to_string(ordens[i]) + " OK - " + expected[i], 0), 0u) << view.Lines[i];
    }
    EXPECT_TRUE(timer.Enabled());
    EXPECT_PDF_VALID(Expected());
}

TEST_F(ReportJobPolled, WarningsOfTheJobsPrintFollowItsLineInThePollersLog) {
    // A label with a character that no installed font has (U+1FA70).
    FDb.CreateGerarPDF();
    FDb.AddID_Relatorio();
    Store(1, R"({"formatVersion":1,)" + kParameters + R"("PDFSettings":{"FontEncoding":"feUnicode"},)"
             R"("bands":{"title":{"height":10000,"components":[{"type":"label","text":"Sapatilha 🩰","left":0,"top":0,)"
             R"("width":90000,"height":5000,"Font":{"Name":"DejaVu Sans"}}]}}})");
    TManualClock clock;
    reports::TPollerTimer timer(clock, reports::TFilaPDFPoller::kIntervalMs);
    TRecordingView view;
    reports::TFilaPDFPoller poller(FDb.Conexao(), FJob, timer, view);
    timer.SetEnabled(true);
    const std::int64_t ordem = FDb.AddFila(1, "5519900000000", "VENDA", "7");
    FDb.AddRequest(ordem, "2024-06-28 10:01:00");
    poller.TimeFilaPDFTimer();
    const std::string fila = "Fila " + std::to_string(ordem);
    // The whole log is compared, so there must be exactly two lines, the result before its
    // warning, both with the same queue number. The warning depends on the machine's fonts:
    // installing one that has this character would change the outcome.
    EXPECT_EQ(view.Lines, (std::vector<std::string>{fila + " OK - " + Expected(),
                                                    fila + " aviso: font \"DejaVu Sans\": no installed font has \"🩰\" "
                                                           "(U+1FA70), on page 1; drawn as the font's missing glyph"}));
    // Although the missing glyph is what gets drawn, the extracted text still gives the original
    // character.
    EXPECT_EQ(PdfToText(Expected()), "Sapatilha 🩰\n\n\f");
}

}  // namespace
