// Rendering one layout file: the PDF, and its pages as a page file that
// prints to the same bytes.

#include <gtest/gtest.h>

#include "data/TConexao.h"
#include "platform/Random.h"
#include "platform/Stream.h"
#include "reports/TDemoData.h"
#include "reports/TRenderJob.h"
#include "reports/engine/ELayoutError.h"
#include "reports/engine/PrintPages.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Gives each test a temporary directory with a freshly built demo shop in an SQLite database, and
// a random source that returns constant bytes.
class RenderJob : public ::testing::Test {
protected:
    void SetUp() override {
        // Subset prefixes come from the random source.
        platform::SetRandomSource([](std::size_t n) { return std::string(n, '\x2a'); });
        data::TConnectionSettings s;
        s.Provider = data::TConnectionSettings::TProvider::SQLite;
        // For SQLite the server is the directory. Options gives the job the same directory as its
        // target, so the job's own connection finds the tables created here.
        s.Server = FDir.Path();
        s.Database = "T8_Real";
        data::TConexao conexao(s);
        conexao.Open();
        reports::TDemoData::CreateShop(conexao);
    }
    // Puts an empty function in place of the fixed source, so the constant bytes do not outlive
    // the test.
    void TearDown() override { platform::SetRandomSource({}); }

    // Fills in the layout, the connection and the program path. The output file and parameters are
    // left for the test to set before it calls Run.
    reports::TRenderJob::TOptions Options(const std::string& layout) {
        reports::TRenderJob::TOptions o;
        o.LayoutFile = SourcePath("examples/layouts/" + layout);
        reports::TPollerService::TConnection c;
        c.Kind = reports::TPollerService::TConnection::TKind::SQLite;
        c.Target = FDir.Path();
        o.Connection = c;
        o.ProgramFileName = FDir.File("gerador-pdf-cli");
        return o;
    }
    TTempDir FDir;
};

TEST_F(RenderJob, TheDumpedPagesPrintToTheSameBytes) {
    for (const auto& [layout, parameters] :
         std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
             {"recibo.json", {{"Ordem_Registro", "1002"}, {"Fone_Contato", "5519932517788"}}},
             {"extrato.json", {{"Ordem_Registro", "3"}, {"Filtro", "01/03/2024"}}},
             {"etiquetas.json", {{"Filtro", "Nonna"}}}}) {
        SCOPED_TRACE(layout);
        auto options = Options(layout);
        options.Parameters = parameters;
        options.OutputFile = FDir.File("render.pdf");
        options.DumpPagesFile = FDir.File("pages.json");
        const int pages = reports::TRenderJob::Run(options);
        EXPECT_GE(pages, 1);
        EXPECT_PDF_VALID(options.OutputFile);
        EXPECT_EQ(reports::PrintPageFile(options.DumpPagesFile, FDir.File("print.pdf")), static_cast<std::size_t>(pages));
        // Byte equality needs the fixed random source: the PDF is written twice, and with
        // differing subset prefixes the two files could not match.
        EXPECT_EQ(platform::ReadFileBytes(options.OutputFile), platform::ReadFileBytes(FDir.File("print.pdf")));
    }
}

TEST_F(RenderJob, ParametersConvertAndUnknownOnesAreNamed) {
    auto options = Options("extrato.json");
    options.OutputFile = FDir.File("extrato.pdf");
    // Dates are given as day/month/year text. With a start of 1 June 2024, the report's heading
    // must show that date and nothing from May may appear.
    options.Parameters = {{"Ordem_Registro", "3"}, {"Filtro", "01/06/2024"}};
    reports::TRenderJob::Run(options);
    const std::string text = PdfToText(options.OutputFile);
    EXPECT_NE(text.find("Movimento desde 01/06/2024"), std::string::npos);
    EXPECT_EQ(text.find("maio de 2024"), std::string::npos);
    options.Parameters = {{"Cliente", "3"}};
    // The inner handler checks the message and throws again, since EXPECT_THROW passes only if the
    // exception leaves the statement.
    EXPECT_THROW(
        {
            try {
                reports::TRenderJob::Run(options);
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "TParameterList.GetItemForName: No parameter named, Cliente, exists");
                throw;
            }
        },
        std::exception);
    // Neither day 32 nor month 13 exists, so the text cannot be converted to a date and the run
    // must fail.
    options.Parameters = {{"Filtro", "32/13/2024"}};
    EXPECT_THROW(reports::TRenderJob::Run(options), std::exception);
}

}  // namespace
