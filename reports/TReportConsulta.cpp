/*
 * Turns one queued request into a PDF file and answers its name. The layout is read from the
 * database by its identifier, loaded into a new report, given the request's values and printed
 * under a file name claimed beforehand. The answer is always text: the file name, an empty text
 * when the identifier has no layout, or "Erro " and the reason. Jobs share the connection and the
 * report module but not the report object.
 */
#include "reports/TReportConsulta.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "data/TConexao.h"
#include "data/TQuery.h"
#include "pdf/core/EReportError.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/NewFile.h"
#include "reports/TDMRel.h"
#include "reports/engine/TReport.h"

namespace reports {

namespace {

// The layout identifier as the number it must be; raises a clear error for
// any other text instead of sending it to the database.
std::int64_t LayoutId(const std::string& text) {
    // Only blanks at the ends are dropped, so " 42 " gives 42. "12a" fails because parsing stops
    // before the end, and a blank text because nothing is left. Parsing in 64 bits lets 3000000000
    // be read and then refused by the range test.
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::int64_t id = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, id);
    if (begin == end || ec != std::errc() || ptr != last || id < INT32_MIN || id > INT32_MAX)
        throw platform::Exception("ID_Relatorio \"" + text + "\" is not a layout identifier (a whole number)");
    return id;
}

// Takes the first free name of the second: the plain name, then _2, _3 ...
// The empty file made here keeps the name until the print replaces it.
std::string ClaimFileName(const std::string& folder, const std::string& baseName) {
    // CreateNewFile both tests and takes the name, so two jobs cannot settle on the same one.
    // False means taken and moves on to the next number; an error such as a missing folder ends
    // the search, as no other number would help.
    for (int n = 1;; ++n) {
        const std::string name = folder + baseName + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".PDF";
        try {
            if (platform::CreateNewFile(name)) return name;
        } catch (const platform::EFileError& e) {
            throw pdf::EReportError("N\xC3\xA3o foi poss\xC3\xADvel abrir o arquivo: " + name + ". " + e.Reason());
        }
    }
}

}  // namespace

TReportConsulta::TReportConsulta(data::TConexao& PConexao, TDMRel& dmRel, std::string outputFolder)
    : FConexao(PConexao), FDMRel(dmRel), FOutputFolder(std::move(outputFolder)) {
    // Names are built by plain joining, so the separator must be there. An empty folder stays
    // empty, and its files then go to the working directory.
    if (!FOutputFolder.empty() && FOutputFolder.back() != '/') FOutputFolder += '/';
}

std::string TReportConsulta::gerarPDF(const std::string& pOrdem_Fila, const std::string& pFone_Contato,
                                      const std::string& pID_Relatorio, const std::string& pRotina_Origem,
                                      const std::string& pOrdem_Registro, const std::string& pFiltro) {
    // Failures become an answer here, so one bad request does not throw into the caller.
    try {
        return Generate(pOrdem_Fila, pFone_Contato, pID_Relatorio, pRotina_Origem, pOrdem_Registro, pFiltro);
    } catch (const std::exception& e) {
        return std::string("Erro ") + e.what();
    }
}

std::string TReportConsulta::Generate(const std::string& pOrdem_Fila, const std::string& pFone_Contato,
                                      const std::string& pID_Relatorio, const std::string& pRotina_Origem,
                                      const std::string& pOrdem_Registro, const std::string& pFiltro) {
    // 2 March 2024 at 14:05:09 gives PDF240302140509. The stamp is only as fine as a second, so
    // jobs within the same second rely on ClaimFileName for distinct names.
    const platform::TLocalDateTime now = platform::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", now.Year % 100, now.Month, now.Day, now.Hour,
                  now.Minute, now.Second);
    const std::string baseName = std::string("PDF") + stamp;

    std::string layout;
    {
        // The block ends the query before the report starts its own work on the database. The
        // layout is copied out first, since it is needed afterwards.
        data::TQuery query(FConexao);
        query.SetSQL(FConexao.Dialect().LayoutSelect());
        query.AddParam(data::TParam(LayoutId(pID_Relatorio)));
        query.Open();
        if (query.Eof()) return std::string();
        layout = query.Fields(0).AsBytes();
    }

    FDMRel.InstallDefaultConnection();
    // A report of the job's own: the designer's Report1 is never touched.
    std::unique_ptr<TReport> report = FDMRel.NewReport();
    report->LoadFromString(layout, "layout " + pID_Relatorio);
    report->AllowPrintToFile = true;
    report->DeviceType = "PDF";
    report->ShowPrintDialog = false;
    report->SaveAsTemplate = true;
    report->SavePrinterSetup = true;

    const std::pair<const char*, const std::string*> values[] = {{"Ordem_Fila", &pOrdem_Fila},
                                                                 {"Fone_Contato", &pFone_Contato},
                                                                 {"Rotina_Origem", &pRotina_Origem},
                                                                 {"Ordem_Registro", &pOrdem_Registro},
                                                                 {"Filtro", &pFiltro}};
    for (const auto& [name, value] : values) report->Parameters().GetItemForName(name).SetAsText(*value);

    // Claimed only after the layout has loaded and the values have converted, so a request that
    // fails earlier leaves no empty file.
    const std::string fileName = ClaimFileName(FOutputFolder, baseName);
    report->TextFileName = fileName;
    if (FDumpPages) report->DumpPagesFile = fileName + ".pages.json";
    report->JobLog = FJobLog;
    try {
        report->Print();
    } catch (...) {
        // The claimed name is freed again when nothing was written to it.
        std::error_code ec;
        // The error_code forms do not throw, so trouble while tidying up cannot replace the
        // print's own exception. A file with content is kept.
        if (std::filesystem::is_regular_file(fileName, ec) && std::filesystem::file_size(fileName, ec) == 0)
            std::filesystem::remove(fileName, ec);
        throw;
    }
    std::error_code ec;
    // The claim already made an empty file, so existence alone proves nothing; a size of 0 counts
    // as not printed.
    if (!std::filesystem::is_regular_file(fileName, ec) || std::filesystem::file_size(fileName, ec) == 0)
        throw pdf::EReportError("the report wrote no file " + fileName);
    return fileName;
}

}  // namespace reports
