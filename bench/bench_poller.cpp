// Ticks per second of the request poller on the embedded database with the
// trivial report job, driven as `serve --until-idle --interval 0` drives it,
// and the cost of one tick's database work (the queue query and the
// recording), so that a real job's time can be told apart.
//
// usage: bench_poller [PENDING [HANDLED]]   (default: 1000 pending; 0 and 100000 handled)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/TDM.h"
#include "data/TQuery.h"
#include "reports/Atualizar_Gerar_PDF.h"
#include "reports/IPollerView.h"
#include "reports/TPollerService.h"

namespace {

using TClock = std::chrono::steady_clock;

double Microseconds(TClock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

class TCountingView : public reports::IPollerView {
public:
    void AppendLog(const std::string&) override { ++Lines; }
    void SetBalloon(const std::string&, const std::string&) override {}
    long Lines = 0;
};

void Exec(data::TConexao& c, const std::string& sql, std::vector<data::TParam> params = {}) {
    data::TQuery q(c);
    q.SetSQL(sql);
    q.SetParams(std::move(params));
    q.ExecSQL();
}

// The messaging program's request table and the rows.
void Seed(data::TConexao& c, long pending, long handled) {
    Exec(c, "CREATE TABLE CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF (Ordem INTEGER PRIMARY KEY AUTOINCREMENT, "
            "Ordem_Fila int, Data_Hora datetime, Data_Hora_Gerado datetime, Caminho_PDF varchar(250))");
    Exec(c, "ALTER TABLE CV_PRINCIPAL.CV_Whatsapp_Fila ADD COLUMN ID_Relatorio int");
    Exec(c,
         "BEGIN; "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
         "INSERT INTO CV_PRINCIPAL.CV_Whatsapp_Fila (ID_Relatorio, Fone_Contato, Rotina_Origem, Ordem_Registro, "
         "Filtro, Prioridade) SELECT 1, '5511999990000', 'VENDA', i, 'F', 1 FROM n; "
         "INSERT INTO CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF (Ordem_Fila, Data_Hora, Data_Hora_Gerado, Caminho_PDF) "
         "SELECT Ordem, datetime('2024-01-01', '+' || Ordem || ' seconds'), "
         "CASE WHEN Ordem <= ? THEN '2024-06-01 00:00:00' END, "
         "CASE WHEN Ordem <= ? THEN '/var/lib/corvalis/PDF/PDF240601000000.PDF' END "
         "FROM CV_PRINCIPAL.CV_Whatsapp_Fila; "
         "COMMIT",
         {data::TParam(static_cast<std::int64_t>(pending + handled)), data::TParam(static_cast<std::int64_t>(handled)),
          data::TParam(static_cast<std::int64_t>(handled))});
}

void Run(long pending, long handled) {
    std::string folder = (std::filesystem::temp_directory_path() / "bench-poller-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    {
        TCountingView view;
        reports::TPollerService::TOptions options;
        options.Job = "trivial";  // the poller alone
        options.IntervalMs = 0;
        options.UntilIdle = true;
        options.ProgramFileName = folder + "/bench_poller";
        reports::TPollerService service(options, view);
        reports::TPollerService::TConnection connection;
        connection.Kind = reports::TPollerService::TConnection::TKind::SQLite;
        connection.Target = folder;
        service.Connect(connection);
        service.MaintainTables();
        data::TConexao& conexao = service.DM().Conexao;
        Seed(conexao, pending, handled);

        // The queue query alone, on the full backlog.
        const int probes = 200;
        auto start = TClock::now();
        for (int i = 0; i < probes; ++i) {
            data::TQuery q(conexao);
            q.SetSQL(conexao.Dialect().FilaPDFSelect());
            q.Open();
        }
        const double selectUs = Microseconds(TClock::now() - start) / probes;

        // Whole ticks with the trivial job until the backlog is empty; one wait before each tick.
        service.StartPolling();
        long ticks = 0;
        start = TClock::now();
        const auto end = service.Run([&](std::int64_t) {
            ++ticks;
            return false;
        });
        const double tickUs = Microseconds(TClock::now() - start) / ticks;
        if (end != reports::TPollerService::TRunEnd::Idle) {
            std::fprintf(stderr, "bench_poller: polling did not end idle\n");
            std::exit(1);
        }
        const long lines = view.Lines;

        // The recording alone (on rows already handled: the same statements).
        const int records = 200;
        start = TClock::now();
        for (int i = 1; i <= records; ++i)
            reports::Atualizar_Gerar_PDF(conexao, std::to_string(handled + i), "/var/lib/corvalis/PDF/x.PDF");
        const double recordUs = Microseconds(TClock::now() - start) / records;

        // An idle tick: the queue query finds nothing.
        start = TClock::now();
        for (int i = 0; i < probes; ++i) service.Tick();
        const double idleUs = Microseconds(TClock::now() - start) / probes;

        std::printf("pending %6ld, handled %7ld: %8.0f ticks/s (%7.1f us per tick, %ld log lines); "
                    "queue query %7.1f us, recording %7.1f us, idle tick %7.1f us\n",
                    pending, handled, 1e6 / tickUs, tickUs, lines, selectUs, recordUs, idleUs);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    long pending = argc > 1 ? std::atol(argv[1]) : 1000;
    if (argc > 2) {
        Run(pending, std::atol(argv[2]));
    } else {
        Run(pending, 0);
        Run(pending, 100000);
    }
    return 0;
}
