// Values of the engine: conversion from text, display formats, parameters,
// parameter references in statements, rich text.

#include <gtest/gtest.h>

#include "pdf/core/EReportError.h"
#include "reports/engine/EConvertError.h"
#include "reports/engine/TDisplayFormat.h"
#include "reports/engine/TParameterList.h"
#include "reports/engine/TRichText.h"
#include "reports/engine/TSqlParameters.h"
#include "reports/engine/TValue.h"

using reports::TDisplayFormat;
using reports::TValue;

// When both separators occur, the last one is the decimal mark, so "1.234,56" and "1,234.56" are
// the same number. A point that repeats can only group thousands: "1.234.567" passes, while
// "1.23.4" fails because its groups are not of three digits. Currency keeps four decimals and
// rounds a half up, so 0,00005 becomes 0.0001.
TEST(EngineValues, TextsConvertToTheirType) {
    struct {
        const char* Text;
        reports::TDataType Type;
        const char* Plain;  // nullptr: the text is not a value of the type
    } cases[] = {
        {"42", reports::dtInteger, "42"},
        {" -7 ", reports::dtInteger, "-7"},
        {"+3", reports::dtInteger, "3"},
        {"4.2", reports::dtInteger, nullptr},
        {"99999999999999999999", reports::dtInteger, nullptr},
        {"1234,56", reports::dtFloat, "1234.56"},
        {"1.234,56", reports::dtFloat, "1234.56"},
        {"1,234.56", reports::dtFloat, "1234.56"},
        {"1.234.567", reports::dtFloat, "1234567"},
        {"12.5", reports::dtFloat, "12.5"},
        {"-0,5", reports::dtFloat, "-0.5"},
        {"1e3", reports::dtFloat, "1000"},
        {"1.23.4", reports::dtFloat, nullptr},
        {"1,2,3", reports::dtFloat, nullptr},
        {"doze", reports::dtFloat, nullptr},
        {"19,90", reports::dtCurrency, "19.9000"},
        {"0,00005", reports::dtCurrency, "0.0001"},
        {"-1.000.000,4999", reports::dtCurrency, "-1000000.4999"},
        {"R$ 5", reports::dtCurrency, nullptr},
        {"31/12/2024", reports::dtDate, "2024-12-31"},
        {"5/3/2024", reports::dtDate, "2024-03-05"},
        {"2024-03-05", reports::dtDate, "2024-03-05"},
        {"2024-03-05 10:20:30", reports::dtDate, "2024-03-05"},
        {"30/02/2024", reports::dtDate, nullptr},
        {"31/12/2024 18:30", reports::dtDateTime, "2024-12-31 18:30:00"},
        {"2024-12-31T18:30:15", reports::dtDateTime, "2024-12-31 18:30:15"},
        {"31/12/2024 25:00", reports::dtDateTime, nullptr},
        {"Sim", reports::dtBoolean, "1"},
        {"NÃO", reports::dtBoolean, "0"},
        {"n", reports::dtBoolean, "0"},
        {"talvez", reports::dtBoolean, nullptr},
        {"  ", reports::dtInteger, ""},
        {"  ", reports::dtText, "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " as " + reports::DataTypeName(c.Type));
        if (c.Plain) {
            const TValue v = TValue::FromText(c.Text, c.Type);
            EXPECT_EQ(v.PlainText(), c.Plain);
            // Blank text converts to null for every type in the table but dtText, where the blanks
            // are themselves the value.
            EXPECT_EQ(v.IsNull(), std::string(c.Plain).empty() && c.Type != reports::dtText);
        } else {
            EXPECT_THROW(TValue::FromText(c.Text, c.Type), reports::EConvertError);
        }
    }
}

TEST(EngineValues, DisplayFormatsAreBrazilianByDefault) {
    // Day, month, hour, minute and second are single digits so that padding shows, and the month
    // (3) differs from the minute (7) so that a mix-up of the two meanings of "mm" shows.
    data::TDateTime d;
    d.Year = 2024;
    d.Month = 3;
    d.Day = 5;
    d.Hour = 9;
    d.Minute = 7;
    d.Second = 3;
    // Currency is given in ten-thousandths: 12345600 is 1234.56, and 50 is 0.005, which rounds to
    // 0,01. After a semicolon comes the pattern for negative numbers, or the word for false. "mm"
    // means minutes after an hour and months elsewhere. Text ignores a numeric pattern and null
    // formats as nothing.
    struct {
        TValue Value;
        const char* Pattern;
        const char* Text;
    } cases[] = {
        {TValue::Currency(12345600), "", "R$ 1.234,56"},
        {TValue::Currency(-12345600), "", "-R$ 1.234,56"},
        {TValue::Currency(-12345600), "R$ #,##0.00;(R$ #,##0.00)", "(R$ 1.234,56)"},
        {TValue::Currency(5), "", "R$ 0,00"},
        {TValue::Currency(50), "", "R$ 0,01"},
        {TValue::Currency(99999999999995), "", "R$ 10.000.000.000,00"},
        {TValue::Float(1234.5), "", "1.234,50"},
        {TValue::Float(0.1245), "#,##0.###", "0,125"},
        {TValue::Float(1.245), "#,##0.###", "1,245"},
        {TValue::Float(3), "#,##0.###", "3"},
        {TValue::Float(1234567.891), "0", "1234568"},
        {TValue::Integer(1234567), "", "1234567"},
        {TValue::Integer(1234567), "#,##0", "1.234.567"},
        {TValue::Integer(7), "000", "007"},
        {TValue::Integer(12), "0 \"item(ns)\"", "12 item(ns)"},
        {TValue::Date(d), "", "05/03/2024"},
        {TValue::DateTime(d), "", "05/03/2024 09:07"},
        {TValue::DateTime(d), "d/m/aa h:nn:ss", "5/3/24 9:07:03"},
        {TValue::DateTime(d), "hh:mm", "09:07"},
        {TValue::Date(d), "dddd, d \"de\" mmmm \"de\" aaaa", "terça-feira, 5 de março de 2024"},
        {TValue::Date(d), "ddd dd/mmm", "ter 05/mar"},
        {TValue::Boolean(true), "", "Sim"},
        {TValue::Boolean(false), "", "Não"},
        {TValue::Boolean(false), "Pago;Em aberto", "Em aberto"},
        {TValue::Text("R$ 5"), "0.00", "R$ 5"},
        {TValue(), "R$ #,##0.00", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TDisplayFormat::Format(c.Value, c.Pattern), c.Text) << c.Pattern;
}

TEST(EngineValues, ParametersAreFoundByNameAndConvertTheirText) {
    reports::TParameterList list;
    list.Add("Filtro", reports::dtFloat);
    list.Add("Ordem_Registro", reports::dtInteger);
    // Comparing addresses shows that both spellings lead to the same parameter and not to two
    // equal ones.
    EXPECT_EQ(&list.GetItemForName("filtro"), &list["FILTRO"]);
    try {
        list.GetItemForName("Fone_Contato");
        // FAIL leaves the test at once; it is reached only if the call above did not throw.
        FAIL();
    } catch (const pdf::EReportError& e) {
        EXPECT_STREQ(e.what(), "TParameterList.GetItemForName: No parameter named, Fone_Contato, exists");
    }
    list["Filtro"].SetAsText("1.234,5");
    EXPECT_DOUBLE_EQ(list["Filtro"].Value().AsFloat(), 1234.5);
    try {
        list["Filtro"].SetAsText("doze");
        FAIL();
    } catch (const pdf::EReportError& e) {
        EXPECT_STREQ(e.what(), "parameter \"Filtro\" (float): the value \"doze\" cannot be converted: expected a number "
                               "such as 1234,56 or 1.234,56");
    }
    // The text has to be converted before the stored value is replaced, otherwise the failed
    // "doze" would have wiped out 1234.5.
    EXPECT_DOUBLE_EQ(list["Filtro"].Value().AsFloat(), 1234.5) << "a failed conversion keeps the value";
}

TEST(EngineValues, ParameterReferencesBecomeMarkersOutsideQuotesAndComments) {
    // Names lists the references in the order of their markers, spelled as in the statement, so
    // values can be bound by position. A colon starts a reference only outside quotes, brackets
    // and comments, and neither "a::text" nor "x:y" contains one. The doubled quote in 'it''s :A'
    // does not end the string.
    struct {
        const char* SQL;
        const char* Bound;
        std::vector<std::string> Names;
    } cases[] = {
        {"select * from t where a = :A and b = :b", "select * from t where a = ? and b = ?", {"A", "b"}},
        {"select ':A', \":B\", [:C], `:D` from t where x = :A", "select ':A', \":B\", [:C], `:D` from t where x = ?", {"A"}},
        {"select 'it''s :A' from t -- :B\nwhere y = :C /* :D */", "select 'it''s :A' from t -- :B\nwhere y = ? /* :D */", {"C"}},
        {"select a::text, '10:30' from t where d = :Dia1", "select a::text, '10:30' from t where d = ?", {"Dia1"}},
        {"select x:y from t", "select x:y from t", {}},
    };
    for (const auto& c : cases) {
        const auto bound = reports::TSqlParameters::Bind(c.SQL);
        EXPECT_EQ(bound.SQL, c.Bound);
        EXPECT_EQ(bound.Names, c.Names);
        // OwnMarkers counts the question marks the statement already had, not those put in for
        // names.
        EXPECT_EQ(bound.OwnMarkers, 0u);
    }
    // Three question marks, but the quoted one is text, which leaves 2.
    EXPECT_EQ(reports::TSqlParameters::Bind("select ? from t where '?' = ?").OwnMarkers, 2u);
}

TEST(EngineValues, RichTextReadsItsRtfSubset) {
    // A blank right after a control word only ends that word. So "\i0\cf1 vermelho" joins up as
    // "itvermelho", while the second of the two blanks after \f1 is kept as text.
    const auto text = reports::TRichText::FromRtf(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
        "{\\*\\generator Word;}\\pard\\qc\\f0\\fs24 Ol\\'e1 {\\b mundo}\\par\\pard \\i it\\i0\\cf1 vermelho"
        "\\line\\ul sub\\ulnone\\f1  mono \\u8364?\\par}");
    // Two \par and one \line make three paragraphs, as a line break is counted like a paragraph
    // end; the last \par adds no empty one.
    ASSERT_EQ(text.Paragraphs.size(), 3u);
    EXPECT_EQ(text.Paragraphs[0].Alignment, pdf::taCentered);
    EXPECT_EQ(text.PlainText(), "Olá mundo\nitvermelho\nsub mono €");
    const auto& first = text.Paragraphs[0].Runs;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Text, "Olá ");
    // \fs counts half points, so \fs24 is size 12.
    EXPECT_EQ(first[0].Size, 12);
    EXPECT_EQ(first[0].Font, "Arial");
    EXPECT_TRUE(first[1].Bold);
    const auto& second = text.Paragraphs[1].Runs;
    // The \pard before this paragraph resets the centring set by \qc in the first.
    EXPECT_EQ(text.Paragraphs[1].Alignment, pdf::taLeftJustified);
    EXPECT_TRUE(second[0].Italic);
    // Colour 1 is the table's red entry, since the empty entry before it is number 0. Red sits in
    // the lowest byte, so full red is 0x0000FF.
    EXPECT_EQ(second[1].Color, 0x0000FF);
    const auto& third = text.Paragraphs[2].Runs;
    EXPECT_TRUE(third[0].Underline);
    EXPECT_EQ(third.back().Font, "Courier New");
    // A character beyond 16 bits comes as two u control words, a surrogate pair, as word processors write it.
    EXPECT_EQ(reports::TRichText::FromRtf("{\\rtf1 Sapatilha \\u-10178?\\u-8592? rosa}").PlainText(),
              "Sapatilha \xF0\x9F\xA9\xB0 rosa");
    // The same pair written without signs. The expected literal is split because "b" is a hex
    // digit and would otherwise be read as part of the \xB0 escape.
    EXPECT_EQ(reports::TRichText::FromRtf("{\\rtf1 a\\u55358?\\u56944?b}").PlainText(), "a\xF0\x9F\xA9\xB0" "b");
    // Sizes as large as a layout's runs may have, whatever the number written.
    for (const char* rtf : {"{\\rtf1 a\\fs99999999999 b}", "{\\rtf1 a\\fs5000 b}"}) {
        const auto big = reports::TRichText::FromRtf(rtf);
        ASSERT_EQ(big.Paragraphs.size(), 1u);
        ASSERT_EQ(big.Paragraphs[0].Runs.size(), 2u) << rtf;
        // \fs5000 would be size 2500 and the longer number does not fit 32 bits; both end at the
        // limit of 1638.
        EXPECT_EQ(big.Paragraphs[0].Runs[1].Size, 1638) << rtf;
    }
    // A group left open at the end of the text is an error, not a silently shortened result.
    EXPECT_THROW(reports::TRichText::FromRtf("{\\rtf1 {\\b open"), reports::EConvertError);
    // Text without an RTF header is taken as plain text, and "\r\n" counts as one line end, not
    // two.
    EXPECT_EQ(reports::TRichText::FromRtf("linha 1\r\nlinha 2").Paragraphs.size(), 2u);
}
