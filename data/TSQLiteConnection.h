#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "data/IConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace data {

// The embedded driver. The "server" is a folder holding one database file per
// database name ("T8_Real.sqlite", "CV_PRINCIPAL.sqlite"; names compared
// without case). Every such file is attached under its name, so statements
// reach any database as "NAME.table"; making a database current attaches it,
// creating its file when missing.
class TSQLiteConnection : public IConnection {
public:
    TSQLiteConnection() = default;
    ~TSQLiteConnection() override;
    TSQLiteConnection(const TSQLiteConnection&) = delete;
    TSQLiteConnection& operator=(const TSQLiteConnection&) = delete;

    void Open(const TConnectionSettings& settings) override;
    void Close() override;
    bool LinkBroken() const override { return false; }
    void UseDatabase(const std::string& name) override;
    TResultSet Execute(const std::string& sql, const std::vector<TParam>& params) override;
    // Streams the rows of one statement; the cursor must not outlive the connection.
    std::unique_ptr<ICursor> OpenCursor(const std::string& sql, const std::vector<TParam>& params) override;
    void Interrupt() override;

    // The file that holds the database `name` in the folder.
    static std::string DatabaseFile(const std::string& folder, const std::string& name);
    // How long a statement waits for another process's lock before failing
    // (EDatabaseError::dekBusy).
    static constexpr int kBusyTimeoutMs = 5000;

private:
    void Attach(const std::string& name);
    // Binds the parameters from nextParam on to the statement's markers, advancing nextParam.
    void Bind(sqlite3_stmt* statement, const std::vector<TParam>& params, std::size_t& nextParam) const;
    [[noreturn]] void Fail(int rc, const std::string& context = std::string()) const;

    std::mutex FOpening;  // guards FDb against Interrupt
    sqlite3* FDb = nullptr;
    std::string FFolder;
    std::vector<std::string> FAttached;
};

}  // namespace data
