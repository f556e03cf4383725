/*
 * Resolves database names to connections. Registered connections are held by address and tried in
 * the order added, so the first match on name or database wins; the owned default serves the rest.
 * Removal compares addresses and does nothing for a connection that was not added.
 */
#include "reports/engine/TDataSession.h"

#include <algorithm>

#include "data/SqlText.h"
#include "pdf/core/EReportError.h"
#include "platform/text/AsciiCase.h"

namespace reports {

void TDataSession::AddConnection(const TDataConnection& connection) { FConnections.push_back(&connection); }

void TDataSession::RemoveConnection(const TDataConnection& connection) {
    FConnections.erase(std::remove(FConnections.begin(), FConnections.end(), &connection), FConnections.end());
}

void TDataSession::SetDefaultConnection(std::unique_ptr<TDataConnection> connection) { FDefault = std::move(connection); }

TDataSession::TTarget TDataSession::Resolve(const std::string& databaseName) const {
    const std::string name = data::TrimBlanks(databaseName);
    if (!name.empty())
        for (const TDataConnection* c : FConnections)
            if (platform::SameTextIgnoringCase(c->Name(), name) || platform::SameTextIgnoringCase(c->Database(), name))
                return {c, std::string()};
    if (!FDefault)
        throw pdf::EReportError("no data connection for the database \"" + name +
                                "\": no default data connection is installed");
    // The default's own name is no database, so the link's stays current. With a default called
    // "Main", "main" gives an empty database and "Sales" gives "Sales".
    if (!name.empty() && platform::SameTextIgnoringCase(FDefault->Name(), name)) return {FDefault.get(), std::string()};
    return {FDefault.get(), name};
}

}  // namespace reports
