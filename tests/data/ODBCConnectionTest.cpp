// The ODBC driver, run against the SQLite ODBC driver where it is installed
// (the SQL Server run of the whole suite needs TELLARO_TEST_MSSQL).

#include <gtest/gtest.h>

#include <filesystem>

#include "data/EDatabaseError.h"
#include "data/TODBCConnection.h"
#include "support/TestSupport.h"

namespace {

using data::EDatabaseError;
using data::TParam;

// Checks how connection settings turn into an ODBC connection string, then runs real statements
// through the driver. The string test needs no database. Each fixture test starts with an open
// driver on a new file in its own temporary folder, where table t exists and is empty. The bodies
// send values as bound parameters and read them back from the result rows, or check how a refused
// statement and a closed driver are reported.
const char* const kSQLiteODBCDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// A closing brace inside a value is doubled, so the password's "w}d" becomes "w}}d" and its last
// "}" comes out as "}}" before the brace that ends the value. Without this, the rest of the
// password would be read as further keywords.
TEST(ODBCConnectionString, EveryValueIsQuotedSoItCannotAddKeywords) {
    data::TConnectionSettings s;
    s.ODBCDriver = "FreeTDS";
    s.Server = "db.example , 1401";
    s.Username = "sa";
    s.Password = "p;w}d=1;DRIVER={x}";
    // FreeTDS is held to SQL Server's protocol and asked to encrypt the login
    // whenever the server can.
    EXPECT_EQ(data::TODBCConnection::ConnectionString(s),
              "DRIVER={FreeTDS};SERVER={db.example};PORT={1401};UID={sa};PWD={p;w}}d=1;DRIVER={x}}};"
              "ClientCharset=UTF-8;TDS_Version={7.4};Encryption={request};");
    s.Encryption = data::TConnectionSettings::TEncryption::Require;
    EXPECT_NE(data::TODBCConnection::ConnectionString(s).View().find(";Encryption={require};"), std::string::npos);
    s.ODBCDriver = "ODBC Driver 18 for SQL Server";
    // This driver takes host and port together, so "db,1401" stays whole in SERVER; for FreeTDS
    // the same kind of text was split at the comma and trimmed into SERVER and PORT.
    s.Server = "db,1401";
    EXPECT_EQ(data::TODBCConnection::ConnectionString(s),
              "DRIVER={ODBC Driver 18 for SQL Server};SERVER={db,1401};UID={sa};PWD={p;w}}d=1;DRIVER={x}}};"
              "Encrypt={yes};");
    s.Encryption = data::TConnectionSettings::TEncryption::Request;
    EXPECT_NE(data::TODBCConnection::ConnectionString(s).View().find(";Encrypt={no};"), std::string::npos);
    // A ready-made string wins over every other field, although driver, server and password are
    // still set.
    s.ConnectionString = "DSN=site";
    EXPECT_EQ(data::TODBCConnection::ConnectionString(s), "DSN=site");
}

class ODBCConnection : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a missing driver is reported
        // as a failure and not skipped.
        ASSERT_TRUE(std::filesystem::exists(kSQLiteODBCDriver))
            << kSQLiteODBCDriver << " is missing: scripts/setup installs it (libsqliteodbc)";
        data::TConnectionSettings s;
        s.ConnectionString = std::string("DRIVER=") + kSQLiteODBCDriver + ";Database=" + FFolder.File("odbc.db") + ";";
        FDriver.Open(s);
        FDriver.Execute("CREATE TABLE t (n integer, r double, s varchar(20000), b blob)", {});
    }
    // Declared before the driver, so it is destroyed after it and the database file's folder
    // outlives the connection.
    testing_support::TTempDir FFolder;
    data::TODBCConnection FDriver;
};

TEST_F(ODBCConnection, ValuesRoundTripThroughBoundParameters) {
    const std::string longText(20000, 'z');  // read back in several chunks
    const std::string text = "O'Brien ção";
    // The length is given because the first byte is zero; without it the string would be empty.
    const std::string bytes("\0\x01\xfe\xff", 4);
    auto inserted = FDriver.Execute("INSERT INTO t VALUES (?, ?, ?, ?)",
                                    {TParam(std::int64_t(-42)), TParam(2.5), TParam(text), TParam::Blob(bytes)});
    EXPECT_EQ(inserted.RowsAffected, (std::vector<std::int64_t>{1}));
    FDriver.Execute("INSERT INTO t (n, s) VALUES (?, ?)", {TParam(7), TParam(longText)});
    FDriver.Execute("INSERT INTO t (n) VALUES (?)", {TParam()});
    auto r = FDriver.Execute("SELECT n, r, s, b FROM t ORDER BY rowid", {});
    ASSERT_EQ(r.Rows.size(), 3u);
    EXPECT_EQ(r.Columns, (std::vector<std::string>{"n", "r", "s", "b"}));
    EXPECT_EQ(r.Rows[0][0].AsInteger(), -42);
    EXPECT_DOUBLE_EQ(std::stod(r.Rows[0][1].AsString()), 2.5);
    EXPECT_EQ(r.Rows[0][2].AsString(), text);
    EXPECT_EQ(r.Rows[0][3].AsBytes(), bytes);
    EXPECT_EQ(r.Rows[1][2].AsString(), longText);
    EXPECT_TRUE(r.Rows[2][0].IsNull());
    EXPECT_TRUE(r.Rows[2][3].IsNull());
}

TEST_F(ODBCConnection, AnUpdateThatTouchesNothingCountsZero) {
    auto r = FDriver.Execute("UPDATE t SET n = 1 WHERE n = ?", {TParam(99)});
    // One statement gives one entry, so no match is a single 0 and not an empty list.
    EXPECT_EQ(r.RowsAffected, (std::vector<std::int64_t>{0}));
}

TEST_F(ODBCConnection, ARefusedStatementRaisesTheDriversMessage) {
    try {
        FDriver.Execute("SELECT nope FROM t", {});
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nope"), std::string::npos) << e.what();
        EXPECT_FALSE(e.ConnectionLost());
        EXPECT_FALSE(e.SQLState().empty());
    }
    // A refused statement must not count as a lost link: the same open connection answers the next
    // query.
    EXPECT_FALSE(FDriver.LinkBroken());
    EXPECT_EQ(FDriver.Execute("SELECT count(*) FROM t", {}).Rows[0][0].AsInteger(), 0);
}

TEST_F(ODBCConnection, ClosedDriverRefusesStatements) {
    FDriver.Close();
    EXPECT_THROW(FDriver.Execute("SELECT 1", {}), EDatabaseError);
}

}  // namespace
