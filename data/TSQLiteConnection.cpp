/*
 * Runs SQL against SQLite files that are all attached to one in-memory main database. Open checks
 * the folder, creates the handle and attaches each file found, and UseDatabase adds further ones
 * by name. Execute runs a batch and gathers its results in memory, while OpenCursor hands a single
 * prepared statement to a cursor that steps it on demand. Both bind parameters by position through
 * Bind, and Bind and Execute report engine errors through Fail, which sorts them into kinds.
 * FOpening guards only the handle's appearance and disappearance, so that Interrupt can come from
 * another thread while a statement runs.
 */
#include "data/TSQLiteConnection.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <memory>

#include "data/EDatabaseError.h"
#include "data/SqlText.h"
#include "platform/text/AsciiCase.h"

namespace data {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileExtension = ".sqlite";

struct TStatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, TStatementDeleter>;

// Turns the exception of CheckSqlName into an answer, so that the folder scan in Open passes over
// a file with an unusable name instead of failing.
bool IsPlainName(const std::string& name) {
    try {
        CheckSqlName(name);
        return true;
    } catch (const EDatabaseError&) {
        return false;
    }
}

// Goes by the storage class of this row's value, not by the column's declared type, so one column
// may give different types from row to row. The bytes are copied because SQLite's pointers die at
// the next step.
TField ColumnValue(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            return TField(TField::TType::Integer, std::to_string(sqlite3_column_int64(s, column)));
        case SQLITE_FLOAT: {
            char buffer[64];
            // Gives the shortest text that reads back as the same double, whatever the locale: 0.1
            // becomes "0.1".
            auto r = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(s, column));
            return TField(TField::TType::Float, std::string(buffer, r.ptr));
        }
        case SQLITE_TEXT: {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            // The length is asked for after the text, since fetching the text may convert the
            // value. Using it keeps zero bytes inside the text.
            return TField(TField::TType::Text, std::string(text, sqlite3_column_bytes(s, column)));
        }
        case SQLITE_BLOB: {
            auto blob = static_cast<const char*>(sqlite3_column_blob(s, column));
            int size = sqlite3_column_bytes(s, column);
            // For an empty blob SQLite returns a null pointer, from which no string may be built.
            return TField(TField::TType::Blob, size ? std::string(blob, size) : std::string());
        }
        default:
            return TField();
    }
}

// The rows of one prepared statement, stepped as they are asked for.
class TSQLiteCursor : public ICursor {
public:
    TSQLiteCursor(sqlite3* db, TStatement statement) : FDb(db), FStatement(std::move(statement)) {
        const int columns = sqlite3_column_count(FStatement.get());
        for (int c = 0; c < columns; ++c) FColumns.push_back(sqlite3_column_name(FStatement.get(), c));
    }
    const std::vector<std::string>& Columns() const override { return FColumns; }
    bool Next(std::vector<TField>& row) override {
        // Without this flag another step would run the finished statement again from its first
        // row.
        if (FDone) return false;
        const int rc = sqlite3_step(FStatement.get());
        if (rc == SQLITE_DONE) {
            FDone = true;
            return false;
        }
        if (rc != SQLITE_ROW) {
            FDone = true;
            throw EDatabaseError(sqlite3_errmsg(FDb), EDatabaseError::dekStatement, std::string(), rc);
        }
        // The caller's vector is reused between rows; every element is overwritten below, so
        // nothing of the previous row remains.
        row.resize(FColumns.size());
        for (std::size_t c = 0; c < FColumns.size(); ++c) row[c] = ColumnValue(FStatement.get(), static_cast<int>(c));
        return true;
    }

private:
    sqlite3* FDb;
    TStatement FStatement;
    std::vector<std::string> FColumns;
    bool FDone = false;
};

}  // namespace

TSQLiteConnection::~TSQLiteConnection() { Close(); }

