/*
 * Reaches a database through the ODBC C API. Open allocates the environment and connection
 * handles, logs in and selects the database; Execute then runs each batch on a statement handle of
 * its own, binds the parameters and gathers rows and row counts into a TResultSet. Failures become
 * EDatabaseError, whose kind decides whether FLinkBroken is set. The mutex covers only FStatement,
 * which Interrupt reads from another thread while Execute is still waiting.
 */
#include "data/TODBCConnection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "data/EDatabaseError.h"
#include "data/SqlText.h"
#include "platform/TSecret.h"
#include "platform/text/AsciiCase.h"

namespace data {

namespace {

// SQL_SUCCESS_WITH_INFO must count as success: SQLGetData also returns it when a value did not fit
// and more chunks follow.
bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The diagnostic records of a handle as one error. SQLSTATE class 08 is a
// broken link.
EDatabaseError Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& fallback) {
    std::string message, firstState;
    long firstNative = 0;
    // Records are numbered from 1, and SQLGetDiagRec answers SQL_NO_DATA past the last one, which
    // ends the loop early.
    for (SQLSMALLINT i = 1; i <= 20; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, i, state, &native, text, sizeof text, &length);
        if (!Succeeded(rc)) break;
        // The first record alone gives the state and native code, as ODBC ranks the most important
        // record first; later ones only add text.
        if (i == 1) {
            firstState = reinterpret_cast<char*>(state);
            firstNative = native;
        }
        std::string line = TrimBlanks(reinterpret_cast<char*>(text));
        // Text already contained in the message is dropped: records "A", "A", "B" give "A B".
        if (line.empty() || message.find(line) != std::string::npos) continue;
        if (!message.empty()) message += ' ';
        message += line;
    }
    if (message.empty()) message = fallback;
    // 08S01 gives dekConnectionLost, HYT00 gives dekTimeout, and 42S02 or an empty state gives
    // dekStatement. Execute marks the link as broken by this kind, so a new case here also changes
    // that.
    auto kind = firstState.rfind("08", 0) == 0                           ? EDatabaseError::dekConnectionLost
                : (firstState == "HYT00" || firstState == "HYT01") ? EDatabaseError::dekTimeout
                                                                     : EDatabaseError::dekStatement;
    return EDatabaseError(message, kind, firstState, firstNative);
}

// KEY={value}; with "}" doubled inside, built in place so that no temporary
// text ever holds a password.
void AppendBraced(platform::TSecret& text, std::string_view key, std::string_view value) {
    text.Append(key);
    text.Append("={");
    // A single closing brace would end the quoted value: key UID with value a}b becomes
    // UID={a}}b};
    for (char c : value) {
        if (c == '}') text.Append('}');
        text.Append(c);
    }
    text.Append("};");
}

// Owns one statement handle for a scope, so every way out of Execute, exceptions included, frees
// it. It cannot be copied, because two owners would free the same handle twice.
class TStatementHandle {
public:
    explicit TStatementHandle(SQLHDBC dbc) {
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &FHandle))) {
            // The error is read from the connection, since there is no statement handle to ask.
            FHandle = SQL_NULL_HSTMT;
            throw Diagnostics(SQL_HANDLE_DBC, dbc, "cannot create an ODBC statement");
        }
    }
    ~TStatementHandle() {
        if (FHandle) SQLFreeHandle(SQL_HANDLE_STMT, FHandle);
    }
    TStatementHandle(const TStatementHandle&) = delete;
    TStatementHandle& operator=(const TStatementHandle&) = delete;
    SQLHSTMT Get() const { return FHandle; }

private:
    SQLHSTMT FHandle = SQL_NULL_HSTMT;
};

// Unlisted types, such as the Unicode character types, come as Text. Only Blob changes how
// FetchRows reads the bytes; the other kinds are fetched as characters and merely labelled.
TField::TType FieldType(SQLSMALLINT sqlType) {
    switch (sqlType) {
        case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
            return TField::TType::Blob;
        case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT: case SQL_BIT:
            return TField::TType::Integer;
        case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: case SQL_NUMERIC: case SQL_DECIMAL:
            return TField::TType::Float;
        case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: case SQL_DATETIME:
            return TField::TType::DateTime;
        default:
            return TField::TType::Text;
    }
}

