// Time and peak memory of the report engine printing a customer statement of
// 1,000 and 10,000 pages (a detail band over 60,000 and 600,000 rows of an
// embedded database, 60 rows a page, a running total, "Página N de M" in the
// page footer, so laid out twice), beside the PDF writer alone printing the
// same pages from the page file the engine dumped (read first, not timed).
// Each case runs in a child process so that its peak resident size is its own.
//
// usage: bench_report [PAGES...]   (default: 1000 10000)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "data/TConexao.h"
#include "data/TQuery.h"
#include "platform/Stream.h"
#include "reports/TRenderJob.h"
#include "reports/engine/PrintPages.h"
#include "reports/engine/TPageFile.h"

namespace {

// The bands of kLayout fill an A4 page exactly: 297000 high less two margins of 10000 leaves
// 277000, the page header, column header and page footer take 14000 + 5000 + 6000, and the
// remaining 252000 holds 60 detail bands of 4200. A change to one of those heights must be matched
// here, or the page counts in the table no longer fit the pages printed.
constexpr int kRowsPerPage = 60;

// The literal needs its json delimiter because the report name ends in a parenthesis followed by a
// quote, which would close a plain raw string. Every "field" must be a column of the "mov" query.
// The order by id fixes the row order, and with it each value of the running total.
const char* const kLayout = R"json({
  "formatVersion": 1,
  "name": "Extrato (bench)",
  "page": {"paper": "A4", "margins": {"left": 10000, "top": 10000, "right": 10000, "bottom": 10000}},
  "dataViews": [{"name": "mov", "sql": "select data, documento, historico, debito, credito, credito - debito as valor from lancamentos order by id"}],
  "bands": {
    "pageHeader": {"height": 14000, "components": [
      {"type": "label", "text": "Extrato de conta corrente", "left": 0, "top": 0, "width": 120000, "height": 7000, "Font": {"Size": 14, "Style": ["fsBold"]}},
      {"type": "label", "text": "Restaurante Sabor Caseiro Ltda.", "left": 0, "top": 7500, "width": 120000, "height": 5000}]},
    "columnHeader": {"height": 5000, "components": [
      {"type": "label", "text": "Data", "left": 0, "top": 0, "width": 18000, "height": 4000, "Font": {"Size": 8, "Style": ["fsBold"]}},
      {"type": "label", "text": "Documento", "left": 19000, "top": 0, "width": 22000, "height": 4000, "Font": {"Size": 8, "Style": ["fsBold"]}},
      {"type": "label", "text": "Histórico", "left": 42000, "top": 0, "width": 64000, "height": 4000, "Font": {"Size": 8, "Style": ["fsBold"]}},
      {"type": "label", "text": "Débito", "left": 108000, "top": 0, "width": 26000, "height": 4000, "Font": {"Size": 8, "Style": ["fsBold"]}, "Alignment": "taRightJustify"},
      {"type": "label", "text": "Crédito", "left": 136000, "top": 0, "width": 26000, "height": 4000, "Font": {"Size": 8, "Style": ["fsBold"]}, "Alignment": "taRightJustify"},
      {"type": "label", "text": "Saldo", "left": 164000, "top": 0, "width": 26000, "height": 4000, "Font": {"Size": 8, "Style": ["fsBold"]}, "Alignment": "taRightJustify"}]},
    "detail": {"dataView": "mov", "height": 4200, "components": [
      {"type": "field", "field": "data", "dataType": "date", "left": 0, "top": 200, "width": 18000, "height": 3800, "Font": {"Size": 8}},
      {"type": "field", "field": "documento", "left": 19000, "top": 200, "width": 22000, "height": 3800, "Font": {"Size": 8}},
      {"type": "field", "field": "historico", "left": 42000, "top": 200, "width": 64000, "height": 3800, "Font": {"Size": 8}},
      {"type": "field", "field": "debito", "dataType": "currency", "left": 108000, "top": 200, "width": 26000, "height": 3800, "Font": {"Size": 8}, "Alignment": "taRightJustify"},
      {"type": "field", "field": "credito", "dataType": "currency", "left": 136000, "top": 200, "width": 26000, "height": 3800, "Font": {"Size": 8}, "Alignment": "taRightJustify"},
      {"type": "calc", "function": "sum", "field": "valor", "dataType": "currency", "left": 164000, "top": 200, "width": 26000, "height": 3800, "Font": {"Size": 8}, "Alignment": "taRightJustify"}]},
    "pageFooter": {"height": 6000, "components": [
      {"type": "systemVariable", "variable": "pageNofM", "left": 0, "top": 1000, "width": 60000, "height": 4000, "Font": {"Size": 8}},
      {"type": "calc", "function": "sum", "field": "valor", "dataType": "currency", "left": 164000, "top": 1000, "width": 26000, "height": 4000, "Font": {"Size": 8}, "Alignment": "taRightJustify"}]}
  }
})json";

