#pragma once

// Database fixtures of the data and reports tests (header-only: the support
// library itself does not link the data layer). Every test runs on a real
// SQLite folder; the same tests run on SQL Server through ODBC when
// TELLARO_TEST_MSSQL holds an ODBC connection string (run those serially:
// they share the server's CV_PRINCIPAL database).

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/EDatabaseError.h"
#include "data/IConnection.h"
#include "data/TConexao.h"
#include "data/TQuery.h"
#include "data/TSQLiteDialect.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

namespace testing_support {

enum class TBackend { SQLite, SQLServer };

inline const char* BackendName(TBackend backend) { return backend == TBackend::SQLite ? "SQLite" : "SQLServer"; }
inline void PrintTo(TBackend backend, std::ostream* os) { *os << BackendName(backend); }

struct TBackendName {
    template <class T>
    std::string operator()(const T& info) const {
        return BackendName(info.param);
    }
};

// A fresh set of databases for one test and the statements of the suite's
// messaging program, which owns CV_Whatsapp_Gerar_PDF.
class TTestDatabase {
public:
    explicit TTestDatabase(TBackend backend) : FBackend(backend) {
        data::TConnectionSettings s;
        s.Database = "T8_Real";
        if (backend == TBackend::SQLite) {
            s.Provider = data::TConnectionSettings::TProvider::SQLite;
            s.Server = FFolder.Path();
        } else {
            const char* cs = std::getenv("TELLARO_TEST_MSSQL");
            if (!cs || !*cs) {
                FSkipReason = "TELLARO_TEST_MSSQL is not set: the SQL Server run is skipped";
                return;
            }
            s.Provider = data::TConnectionSettings::TProvider::SQLServer;
            s.ConnectionString = cs;
            s.Database.clear();  // made current once it surely exists

        }
        FSettings = s;
        FConexao = std::make_unique<data::TConexao>(s);
    }

    bool Available() const { return FSkipReason.empty(); }
    const std::string& SkipReason() const { return FSkipReason; }
    TBackend Backend() const { return FBackend; }
    bool IsSQLite() const { return FBackend == TBackend::SQLite; }
    data::TConexao& Conexao() { return *FConexao; }
    const data::TConnectionSettings& Settings() const { return FSettings; }
    const std::string& Folder() const { return FFolder.Path(); }

    // Opens the shared connection on databases without any of the program's tables.
    void OpenFresh() {
        FConexao->Open();
        if (IsSQLite()) return;
        Exec("IF DB_ID('CV_PRINCIPAL') IS NULL CREATE DATABASE CV_PRINCIPAL");
        Exec("IF DB_ID('T8_Real') IS NULL CREATE DATABASE T8_Real");
        FConexao->SetDatabase("T8_Real");
        for (const char* table : {"CV_Whatsapp_Gerar_PDF", "CV_Whatsapp_Fila", "CV_Gerar_PDF_Reserva",
                                  "CV_Atualizacoes_Tabelas", "rel_field",
                                  "rel_folder", "rel_item", "rel_join", "rel_table"})
            Exec(std::string("IF OBJECT_ID('CV_PRINCIPAL.dbo.") + table + "') IS NOT NULL DROP TABLE CV_PRINCIPAL.dbo." +
                 table);
    }

    // A statement of the test itself (not of the program under test).
    data::TResultSet Exec(const std::string& sql, std::vector<data::TParam> params = {}) {
        data::TQuery q(*FConexao);
        q.SetSQL(sql);
        q.SetParams(std::move(params));
        q.Open();
        return q.Result();
    }

    // A table of CV_PRINCIPAL, named independently of the current database.
    std::string Table(const std::string& name) const {
        return (IsSQLite() ? "CV_PRINCIPAL." : "CV_PRINCIPAL..") + name;
    }
    std::string Now() const { return IsSQLite() ? data::TSQLiteDialect::kNow : "GetDate()"; }
    // A date parameter marker for "yyyy-mm-dd hh:nn:ss" texts.
    std::string DateParam() const { return IsSQLite() ? "?" : "CONVERT(datetime, ?, 120)"; }

    // The messaging program's request table. Its Caminho_PDF holds
    // `caminhoSize` characters (SQLite is made to refuse longer texts, as the server does).
    void CreateGerarPDF(int caminhoSize = 250) {
        const std::string size = std::to_string(caminhoSize);
        if (IsSQLite())
            Exec("CREATE TABLE " + Table("CV_Whatsapp_Gerar_PDF") +
                 " (Ordem INTEGER PRIMARY KEY AUTOINCREMENT, Ordem_Fila int, Data_Hora datetime, "
                 "Data_Hora_Gerado datetime, Caminho_PDF varchar(" + size + ") CHECK (length(Caminho_PDF) <= " +
                 size + "))");
        else
            Exec("Create Table " + Table("CV_Whatsapp_Gerar_PDF") +
                 " (Ordem int identity(1,1) not null, Ordem_Fila int, Data_Hora datetime, "
                 "Data_Hora_Gerado datetime null, Caminho_PDF varchar(" + size + "))");
    }
    // The messaging program's column of the queue table.
    void AddID_Relatorio() {
        Exec(std::string(IsSQLite() ? "ALTER TABLE " : "Alter Table ") + Table("CV_Whatsapp_Fila") +
             (IsSQLite() ? " ADD COLUMN ID_Relatorio int" : " add ID_Relatorio int"));
    }

