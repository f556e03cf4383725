// The designer's side of a layout: checking a text as it is typed, its
// parameters and data views, a test of a statement, the preview PDF.

#include <gtest/gtest.h>

#include "data/TGerenciar_Tabelas.h"
#include "reports/TDMRel.h"
#include "reports/TLayoutDesign.h"
#include "reports/engine/ELayoutError.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The view's statement uses both parameters, and the two fields print its columns nome and nota,
// so a value given for Cliente or Nota can be followed into the printed page. Cliente has the
// default 7 while Nota has none.
const std::string kLayout = R"({
  "formatVersion": 1,
  "parameters": [{"name": "Cliente", "type": "integer", "default": "7"}, {"name": "Nota", "type": "text"}],
  "dataViews": [{"name": "c", "database": "T8_Real", "sql": "select nome, :Nota as nota from clientes where codigo = :Cliente"}],
  "bands": {"title": {"height": 20000, "components": [
    {"type": "label", "text": "Clientes da loja", "left": 0, "top": 0, "width": 90000, "height": 6000},
    {"type": "field", "field": "nome", "left": 0, "top": 7000, "width": 90000, "height": 5000},
    {"type": "field", "field": "nota", "left": 0, "top": 13000, "width": 90000, "height": 5000}]}}
})";

// Each test gets its own fixture object, so a layout that one test has checked in does not carry
// over to the next.
class LayoutDesign : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.OpenFresh();
        FDb.Exec("CREATE TABLE T8_Real.clientes (codigo INTEGER PRIMARY KEY, nome TEXT, foto BLOB)");
        // The rows differ on purpose: customer 7 has a two-byte foto and customer 8 a null one,
        // and the accent in José puts non-ASCII text through the query and the PDF.
        FDb.Exec("INSERT INTO T8_Real.clientes VALUES (7, 'Maria Aparecida', x'0102'), (8, 'José Carlos', NULL)");
        FDMRel.InstallDefaultConnection();
    }
    // The order of these members matters. FDMRel is built from the connection of FDb and FDesign
    // from FDMRel, so each must be declared after what it uses; destruction then runs the other
    // way round.
    TTestDatabase FDb{TBackend::SQLite};
    TTempDir FDir;
    reports::TDMRel FDMRel{FDb.Conexao()};
    reports::TLayoutDesign FDesign{FDMRel};
};

// Check returns an empty optional when the text is good and keeps that layout, which is why
// HasLayout turns from false to true and the parameters and views can be read afterwards.
TEST_F(LayoutDesign, ALayoutChecksOutWithItsParametersAndDataViews) {
    EXPECT_FALSE(FDesign.HasLayout());
    EXPECT_FALSE(FDesign.Check(kLayout).has_value());
    ASSERT_TRUE(FDesign.HasLayout());
    const auto parameters = FDesign.Parameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].Name, "Cliente");
    EXPECT_EQ(parameters[0].Type, "integer");
    EXPECT_EQ(parameters[0].Default, "7");
    const auto views = FDesign.DataViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].Database, "T8_Real");
    // The view's SQL is handed out as it was written, with the parameter's name still in it and
    // not a marker.
    EXPECT_NE(views[0].SQL.find(":Cliente"), std::string::npos);
}

// The good layout is checked in first, so that after four failed checks there is something whose
// survival can be tested.
TEST_F(LayoutDesign, FaultsNameTheirPathAndKeepTheLastGoodLayout) {
    ASSERT_FALSE(FDesign.Check(kLayout).has_value());
    struct {
        std::string Text;
        std::string Path;
        std::string Message;  // a part of it
        int Line;
    } cases[] = {
        {R"({"formatVersion": 1, "bands": {"title": {"height": 1000, "components": [{"type": "label", "text": "a",
            "left": 0, "top": 0, "width": 1000, "height": 1000, "Font": {"Size": "grande"}}]}}})",
         "bands.title.components[0].Font.Size", "grande", 0},
        {R"({"formatVersion": 1})", "top level", "bands", 0},
        {R"({"formatVersion": 1, "dataViews": [{"name": "v", "sql": "select :Falta"}], "bands": {}})", "dataViews[0].sql",
         ":Falta", 0},
        {"{\"formatVersion\": 1,\n  \"bands\": {\n  ]}", "bands", "not valid JSON", 3},  // where the syntax broke
    };
    for (const auto& c : cases) {
        const auto fault = FDesign.Check(c.Text);
        ASSERT_TRUE(fault.has_value()) << c.Text;
        EXPECT_EQ(fault->Path, c.Path) << fault->Text();
        EXPECT_NE(fault->Message.find(c.Message), std::string::npos) << fault->Text();
        EXPECT_EQ(fault->Line, c.Line) << fault->Text();
        // A search backwards from position 0 can match at the start alone, so the fault's full
        // text has to begin with the path.
        EXPECT_EQ(fault->Text().rfind(c.Path, 0), 0u);
    }
    EXPECT_EQ(FDesign.LayoutText(), kLayout) << "the last layout that checked out stays";
    EXPECT_EQ(FDesign.Parameters().size(), 2u);
}

