/*
 * Builds the demo from nothing and runs it to the end: old database files are removed, a poller
 * service connects to the new ones, TDemoData fills them, and the service polls until it is idle.
 * A final query then reads back what was recorded for each request and counts the files that
 * really exist. Log lines from the poller and from Run itself go through the same output function.
 */
#include "reports/TDemo.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "data/TDM.h"
#include "data/TQuery.h"
#include "platform/Exception.h"
#include "platform/text/AsciiCase.h"
#include "reports/IPollerView.h"
#include "reports/TDemoData.h"
#include "reports/TPollerService.h"

namespace reports {

namespace fs = std::filesystem;

namespace {

// Keeps a reference to the function, not a copy, so the `out` of Run must outlive the view.
class TOutView : public IPollerView {
public:
    explicit TOutView(const std::function<void(const std::string&)>& out) : FOut(out) {}
    void AppendLog(const std::string& line) override { FOut(line); }
    void SetBalloon(const std::string&, const std::string&) override {}

private:
    const std::function<void(const std::string&)>& FOut;
};

}  // namespace

TDemo::TResult TDemo::Run(const TOptions& options) {
    // Without an Out, an empty function stands in, because calling an unset std::function would
    // throw.
    const auto out = options.Out ? options.Out : [](const std::string&) {};
    const fs::path folder = fs::absolute(options.Folder);
    const fs::path dbFolder = folder / "db", pdfFolder = folder / "PDF";
    fs::create_directories(dbFolder);
    fs::create_directories(pdfFolder);
    // Only the demo's own database files are made afresh (names compared without case, as the driver does).
    std::vector<fs::path> old;
    // The paths are collected first and removed afterwards, so the folder does not change under
    // the iterator. SQLite's -wal and -shm files go with their database, since they belong to the
    // old contents.
    for (const auto& entry : fs::directory_iterator(dbFolder)) {
        const std::string name = platform::LowerAscii(entry.path().filename().string());
        for (const char* database : {"t8_real.sqlite", "cv_principal.sqlite"})
            for (const char* suffix : {"", "-wal", "-shm"})
                if (name == std::string(database) + suffix) old.push_back(entry.path());
    }
    for (const auto& file : old) fs::remove(file);

    TPollerService::TOptions serviceOptions;
    serviceOptions.Job = "report";
    serviceOptions.OutputFolder = pdfFolder.string() + "/";
    serviceOptions.IntervalMs = options.IntervalMs;
    // Ends the Run call below once the queue is served, instead of polling on.
    serviceOptions.UntilIdle = true;
    serviceOptions.DumpPages = options.DumpPages;
    serviceOptions.ProgramFileName = options.ProgramFileName;
    TOutView view(out);
    TPollerService service(serviceOptions, view);
    TPollerService::TConnection connection;
    connection.Kind = TPollerService::TConnection::TKind::SQLite;
    connection.Target = dbFolder.string();
    service.Connect(connection);
    // What the program does at start, then what the suite's other programs own.
    service.MaintainTables();
    // The order matters from here: CreateMessagingTables adds a column to CV_Whatsapp_Fila, a
    // table TDemoData does not create, and QueueRequests fills that column.
    data::TConexao& conexao = service.DM().Conexao;
    TDemoData::CreateShop(conexao);
    TDemoData::StoreLayouts(conexao);
    TDemoData::CreateMessagingTables(conexao);
    const auto requests = TDemoData::QueueRequests(conexao);
    out("Demo database in " + dbFolder.string() + ": the Mercado Bom Preço with " + std::to_string(requests.size()) +
        " pending requests; serving them:");

    service.StartPolling();
    service.Run([](std::int64_t ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return false;
    });

    data::TQuery query(conexao);
    // QueueRequests stamps Data_Hora one minute apart in the order of its list, so sorting by it
    // lets requests[i] describe row i below.
    query.SetSQL("SELECT PDF.Ordem_Fila, Fila.ID_Relatorio, Fila.Fone_Contato, PDF.Caminho_PDF "
                 "FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF PDF JOIN CV_PRINCIPAL.CV_Whatsapp_Fila Fila "
                 "ON Fila.Ordem = PDF.Ordem_Fila ORDER BY PDF.Data_Hora");
    query.Open();
    out("Where each PDF went:");
    int written = 0;
    std::size_t i = 0;
    for (; !query.Eof(); query.Next(), ++i) {
        const std::string path = query.FieldByName("Caminho_PDF").AsString();
        // Caminho_PDF may hold a path, an error text beginning with "Erro", or nothing when the
        // layout is missing. Only a path whose file is on disk counts as written.
        const bool ok = !path.empty() && path.rfind("Erro", 0) != 0 && fs::is_regular_file(path);
        written += ok ? 1 : 0;
        out("  Fila " + query.FieldByName("Ordem_Fila").AsString() + " (" +
            (i < requests.size() ? requests[i].What : std::string("layout ") + query.FieldByName("ID_Relatorio").AsString()) +
            ", for +" + query.FieldByName("Fone_Contato").AsString() + "): " + (path.empty() ? "(no layout)" : path));
    }
    return {static_cast<int>(requests.size()), written};
}

}  // namespace reports
