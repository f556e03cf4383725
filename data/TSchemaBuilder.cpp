/*
 * Creates, extends and checks tables through one borrowed connection. Creation and updating go
 * straight to the plain routines; the status is worked out here, from an existence probe, then the
 * registry row, then its Data_Hora against the caller's stamp.
 */
#include "data/TSchemaBuilder.h"

#include "data/SchemaRoutines.h"
#include "data/TQuery.h"

namespace data {

void TSchemaBuilder::CreateTable(const std::string& PTableName) { Cria_Tabela(FConnection, PTableName); }

void TSchemaBuilder::CreateField(const std::string& PTableName, const std::string& PField,
                                 const std::string& PFieldType) {
    Cria_Campo(FConnection, PTableName, PField, PFieldType);
}

bool TSchemaBuilder::VerifyCreatedTable(const std::string& PTableName, const std::string&) {
    try {
        TQuery probe(FConnection);
        probe.SetSQL(FConnection.Dialect().StatusProbe(FConnection.Database(), PTableName));
        probe.Open();
        return !probe.Eof();
    } catch (const std::exception&) {
        // A lost connection therefore looks like a missing table, and TableSatusCode answers 2 for
        // it.
        return false;
    }
}

int TSchemaBuilder::TableSatusCode(const std::string& PTableName, const std::string& PDateTime) {
    if (!VerifyCreatedTable(PTableName, PDateTime)) return 2;
    TQuery registry(FConnection);
    registry.SetSQL(FConnection.Dialect().RegistryRead(FConnection.Database(), PTableName));
    registry.Open();
    // A table that passes the probe but has no registry row also counts as missing.
    if (registry.Eof()) return 2;
    return StatusAgainstStamp(registry.FieldByName("Data_Hora"), PDateTime);
}

void TSchemaBuilder::UpdateTable(int PCodeFlag, const std::string& PTableName) {
    Atualizar_Tabela(FConnection, PCodeFlag, PTableName);
}

}  // namespace data