std::unique_ptr<ICursor> TSQLiteConnection::OpenCursor(const std::string& sql, const std::vector<TParam>& params) {
    if (!FDb) throw EDatabaseError("the connection is closed", EDatabaseError::dekConnectionClosed);
    sqlite3_stmt* raw = nullptr;
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &raw, &rest);
    // Owned before the first check, so that each throw below finalizes the statement.
    TStatement statement(raw);
    if (rc != SQLITE_OK) Fail(rc);
    if (!statement) throw EDatabaseError("the query has no statement");
    // Blanks and semicolons may follow the statement: "SELECT 1; " passes, "SELECT 1; SELECT 2" is
    // refused, and so is a trailing comment.
    for (const char* p = rest; p && *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            throw EDatabaseError("a query for rows runs one statement; the text has more after the first");
    std::size_t nextParam = 0;
    Bind(statement.get(), params, nextParam);
    // Bind already throws when parameters are too few; this catches a surplus.
    if (nextParam != params.size())
        throw EDatabaseError(std::to_string(params.size()) + " parameters given, the statement has " +
                             std::to_string(nextParam));
    return std::make_unique<TSQLiteCursor>(FDb, std::move(statement));
}

// Looks for an existing file first, so "cv_principal" finds "CV_PRINCIPAL.sqlite" even where file
// names are case-sensitive. With no match, or a folder that cannot be opened, it returns the path
// a new file would get.
std::string TSQLiteConnection::DatabaseFile(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const auto file = entry.path().filename().string();
        if (platform::SameTextIgnoringCase(file, name + kFileExtension)) return entry.path().string();
    }
    return (fs::path(folder) / (name + kFileExtension)).string();
}

void TSQLiteConnection::Open(const TConnectionSettings& settings) {
    Close();
    std::error_code ec;
    if (settings.Server.empty() || !fs::is_directory(settings.Server, ec))
        throw EDatabaseError("the database folder \"" + settings.Server + "\" does not exist");
    FFolder = settings.Server;
    sqlite3* db = nullptr;
    // The main database stays in memory, so an object created without a database name is lost on
    // Close. ATTACH inherits these flags, which is how a missing file gets created.
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed.
        sqlite3_close(db);
        throw EDatabaseError("cannot open the embedded database engine");
    }
    {
        // Held just for the assignment: Close takes the same non-recursive mutex, and the handler
        // below calls it.
        std::lock_guard lock(FOpening);
        FDb = db;
    }
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
    try {
        for (const auto& entry : fs::directory_iterator(FFolder, ec)) {
            const auto path = entry.path();
            // Each file counts towards SQLite's limit on attached databases; beyond it ATTACH
            // fails, and Open with it.
            if (path.extension() == kFileExtension && IsPlainName(path.stem().string()) && entry.is_regular_file())
                Attach(path.stem().string());
        }
        if (!settings.Database.empty()) UseDatabase(settings.Database);
    } catch (...) {
        Close();
        throw;
    }
}

void TSQLiteConnection::Close() {
    std::lock_guard lock(FOpening);
    if (FDb) sqlite3_close_v2(FDb);
    FDb = nullptr;
    // A name left here would make Attach skip that database after the next Open.
    FAttached.clear();
}

void TSQLiteConnection::Interrupt() {
    // Keeps Close from freeing the handle between the test and the call. Execute does not take
    // this lock, so a running statement can be reached.
    std::lock_guard lock(FOpening);
    if (FDb) sqlite3_interrupt(FDb);
}

void TSQLiteConnection::UseDatabase(const std::string& name) {
    if (!FDb) throw EDatabaseError("the connection is closed", EDatabaseError::dekConnectionClosed);
    Attach(CheckSqlName(name));
}

void TSQLiteConnection::Attach(const std::string& name) {
    // SQLite compares database names without case and refuses a second ATTACH under a name in use.
    for (const auto& attached : FAttached)
        if (platform::SameTextIgnoringCase(attached, name)) return;
    // The path is bound as a parameter, so a folder name may contain quotes.
    Execute("ATTACH DATABASE ? AS " + CheckSqlName(name), {TParam(DatabaseFile(FFolder, name))});
    FAttached.push_back(name);
    // Write-ahead logging lets the suite's other programs read while this one
    // writes; with it, a power loss may lose the last commits but never
    // corrupts the file.
    Execute("PRAGMA " + name + ".journal_mode = WAL", {});
    Execute("PRAGMA " + name + ".synchronous = NORMAL", {});
}

