// The embedded driver on real database files.

#include <gtest/gtest.h>

#include "data/EDatabaseError.h"
#include "data/TSQLiteConnection.h"
#include "support/TestSupport.h"

namespace {

using data::EDatabaseError;
using data::TParam;
using data::TSQLiteConnection;

// The folder and the driver are members, so each test starts with its own empty table t and
// nothing carries over between tests.
class SQLiteConnection : public ::testing::Test {
protected:
    void SetUp() override {
        data::TConnectionSettings s;
        s.Provider = data::TConnectionSettings::TProvider::SQLite;
        s.Server = FFolder.Path();
        // The database name is also the prefix the statements put before the table, as in
        // T8_Real.t, so changing it here means changing it in the SQL of the tests too.
        s.Database = "T8_Real";
        FDriver.Open(s);
        FDriver.Execute("CREATE TABLE T8_Real.t (n int, r real, s varchar(20), b blob)", {});
    }
    // Declared before the driver because members are destroyed in reverse order: the driver goes
    // first, and the folder holding its database files after it.
    testing_support::TTempDir FFolder;
    TSQLiteConnection FDriver;
};

TEST_F(SQLiteConnection, ValuesRoundTripThroughBoundParameters) {
    // The length is given because the text begins with a zero byte; without it the string would
    // end there and be empty, and the blob check would prove nothing.
    const std::string bytes("\0\x01\xfe", 3);
    const std::string text = "O'Brien; DROP TABLE t; -- ção";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a driver passing integers
    // through a double would return ...992 and fail.
    FDriver.Execute("INSERT INTO T8_Real.t VALUES (?, ?, ?, ?)",
                    {TParam(std::int64_t(9007199254740993)), TParam(0.1), TParam(text), TParam::Blob(bytes)});
    // A default TParam binds null, which makes the second row null in all four columns.
    FDriver.Execute("INSERT INTO T8_Real.t VALUES (?, ?, ?, ?)", {TParam(), TParam(), TParam(), TParam()});
    auto r = FDriver.Execute("SELECT n, r, s, b FROM T8_Real.t ORDER BY rowid", {});
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Columns, (std::vector<std::string>{"n", "r", "s", "b"}));
    EXPECT_EQ(r.Rows[0][0].AsInteger(), 9007199254740993);
    EXPECT_EQ(r.Rows[0][1].AsString(), "0.1");
    EXPECT_EQ(r.Rows[0][2].AsString(), text);
    EXPECT_EQ(r.Rows[0][3].AsBytes(), bytes);
    for (const auto& f : r.Rows[1]) EXPECT_TRUE(f.IsNull());
    EXPECT_EQ(r.Rows[1][2].AsString(), "") << "a null column reads as the empty text";
    EXPECT_EQ(r.ColumnIndex("S"), 2) << "columns are found without regard to case";
}

TEST_F(SQLiteConnection, ABatchUsesItsParametersStatementByStatement) {
    // The five values are used up from left to right: 1 and "a" by the first insert, 2 by the
    // second, "b" and 2 by the update, none by the select.
    auto r = FDriver.Execute("INSERT INTO T8_Real.t (n, s) VALUES (?, ?); INSERT INTO T8_Real.t (n) VALUES (?);"
                             "UPDATE T8_Real.t SET s = ? WHERE n = ?; SELECT count(*) FROM T8_Real.t",
                             {TParam(1), TParam("a"), TParam(2), TParam("b"), TParam(2)});
    // Four statements give three counts, since the select adds none; the update counts 1 because a
    // single row has n = 2.
    EXPECT_EQ(r.RowsAffected, (std::vector<std::int64_t>{1, 1, 1}));
    ASSERT_TRUE(r.HasResultSet);
    EXPECT_EQ(r.Rows.at(0).at(0).AsInteger(), 2);
    // One value too few raises, and so does one too many, so a miscounted list is not silently
    // filled with nulls or cut short.
    EXPECT_THROW(FDriver.Execute("SELECT ?", {}), EDatabaseError);
    EXPECT_THROW(FDriver.Execute("SELECT ?", {TParam(1), TParam(2)}), EDatabaseError);
}

