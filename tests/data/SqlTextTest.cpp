/*
 * Checks the small text and date helpers that need no database: quoting and trimming for SQL text,
 * reading dates in year-first and day-first form, and turning server column types into SQLite
 * ones. The date cases also fix how times are ordered, with a null field as the earliest, which is
 * what a comparison of registry times with a version stamp rests on. The functions are called
 * directly, and the tests share no state.
 */
#include <gtest/gtest.h>

#include "data/SqlText.h"
#include "data/TDateTime.h"
#include "data/TField.h"
#include "data/TSQLiteDialect.h"
#include "platform/Exception.h"

namespace {

TEST(SqlText, QuotedStrDoublesEverySingleQuote) {
    EXPECT_EQ(data::QuotedStr(""), "''");
    EXPECT_EQ(data::QuotedStr("rel_item"), "'rel_item'");
    // The input holds three single quotes. Each is doubled, giving six, and the enclosing pair
    // makes eight in the result.
    EXPECT_EQ(data::QuotedStr("O'Brien''s"), "'O''Brien''''s'");
}

TEST(SqlText, TrimBlanksRemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(data::TrimBlanks("  CV_Principal \t"), "CV_Principal");
    EXPECT_EQ(data::TrimBlanks("a b"), "a b");
    EXPECT_EQ(data::TrimBlanks("   "), "");
}

TEST(DateTime, ParsesTheFormsDatabasesReturn) {
    // The fraction is read as a part of a second, so .5 is 500 ms and not 5, and digits beyond the
    // third are cut: .1234567 gives 123.
    struct {
        const char* Text;
        int Y, M, D, h, n, s, ms;
    } cases[] = {
        {"2023-03-10 22:42:00", 2023, 3, 10, 22, 42, 0, 0},
        {"2023-03-10 22:42:00.123", 2023, 3, 10, 22, 42, 0, 123},
        {"2023-03-10T22:42:00.5", 2023, 3, 10, 22, 42, 0, 500},
        {"2023-03-10 22:42:00.1234567", 2023, 3, 10, 22, 42, 0, 123},
        {"2023-03-10 22:42", 2023, 3, 10, 22, 42, 0, 0},
        {"2024-02-29", 2024, 2, 29, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto d = data::TDateTime::ParseISO(c.Text);
        EXPECT_EQ((data::TDateTime{c.Y, c.M, c.D, c.h, c.n, c.s, c.ms}), d) << c.Text;
    }
    // These fail in turn for empty text, a one-digit month, 29 February in a year that is not a
    // leap year, hour 25, day-first order and a character left over at the end.
    for (const char* bad : {"", "2023-3-10", "2023-02-29", "2023-03-10 25:00:00", "10/03/2023", "2023-03-10 22:42:00x"})
        EXPECT_THROW(data::TDateTime::ParseISO(bad), platform::Exception) << bad;
}

TEST(DateTime, StampsAreDayFirstAndCompareInTime) {
    auto fila = data::TDateTime::ParseDayFirst("10/03/2023 22:42:00");
    EXPECT_EQ(fila, (data::TDateTime{2023, 3, 10, 22, 42, 0, 0}));
    EXPECT_LT(data::TDateTime::ParseDayFirst("05/05/2022 12:07:00"), fila);
    // One millisecond before the stamp must already count as older, so the fraction takes part in
    // the comparison.
    EXPECT_LT(data::TDateTime::ParseISO("2023-03-10 22:41:59.999"), fila);
    EXPECT_LT(data::TDateTime::Earliest(), data::TDateTime::ParseISO("0001-01-01 00:00:00.001"));
    EXPECT_EQ(data::TField().AsDateTime(), data::TDateTime::Earliest()) << "a null time is the earliest";
    EXPECT_THROW(data::TDateTime::ParseDayFirst("2023-03-10 22:42:00"), platform::Exception);
}

TEST(SQLiteDialect, TypeTextsBecomeSQLiteEquivalents) {
    using data::TSQLiteDialect;
    EXPECT_EQ(TSQLiteDialect::ColumnType("Varchar(Max)"), "Text");
    EXPECT_EQ(TSQLiteDialect::ColumnType("Varchar(20)"), "Varchar(20)");
    EXPECT_EQ(TSQLiteDialect::ColumnType("image"), "Blob");
    // SQLite accepts an expression as a column default only inside parentheses, so they are added
    // around the text that replaces GetDate(); a plain constant such as 0 stays as it is.
    EXPECT_EQ(TSQLiteDialect::ColumnType("DateTime Default GetDate()"),
              std::string("DateTime Default (") + TSQLiteDialect::kNow + ")");
    EXPECT_EQ(TSQLiteDialect::ColumnType("Bit Default 0"), "Bit Default 0");
}

}  // namespace
