/*
 * Brings tables, columns and indexes into being by probing first and issuing a creating statement
 * only when the probe returns no row. The statement texts come from the connection's dialect, so
 * the same steps serve SQL Server and SQLite. For table versions, Verifica_Tabela answers with a
 * status whose values 1 and 2 match the codes Atualizar_Tabela takes.
 */
#include "data/SchemaRoutines.h"

#include "data/TQuery.h"

namespace data {

void Cria_Tabela(TConexao& Conexao, const std::string& Tabela) {
    const auto& dialect = Conexao.Dialect();
    bool exists = false;
    try {
        // The probe lives inside the try block, so it is destroyed before the creating statement
        // runs.
        TQuery probe(Conexao);
        probe.SetSQL(dialect.TableProbe(Conexao.Database(), Tabela));
        probe.Open();
        exists = !probe.Eof();
    } catch (const std::exception&) {
        exists = false;
    }
    if (exists) return;
    TQuery create(Conexao);
    create.SetSQL(dialect.CreateTable(Conexao.Database(), Tabela));
    create.ExecSQL();
}

void Cria_Campo(TConexao& Conexao, const std::string& Tabela, const std::string& Campo, const std::string& Tipo) {
    const auto& dialect = Conexao.Dialect();
    // Unlike in Cria_Tabela, an error of this probe reaches the caller and nothing is added.
    TQuery probe(Conexao);
    probe.SetSQL(dialect.FieldProbe(Conexao.Database(), Tabela, Campo));
    probe.Open();
    if (!probe.Eof()) return;
    dialect.AddMissingField(Conexao, Tabela, Campo, Tipo);
}

void Cria_Indice_Unico(TConexao& Conexao, const std::string& Tabela, const std::string& Indice,
                       const std::string& Campo) {
    const auto& dialect = Conexao.Dialect();
    TQuery probe(Conexao);
    // The probe gets only the index name, not the table or column.
    probe.SetSQL(dialect.IndexProbe(Conexao.Database(), Indice));
    probe.Open();
    if (!probe.Eof()) return;
    TQuery create(Conexao);
    create.SetSQL(dialect.CreateUniqueIndex(Conexao.Database(), Tabela, Indice, Campo));
    create.ExecSQL();
}

int StatusAgainstStamp(const TField& dataHora, const std::string& stamp) {
    // Only a strictly later stamp gives 1: stamp "10/03/2023 22:42:00" against a stored 2023-03-10
    // 22:42:00 gives 0, against 22:41:59 gives 1. A null time reads as year 1 and so gives 1 too.
    return TDateTime::ParseDayFirst(stamp) > dataHora.AsDateTime() ? 1 : 0;
}

int Verifica_Tabela(TConexao& Conexao, const std::string& Tabela, const std::string& Data_Hora) {
    const auto& dialect = Conexao.Dialect();
    try {
        TQuery probe(Conexao);
        probe.SetSQL(dialect.StatusProbe(Conexao.Database(), Tabela));
        probe.Open();
        if (probe.Eof()) return 2;
        TQuery registry(Conexao);
        registry.SetSQL(dialect.RegistryRead(Conexao.Database(), Tabela));
        registry.Open();
        if (registry.Eof()) return 2;
        return StatusAgainstStamp(registry.FieldByName("Data_Hora"), Data_Hora);
    } catch (const std::exception&) {
        return 2;
    }
}

void Atualizar_Tabela(TConexao& Conexao, int Codigo, const std::string& Tabela) {
    TQuery update(Conexao);
    update.SetSQL(Conexao.Dialect().RegistryUpdate(Conexao.Database(), Codigo, Tabela));
    update.ExecSQL();
}

}  // namespace data
