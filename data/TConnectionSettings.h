#pragma once

#include <string>

#include "platform/TSecret.h"

namespace data {

// The settings of the shared connection. The password is kept in memory only,
// in a secret of its own (needed again when a broken link is reopened), and
// never written to a log, an error text or standard output.
class TConnectionSettings {
public:
    enum class TProvider { SQLServer, SQLite };
    // Encryption of the link to SQL Server: requested (used whenever the
    // server offers it) or required (a server that offers none is refused
    // before the login is sent).
    enum class TEncryption { Request, Require };

    TProvider Provider = TProvider::SQLServer;
    // SQL Server: "host,port" (as the SQL Server client expects it).
    // SQLite: the folder that holds one database file per database name.
    std::string Server;
    std::string Database;
    std::string Username;
    platform::TSecret Password;
    // ODBC driver for SQL Server, as named in odbcinst.ini.
    std::string ODBCDriver = "FreeTDS";
    // A complete ODBC connection string; when set it replaces the server,
    // driver, user, password and encryption settings (tests and special sites).
    platform::TSecret ConnectionString;
    TEncryption Encryption = TEncryption::Request;
    // How long the login may take, and a statement, before they fail (0: no limit).
    int LoginTimeoutSeconds = 15;
    int QueryTimeoutSeconds = 120;
    bool LoginPrompt = false;
    // Off: a statement issued while the connection is closed fails instead of opening it.
    bool ImplicitConnect = false;
    // On: a broken link is reopened once and a repeatable operation repeated.
    bool LocalFailover = true;

    // The settings at creation: SQL Server on this machine at port 1401,
    // database "T8_Real", user "sa", the installation's default password.
    static TConnectionSettings Defaults();
    // "SQL Server" or "SQLite".
    static const char* ProviderName(TProvider provider);
};

// The installation's default database password: the setting
// TELLARO_DB_DEFAULT_PASSWORD of the environment, empty when it is not set.
// A chosen connection profile's password replaces it before every normal connect.
platform::TSecret InstallationDefaultPassword();

}  // namespace data
