/*
 * Supplies a connection's starting settings from the host name and the environment.
 */
#include "data/TConnectionSettings.h"

#include <unistd.h>

#include <cstdlib>

namespace data {

namespace {

std::string LocalHostName() {
    char name[256] = {};
    // One byte is held back in the zeroed buffer, so a cut name still ends in a null.
    if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    return name;
}

}  // namespace

TConnectionSettings TConnectionSettings::Defaults() {
    TConnectionSettings s;
    s.Provider = TProvider::SQLServer;
    // A host named "loja" gives "loja,1401".
    s.Server = LocalHostName() + ",1401";
    s.Database = "T8_Real";
    s.Username = "sa";
    s.Password = InstallationDefaultPassword();
    return s;
}

const char* TConnectionSettings::ProviderName(TProvider provider) {
    return provider == TProvider::SQLite ? "SQLite" : "SQL Server";
}

platform::TSecret InstallationDefaultPassword() {
    const char* value = std::getenv("TELLARO_DB_DEFAULT_PASSWORD");
    // getenv returns null for an unset variable, which must not be used as text.
    return value ? platform::TSecret(value) : platform::TSecret();
}

}  // namespace data
