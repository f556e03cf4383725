// The demo end to end: a shop's pending requests become the PDFs it sends,
// checked with real readers (qpdf, poppler, zbar).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "data/TConexao.h"
#include "data/TQuery.h"
#include "pdf/core/TDrawMetaFileCommand.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "reports/TDemo.h"
#include "reports/TDemoData.h"
#include "reports/engine/TPageFile.h"
#include "support/TestSupport.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Edges in points from the top-left corner of the page. Words and TextBoxes both produce this
// form, so their boxes can be compared directly.
struct TBox {
    double X0, Y0, X1, Y1;
};
// Text is cut straight from the markup, so characters that the markup escapes stay escaped.
struct TWord {
    std::string Text;
    TBox Box;
};

// The value starts after the name, the equals sign and the opening quote, hence the +2, and runs
// to the next quote. A missing attribute gives an empty string, on which the std::stod calls in
// Words would throw.
std::string Attribute(const std::string& tag, const std::string& name) {
    const auto at = tag.find(name + "=\"");
    if (at == std::string::npos) return std::string();
    const auto start = at + name.size() + 2;
    return tag.substr(start, tag.find('"', start) - start);
}

// The words of each page with their boxes in points from the top-left corner (pdftotext -bbox).
std::vector<std::vector<TWord>> Words(const std::string& pdf) {
    const std::string html = PdfToText(pdf, {"-bbox"});
    std::vector<std::vector<TWord>> pages;
    std::size_t at = 0;
    // Walks from tag to tag. A page tag opens a new list and a word tag adds to the last one, so
    // pages without words still keep their place and the index stays the page number less one.
    while ((at = html.find('<', at)) != std::string::npos) {
        const std::size_t end = html.find('>', at);
        const std::string tag = html.substr(at, end - at + 1);
        if (tag.rfind("<page ", 0) == 0) pages.emplace_back();
        if (tag.rfind("<word ", 0) == 0 && !pages.empty()) {
            // The word itself lies between the end of its opening tag and the closing tag.
            const std::size_t close = html.find("</word>", end);
            pages.back().push_back({html.substr(end + 1, close - end - 1),
                                    {std::stod(Attribute(tag, "xMin")), std::stod(Attribute(tag, "yMin")),
                                     std::stod(Attribute(tag, "xMax")), std::stod(Attribute(tag, "yMax"))}});
        }
        at = end;
    }
    return pages;
}

// The boxes of the commands that put text on a page, in points.
std::vector<TBox> TextBoxes(const pdf::TPage& page) {
    std::vector<TBox> boxes;
    auto pts = [](double microns) { return pdf::TPDFUtils::MicronsToPoints(microns); };
    for (int i = 0; i < page.DrawCommandCount(); ++i) {
        const pdf::TDrawCommand& c = *page.GetDrawCommandForIndex(i);
        // Text reaches a page in two ways, as text commands and inside metafiles, so both count as
        // boxes that a word may lie in.
        if (dynamic_cast<const pdf::TDrawText*>(&c) || dynamic_cast<const pdf::TDrawMetaFileCommand*>(&c))
            boxes.push_back({pts(c.Left), pts(c.Top), pts(c.Left + c.Width), pts(c.Top + c.Height)});
    }
    return boxes;
}

