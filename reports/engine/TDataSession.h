#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reports/engine/TDataConnection.h"

namespace reports {

// The engine's data plug-in (session type "SQLSession"): the connection
// objects of the program and the default data connection. A data view's
// database name is resolved to the connection object whose name or database
// matches it, otherwise to the default data connection pointed at that
// database.
class TDataSession {
public:
    static constexpr const char* kSessionType = "SQLSession";

    struct TTarget {
        const TDataConnection* Connection = nullptr;
        // The database to make current while the view runs; empty: leave the link's.
        std::string Database;
    };

    // Connection objects are the program's; they outlive the session's use of them.
    void AddConnection(const TDataConnection& connection);
    void RemoveConnection(const TDataConnection& connection);
    // Replaces the default data connection; the one before is released.
    void SetDefaultConnection(std::unique_ptr<TDataConnection> connection);
    const TDataConnection* DefaultConnection() const { return FDefault.get(); }

    // Raises pdf::EReportError when nothing can serve the name.
    TTarget Resolve(const std::string& databaseName) const;

private:
    std::vector<const TDataConnection*> FConnections;
    std::unique_ptr<TDataConnection> FDefault;
};

}  // namespace reports
