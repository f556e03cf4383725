#pragma once

#include <string>

namespace data {
class TConexao;
}

namespace reports {

// A connection object that data views can run on. It works over the link of
// a shared connection (it never opens, closes or frees it); its database is
// the link's current one unless it names its own.
class TDataConnection {
public:
    TDataConnection(std::string name, data::TConexao& conexao, std::string database = std::string())
        : FName(std::move(name)), FConexao(conexao), FDatabase(std::move(database)) {}

    const std::string& Name() const { return FName; }
    data::TConexao& Conexao() const { return FConexao; }
    // The database views run in: its own, or the link's current one.
    std::string Database() const;
    // No login dialog is ever shown: the link is already open.
    bool LoginPrompt() const { return false; }

private:
    std::string FName;
    data::TConexao& FConexao;
    std::string FDatabase;
};

}  // namespace reports