// Reads the open result set to its end: first the column names and kinds, then each row cell by
// cell in ascending column order, which SQLGetData may demand depending on the driver. An
// exception leaves result partly filled.
void FetchRows(SQLHSTMT st, TResultSet& result) {
    SQLSMALLINT columns = 0;
    SQLNumResultCols(st, &columns);
    std::vector<TField::TType> types;
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Succeeded(SQLDescribeCol(st, c, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable)))
            throw Diagnostics(SQL_HANDLE_STMT, st, "cannot describe a result column");
        result.Columns.emplace_back(reinterpret_cast<char*>(name));
        types.push_back(FieldType(sqlType));
    }
    SQLRETURN rc;
    while (Succeeded(rc = SQLFetch(st))) {
        std::vector<TField> row;
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            const bool binary = types[c - 1] == TField::TType::Blob;
            const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
            char buffer[8192];
            std::string value;
            bool isNull = false;
            // Long values arrive in chunks, each call going on where the last one stopped. A text
            // of 10000 bytes gives 8191 with SQL_SUCCESS_WITH_INFO, then 1809 with SQL_SUCCESS,
            // which ends the loop.
            for (;;) {
                SQLLEN indicator = 0;
                SQLRETURN g = SQLGetData(st, c, cType, buffer, sizeof buffer, &indicator);
                if (g == SQL_NO_DATA) break;
                if (!Succeeded(g)) throw Diagnostics(SQL_HANDLE_STMT, st, "cannot read a result column");
                if (indicator == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                // A character chunk ends in a terminating zero that is not data.
                const SQLLEN room = binary ? SQLLEN(sizeof buffer) : SQLLEN(sizeof buffer) - 1;
                // The indicator tells how much was left before this call, not how much was copied,
                // so it is capped at the room. SQL_NO_TOTAL means the length is unknown and the
                // buffer was filled.
                const SQLLEN got = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
                value.append(buffer, static_cast<std::size_t>(got));
                if (g == SQL_SUCCESS) break;
            }
            row.push_back(isNull ? TField() : TField(types[c - 1], std::move(value)));
        }
        result.Rows.push_back(std::move(row));
    }
    // An error ends the loop too, so only SQL_NO_DATA counts as the end of the rows.
    if (rc != SQL_NO_DATA) throw Diagnostics(SQL_HANDLE_STMT, st, "cannot fetch a result row");
}

// The driver manager keeps a copy of the connection string it was given
// (from the driver's name on): its user-and-password part is wiped wherever
// it lies outside the secret itself.
void WipeDriverCopies(std::string_view text) {
    const auto pwd = platform::FindIgnoringCase(text, "PWD=");
    if (pwd == std::string_view::npos) return;
    const auto uid = platform::FindIgnoringCase(text, "UID=");
    // ConnectionString writes UID just before PWD, so one span covers both; if UID is absent or
    // comes later, the span starts at PWD.
    const std::size_t start = uid != std::string_view::npos && uid < pwd ? uid : pwd;
    std::size_t end = pwd + 4;
    if (end < text.size() && text[end] == '{') {
        for (++end; end < text.size(); ++end) {
            // A doubled brace belongs to the value and a single one closes it: in PWD={a}}b}; the
            // pair is stepped over and end stops just before the semicolon.
            if (text[end] != '}') continue;
            if (end + 1 < text.size() && text[end + 1] == '}') {
                ++end;
                continue;
            }
            ++end;
            break;
        }
    } else {
        // An unbraced value runs to the next semicolon; without one, find gives npos and min turns
        // that into the end of the text.
        end = std::min(text.find(';', end), text.size());
    }
    platform::WipeCopiesOf(text.substr(start, end - start));
}

}  // namespace

TODBCConnection::~TODBCConnection() { Close(); }

platform::TSecret TODBCConnection::ConnectionString(const TConnectionSettings& s) {
    // A ready-made string wins whole: driver, server, user and encryption settings then have no
    // part in the login.
    if (!s.ConnectionString.empty()) return s.ConnectionString;
    platform::TSecret text;
    AppendBraced(text, "DRIVER", s.ODBCDriver);
    const bool freeTDS = platform::FindIgnoringCase(s.ODBCDriver, "FreeTDS") != std::string_view::npos;
    // SQL Server's notation is host,port: "db1, 1433" becomes SERVER={db1};PORT={1433}; for
    // FreeTDS, while other drivers get the text unchanged.
    auto comma = s.Server.find(',');
    if (freeTDS && comma != std::string::npos) {
        // FreeTDS takes the port apart from the host.
        AppendBraced(text, "SERVER", TrimBlanks(s.Server.substr(0, comma)));
        AppendBraced(text, "PORT", TrimBlanks(s.Server.substr(comma + 1)));
    } else {
        AppendBraced(text, "SERVER", s.Server);
    }
    AppendBraced(text, "UID", s.Username);
    AppendBraced(text, "PWD", s.Password.View());
    const bool require = s.Encryption == TConnectionSettings::TEncryption::Require;
    if (freeTDS) {
        text.Append("ClientCharset=UTF-8;");
        AppendBraced(text, "TDS_Version", kTDSVersion);
        AppendBraced(text, "Encryption", require ? "require" : "request");
    } else {
        // Microsoft's drivers encrypt the login whenever the server can; "yes"
        // refuses a server that cannot.
        AppendBraced(text, "Encrypt", require ? "yes" : "no");
    }
    return text;
}

