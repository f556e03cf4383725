#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/IConnection.h"
#include "data/ISQLDialect.h"
#include "data/TConnectionSettings.h"

namespace data {

// The shared connection `Conexao` of the data module. Every class that issues
// statements is handed this one object and never opens, closes or frees it.
// Closed at creation; a statement issued while it is closed fails (implicit
// connect is off). Local failover: when the link breaks during an operation,
// the link is reopened once and the operation repeated if it is repeatable
// (a read); otherwise the operation fails with the error. A link that stays
// broken leaves the connection open: the next operation tries again.
class TConexao {
public:
    using TConnectionFactory = std::function<std::unique_ptr<IConnection>(const TConnectionSettings&)>;
    enum class TRepeat { No, Yes };

    TConexao();
    explicit TConexao(TConnectionSettings settings);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // Settings: changed only while closed, except the database (below).
    const TConnectionSettings& Settings() const { return FSettings; }
    void SetSettings(const TConnectionSettings& settings);
    void SetProvider(TConnectionSettings::TProvider provider);
    void SetServer(const std::string& server);
    void SetUsername(const std::string& username);
    void SetPassword(const std::string& password);
    void SetPassword(const platform::TSecret& password);

    // The current database. Setting it on an open connection changes the
    // current database of the open link; a name equal to the current one
    // (after trimming blanks) changes nothing.
    const std::string& Database() const { return FSettings.Database; }
    void SetDatabase(const std::string& name);

    bool Connected() const { return FDriver != nullptr; }
    // Opening raises when the server cannot be reached or refuses the login;
    // the connection then stays closed.
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    const ISQLDialect& Dialect() const;

    // Runs one statement or batch (used by TQuery).
    TResultSet Execute(const std::string& sql, const std::vector<TParam>& params, TRepeat repeat);
    // Opens a query whose rows are read one at a time. Opening is a read: when
    // the link breaks it is reopened once and the query opened again; a break
    // while the rows are read fails the read.
    std::unique_ptr<ICursor> OpenCursor(const std::string& sql, const std::vector<TParam>& params);

    // One transaction at a time (TTransaction holds one for a scope). On
    // SQLite it takes the write lock at its start, so what it reads no other
    // process changes before it ends. Inside it a broken link is not reopened
    // and nothing is repeated: the transaction is lost with the link, and the
    // statement fails. Rollback never raises.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FInTransaction; }

    // Asks the statement under way to stop with an error. The only member
    // that may be called from another thread.
    void Interrupt();

    // Replaces the drivers (tests inject faults through it).
    void SetConnectionFactory(TConnectionFactory factory);
    // Called with the text of every statement before it runs (parameter values are not shown).
    void SetTrace(std::function<void(const std::string&)> trace) { FTrace = std::move(trace); }

    static std::unique_ptr<IConnection> DefaultConnectionFactory(const TConnectionSettings& settings);

private:
    void Reconnect();
    void RequireClosed(const char* what) const;

    TConnectionSettings FSettings;
    TConnectionFactory FFactory;
    std::unique_ptr<IConnection> FDriver;
    std::mutex FDriverSwap;  // guards FDriver against Interrupt
    bool FLinkDown = false;  // a reopening failed; the next operation tries again
    bool FInTransaction = false;
    std::function<void(const std::string&)> FTrace;
};

}  // namespace data