// The recursion starts at 1 and stops at the bound row count, so ids run from 1 to rows. Integer
// division puts 40 rows on a day: rows 1 to 39 fall on 2020-01-01, row 40 on 2020-01-02. Each
// seventh row is a credit and the others are debits: row 7 credits 2500.5, row 8 debits 8.25.
// Amounts end in .25 or .5, which binary floating point holds exactly, so the running total
// gathers no rounding noise.
void Seed(const std::string& folder, long rows) {
    data::TConnectionSettings s;
    s.Provider = data::TConnectionSettings::TProvider::SQLite;
    s.Server = folder;
    s.Database = "T8_Real";
    data::TConexao conexao(s);
    conexao.Open();
    data::TQuery q(conexao);
    q.SetSQL("CREATE TABLE T8_Real.lancamentos (id INTEGER PRIMARY KEY, data TEXT, documento TEXT, historico TEXT, "
             "debito REAL, credito REAL);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO T8_Real.lancamentos SELECT i, date('2020-01-01', '+' || (i / 40) || ' days'), "
             "'PED ' || (100000 + i), 'Compra a prazo - pedido ' || (100000 + i), "
             "CASE WHEN i % 7 = 0 THEN 0 ELSE (i % 900) + 0.25 END, CASE WHEN i % 7 = 0 THEN 2500.5 ELSE 0 END FROM n");
    q.SetParams({data::TParam(static_cast<std::int64_t>(rows))});
    q.ExecSQL();
}

// The layout name and the database folder must agree with what main wrote and Seed filled, since
// the job finds both through these paths.
reports::TRenderJob::TOptions Options(const std::string& folder, const std::string& out, const std::string& dump) {
    reports::TRenderJob::TOptions o;
    o.LayoutFile = folder + "/extrato.json";
    reports::TPollerService::TConnection c;
    c.Kind = reports::TPollerService::TConnection::TKind::SQLite;
    c.Target = folder;
    o.Connection = c;
    o.OutputFile = out;
    o.DumpPagesFile = dump;
    o.ProgramFileName = folder + "/bench_report";
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> pageCounts;
    for (int i = 1; i < argc; ++i) pageCounts.push_back(std::atol(argv[i]));
    if (pageCounts.empty()) pageCounts = {1000, 10000};

    std::printf("%-8s %9s %-22s %10s %12s %12s\n", "pages", "rows", "path", "seconds", "peak MiB", "file MiB");
    for (long pages : pageCounts) {
        std::string folder = (std::filesystem::temp_directory_path() / "bench-report-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string itself, so afterwards folder
        // holds the real name. The name is unique, which keeps two runs at the same time apart.
        if (!mkdtemp(folder.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        const long rows = pages * kRowsPerPage;
        // Seeding happens in the parent, before a child starts, so neither its time nor its memory
        // enters the figures.
        Seed(folder, rows);
        platform::WriteFileBytes(folder + "/extrato.json", kLayout);
        const std::string pdf = folder + "/extrato.pdf", dumped = folder + "/dumped.pdf", pagesFile = folder + "/pages.json";

        // This child covers the whole job: query, both layout passes and PDF writing. Its Seconds
        // and PeakKiB are the ones printed for the engine.
        const auto engine = bench::RunInChild(argv[0], pdf, [&] { reports::TRenderJob::Run(Options(folder, pdf, "")); });
        // The page file, then the writer alone on it: reading it is not timed.
        bench::RunInChild(argv[0], pagesFile, [&] { reports::TRenderJob::Run(Options(folder, folder + "/x.pdf", pagesFile)); });
        double writerSeconds = 0;
        // The lambda runs in another process, so an assignment to writerSeconds there would not
        // reach the parent; the time comes back through a small file instead. The figures of the
        // child as a whole would also count loading the page file, which is why its result is not
        // used.
        const auto writer = bench::RunInChild(argv[0], dumped, [&] {
            reports::TPageFile file = reports::TPageFile::LoadFromFile(pagesFile);
            // The clock starts once the page file is in memory, and being steady it is not moved
            // by changes of the system time.
            const auto start = std::chrono::steady_clock::now();
            reports::PrintPages(file, dumped);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // std::to_string keeps six decimals, so the time is passed on to the microsecond.
            platform::WriteFileBytes(folder + "/writer-seconds", std::to_string(s));
        });
        // The file exists only after the child has finished, so this must follow RunInChild.
        writerSeconds = std::stod(platform::ReadFileBytes(folder + "/writer-seconds"));
        (void)writer;
        // KiB / 1024 and bytes / 1048576 both give MiB: a file of 5242880 bytes prints as 5.0.
        std::printf("%-8ld %9ld %-22s %10.2f %12.1f %12.1f\n", pages, rows, "engine + writer", engine.Seconds,
                    engine.PeakKiB / 1024.0, engine.FileBytes / 1048576.0);
        // The peak column stays a dash because that child's peak would include loading the page
        // file.
        std::printf("%-8ld %9ld %-22s %10.2f %12s %12.1f\n", pages, rows, "writer alone", writerSeconds, "-",
                    std::filesystem::file_size(dumped) / 1048576.0);
        // The engine's time includes its own PDF writing, so 12 s against 3 s prints 4.00 and
        // leaves about three quarters of the run to everything but the writer.
        std::printf("%-8ld %9ld %-22s %10.2f\n", pages, rows, "total / writer alone", engine.Seconds / writerSeconds);
        // Output to a pipe or file is buffered, so without the flush a finished case would stay
        // unseen while a longer one runs.
        std::fflush(stdout);
        // Removing the database and PDFs here means the disk holds one case at a time.
        std::filesystem::remove_all(folder);
    }
    return 0;
}
