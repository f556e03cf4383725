#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "data/IConnection.h"
#include "platform/TSecret.h"

namespace data {

// SQL Server (or any ODBC data source) through unixODBC. The connection string
// is built from the settings with every value quoted, so a server, user or
// password can never add keywords of its own; it is never logged, and every
// buffer that held it is wiped once the login is over.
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
    // Cancels the statement under way (SQLCancel); a server that does not
    // answer the cancel keeps the statement waiting until its time-out.
    void Interrupt() override;

    // The connection string for the settings (it holds the password: never show it).
    static platform::TSecret ConnectionString(const TConnectionSettings& settings);
    // The ODBC driver's own variables that make it write everything it sends,
    // the login with its password included, to a file: removed from the
    // environment before every connection. Answers the names it removed.
    static std::vector<std::string> ClearDumpVariables();
    static constexpr const char* kDumpVariables[] = {"TDSDUMP", "TDSDUMPCONFIG"};
    // The protocol version asked of FreeTDS: SQL Server's, so that it never
    // falls back to the older protocol of another server family (which has no
    // encryption and, against a server that does not answer, no time-out).
    static constexpr const char* kTDSVersion = "7.4";

private:
    void* FEnv = nullptr;
    void* FDbc = nullptr;
    bool FLinkBroken = false;
    int FQueryTimeoutSeconds = 0;
    std::mutex FRunning;          // guards FStatement against Interrupt
    void* FStatement = nullptr;   // the statement under way
};

}  // namespace data
