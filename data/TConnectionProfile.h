#pragma once

#include <string>

namespace data {

// One network of the profile file: a row of the chooser's table FDMTbRedes.
// Servidor is the address as the SQL Server client expects it ("host" or
// "host,port"); for a Tipo of SQLITE it is the folder of the database files.
// Senha is never shown nor logged.
struct TConnectionProfile {
    std::string Tipo;
    std::string Servidor;
    std::string Usuario;
    std::string Senha;
    std::string Descricao;

    // Field sizes of FDMTbRedes, in characters.
    static constexpr int kTipoSize = 20;
    static constexpr int kServidorSize = 35;
    static constexpr int kUsuarioSize = 15;
    static constexpr int kSenhaSize = 15;
    static constexpr int kDescricaoSize = 30;

    // A Tipo of SQLITE, in any case, selects the embedded database.
    bool IsSQLite() const;
};

}  // namespace data
