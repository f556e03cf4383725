// The report designer: the layout text checked as it is typed, the preview
// following it, parameters, the test of a statement, saving; and a job
// running beside it.

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "DesktopFixture.h"
#include "app/desktop/DesignerActions.h"
#include "app/desktop/TPdfPreview.h"
#include "app/desktop/TReportDesigner.h"
#include "app/desktop/TReportViewer.h"
#include "data/TGerenciadorTabelaRel.h"
#include "reports/TDMRel.h"
#include "reports/TReportConsulta.h"
#include "reports/TReportStorage.h"
#include "support/TestSupport.h"

namespace {

using namespace desktop_testing;

// A layout stored in the report tables is opened in the designer, changed through its widgets, and
// followed through the status line, the text of the preview page and the stored template. Typed or
// replaced text is checked later from the event loop, so those tests wait, while CheckNow,
// TestQuery, ApplySQL and a changed parameter show their result on return. This layout selects one
// customer by Ordem_Registro, whose default of 7 finds a row without any input. A report job on
// the same connection shows what is stored as opposed to what is being edited.
const std::string kLayout = R"({
  "formatVersion": 1,
  "parameters": [{"name": "Ordem_Fila", "type": "integer"}, {"name": "Fone_Contato", "type": "text"},
                 {"name": "Rotina_Origem", "type": "text"}, {"name": "Ordem_Registro", "type": "integer", "default": "7"},
                 {"name": "Filtro", "type": "text"}],
  "dataViews": [{"name": "c", "database": "T8_Real", "sql": "select nome from clientes where codigo = :Ordem_Registro"}],
  "bands": {"title": {"height": 20000, "components": [
    {"type": "label", "text": "Clientes da loja", "left": 0, "top": 0, "width": 90000, "height": 6000},
    {"type": "field", "field": "nome", "left": 0, "top": 7000, "width": 90000, "height": 5000}]}}
}
)";

class Designer : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.OpenFresh();
        FDb.Exec("CREATE TABLE T8_Real.clientes (codigo INTEGER PRIMARY KEY, nome TEXT)");
        // Code 7 is the layout's default and 8 the value entered later, so the name on the page
        // tells which parameter value was used.
        FDb.Exec("INSERT INTO T8_Real.clientes VALUES (7, 'Maria Aparecida'), (8, 'José Carlos')");
        FDb.Conexao().SetDatabase("CV_Principal");  // as the designer entry leaves it
        data::TGerenciadorTabelaRel(FDb.Conexao()).CriarTabelaRelatorios();
        FDMRel.InstallDefaultConnection();
        // The id kept here is the one the tests open, print and save.
        FItem = FStorage.NewItem(FStorage.NewFolder("Vendas", reports::TReportStorage::kTopFolder), "Clientes", kLayout);
    }
    // The window works with the fixture's own boxes, so a test can set the answers after it is
    // open.
    std::unique_ptr<app::TReportDesigner> Open() {
        return std::make_unique<app::TReportDesigner>(FStorage, FDMRel, FItem, FBoxes);
    }
    // Reads the first page only, which is enough because the layout fills a single one.
    static std::string PreviewText(app::TReportDesigner& d) { return d.Preview()->PageText(0).toStdString(); }

    // Declared before the data module and the storage, which are built on its connection; being
    // destroyed in reverse order, they go before it.
    testing_support::TTestDatabase FDb{testing_support::TBackend::SQLite};
    testing_support::TTempDir FDir;
    reports::TDMRel FDMRel{FDb.Conexao()};
    reports::TReportStorage FStorage{FDb.Conexao()};
    std::int64_t FItem = 0;
    TRecordingBoxes FBoxes;
};

TEST_F(Designer, OpensTheStoredLayoutWithItsPreview) {
    auto d = Open();
    EXPECT_EQ(d->windowTitle().toStdString(), "Corvalis - Gerador de Relatórios - Clientes");
    EXPECT_EQ(d->Editor()->toPlainText().toStdString(), kLayout);
    // No check was asked for: opening alone validates the text and draws the preview.
    EXPECT_EQ(d->Status()->text().toStdString(), "Layout válido");
    EXPECT_EQ(d->Preview()->PageCount(), 1);
    EXPECT_NE(PreviewText(*d).find("Clientes da loja"), std::string::npos) << PreviewText(*d);
    EXPECT_NE(PreviewText(*d).find("Maria Aparecida"), std::string::npos) << "the default value of Ordem_Registro";
    // Loading the stored text into the editor does not count as a change.
    EXPECT_FALSE(d->Modified());
}

