#pragma once

#include <string>

#include "data/IConnection.h"

namespace data {

// SQL Server (or any ODBC data source) through unixODBC. The connection string
// is built from the settings with every value quoted, so a server, user or
// password can never add keywords of its own; it is never logged.
class TODBCConnection : public IConnection {
public:
    TODBCConnection() = default;
    ~TODBCConnection() override;
    TODBCConnection(const TODBCConnection&) = delete;
    TODBCConnection& operator=(const TODBCConnection&) = delete;

    void Open(const TConnectionSettings& settings) override;
    void Close() override;
    bool LinkBroken() const override { return FLinkBroken; }
    void UseDatabase(const std::string& name) override;
    TResultSet Execute(const std::string& sql, const std::vector<TParam>& params) override;

    // The connection string for the settings (it holds the password: never show it).
    static std::string ConnectionString(const TConnectionSettings& settings);

    static constexpr int kLoginTimeoutSeconds = 15;

private:
    void* FEnv = nullptr;
    void* FDbc = nullptr;
    bool FLinkBroken = false;
};

}  // namespace data