    // A queue row; returns its Ordem.
    std::int64_t AddFila(std::optional<int> idRelatorio, const std::string& fone = "5511999990000",
                         const std::string& rotina = "VENDA", const std::string& registro = "42",
                         const std::string& filtro = "F1") {
        data::TParam id = idRelatorio ? data::TParam(*idRelatorio) : data::TParam();
        std::string insert = "INSERT INTO " + Table("CV_Whatsapp_Fila") +
                             " (ID_Relatorio, Fone_Contato, Rotina_Origem, Ordem_Registro, Filtro, Prioridade) "
                             "VALUES (?, ?, ?, ?, ?, 1);";
        insert += IsSQLite() ? " SELECT last_insert_rowid()" : " SELECT CAST(SCOPE_IDENTITY() AS int)";
        auto r = Exec(insert, {id, fone, rotina, data::TParam(static_cast<std::int64_t>(std::stoll(registro))), filtro});
        return r.Rows.at(0).at(0).AsInteger();
    }
    // A pending request for queue row `ordemFila`, made at `dataHora` ("yyyy-mm-dd hh:nn:ss").
    void AddRequest(std::int64_t ordemFila, const std::string& dataHora) {
        Exec("INSERT INTO " + Table("CV_Whatsapp_Gerar_PDF") + " (Ordem_Fila, Data_Hora) VALUES (?, " + DateParam() +
                 ")",
             {data::TParam(ordemFila), dataHora});
    }

    struct TRequestRow {
        bool Handled = false;
        std::string Caminho_PDF;
        bool CaminhoIsNull = true;
    };
    TRequestRow Request(std::int64_t ordemFila) {
        auto r = Exec("SELECT Data_Hora_Gerado, Caminho_PDF FROM " + Table("CV_Whatsapp_Gerar_PDF") +
                          " WHERE Ordem_Fila = ?",
                      {data::TParam(ordemFila)});
        TRequestRow row;
        if (r.Rows.empty()) return row;
        row.Handled = !r.Rows[0][0].IsNull();
        row.CaminhoIsNull = r.Rows[0][1].IsNull();
        row.Caminho_PDF = r.Rows[0][1].AsString();
        return row;
    }
    struct TFilaRow {
        bool Agendado = false;
        std::string Prioridade;
    };
    TFilaRow Fila(std::int64_t ordem) {
        auto r = Exec("SELECT Data_Agendado, Prioridade FROM " + Table("CV_Whatsapp_Fila") + " WHERE Ordem = ?",
                      {data::TParam(ordem)});
        TFilaRow row;
        if (r.Rows.empty()) return row;
        row.Agendado = !r.Rows[0][0].IsNull();
        row.Prioridade = r.Rows[0][1].AsString();
        return row;
    }

    // Catalog of CV_PRINCIPAL, read by the tests.
    struct TColumn {
        std::string Name, Type;
    };
    std::vector<TColumn> Columns(const std::string& table) {
        auto r = IsSQLite()
                     ? Exec("SELECT name, type FROM pragma_table_info(?, 'CV_PRINCIPAL') ORDER BY cid", {table})
                     : Exec("SELECT c.name, t.name FROM CV_PRINCIPAL.sys.columns c JOIN CV_PRINCIPAL.sys.types t "
                            "ON t.user_type_id = c.user_type_id WHERE c.object_id = OBJECT_ID(?) ORDER BY c.column_id",
                            {"CV_PRINCIPAL.dbo." + table});
        std::vector<TColumn> columns;
        for (const auto& row : r.Rows) columns.push_back({row[0].AsString(), row[1].AsString()});
        return columns;
    }
    std::vector<std::string> ColumnNames(const std::string& table) {
        std::vector<std::string> names;
        for (const auto& c : Columns(table)) names.push_back(c.Name);
        return names;
    }
    bool TableExists(const std::string& table) { return !Columns(table).empty(); }
    // Indexes made by CREATE INDEX (not those behind keys).
    std::vector<std::string> Indexes(const std::string& table) {
        auto r = IsSQLite() ? Exec("SELECT name FROM CV_PRINCIPAL.sqlite_master WHERE type = 'index' AND "
                                   "tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL ORDER BY name",
                                   {table})
                            : Exec("SELECT name FROM CV_PRINCIPAL.sys.indexes WHERE object_id = OBJECT_ID(?) AND "
                                   "is_primary_key = 0 AND name IS NOT NULL ORDER BY name",
                                   {"CV_PRINCIPAL.dbo." + table});
        std::vector<std::string> names;
        for (const auto& row : r.Rows) names.push_back(row[0].AsString());
        return names;
    }
    void DropTable(const std::string& table) {
        Exec("DROP TABLE " + (IsSQLite() ? Table(table) : "CV_PRINCIPAL.dbo." + table));
    }
    // The registry rows of a table, as stored.
    std::vector<data::TField> RegistryTimes(const std::string& table) {
        auto r = Exec("SELECT Data_Hora FROM " + Table("CV_Atualizacoes_Tabelas") + " WHERE Tabela = ? ORDER BY Ordem",
                      {table});
        std::vector<data::TField> times;
        for (const auto& row : r.Rows) times.push_back(row[0]);
        return times;
    }

private:
    TBackend FBackend;
    TTempDir FFolder;
    std::string FSkipReason;
    data::TConnectionSettings FSettings;
    std::unique_ptr<data::TConexao> FConexao;
};

// A clock that moves only when the test moves it.
class TManualClock : public platform::IClock {
public:
    std::int64_t NowMs() const override { return FNow; }
    void Advance(std::int64_t ms) { FNow += ms; }

private:
    std::int64_t FNow = 1000000;
};

// Faults planned by a test for a TFaultyConnection.
struct TFaultPlan {
    enum class TWhen { Before, After };  // before the statement runs, or after it took effect
    struct TFault {
        std::string Match;  // a part of the statement text
        TWhen When = TWhen::Before;
        data::EDatabaseError::TKind Kind = data::EDatabaseError::dekConnectionLost;
        std::string Message = "Communication link failure";
        int Times = 1;
        int Skip = 0;  // matching statements let through before the fault
        // The process dies here instead (SIGKILL), as a power cut or a kill
        // would end it; with Midway, after the first statement of the batch.
        bool Kill = false;
        bool Midway = false;
    };
    std::vector<TFault> Faults;
    int FailingOpens = 0;  // reopenings that fail, in a row
    int Opens = 0;