// How fast the preview follows is a figure for a benchmark, not for a test on a busy machine.
TEST_F(Designer, ThePreviewFollowsAnEdit) {
    auto d = Open();
    d->show();
    const int before = d->Preview()->Generation();
    // Typed into the label's text.
    QTextCursor cursor = d->Editor()->document()->find(QStringLiteral("da loja"));
    ASSERT_FALSE(cursor.isNull());
    // The cursor returned by the search holds the match as its selection, so the typed keys
    // replace "da loja" and give "Clientes do bairro".
    d->Editor()->setTextCursor(cursor);
    QTest::keyClicks(d->Editor(), QStringLiteral("do bairro"));
    // The preview is redrawn from the event loop some time after the last key, so the text is
    // polled for.
    ASSERT_TRUE(WaitUntil([&] { return PreviewText(*d).find("Clientes do bairro") != std::string::npos; }, 15000))
        << PreviewText(*d);
    EXPECT_GT(d->Preview()->Generation(), before);
    EXPECT_TRUE(d->Modified());
}

TEST_F(Designer, ASchemaFaultIsShownWithItsPathAndThePreviewStays) {
    auto d = Open();
    d->show();
    std::string text = kLayout;
    // The replaced piece is 14 characters long, and its first match is the label's height, since
    // the band's own is 20000. The number becomes a string, which the schema refuses.
    text.replace(text.find("\"height\": 6000"), 14, "\"height\": \"alto\"");
    d->Editor()->setPlainText(QString::fromStdString(text));
    // The label is the first component of the title band, hence index 0 in the path.
    ASSERT_TRUE(WaitUntil([&] { return d->Status()->text().startsWith("bands.title.components[0].height: "); }, 15000))
        << d->Status()->text().toStdString();
    EXPECT_NE(d->Status()->text().indexOf("alto"), -1) << d->Status()->text().toStdString();
    EXPECT_NE(PreviewText(*d).find("Clientes da loja"), std::string::npos) << "the last good preview stays";

    // A misspelt key at the root has no path to name, so the message begins with "top level".
    d->Editor()->setPlainText(QString::fromStdString(kLayout).replace("\"bands\"", "\"bandz\""));
    ASSERT_TRUE(WaitUntil([&] { return d->Status()->text().startsWith("top level: "); }, 15000))
        << d->Status()->text().toStdString();
}

TEST_F(Designer, ParametersFillThePreviewAndTheTestQuery) {
    auto d = Open();
    auto* table = d->ParameterTable();
    // One row for each declared parameter, in the order of the layout, so Ordem_Registro, the
    // fourth, is row 3. The columns are name, type and value.
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->item(3, 0)->text().toStdString(), "Ordem_Registro");
    EXPECT_EQ(table->item(3, 1)->text().toStdString(), "integer");
    EXPECT_EQ(table->item(3, 2)->text().toStdString(), "7");
    EXPECT_FALSE(table->item(3, 0)->flags() & Qt::ItemIsEditable);
    table->item(3, 2)->setText(QStringLiteral("8"));
    // Checked without waiting: setting the cell redraws the preview before the call returns.
    EXPECT_NE(PreviewText(*d).find("José Carlos"), std::string::npos) << PreviewText(*d);

    ASSERT_EQ(d->DataViews()->count(), 1);
    EXPECT_EQ(d->SQL()->toPlainText().toStdString(), "select nome from clientes where codigo = :Ordem_Registro");
    // The statement runs with the value from the table, now 8, and not with the default.
    d->TestQuery();
    // The pointer is used again after later tests of the statement, so each result has to go into
    // this same model and not into a new one.
    auto* rows = d->QueryRows()->model();
    ASSERT_EQ(rows->rowCount(), 1) << d->QueryStatus()->text().toStdString();
    EXPECT_EQ(rows->index(0, 0).data().toString().toStdString(), "José Carlos");
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString().toStdString(), "nome");

    // With 8 excluded, only customer 7 is left, so one row is still expected but with the other
    // name.
    d->SQL()->setPlainText(QStringLiteral("select nome from clientes where codigo <> :Ordem_Registro order by nome"));
    d->TestQuery();
    EXPECT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data().toString().toStdString(), "Maria Aparecida");
    d->SQL()->setPlainText(QStringLiteral("select nome from fornecedores"));
    d->TestQuery();
    // A statement that fails empties the grid, so the rows of the previous test are not taken for
    // its result.
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_NE(d->QueryStatus()->text().indexOf("fornecedores"), -1) << d->QueryStatus()->text().toStdString();

    // The statement written back into the layout.
    d->SQL()->setPlainText(QStringLiteral("select 'Sr. ' || nome as nome from clientes where codigo = :Ordem_Registro"));
    // Puts the statement into the editor's text and checks it at once. The value 8 entered in the
    // table survives this change of the layout, as the name in the preview shows.
    d->ApplySQL();
    EXPECT_NE(d->Editor()->toPlainText().indexOf("select 'Sr. ' || nome as nome"), -1);
    EXPECT_EQ(d->Status()->text().toStdString(), "Layout válido");
    EXPECT_NE(PreviewText(*d).find("Sr. José Carlos"), std::string::npos) << PreviewText(*d);
}