// TestQuery takes its parameter types from the layout last checked in, so a layout has to be there
// first.
TEST_F(LayoutDesign, ATestQueryRunsWithTheParametersBound) {
    ASSERT_FALSE(FDesign.Check(kLayout).has_value());
    // With Cliente bound to 7 the condition takes in both rows, 7 and 8, and the order by makes
    // row 0 customer 7.
    auto rows = FDesign.TestQuery("T8_Real", "select codigo, nome, foto from clientes where codigo >= :Cliente order by codigo",
                                  {{"Cliente", "7"}}, 10);
    EXPECT_EQ(rows.Columns, (std::vector<std::string>{"codigo", "nome", "foto"}));
    ASSERT_EQ(rows.Rows.size(), 2u);
    EXPECT_EQ(rows.Rows[0][1], "Maria Aparecida");
    // A blob is shown as a note of its size: x'0102' is two bytes.
    EXPECT_EQ(rows.Rows[0][2], "(binário, 2 bytes)");
    EXPECT_EQ(FDesign.TestQuery("T8_Real", "select nome from clientes", {}, 1).Rows.size(), 1u) << "the first rows only";
    // A value is bound, never part of the statement.
    EXPECT_TRUE(FDesign.TestQuery("T8_Real", "select nome from clientes where nome = :Nota", {{"Nota", "x' or '1'='1"}}, 10)
                    .Rows.empty());
    // Outro is not among the layout's parameters, and a bare marker has no name to find a value
    // by; both are layout faults.
    EXPECT_THROW(FDesign.TestQuery("T8_Real", "select :Outro", {}, 10), reports::ELayoutError);
    EXPECT_THROW(FDesign.TestQuery("T8_Real", "select ?", {}, 10), reports::ELayoutError);
    EXPECT_THROW(FDesign.TestQuery("T8_Real", "select * from nada", {}, 10), std::exception);
    // The statement does not mention Cliente, yet the call fails: the value given must still fit
    // the integer type of the parameter.
    EXPECT_THROW(FDesign.TestQuery("T8_Real", "select 1", {{"Cliente", "sete"}}, 10), std::exception);
}

TEST_F(LayoutDesign, ThePreviewPrintsTheLayoutWithTheValues) {
    ASSERT_FALSE(FDesign.Check(kLayout).has_value());
    const std::string file = FDir.File("preview.pdf");
    // Cliente is given as 8, which overrides the default 7, so the page must carry the name of
    // customer 8.
    EXPECT_EQ(FDesign.Print({{"Cliente", "8"}, {"Nota", "pago"}}, file), 1);
    EXPECT_PDF_VALID(file);
    const std::string text = PdfToText(file);
    EXPECT_NE(text.find("Clientes da loja"), std::string::npos) << text;
    EXPECT_NE(text.find("José Carlos"), std::string::npos) << text;
    EXPECT_NE(text.find("pago"), std::string::npos) << text;
}

// WithDataViewSQL is static and works on text alone: it returns a changed copy, and FDesign sees
// the new statement once that copy goes through Check.
TEST_F(LayoutDesign, AViewsStatementIsWrittenBackIntoTheText) {
    const std::string text = reports::TLayoutDesign::WithDataViewSQL(kLayout, "c", "select 'x' as nome, :Nota as nota");
    ASSERT_FALSE(FDesign.Check(text).has_value());
    EXPECT_EQ(FDesign.DataViews()[0].SQL, "select 'x' as nome, :Nota as nota");
    EXPECT_EQ(FDesign.Parameters().size(), 2u) << "the rest stays";
    // Both a view name that the layout lacks and a text that does not parse are thrown, since
    // there is no text to return.
    EXPECT_THROW(reports::TLayoutDesign::WithDataViewSQL(kLayout, "outra", "select 1"), reports::ELayoutError);
    EXPECT_THROW(reports::TLayoutDesign::WithDataViewSQL("{", "c", "select 1"), reports::ELayoutError);
}

TEST_F(LayoutDesign, ANewLayoutIsALayoutWithTheRequestsParameters) {
    // The quotes in the name must be escaped when they go into the JSON, or the new text would not
    // parse.
    const std::string text = reports::TLayoutDesign::NewLayoutText("Pedido \"especial\"");
    // CheckText is the static counterpart of Check: it needs no designer and reports a fault by
    // throwing instead of returning it.
    EXPECT_NO_THROW(reports::TLayoutDesign::CheckText(text));
    ASSERT_FALSE(FDesign.Check(text).has_value());
    std::vector<std::string> names;
    for (const auto& p : FDesign.Parameters()) names.push_back(p.Name);
    // Comparing whole vectors fixes the order of the parameters as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Ordem_Fila", "Fone_Contato", "Rotina_Origem", "Ordem_Registro", "Filtro"}));
    EXPECT_THROW(reports::TLayoutDesign::CheckText("{}"), reports::ELayoutError);
}

}  // namespace