// Every code zbarimg finds on the pages that have bar codes, rasterised at 300
// pixels per inch; `pages` is the job's page file.
std::multiset<std::string> Codes(const std::string& pdf, const reports::TPageFile& pages, const TTempDir& dir) {
    // A multiset, so that a code printed twice counts twice and a lost copy shows up in the
    // comparison.
    std::multiset<std::string> codes;
    for (std::size_t p = 0; p < pages.Pages().size(); ++p) {
        const pdf::TPage& page = pages.Pages()[p];
        bool hasCode = false;
        // Any metafile command makes the page worth scanning, whether or not it holds a bar code;
        // a page without one skips the costly rasterising.
        for (int i = 0; i < page.DrawCommandCount(); ++i)
            hasCode = hasCode || dynamic_cast<const pdf::TDrawMetaFileCommand*>(page.GetDrawCommandForIndex(i));
        if (!hasCode) continue;
        // The tool numbers pages from 1 and the loop from 0. With -singlefile the output is just
        // the given name plus ".png", so each page overwrites the image of the one before and has
        // to be read before the next turn.
        const std::string number = std::to_string(p + 1), image = dir.File("page");
        EXPECT_EQ(RunCommand({"pdftoppm", "-r", "300", "-gray", "-png", "-singlefile", "-f", number, "-l", number, pdf,
                              image})
                      .ExitCode,
                  0);
        // Only the symbologies the shop prints, so that no other decoder guesses at the page.
        const auto r = RunCommand({"zbarimg", "--nodbus", "-q", "-Sdisable", "-Sean13.enable", "-Sqrcode.enable",
                                   "-Si25.enable", image + ".png"});
        std::size_t start = 0;
        while (start < r.Output.size()) {
            // The min turns "no more line ends" into the end of the output, so a last line without
            // a line end is still read. The next start then lies past the size and ends the loop.
            const std::size_t end = std::min(r.Output.find('\n', start), r.Output.size());
            const std::string line = r.Output.substr(start, end - start);
            if (!line.empty()) codes.insert(line);
            start = end + 1;
        }
    }
    return codes;
}

// Runs of blanks and line ends as one blank, so that text a memo broke into lines reads as written.
std::string Flat(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\f' || c == '\t';
        // A blank is dropped after another blank and at the very start, so "a \n\f b" becomes "a
        // b". One trailing blank can remain, which does not matter to searches for a substring.
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// The demo runs once for the whole suite, and the tests only read what it left: its output, its
// result, its database and the recorded paths. FPaths follows the order of the requests, and the
// tests rely on it: 0 and 1 are the receipts of orders 1001 and 1002, 2 is the statement and 3 the
// labels.
class Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FDir = new TTempDir();
        reports::TDemo::TOptions options;
        options.Folder = FDir->File("demo");
        options.IntervalMs = 0;
        // Leaves a ".pages.json" page file beside each PDF, which the bar code and text box tests
        // load.
        options.DumpPages = true;
        options.ProgramFileName = FDir->File("gerador-pdf-cli");
        // Nothing needs capturing, as FOutput is static. The line end added here is what lets the
        // tests match whole line endings.
        options.Out = [](const std::string& line) { FOutput += line + "\n"; };
        FResult = reports::TDemo::Run(options);
        // The recorded paths, in the order of the requests.
        data::TConnectionSettings s;
        s.Provider = data::TConnectionSettings::TProvider::SQLite;
        // For SQLite the server is the folder of the databases, here the one inside the demo's own
        // folder, so the connection is opened after the run.
        s.Server = FDir->File("demo/db");
        s.Database = "T8_Real";
        FConexao = new data::TConexao(s);
        FConexao->Open();
        data::TQuery q(*FConexao);
        // Without the ORDER BY the rows could come in any order, and the fixed indices into FPaths
        // would point at the wrong documents.
        q.SetSQL("SELECT Caminho_PDF FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF ORDER BY Data_Hora");
        q.Open();
        for (; !q.Eof(); q.Next()) FPaths.push_back(q.Fields(0).AsString());
    }
    static void TearDownTestSuite() {
        // The connection goes before the folder, because its database files lie in that folder.
        // Both pointers may still be null if the setup failed, and deleting null does nothing.
        delete FConexao;
        delete FDir;
    }
    // The first column of the first row as text. It does not test for Eof, so the statement has to
    // return a row.
    std::string Scalar(const std::string& sql) {
        data::TQuery q(*FConexao);
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsString();
    }

    static TTempDir* FDir;
    static data::TConexao* FConexao;
    static std::string FOutput;
    static reports::TDemo::TResult FResult;
    static std::vector<std::string> FPaths;
};
TTempDir* Demo::FDir = nullptr;
data::TConexao* Demo::FConexao = nullptr;
std::string Demo::FOutput;
reports::TDemo::TResult Demo::FResult;
std::vector<std::string> Demo::FPaths;