TEST_F(SQLiteConnection, AFailingLaterStatementRaisesAfterTheEarlierOnesTookEffect) {
    // As a server batch without a transaction: the first change stays.
    EXPECT_THROW(FDriver.Execute("INSERT INTO T8_Real.t (n) VALUES (1); INSERT INTO T8_Real.missing VALUES (2)", {}),
                 EDatabaseError);
    auto r = FDriver.Execute("SELECT count(*) FROM T8_Real.t", {});
    EXPECT_EQ(r.Rows[0][0].AsInteger(), 1);
}

TEST_F(SQLiteConnection, AFullDatabaseIsReportedAsSuch) {
    // A thousand rows of 500 characters need about 500,000 bytes, more than three pages hold even
    // at SQLite's largest page size of 65,536 bytes, so the loop must hit the limit.
    FDriver.Execute("PRAGMA T8_Real.max_page_count = 3", {});
    try {
        for (int i = 0; i < 1000; ++i)
            FDriver.Execute("INSERT INTO T8_Real.t (s) VALUES (?)", {TParam(std::string(500, 'x'))});
        FAIL() << "the database cannot grow";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::dekDiskFull) << e.what();
    }
}

TEST_F(SQLiteConnection, ClosedDriverRefusesStatements) {
    FDriver.Close();
    EXPECT_THROW(FDriver.Execute("SELECT 1", {}), EDatabaseError);
}

}  // namespace

namespace {

TEST_F(SQLiteConnection, ACursorStreamsTheRowsOfOneStatement) {
    for (int i = 1; i <= 5; ++i) FDriver.Execute("INSERT INTO T8_Real.t (n, s) VALUES (?, ?)", {TParam(i), TParam("r" + std::to_string(i))});
    // The closing semicolon and blanks do not count as a second statement. Bound to 2, the filter
    // leaves rows 2 to 5 of the five inserted.
    auto cursor = FDriver.OpenCursor("SELECT n, s FROM T8_Real.t WHERE n >= ? ORDER BY n;  ", {TParam(2)});
    EXPECT_EQ(cursor->Columns(), (std::vector<std::string>{"n", "s"}));
    std::vector<data::TField> row;
    ASSERT_TRUE(cursor->Next(row));
    EXPECT_EQ(row[0].AsInteger(), 2);
    // Other statements may run on the link while the cursor is open.
    FDriver.Execute("UPDATE T8_Real.t SET r = 1.5 WHERE n = 1", {});
    std::vector<std::string> rest;
    while (cursor->Next(row)) rest.push_back(row[1].AsString());
    // Row 2 was taken before the loop, so three remain; the update in between touched n = 1, which
    // the filter leaves out.
    EXPECT_EQ(rest, (std::vector<std::string>{"r3", "r4", "r5"}));
    // Asking again after the end must keep giving false and not start the rows over.
    EXPECT_FALSE(cursor->Next(row));
}

// Execute accepts a batch, but a cursor stands for the rows of one statement, so OpenCursor raises
// for a second statement, for a wrong number of values, for bad syntax and for blank text. All of
// these raise on opening, before Next is called.
TEST_F(SQLiteConnection, ACursorRunsExactlyOneStatementWithAllItsParameters) {
    EXPECT_THROW(FDriver.OpenCursor("SELECT 1; DELETE FROM T8_Real.t", {}), EDatabaseError);
    EXPECT_THROW(FDriver.OpenCursor("SELECT ? + ?", {TParam(1)}), EDatabaseError);
    EXPECT_THROW(FDriver.OpenCursor("SELECT ?", {TParam(1), TParam(2)}), EDatabaseError);
    EXPECT_THROW(FDriver.OpenCursor("SELEKT 1", {}), EDatabaseError);
    EXPECT_THROW(FDriver.OpenCursor("   ", {}), EDatabaseError);
}

}  // namespace
