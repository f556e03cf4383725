#pragma once

#include <string>

#include "data/TConexao.h"

// The plain schema routines of the start-up maintenance. Each works in the
// connection's current database through its own short-lived query.
namespace data {

// Creates the table (with its identity column Ordem) when it does not exist.
// A failing existence probe counts as "missing"; the creation's error propagates.
void Cria_Tabela(TConexao& Conexao, const std::string& Tabela);
// Adds the column with the given type text when the table lacks it.
void Cria_Campo(TConexao& Conexao, const std::string& Tabela, const std::string& Campo, const std::string& Tipo);
// Creates a unique index on one column when no index of that name exists.
void Cria_Indice_Unico(TConexao& Conexao, const std::string& Tabela, const std::string& Indice,
                       const std::string& Campo);
// 0 up to date, 1 older than the stamp, 2 missing (table or registry row).
// Every error of the probe and of the registry read answers 2.
int Verifica_Tabela(TConexao& Conexao, const std::string& Tabela, const std::string& Data_Hora);
// Records the update: code 1 sets the registry row's time, code 2 inserts a row.
void Atualizar_Tabela(TConexao& Conexao, int Codigo, const std::string& Tabela);

// The status of a registry time against a stamp ("dd/mm/yyyy hh:nn:ss").
int StatusAgainstStamp(const TField& dataHora, const std::string& stamp);

}  // namespace data
