/*
 * Keeps one driver behind the shared connection and hides the breaking and reopening of its link.
 * A null FDriver means closed, and most settings can change only in that state. Execute and
 * OpenCursor follow the same path: refuse when closed, trace, repair a link already known to be
 * broken, run, and on a fresh loss reopen the link. FLinkDown carries a failed reopening over to
 * the next operation, and FInTransaction stops Execute from reopening the link.
 */
#include "data/TConexao.h"

#include <exception>

#include "data/EDatabaseError.h"
#include "data/SqlText.h"
#include "data/TODBCConnection.h"
#include "data/TSQLServerDialect.h"
#include "data/TSQLiteConnection.h"
#include "data/TSQLiteDialect.h"

namespace data {

TConexao::TConexao() : TConexao(TConnectionSettings::Defaults()) {}

TConexao::TConexao(TConnectionSettings settings)
    : FSettings(std::move(settings)), FFactory(&TConexao::DefaultConnectionFactory) {}

TConexao::~TConexao() = default;

std::unique_ptr<IConnection> TConexao::DefaultConnectionFactory(const TConnectionSettings& settings) {
    // Any provider other than SQLite gets the ODBC driver.
    if (settings.Provider == TConnectionSettings::TProvider::SQLite) return std::make_unique<TSQLiteConnection>();
    return std::make_unique<TODBCConnection>();
}

void TConexao::RequireClosed(const char* what) const {
    // Reconnect opens with the current FSettings, so a setting changed on an open connection would
    // take effect only at some later break.
    if (Connected()) throw EDatabaseError(std::string("cannot change the ") + what + " of an open connection");
}

void TConexao::SetSettings(const TConnectionSettings& settings) {
    RequireClosed("settings");
    FSettings = settings;
}

void TConexao::SetProvider(TConnectionSettings::TProvider provider) {
    RequireClosed("provider");
    FSettings.Provider = provider;
}

void TConexao::SetServer(const std::string& server) {
    RequireClosed("server");
    FSettings.Server = server;
}

void TConexao::SetUsername(const std::string& username) {
    RequireClosed("user name");
    FSettings.Username = username;
}

void TConexao::SetPassword(const std::string& password) {
    RequireClosed("password");
    FSettings.Password = password;
}

void TConexao::SetPassword(const platform::TSecret& password) {
    RequireClosed("password");
    FSettings.Password = password;
}

void TConexao::SetConnectionFactory(TConnectionFactory factory) {
    RequireClosed("drivers");
    FFactory = std::move(factory);
}

void TConexao::SetDatabase(const std::string& name) {
    const std::string trimmed = TrimBlanks(name);
    if (trimmed == TrimBlanks(FSettings.Database)) return;
    if (Connected()) {
        if ((FLinkDown || FDriver->LinkBroken()) && FSettings.LocalFailover) {
            // An earlier operation left the link down: reopen it on the new database.
            FSettings.Database = trimmed;
            Reconnect();
            return;
        }
        try {
            // The new name is stored only after the switch succeeds, so an ordinary refusal leaves
            // Database() naming the database still in use.
            FDriver->UseDatabase(trimmed);
        } catch (const EDatabaseError& e) {
            if (!e.ConnectionLost() || !FSettings.LocalFailover) throw;
            // Reopened on the new database directly.
            FSettings.Database = trimmed;
            // FSettings already holds the new name; if reopening fails, the next operation tries
            // again on that database.
            Reconnect();
            return;
        }
    }
    FSettings.Database = trimmed;
}

void TConexao::SetConnected(bool connected) {
    // Opening or closing twice does nothing, and past this line a close is sure to have a driver.
    if (connected == Connected()) return;
    if (!connected) {
        FDriver->Close();
        // The lock keeps Interrupt from using the driver while it is destroyed.
        std::lock_guard lock(FDriverSwap);
        FDriver.reset();
        FLinkDown = false;
        FInTransaction = false;
        return;
    }
    // The driver is opened in a local variable, so a slow login does not hold the lock and
    // Interrupt cannot reach a driver that is not open yet.
    auto driver = FFactory(FSettings);
    driver->Open(FSettings);  // raises: the connection stays closed
    std::lock_guard lock(FDriverSwap);
    FDriver = std::move(driver);
}

void TConexao::Interrupt() {
    // Execute does not take this lock, so the request gets through while a statement is running.
    std::lock_guard lock(FDriverSwap);
    if (FDriver) FDriver->Interrupt();
}

void TConexao::StartTransaction() {
    if (FInTransaction) throw EDatabaseError("a transaction is already open");
    Execute(Dialect().StartTransaction(), {}, TRepeat::No);
    // Set only after the statement succeeded; a failed start leaves no transaction to end.
    FInTransaction = true;
}

void TConexao::Commit() {
    if (!FInTransaction) throw EDatabaseError("no transaction is open");
    Execute(Dialect().CommitTransaction(), {}, TRepeat::No);
    // When the commit fails the flag stays set, so a following Rollback still acts.
    FInTransaction = false;
}

void TConexao::Rollback() {
    if (!FInTransaction) return;
    // Cleared before anything can fail, so later statements may reopen a broken link again.
    FInTransaction = false;
    // A lost link took the transaction with it; the server rolled it back.
    if (!Connected() || FLinkDown || FDriver->LinkBroken()) return;
    try {
        // Goes straight to the driver, because Execute could reopen the link, and a new session
        // has nothing to roll back.
        FDriver->Execute(Dialect().RollbackTransaction(), {});
    } catch (const EDatabaseError&) {
        // Already rolled back by the database (after a full disk, say).
    }
}

const ISQLDialect& TConexao::Dialect() const {
    // Both dialects are shared by all connections and last until the program ends, so callers may
    // keep the reference while the provider stays the same.
    static const TSQLServerDialect sqlServer;
    static const TSQLiteDialect sqlite;
    if (FSettings.Provider == TConnectionSettings::TProvider::SQLite) return sqlite;
    return sqlServer;
}

void TConexao::Reconnect() {
    // Set first and cleared last: if Open raises, the flag stays true and the next operation tries
    // again.
    FLinkDown = true;
    FDriver->Close();
    FDriver->Open(FSettings);
    FLinkDown = false;
}

TResultSet TConexao::Execute(const std::string& sql, const std::vector<TParam>& params, TRepeat repeat) {
    if (!Connected()) throw EDatabaseError("the connection is closed", EDatabaseError::dekConnectionClosed);
    if (FTrace) FTrace(sql);
    if (FLinkDown || FDriver->LinkBroken()) {
        // A reopened link is a new session without the transaction's earlier statements, so
        // carrying on there would apply only part of the work.
        if (!FSettings.LocalFailover || FInTransaction)
            throw EDatabaseError("the link to the database server is broken", EDatabaseError::dekConnectionLost);
        // The statement has not been sent yet, so it may run after this even with TRepeat::No.
        Reconnect();
    }
    try {
        return FDriver->Execute(sql, params);
    } catch (const EDatabaseError& e) {
        if (!e.ConnectionLost() || !FSettings.LocalFailover || FInTransaction) throw;
        // Kept so that the caller sees the error of the statement and not that of the failed
        // reopening.
        std::exception_ptr original = std::current_exception();
        try {
            Reconnect();
        } catch (const EDatabaseError&) {
            std::rethrow_exception(original);
        }
        // The link is up again, but the server may have carried out the statement before the
        // break; repeating an insert, say, could add the row twice.
        if (repeat != TRepeat::Yes) std::rethrow_exception(original);
    }
    // This second attempt stands outside the try, so another loss goes to the caller instead of
    // starting a loop.
    return FDriver->Execute(sql, params);
}

}  // namespace data

namespace data {

std::unique_ptr<ICursor> TConexao::OpenCursor(const std::string& sql, const std::vector<TParam>& params) {
    if (!Connected()) throw EDatabaseError("the connection is closed", EDatabaseError::dekConnectionClosed);
    if (FTrace) FTrace(sql);
    if (FLinkDown || FDriver->LinkBroken()) {
        if (!FSettings.LocalFailover)
            throw EDatabaseError("the link to the database server is broken", EDatabaseError::dekConnectionLost);
        Reconnect();
    }
    try {
        return FDriver->OpenCursor(sql, params);
    } catch (const EDatabaseError& e) {
        if (!e.ConnectionLost() || !FSettings.LocalFailover) throw;
        std::exception_ptr original = std::current_exception();
        try {
            Reconnect();
        } catch (const EDatabaseError&) {
            std::rethrow_exception(original);
        }
    }
    // No row has been handed out yet, so starting the query afresh neither skips nor repeats one
    // for the caller.
    return FDriver->OpenCursor(sql, params);
}

}  // namespace data