std::vector<std::string> TODBCConnection::ClearDumpVariables() {
    std::vector<std::string> cleared;
    for (const char* name : kDumpVariables) {
        // Variables that are not set are skipped, so the answer lists just those found. The
        // removal holds for the whole process, not only for this connection.
        if (!std::getenv(name)) continue;
        unsetenv(name);
        cleared.emplace_back(name);
    }
    return cleared;
}

// Follows the order ODBC demands: environment, version, connection handle, time-outs, login,
// database. An earlier link is closed first, so the same object can be opened again. Once the
// environment exists, each failure that throws goes through Close first.
void TODBCConnection::Open(const TConnectionSettings& settings) {
    Close();
    ClearDumpVariables();
    SQLHENV env = SQL_NULL_HENV;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw EDatabaseError("cannot initialise ODBC");
    FEnv = env;
    // Must come before the connection handle is allocated. ODBC 3 behaviour also gives the
    // SQLSTATE codes that Diagnostics compares with, such as HYT00.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        Close();
        throw EDatabaseError("cannot create an ODBC connection");
    }
    FDbc = dbc;
    // A negative setting counts as 0, which means no time limit; Execute then sets no limit on its
    // statements either.
    FQueryTimeoutSeconds = std::max(0, settings.QueryTimeoutSeconds);
    // Has to be set before SQLDriverConnect, as it applies to the login still to come.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLLEN(std::max(0, settings.LoginTimeoutSeconds))), 0);
    // What the link does besides statements (changing the current database) waits as long as a statement.
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLLEN(FQueryTimeoutSeconds)), 0);
    SQLRETURN rc;
    {
        // Wiped when the login is over, whatever its outcome; the driver is
        // given no buffer to hand back a completed copy in, and the copies
        // the driver makes are wiped as it frees them.
        platform::TSecret text = ConnectionString(settings);
        platform::TWipingScope wiping;
        rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                              SQL_DRIVER_NOPROMPT);
        // Runs after a failed login too, and while text is still alive, because its characters are
        // the pattern to look for.
        WipeDriverCopies(text.View());
    }
    if (!Succeeded(rc)) {
        // The records belong to dbc, so they are read before the handle is freed.
        EDatabaseError error = Diagnostics(SQL_HANDLE_DBC, dbc, "cannot connect to the database server");
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        // The handle is already gone; clearing the field keeps Close from disconnecting and
        // freeing it a second time, so Close only has the environment left.
        FDbc = nullptr;
        Close();
        throw error;
    }
    FLinkBroken = false;
    // If the database cannot be selected, the login is undone, so Open ends either with a link on
    // that database or with none.
    try {
        if (!settings.Database.empty()) UseDatabase(settings.Database);
    } catch (...) {
        Close();
        throw;
    }
}

// ODBC wants the link disconnected before its handle is freed, and the connection freed before its
// environment. Null handles are skipped, so it can be called twice or on a half-opened object.
void TODBCConnection::Close() {
    if (FDbc) {
        SQLDisconnect(static_cast<SQLHDBC>(FDbc));
        SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(FDbc));
    }
    if (FEnv) SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(FEnv));
    FDbc = nullptr;
    FEnv = nullptr;
    FLinkBroken = false;
}

void TODBCConnection::UseDatabase(const std::string& name) {
    if (!FDbc) throw EDatabaseError("the connection is closed", EDatabaseError::dekConnectionClosed);
    // A statement, so that a server that does not answer it runs into the statement time-out.
    Execute("USE " + CheckSqlName(name), {});
}

