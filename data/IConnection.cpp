/*
 * Wraps the full result of Execute in a cursor, for drivers that stream nothing.
 */
#include "data/IConnection.h"

#include "data/TResultSetCursor.h"

namespace data {

std::unique_ptr<ICursor> IConnection::OpenCursor(const std::string& sql, const std::vector<TParam>& params) {
    return std::make_unique<TResultSetCursor>(Execute(sql, params));
}

}  // namespace data
