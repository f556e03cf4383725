#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/ICursor.h"
#include "data/TConnectionSettings.h"
#include "data/TParam.h"
#include "data/TResultSet.h"

namespace data {

// A database driver: one physical connection. The shared connection
// (TConexao) owns one and adds the settings, failover and closed-state rules.
// Errors are EDatabaseError.
class IConnection {
public:
    virtual ~IConnection() = default;

    // Opens the link and makes settings.Database the current database.
    virtual void Open(const TConnectionSettings& settings) = 0;
    virtual void Close() = 0;
    // True after a statement found the link to the server broken.
    virtual bool LinkBroken() const = 0;
    // Changes the current database of the open link.
    virtual void UseDatabase(const std::string& name) = 0;
    // Runs a statement or a batch of statements with its "?" parameters bound
    // in order. Every statement of the batch is checked: the first error raises,
    // also when an earlier statement succeeded.
    virtual TResultSet Execute(const std::string& sql, const std::vector<TParam>& params) = 0;
    // Runs one query and hands out its rows one at a time. By default the rows
    // are fetched in full first (TResultSetCursor); a driver that can keep a
    // result open streams them.
    virtual std::unique_ptr<ICursor> OpenCursor(const std::string& sql, const std::vector<TParam>& params);
    // Asks the statement under way, if any, to stop with an error. The one
    // call that may come from another thread, while the owner's thread waits
    // in Open, Execute or Close.
    virtual void Interrupt() {}
};

}  // namespace data