TEST_F(Demo, EveryRequestIsServedAndItsPathRecordedAndShown) {
    EXPECT_EQ(FResult.Requests, 4);
    EXPECT_EQ(FResult.Written, 4);
    // The other tests repeat this ASSERT before they index FPaths, since each test can run on its
    // own.
    ASSERT_EQ(FPaths.size(), 4u);
    for (std::size_t i = 0; i < FPaths.size(); ++i) {
        EXPECT_TRUE(fs::is_regular_file(FPaths[i])) << FPaths[i];
        EXPECT_EQ(fs::path(FPaths[i]).parent_path(), fs::path(FDir->File("demo/PDF")));
        EXPECT_NE(FOutput.find(" OK - " + FPaths[i] + "\n"), std::string::npos) << FOutput;  // the log line
        EXPECT_NE(FOutput.find("): " + FPaths[i] + "\n"), std::string::npos) << FOutput;    // where it went
    }
    // A set drops duplicates, so four distinct paths are needed to reach 4.
    EXPECT_EQ(std::set<std::string>(FPaths.begin(), FPaths.end()).size(), 4u) << "one file per request";
    EXPECT_NE(FOutput.find("Where each PDF went:"), std::string::npos);
}

TEST_F(Demo, ThePdfsAreValidAndShowEachRequestsData) {
    ASSERT_EQ(FPaths.size(), 4u);
    for (const auto& path : FPaths) EXPECT_PDF_VALID(path);
    const std::string recibo1 = Flat(PdfToText(FPaths[0])), recibo2 = Flat(PdfToText(FPaths[1]));
    const std::string extrato = Flat(PdfToText(FPaths[2])), etiquetas = Flat(PdfToText(FPaths[3]));
    for (const char* text : {"Mercado Bom Preço", "Pedido nº 1001", "Maria Aparecida dos Santos", "123.456.789-09",
                             "Arroz Branco Tipo 1 5 kg", "R$ 170,82", "Pague com PIX", "Obrigado pela preferência!",
                             "Página 1 de 1"})
        EXPECT_NE(recibo1.find(text), std::string::npos) << text;
    for (const char* text : {"Pedido nº 1002", "Restaurante Sabor Caseiro Ltda.", "Conferir a validade dos frios",
                             "21 item(ns)", "Página 2 de 2"})
        EXPECT_NE(recibo2.find(text), std::string::npos) << text;
    for (const char* text : {"Extrato de conta corrente", "Movimento desde 01/01/2024", "SALDO ANTERIOR",
                             "janeiro de 2024", "junho de 2024", "Total do mês", "Saldo a transportar",
                             "Saldo em aberto", "Dúvidas?"})
        EXPECT_NE(extrato.find(text), std::string::npos) << text;
    // sed keeps only what follows "Pages:" and std::stoi stops at the line end. If pdfinfo failed,
    // the text would be empty and std::stoi would throw, failing the test.
    const int pages = std::stoi(RunCommand({"sh", "-c", "pdfinfo '" + FPaths[2] + "' | sed -n 's/^Pages: *//p'"}).Output);
    EXPECT_GT(pages, 2);
    // Every page must state its own number and the total, which shows that the total was known
    // when the first footer was made.
    for (int p = 1; p <= pages; ++p)
        EXPECT_NE(extrato.find("Página " + std::to_string(p) + " de " + std::to_string(pages)), std::string::npos) << p;
    // The closing balance is the ledger's, to the cent.
    const std::string open = Scalar("SELECT printf('%.2f', -sum(credito - debito)) FROM T8_Real.lancamentos");
    std::string brazilian = "-R$ " + open;
    brazilian.replace(brazilian.find('.'), 1, ",");
    // "-R$ 999,99" has 10 characters and needs no thousands point. "-R$ 1234,56" has 11, and
    // inserting 6 from the end, before "234,56", gives "-R$ 1.234,56". One point is enough only
    // below a million.
    if (brazilian.size() > 10) brazilian.insert(brazilian.size() - 6, ".");
    EXPECT_NE(extrato.find(brazilian), std::string::npos) << brazilian;
    data::TQuery products(*FConexao);
    products.SetSQL("SELECT descricao FROM T8_Real.produtos");
    products.Open();
    for (; !products.Eof(); products.Next())
        EXPECT_NE(etiquetas.find(products.Fields(0).AsString()), std::string::npos) << products.Fields(0).AsString();
}