// Runs a statement or a batch and walks its results. Rows are taken from the first result set
// only. An error met on the walk is kept and thrown at the end, so an exception does not mean that
// the batch's other statements had no effect.
TResultSet TODBCConnection::Execute(const std::string& sql, const std::vector<TParam>& params) {
    if (!FDbc) throw EDatabaseError("the connection is closed", EDatabaseError::dekConnectionClosed);
    TStatementHandle statement(static_cast<SQLHDBC>(FDbc));
    SQLHSTMT st = statement.Get();
    if (FQueryTimeoutSeconds > 0)
        SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(FQueryTimeoutSeconds)), 0);
    // Interrupt may cancel it from another thread until the handle is freed.
    {
        std::lock_guard lock(FRunning);
        FStatement = st;
    }
    // Declared after statement and so destroyed before it: FStatement is cleared under the lock
    // before the handle is freed, and Interrupt cannot reach a freed handle.
    struct TRunningReset {
        TODBCConnection& Owner;
        ~TRunningReset() {
            std::lock_guard lock(Owner.FRunning);
            Owner.FStatement = nullptr;
        }
    } running{*this};

    // SQLBindParameter stores addresses that are read only when the statement runs, so these
    // vectors get their full size here and must not be resized afterwards.
    std::vector<SQLLEN> indicators(params.size());
    std::vector<std::int64_t> integers(params.size());
    std::vector<double> floats(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const TParam& p = params[i];
        SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
        SQLULEN size = 1;
        SQLPOINTER value = nullptr;
        SQLLEN bufferLength = 0;
        switch (p.Type()) {
            case TParam::TType::Null:
                // A null has no buffer: it goes out as a VARCHAR of size 1 whose indicator alone
                // says null.
                indicators[i] = SQL_NULL_DATA;
                break;
            case TParam::TType::Integer:
                integers[i] = p.AsInteger();
                cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT, size = 19, value = &integers[i];
                break;
            case TParam::TType::Float:
                floats[i] = p.AsFloat();
                cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, size = 15, value = &floats[i];
                break;
            case TParam::TType::Text:
            case TParam::TType::Blob: {
                const bool blob = p.Type() == TParam::TType::Blob;
                const std::size_t length = p.AsBytes().size();
                cType = blob ? SQL_C_BINARY : SQL_C_CHAR;
                // 8000 bytes is the longest plain varchar or varbinary of SQL Server, so 8001
                // bytes go as the long type.
                sqlType = length > 8000 ? (blob ? SQL_LONGVARBINARY : SQL_LONGVARCHAR)
                                        : (blob ? SQL_VARBINARY : SQL_VARCHAR);
                // A size of 0 may be refused, so an empty text is bound with size 1 while its
                // indicator says length 0.
                size = length ? length : 1;
                value = const_cast<char*>(p.AsBytes().data());
                bufferLength = indicators[i] = static_cast<SQLLEN>(length);
                break;
            }
        }
        if (!Succeeded(SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType, size,
                                        0, value, bufferLength, &indicators[i])))
            throw Diagnostics(SQL_HANDLE_STMT, st, "cannot bind a parameter");
    }

    std::string text = sql;
    SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    TResultSet result;
    std::optional<EDatabaseError> firstError;
    // Walk every result of the batch: an error of a later statement must not
    // pass for the success of the first one.
    for (int guard = 0; guard < 1000; ++guard) {
        if (rc == SQL_ERROR) {
            EDatabaseError error = Diagnostics(SQL_HANDLE_STMT, st, "the statement failed");
            if (!firstError) firstError = error;
            const std::string& state = error.SQLState();
            // A lost link and the states of class HY (time-outs included) or IM end the walk at
            // once. Others, such as 23000 for a duplicate key, let it go on to the next statement.
            if (error.ConnectionLost() || state.rfind("HY", 0) == 0 || state.rfind("IM", 0) == 0) break;
        } else if (Succeeded(rc)) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(st, &columns);
            if (columns > 0) {
                if (!result.HasResultSet) {
                    result.HasResultSet = true;
                    FetchRows(st, result);
                }
            } else {
                // Stays -1 when the driver has no count, and nothing is added then. An index into
                // RowsAffected is therefore not the position of the statement in the batch.
                SQLLEN count = -1;
                if (Succeeded(SQLRowCount(st, &count)) && count >= 0) result.RowsAffected.push_back(count);
            }
        } else if (rc == SQL_NO_DATA) {
            if (guard == 0) result.RowsAffected.push_back(0);  // a searched change that touched nothing
        } else {
            if (!firstError) firstError = Diagnostics(SQL_HANDLE_STMT, st, "the statement failed");
            break;
        }
        // The next statement's outcome is judged at the top of the loop, errors included.
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA || rc == SQL_INVALID_HANDLE) break;
    }
    if (firstError) {
        // After a time-out the link is in no known state (the server may
        // still be busy with the statement): it is reopened before the next one.
        if (firstError->ConnectionLost() || firstError->Kind() == EDatabaseError::dekTimeout) FLinkBroken = true;
        throw *firstError;
    }
    return result;
}

// Holding the lock during SQLCancel keeps Execute from freeing the handle meanwhile. Between
// statements FStatement is null and the call does nothing.
void TODBCConnection::Interrupt() {
    std::lock_guard lock(FRunning);
    if (FStatement) SQLCancel(static_cast<SQLHSTMT>(FStatement));
}

}  // namespace data