TEST_F(Designer, SavingWritesTheTemplateAndAJobKeepsItsOwnLayout) {
    auto d = Open();
    const QString edited = QString::fromStdString(kLayout).replace("Clientes da loja", "Clientes novos");
    d->Editor()->setPlainText(edited);
    // Brings the check forward instead of waiting for the event loop, so the preview already shows
    // the unsaved text when the job runs.
    d->CheckNow();

    // A job while the designer holds an unsaved layout: it prints what is stored.
    const std::string output = FDir.Path() + "/";
    reports::TReportConsulta job(FDb.Conexao(), FDMRel, output);
    // The "8" ends up in Ordem_Registro: the page must show José Carlos, where the default 7 would
    // give Maria Aparecida.
    const std::string pdf = job.gerarPDF("1", "5511999990000", std::to_string(FItem), "VENDA", "8", "");
    // Searching backwards from position 0 is a test for a prefix. It is an ASSERT because the
    // result is used as a file path next.
    ASSERT_EQ(pdf.rfind(output, 0), 0u) << pdf;
    const std::string printed = testing_support::PdfToText(pdf);
    EXPECT_NE(printed.find("Clientes da loja"), std::string::npos) << printed;
    EXPECT_NE(printed.find("José Carlos"), std::string::npos) << printed;
    EXPECT_NE(PreviewText(*d).find("Clientes novos"), std::string::npos) << "the designer's layout is untouched";

    EXPECT_TRUE(d->Save());
    EXPECT_EQ(FStorage.Template(FItem), edited.toStdString());
    EXPECT_FALSE(d->Modified());
    // The same job object prints the new text after saving, so it reads the template on each run.
    const std::string again = job.gerarPDF("2", "5511999990000", std::to_string(FItem), "VENDA", "8", "");
    EXPECT_NE(testing_support::PdfToText(again).find("Clientes novos"), std::string::npos);

    // A text with faults is saved only when the operator says so.
    d->Editor()->setPlainText(QStringLiteral("{\"formatVersion\": 1}"));
    FBoxes.Answers = {false};
    EXPECT_FALSE(d->Save());
    // The refused save leaves the previous template in place, and the editor's text stays unsaved,
    // which the closing below relies on.
    EXPECT_EQ(FStorage.Template(FItem), edited.toStdString());
    // Closing with unsaved changes asks first.
    d->show();
    FBoxes.Answers = {false};
    d->reject();
    EXPECT_TRUE(d->isVisible());
    FBoxes.Answers = {true};
    d->reject();
    EXPECT_FALSE(d->isVisible());
    // One question came from the refused save and two from closing; saving the valid layout asked
    // nothing.
    EXPECT_EQ(FBoxes.Questions.size(), 3u);
}

TEST_F(Designer, OpeningALayoutInTheExplorerShowsIt) {
    app::TReportViewer viewer(FStorage, FDMRel, FItem);
    EXPECT_EQ(viewer.windowTitle().toStdString(), "Clientes");
    // The viewer draws the report while it is constructed, with the default 7 since no value is
    // entered.
    ASSERT_EQ(viewer.Preview()->PageCount(), 1);
    EXPECT_NE(viewer.Preview()->PageText(0).indexOf("Maria Aparecida"), -1);
    // The storage takes the text without checking it; the viewer's constructor is what throws.
    const auto broken = FStorage.NewItem(reports::TReportStorage::kTopFolder, "Quebrado", "{\"formatVersion\": 1}");
    EXPECT_THROW(app::TReportViewer(FStorage, FDMRel, broken), std::exception);
}

}  // namespace