TEST_F(Demo, EveryBarCodeAndQrCodeReadsBackToItsData) {
    ASSERT_EQ(FPaths.size(), 4u);
    TTempDir images;
    // Built from the database rather than from the PDFs, with the symbology prefix that zbarimg
    // prints before the data.
    std::multiset<std::string> expected;
    for (const char* venda : {"1001", "1002"})
        expected.insert("QR-Code:" + Scalar(std::string("SELECT pix_payload FROM T8_Real.vendas WHERE numero = ") + venda));
    expected.insert("I2/5:" + Scalar("SELECT boleto_codigo FROM T8_Real.clientes WHERE codigo = 3"));
    data::TQuery eans(*FConexao);
    eans.SetSQL("SELECT ean FROM T8_Real.produtos");
    eans.Open();
    // One label for each product, so each EAN is expected once per row.
    for (; !eans.Eof(); eans.Next()) expected.insert("EAN-13:" + eans.Fields(0).AsString());
    std::multiset<std::string> found;
    for (const auto& path : FPaths)
        found.merge(Codes(path, reports::TPageFile::LoadFromFile(path + ".pages.json"), images));
    // Equality of multisets fails on a missing code, a misread one, an extra one and a wrong
    // number of copies alike.
    EXPECT_EQ(found, expected);
    // Bar codes and rich text are vectors: the only pictures are the shop's logo, once a page
    // of the receipts and the statement, and none on the labels.
    const auto pictures = [](const std::string& pdf) {
        // The listing starts with two heading lines and then has one line per picture, so three
        // lines mean one picture and two mean none.
        const auto r = RunCommand({"pdfimages", "-list", pdf});
        return static_cast<int>(std::count(r.Output.begin(), r.Output.end(), '\n')) - 2;
    };
    EXPECT_EQ(pictures(FPaths[0]), 1);
    EXPECT_EQ(pictures(FPaths[1]), 1);
    EXPECT_EQ(pictures(FPaths[3]), 0);
}

TEST_F(Demo, NoTextCrossesTheEdgeOfItsBox) {
    ASSERT_EQ(FPaths.size(), 4u);
    for (const auto& path : FPaths) {
        const reports::TPageFile pages = reports::TPageFile::LoadFromFile(path + ".pages.json");
        const auto words = Words(path);
        // The loop pairs the two page lists by index, so a different count would compare words
        // with another page's boxes.
        ASSERT_EQ(words.size(), pages.Pages().size()) << path;
        std::size_t checked = 0;
        for (std::size_t p = 0; p < words.size(); ++p) {
            const auto boxes = TextBoxes(pages.Pages()[p]);
            for (const auto& w : words[p]) {
                // Half a point, about 0.18 mm, absorbs the rounding of microns to points and of
                // the coordinates pdftotext prints.
                constexpr double kTolerance = 0.5;
                // One single box must hold the whole word. A word that runs from one box into its
                // neighbour fails even though the two together cover it.
                const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const TBox& b) {
                    return b.X0 - kTolerance <= w.Box.X0 && w.Box.X1 <= b.X1 + kTolerance &&
                           b.Y0 - kTolerance <= w.Box.Y0 && w.Box.Y1 <= b.Y1 + kTolerance;
                });
                EXPECT_TRUE(inside) << path << " page " << p + 1 << ": \"" << w.Text << "\" at " << w.Box.X0 << ","
                                    << w.Box.Y0 << "-" << w.Box.X1 << "," << w.Box.Y1;
                ++checked;
            }
        }
        // Without a minimum the test would pass on a PDF from which no words were read.
        EXPECT_GT(checked, 100u) << path;
    }
}

}  // namespace
