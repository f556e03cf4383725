#pragma once

#include <string>

#include "data/TConexao.h"

namespace data {

// The schema operations as methods of an object holding the connection; the
// same statements as the plain routines. Unlike Verifica_Tabela, the status
// lets an error of the registry read reach the caller.
class TSchemaBuilder {
public:
    explicit TSchemaBuilder(TConexao& PConnection) : FConnection(PConnection) {}

    void CreateTable(const std::string& PTableName);
    void CreateField(const std::string& PTableName, const std::string& PField, const std::string& PFieldType);
    // 0 up to date, 1 older than the stamp ("dd/mm/yyyy hh:nn:ss"), 2 missing.
    int TableSatusCode(const std::string& PTableName, const std::string& PDateTime);
    void UpdateTable(int PCodeFlag, const std::string& PTableName);
    // The existence probe; any error answers false. The date is not used.
    bool VerifyCreatedTable(const std::string& PTableName, const std::string& PDateTime);

private:
    TConexao& FConnection;
};

}  // namespace data