// Markers count from 1 and parameters from 0. For a batch whose statements have two markers and
// one, three parameters are used as 0 and 1, then 2, and nextParam ends at 3.
void TSQLiteConnection::Bind(sqlite3_stmt* s, const std::vector<TParam>& params, std::size_t& nextParam) const {
    const int count = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= count; ++i, ++nextParam) {
        if (nextParam >= params.size())
            throw EDatabaseError("the statement has more parameters than the " + std::to_string(params.size()) +
                                 " given");
        const TParam& p = params[nextParam];
        int rc = SQLITE_OK;
        switch (p.Type()) {
            case TParam::TType::Null: rc = sqlite3_bind_null(s, i); break;
            case TParam::TType::Integer: rc = sqlite3_bind_int64(s, i, p.AsInteger()); break;
            case TParam::TType::Float: rc = sqlite3_bind_double(s, i, p.AsFloat()); break;
            case TParam::TType::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes; a cursor steps its statement after
                // OpenCursor has returned, when the caller's parameters may be gone.
                rc = sqlite3_bind_text64(s, i, p.AsBytes().data(), p.AsBytes().size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            case TParam::TType::Blob:
                rc = sqlite3_bind_blob64(s, i, p.AsBytes().data(), p.AsBytes().size(), SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) Fail(rc);
    }
}

void TSQLiteConnection::Fail(int rc, const std::string& context) const {
    std::string message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
    if (!context.empty()) message = context + ": " + message;
    // The low byte holds the primary code: the extended code 517 gives 5, SQLITE_BUSY, and is
    // reported as busy.
    const int primary = rc & 0xff;
    auto kind = primary == SQLITE_FULL                                 ? EDatabaseError::dekDiskFull
                : (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) ? EDatabaseError::dekBusy
                                                                        : EDatabaseError::dekStatement;
    throw EDatabaseError(message, kind, std::string(), rc);
}

// Opens no transaction of its own: outside one, statements that ran before a failing one stay in
// effect.
TResultSet TSQLiteConnection::Execute(const std::string& sql, const std::vector<TParam>& params) {
    if (!FDb) throw EDatabaseError("the connection is closed", EDatabaseError::dekConnectionClosed);
    TResultSet result;
    std::size_t nextParam = 0;
    const char* tail = sql.c_str();
    const char* end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        const char* rest = nullptr;
        // Prepared one at a time because a statement may need what an earlier one created, such as
        // an index on a new table.
        int rc = sqlite3_prepare_v2(FDb, tail, static_cast<int>(end - tail), &raw, &rest);
        TStatement statement(raw);
        if (rc != SQLITE_OK) Fail(rc);
        tail = rest;
        if (!statement) continue;  // blanks or a lone ";"
        sqlite3_stmt* s = statement.get();

        // The batch's parameters are used up statement by statement, in order.
        Bind(s, params, nextParam);

        const int columns = sqlite3_column_count(s);
        // The first statement with columns supplies the result set; rows of later ones are stepped
        // through and dropped.
        const bool collect = columns > 0 && !result.HasResultSet;
        if (collect) {
            result.HasResultSet = true;
            for (int c = 0; c < columns; ++c) result.Columns.push_back(sqlite3_column_name(s, c));
        }
        const auto changesBefore = sqlite3_total_changes64(FDb);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!collect) continue;
            std::vector<TField> row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) row.push_back(ColumnValue(s, c));
            result.Rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) Fail(rc);
        // One entry for each writing statement that returns no columns, so two UPDATEs give two
        // counts, while a SELECT or COMMIT adds none.
        if (columns == 0 && !sqlite3_stmt_readonly(s))
            result.RowsAffected.push_back(sqlite3_total_changes64(FDb) - changesBefore);
    }
    // The number of markers is known only after the last statement is prepared, so a surplus is
    // noticed when the batch has already run.
    if (nextParam != params.size())
        throw EDatabaseError(std::to_string(params.size()) + " parameters given, the statement has " +
                             std::to_string(nextParam));
    return result;
}

}  // namespace data
