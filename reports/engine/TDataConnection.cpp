/*
 * Asks the link afresh at each call unless a database was named.
 */
#include "reports/engine/TDataConnection.h"

#include "data/TConexao.h"

namespace reports {

std::string TDataConnection::Database() const { return FDatabase.empty() ? FConexao.Database() : FDatabase; }

}  // namespace reports