    void Add(TFault fault) { Faults.push_back(std::move(fault)); }
};

// A real driver with faults injected at chosen statements, as a network or a
// server would cause them.
class TFaultyConnection : public data::IConnection {
public:
    TFaultyConnection(std::unique_ptr<data::IConnection> inner, std::shared_ptr<TFaultPlan> plan)
        : FInner(std::move(inner)), FPlan(std::move(plan)) {}

    void Open(const data::TConnectionSettings& settings) override {
        ++FPlan->Opens;
        if (FPlan->FailingOpens > 0) {
            --FPlan->FailingOpens;
            throw data::EDatabaseError("Unable to connect: server unreachable", data::EDatabaseError::dekConnectionLost,
                                       "08001");
        }
        FInner->Open(settings);
        FBroken = false;
    }
    void Close() override { FInner->Close(); }
    void Interrupt() override { FInner->Interrupt(); }
    bool LinkBroken() const override { return FBroken; }
    void UseDatabase(const std::string& name) override { FInner->UseDatabase(name); }
    data::TResultSet Execute(const std::string& sql, const std::vector<data::TParam>& params) override {
        for (auto& f : FPlan->Faults) {
            if (f.Times <= 0 || sql.find(f.Match) == std::string::npos) continue;
            if (f.Skip > 0) {
                --f.Skip;
                continue;
            }
            --f.Times;
            if (f.Kill) {
                if (f.Midway) RunFirstStatement(sql, params);
                if (f.When == TFaultPlan::TWhen::After) FInner->Execute(sql, params);
                raise(SIGKILL);
            }
            if (f.When == TFaultPlan::TWhen::After) FInner->Execute(sql, params);
            if (f.Kind == data::EDatabaseError::dekConnectionLost) FBroken = true;
            throw data::EDatabaseError(f.Message, f.Kind,
                                       f.Kind == data::EDatabaseError::dekConnectionLost ? "08S01" : "42000");
        }
        return FInner->Execute(sql, params);
    }

    // Installs faulty drivers on a closed connection.
    static std::shared_ptr<TFaultPlan> Install(data::TConexao& conexao) {
        auto plan = std::make_shared<TFaultPlan>();
        conexao.SetConnectionFactory([plan](const data::TConnectionSettings& s) {
            return std::make_unique<TFaultyConnection>(data::TConexao::DefaultConnectionFactory(s), plan);
        });
        return plan;
    }

private:
    // The batch's first statement alone, with the parameters it uses.
    void RunFirstStatement(const std::string& sql, const std::vector<data::TParam>& params) {
        auto end = sql.find(";\n");
        if (end == std::string::npos) end = sql.find(";\r\n");
        const std::string first = sql.substr(0, end == std::string::npos ? sql.size() : end + 1);
        const auto markers = static_cast<std::size_t>(std::count(first.begin(), first.end(), '?'));
        FInner->Execute(first, std::vector<data::TParam>(params.begin(), params.begin() + std::min(markers, params.size())));
    }

    std::unique_ptr<data::IConnection> FInner;
    std::shared_ptr<TFaultPlan> FPlan;
    bool FBroken = false;
};

}  // namespace testing_support
