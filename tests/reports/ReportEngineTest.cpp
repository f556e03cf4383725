// The engine's layout rules on the embedded database: band order, page
// breaks, repeated headers, growing bands, groups kept together, totals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "pdf/core/EReportError.h"
#include "pdf/core/TFont.h"
#include "reports/engine/TTextMeasurer.h"
#include "support/ReportFixture.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Page and margin are in microns: 297 mm, the height of an upright A4 page, and 6.35 mm, a quarter
// of an inch. Without header or footer, 297000 - 2 * 6350 = 284300 microns are left for bands, the
// figure behind most page counts below.
constexpr std::int32_t kPageHeight = 297000;
constexpr std::int32_t kMargin = 6350;

// A label of the given text at the band's top.
std::string Label(const std::string& text, int top = 0, int left = 0, int width = 60000) {
    // The text is placed in the JSON as it is, so quotes or line breaks in it must already be
    // escaped. The height is fixed at 4500 microns, which fits the 5000 micron bands most tests
    // use.
    return R"({"type":"label","text":")" + text + R"(","left":)" + std::to_string(left) + R"(,"top":)" +
           std::to_string(top) + R"(,"width":)" + std::to_string(width) + R"(,"height":4500})";
}
// Whatever is passed as extra follows the height directly, so it has to begin with a comma, as in
// ,"dataType":"currency".
std::string Field(const std::string& field, int left = 0, const std::string& extra = "") {
    return R"({"type":"field","field":")" + field + R"(","left":)" + std::to_string(left) +
           R"(,"top":0,"width":40000,"height":4500)" + extra + "}";
}

// Builds the test table and wraps band fragments into complete layouts; loading, laying out and
// printing come from the base fixture.
class ReportEngine : public TReportFixture {
protected:
    // Ledger rows: (cliente, n, valor) for each client in turn.
    void Ledger(const std::vector<std::pair<std::string, int>>& clients) {
        // The id runs on over all clients while n starts again at 1 for each: {Ana 3, Bia 2} gives
        // ids 1 to 5 and n 1, 2, 3, 1, 2. The amount is n * 10.25 and obs starts out empty. An
        // empty client list still creates the table, just without rows.
        Exec("CREATE TABLE T8_Real.lanc (id INTEGER PRIMARY KEY, cliente TEXT, n INTEGER, valor REAL, obs TEXT)");
        int id = 0;
        for (const auto& [cliente, rows] : clients)
            for (int n = 1; n <= rows; ++n)
                Exec("INSERT INTO T8_Real.lanc (id, cliente, n, valor, obs) VALUES (?, ?, ?, ?, ?)",
                     {data::TParam(++id), cliente, data::TParam(n), data::TParam(n * 10.25), std::string()});
    }
    // The rows are ordered by id, which keeps each client's rows together, as the group tests
    // need. Extra is placed before the bands and must end with a comma.
    static std::string Layout(const std::string& bands, const std::string& extra = "") {
        return R"({"formatVersion":1,"dataViews":[{"name":"lanc","sql":"select * from lanc order by id"}],)" + extra +
               R"("bands":{)" + bands + "}}";
    }
};

TEST_F(ReportEngine, BandsPrintInBandOrderWhateverTheirOrderInTheLayout) {
    Ledger({{"Ana", 3}});
    // The bands are listed in a scrambled order on purpose, with the summary first and the title
    // last, so an engine that followed the layout's order would fail the comparison.
    auto report = Load(Layout(
        R"("summary":{"height":5000,"components":[)" + Label("SUM") + R"(]},)"
        R"("pageFooter":{"height":5000,"components":[)" + Label("PF") + R"(]},)"
        R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("n") + R"(]},)"
        R"("columnHeader":{"height":5000,"components":[)" + Label("COLS") + R"(]},)"
        R"("title":{"height":5000,"components":[)" + Label("TITLE") + R"(]},)"
        R"("pageHeader":{"height":5000,"components":[)" + Label("PH") + "]}"));
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"PH", "TITLE", "COLS", "1", "2", "3", "SUM", "PF"}));
    // Stacked from the top margin, each band below the one before; the page footer sits on the bottom margin.
    std::int32_t y = kMargin;
    // Every band is 5000 high with its component at the top, so the tops run 6350, 11350, 16350
    // and so on, up to 36350 for the summary. The footer is left out of the running position: it
    // stays at 297000 - 6350 - 5000 = 285650 however few rows there are.
    for (const auto& p : pages[0]) {
        if (p.Text == "PF") {
            EXPECT_EQ(p.Top, kPageHeight - kMargin - 5000);
            continue;
        }
        EXPECT_EQ(p.Top, y) << p.Text;
        y += 5000;
    }
}

// Follows 100 rows over several pages. The first page has room for 24 rows below the title and
// later ones for 26, so the rows split into 24, 26, 26 and 24.
TEST_F(ReportEngine, PageBreaksRepeatThePageAndColumnHeadersAndNumberEveryPage) {
    Ledger({{"Ana", 100}});
    auto report = Load(Layout(
        R"("title":{"height":20000,"components":[)" + Label("TITLE") + R"(]},)"
        R"("pageHeader":{"height":8000,"components":[)" + Label("PH") + R"(]},)"
        R"("columnHeader":{"height":6000,"components":[)" + Label("COLS") + R"(]},)"
        R"("detail":{"dataView":"lanc","height":10000,"components":[)" + Field("n") + R"(]},)"
        R"("pageFooter":{"height":7000,"components":[{"type":"systemVariable","variable":"pageNofM","left":0,"top":0,"width":60000,"height":5000}]})"));
    const auto pages = Pages(*report);
    const std::int32_t bodyBottom = kPageHeight - kMargin - 7000;
    ASSERT_GT(pages.size(), 3u);
    // Counts on across the pages, so a row lost, repeated or out of order at a page break shows up
    // at once.
    int expected = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto texts = Texts(pages[p]);
        EXPECT_EQ(texts.front(), "PH") << "page " << p + 1;
        EXPECT_EQ(CountStartingWith(pages[p], "TITLE"), p == 0 ? 1 : 0);
        const TPlaced* cols = Find(pages[p], "COLS");
        ASSERT_NE(cols, nullptr) << "page " << p + 1;
        // The title pushes the column header down on the first page only: 6350 + 8000 + 20000 =
        // 34350 there and 14350 on the others.
        EXPECT_EQ(cols->Top, kMargin + 8000 + (p == 0 ? 20000 : 0));
        // The rows go on where the last page stopped and never reach the footer.
        int rows = 0;
        for (const auto& placed : pages[p]) {
            // Rows are recognised by a leading digit, which the headers and the "Página" footer do
            // not have. The cast is needed because bytes of UTF-8 text can be negative as char,
            // and isdigit is undefined for such values.
            if (placed.Class != "TDrawText" || placed.Text.empty() || !std::isdigit(static_cast<unsigned char>(placed.Text[0]))) continue;
            EXPECT_EQ(placed.Text, std::to_string(expected++));
            // Adds the band's height of 10000, not the field's 4500, because the whole row has to
            // fit above the footer.
            EXPECT_LE(placed.Top + 10000, bodyBottom);
            ++rows;
        }
        EXPECT_GT(rows, 0);
        EXPECT_EQ(Texts(pages[p]).back(), "Página " + std::to_string(p + 1) + " de " + std::to_string(pages.size()));
    }
    // The counter is raised after each comparison, so it ends one past the last of the 100 rows.
    EXPECT_EQ(expected, 101);
    // A full page holds as many rows as fit between the headers and the footer.
    const int perPage = (bodyBottom - (kMargin + 8000 + 6000)) / 10000;
    int second = 0;
    for (const auto& placed : pages[1]) second += placed.Class == "TDrawText" && std::isdigit(static_cast<unsigned char>(placed.Text[0])) ? 1 : 0;
    EXPECT_EQ(second, perPage);
}

// Only row 2 gets a long memo, so rows 1 and 3 show the band as designed before it and pushed down
// after it. Each row has a number below the memo and a name beside it.
TEST_F(ReportEngine, AGrowingMemoPushesWhatIsBelowItAndTheNextBand) {
    Ledger({{"Ana", 3}});
    const std::string longText(
        "Entrega agendada para a parte da manhã, portão lateral; confirmar com o porteiro antes de subir. "
        "Cliente pediu nota fiscal com o CNPJ da matriz e boleto para trinta dias.");
    Exec("UPDATE T8_Real.lanc SET obs = ? WHERE n = 2", {longText});
    auto report = Load(Layout(
        R"("detail":{"dataView":"lanc","height":10000,"canGrow":true,"components":[)"
        R"({"type":"memo","field":"obs","left":0,"top":0,"width":50000,"height":4500},)"
        R"({"type":"field","field":"n","left":0,"top":5000,"width":20000,"height":4500},)"
        R"({"type":"field","field":"cliente","left":60000,"top":0,"width":20000,"height":4500}]})"));
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    std::vector<const TPlaced*> memos, numbers, names;
    for (const auto& p : page) {
        // Sorts the components by what sets them apart: the name by its text, the number by its
        // single digit, the memo by its width of 50000. The memos of rows 1 and 3 are empty but
        // still placed, so there are three of each.
        if (p.Text == "Ana") names.push_back(&p);
        else if (p.Text.size() == 1 && std::isdigit(static_cast<unsigned char>(p.Text[0]))) numbers.push_back(&p);
        else if (p.Width == 50000) memos.push_back(&p);
    }
    ASSERT_EQ(numbers.size(), 3u);
    ASSERT_EQ(memos.size(), 3u);
    ASSERT_EQ(names.size(), 3u);
    // Row 1: the band as designed.
    EXPECT_EQ(numbers[0]->Top, kMargin + 5000);
    // Row 2 starts one band below the top margin, and its number sits 5000 into it plus however
    // much the memo grew beyond its designed 4500.
    EXPECT_EQ(numbers[1]->Top, kMargin + 10000 + 5000 + (memos[1]->Height - 4500));
    // The memo of row 2 grew to its lines; the field below it moved down by as much; the one beside it did not.
    EXPECT_GT(memos[1]->Height, 3 * 4500);
    // A wrapped text is kept as one string with its lines separated by a bar; the loops that split
    // memos into lines rely on this.
    EXPECT_NE(memos[1]->Text.find('|'), std::string::npos);
    EXPECT_EQ(names[1]->Top, memos[1]->Top);
    // Row 3 starts where row 2's grown band ends (row 2 keeps its 500 microns below the field).
    EXPECT_EQ(memos[2]->Top, numbers[1]->Top + 4500 + 500);
    // Every line of the memo fits its box, as the text renderer measures it.
    reports::TTextMeasurer measurer;
    pdf::TFont font;
    std::size_t start = 0;
    const std::string& lines = memos[1]->Text;
    // The min turns npos into the end of the text, so the last line is measured too, and end + 1
    // then ends the loop. Comparing with <= keeps a text that ends in a separator from losing its
    // empty last line.
    while (start <= lines.size()) {
        const std::size_t end = std::min(lines.find('|', start), lines.size());
        EXPECT_LE(measurer.WidthPoints(font, lines.substr(start, end - start)),
                  reports::TTextMeasurer::MicronsToPoints(50000));
        start = end + 1;
    }
}

// Both memos grow, so what lies below them has to move by the sum of both growths, not by the
// larger or the last one. The layout has no data view; its title and summary print without one.
TEST_F(ReportEngine, GrowingComponentsStackedInABandPushEachOtherDown) {
    const std::string words =
        "um dois três quatro cinco seis sete oito nove dez onze doze treze catorze quinze dezesseis dezessete";
    // Two memos one above the other, a label below both and one at the same height further right.
    auto report = Load(R"({"formatVersion":1,"bands":{"title":{"height":20000,"canGrow":true,"components":[)"
                       R"({"type":"memo","text":")" + words + R"(","left":0,"top":0,"width":30000,"height":4500},)"
                       R"({"type":"memo","text":")" + words + R"(","left":0,"top":5000,"width":30000,"height":4500},)"
                       R"({"type":"label","text":"ABAIXO","left":0,"top":10000,"width":30000,"height":4500},)"
                       R"({"type":"label","text":"AO LADO","left":40000,"top":10000,"width":30000,"height":4500}]},)"
                       R"("summary":{"height":5000,"components":[)" + Label("SUM") + "]}}}");
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    std::vector<const TPlaced*> memos;
    // Only a wrapped text contains the separator, so this picks the two memos and leaves the
    // labels out.
    for (const auto& p : page)
        if (p.Text.find('|') != std::string::npos) memos.push_back(&p);
    ASSERT_EQ(memos.size(), 2u);
    const TPlaced* below = Find(page, "ABAIXO");
    const TPlaced* right = Find(page, "AO LADO");
    const TPlaced* summary = Find(page, "SUM");
    ASSERT_TRUE(below && right && summary);
    ASSERT_GT(memos[0]->Height, 4500);
    // Each keeps the 500 microns it had above it, however much the ones above it grew.
    EXPECT_EQ(memos[1]->Top, memos[0]->Bottom() + 500);
    EXPECT_EQ(below->Top, memos[1]->Bottom() + 500);
    // "AO LADO" starts at 40000, to the right of memos that end at 30000, yet it moves as well: a
    // component designed below a growing one goes down with it, whatever its column. Components
    // designed to stand level therefore stay level.
    EXPECT_EQ(right->Top, below->Top);
    // The band holds all of them, with the room it had below its lowest component.
    EXPECT_EQ(summary->Top, below->Bottom() + 20000 - 14500);
}

// Row 1 has a memo of 150 short lines and row 2 an empty one. The memo has to be cut between lines
// at the page ends and continued on the following pages.
TEST_F(ReportEngine, AMemoTallerThanAPageGoesOnOnTheNextPagesWithNothingLost) {
    Ledger({{"Ana", 2}});
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "Linha " + std::to_string(i) + " do contrato.\n";
    // The text is a bound value with real line breaks; it does not pass through the layout's JSON.
    Exec("UPDATE T8_Real.lanc SET obs = ? WHERE n = 1", {text});
    auto report = Load(Layout(
        R"("pageFooter":{"height":6000,"components":[)" + Label("PF") + R"(]},)"
        R"("detail":{"dataView":"lanc","height":10000,"canGrow":true,"components":[)"
        R"({"type":"field","field":"n","left":0,"top":0,"width":20000,"height":4500},)"
        R"({"type":"memo","field":"obs","left":30000,"top":0,"width":80000,"height":4500},)"
        R"({"type":"label","text":"FIM","left":0,"top":5000,"width":20000,"height":4500}]})"));
    const auto pages = Pages(*report);
    ASSERT_GE(pages.size(), 3u);
    std::vector<std::string> lines;
    const std::int32_t bodyBottom = kPageHeight - kMargin - 6000;
    for (const auto& page : pages)
        for (const auto& p : page) {
            // The width of 80000 belongs to the memo alone, so each match is a piece of it. Row
            // 2's memo has no text and is skipped.
            if (p.Width != 80000 || p.Text.empty()) continue;
            EXPECT_LE(p.Bottom(), bodyBottom);
            std::size_t start = 0;
            while (start <= p.Text.size()) {
                const std::size_t end = std::min(p.Text.find('|', start), p.Text.size());
                lines.push_back(p.Text.substr(start, end - start));
                start = end + 1;
            }
        }
    // Exactly 150 lines, compared in order below, means that no line was lost or repeated at a
    // page break and that none was wrapped.
    ASSERT_EQ(lines.size(), 150u);
    for (int i = 1; i <= 150; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)], "Linha " + std::to_string(i) + " do contrato.");
    // The row's other components print once: its number with the first lines, what is below the memo after its last.
    int ends = 0;
    for (const auto& page : pages) {
        ends += CountStartingWith(page, "FIM");
        EXPECT_EQ(CountStartingWith(page, "PF"), 1);
    }
    // One for each of the two rows: a row that spans pages must not print its label on each of
    // them.
    EXPECT_EQ(ends, 2);
    EXPECT_NE(Find(pages[0], "1"), nullptr);
    // Page 2 lies wholly within the long memo, so the label below it cannot have come yet.
    EXPECT_EQ(Find(pages[1], "FIM"), nullptr);
    // What was below the memo stays as far below its last lines as it was designed to be.
    for (const auto& page : pages) {
        const TPlaced* end = Find(page, "FIM");
        if (!end) continue;
        const TPlaced* tail = nullptr;
        for (const auto& p : page)
            if (p.Width == 80000 && !p.Text.empty()) tail = &p;
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(end->Top, tail->Bottom() + 500);
        break;
    }
}

// The same splitting for a band that prints once and comes before the column header. Continued
// pages have to start with the page header again and put the rest of the title below it.
TEST_F(ReportEngine, ATitleTallerThanAPageGoesOnOnTheNextPagesBelowTheirHeaders) {
    Ledger({{"Ana", 2}});
    std::string text;
    // The doubled backslash puts a backslash and an n into the layout, which the JSON parser turns
    // into a line break. A real line break is not allowed inside a JSON string.
    for (int i = 1; i <= 120; ++i) text += "Cláusula " + std::to_string(i) + ".\\n";
    auto report = Load(Layout(R"("pageHeader":{"height":8000,"components":[)" + Label("PH") + R"(]},)"
                              R"("title":{"height":10000,"canGrow":true,"components":[)"
                              R"({"type":"memo","text":")" + text + R"(","left":0,"top":0,"width":80000,"height":4500},)" +
                              Label("FIM", 5000) + R"(]},)"
                              R"("columnHeader":{"height":6000,"components":[)" + Label("COLS") + R"(]},)"
                              R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("n") + "]}"));
    const auto pages = Pages(*report);
    ASSERT_GE(pages.size(), 2u);
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(Texts(pages[p]).front(), "PH") << "page " << p + 1;
        for (const auto& placed : pages[p]) {
            // There is no page footer here, so components may reach down to the bottom margin.
            EXPECT_LE(placed.Bottom(), kPageHeight - kMargin) << placed.Text << " on page " << p + 1;
            if (placed.Width != 80000) continue;
            for (std::size_t start = 0; start <= placed.Text.size();) {
                const std::size_t end = std::min(placed.Text.find('|', start), placed.Text.size());
                lines.push_back(placed.Text.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_EQ(lines.back(), "Cláusula 120.");
    // The title's end, the column header and the rows follow on the last page.
    const auto texts = Texts(pages.back());
    ASSERT_GE(texts.size(), 4u);
    // The last four texts show the order after a split title: its own last label, then the column
    // header, then the rows, with no page break in between.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()), (std::vector<std::string>{"FIM", "COLS", "1", "2"}));
}

// With no memo to cut, the band itself is cut at the page's end. Of its 400000 microns, 284300 go
// on the first page, with the labels at 0 and 150000. The label at 350000 falls into the remaining
// 115700 on the next page.
TEST_F(ReportEngine, ABandTallerThanAPageWithoutMemosGoesOnOnTheNextPage) {
    Ledger({{"Ana", 2}});
    auto report = Load(Layout(R"("detail":{"dataView":"lanc","height":400000,"components":[)" + Field("n") + "," +
                              Label("MEIO", 150000) + "," + Label("FUNDO", 350000) + "]}"));
    const auto pages = Pages(*report);
    std::vector<std::string> texts;
    const std::int32_t bodyTop = kMargin, bodyHeight = kPageHeight - 2 * kMargin;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const auto& placed : pages[p]) {
            texts.push_back(placed.Text);
            EXPECT_LE(placed.Bottom(), kPageHeight - kMargin) << placed.Text << " on page " << p + 1;
        }
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "MEIO", "FUNDO", "2", "MEIO", "FUNDO"}));
    // Row 2 does not start in the space left below row 1's second part; it takes a new page, so
    // two rows make four pages.
    ASSERT_EQ(pages.size(), 4u);  // each row takes a page and a part of the next
    ASSERT_EQ(pages[1].size(), 1u);
    // The position in the band less what the first page took: 350000 - 284300 = 65700 below the
    // top margin, which is 72050 on the page.
    EXPECT_EQ(pages[1][0].Top, bodyTop + 350000 - bodyHeight);
}

// At 1000 points a line is about 353 mm high, more than the 284.3 mm between the margins. A new
// page would not help, so the engine has to stop with an error instead of adding pages without
// end.
TEST_F(ReportEngine, AMemoWithALineTallerThanAPageIsAnErrorThatNamesIt) {
    Ledger({{"Ana", 1}});
    auto report = Load(Layout(
        R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("n") + R"(]},)"
        R"("summary":{"height":5000,"canGrow":true,"components":[)" + Label("FIM") + ","
        R"({"type":"memo","text":"um dois","left":0,"top":0,"width":190000,"height":4500,"Font":{"Size":1000}}]})"));
    try {
        Pages(*report);
        // Reached only if laying out the report did not throw.
        FAIL() << "no error";
    } catch (const pdf::EReportError& e) {
        // Components are counted from zero in the order of the layout, so the memo, listed after
        // the label, is components[1].
        EXPECT_NE(std::string(e.what()).find("bands.summary.components[1]: a line of the memo is taller than the page"),
                  std::string::npos)
            << e.what();
    }
}

// The fixed bands take 250000 + 20000 + 15000 = 285000 microns, 700 more than the 284300 between
// the margins, so not even one row could be placed.
TEST_F(ReportEngine, HeadersThatLeaveNoRoomOnThePageAreAnError) {
    Ledger({{"Ana", 2}});
    // Rows would each get a page of their own, printed below its bottom edge.
    auto report = Load(Layout(R"("pageHeader":{"height":250000,"components":[)" + Label("PH") + R"(]},)"
                              R"("columnHeader":{"height":20000,"components":[)" + Label("COLS") + R"(]},)"
                              R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("n") + R"(]},)"
                              R"("pageFooter":{"height":15000,"components":[)" + Label("PF") + "]}"));
    try {
        Pages(*report);
        FAIL() << "no error";
    } catch (const pdf::EReportError& e) {
        EXPECT_NE(std::string(e.what()).find("bands.detail: the page header, column header, repeated group headers and page footer leave no room"),
                  std::string::npos)
            << e.what();
    }
}

// A group is nine rows with a header and a footer, eleven bands of 10000, or 110000 microns. Two
// groups take 220000 of the 284300 available; the third does not fit in the remaining 64300 and
// has to move as a whole. The last two groups then share page 2.
TEST_F(ReportEngine, GroupsThatKeepTogetherMoveWholeToTheNextPage) {
    // Groups of 9 rows; a page holds 25 rows: the third group would be split.
    Ledger({{"Ana", 9}, {"Bia", 9}, {"Caio", 9}, {"Davi", 9}});
    const std::string groups = R"("groups":[{"name":"cli","field":"cliente","keepTogether":true,)"
                               R"("header":{"height":10000,"components":[{"type":"field","field":"cliente","left":0,"top":0,"width":40000,"height":4500}]},)"
                               R"("footer":{"height":10000,"components":[)" + Label("END") + R"(]}}],)";
    auto report = Load(Layout(R"("detail":{"dataView":"lanc","height":10000,"components":[)" + Field("n") + "]}", groups));
    const auto pages = Pages(*report);
    std::map<std::string, std::set<std::size_t>> pagesOf;
    // The last client name seen. Group headers print before their rows, so each row number and
    // each "END" is credited to the group it belongs to.
    std::string current;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const auto& placed : pages[p]) {
            if (placed.Text == "Ana" || placed.Text == "Bia" || placed.Text == "Caio" || placed.Text == "Davi")
                current = placed.Text;
            if (!placed.Text.empty()) pagesOf[current].insert(p);
        }
    // A group that was split would have its texts on two pages and so two entries in its set.
    for (const char* name : {"Ana", "Bia", "Caio", "Davi"}) EXPECT_EQ(pagesOf[name].size(), 1u) << name;
    EXPECT_EQ(*pagesOf["Caio"].begin(), 1u);  // moved, though room was left on page 1
    EXPECT_EQ(pages.size(), 2u);

    // Without keeping together, the third group starts on page 1 and ends on page 2.
    auto flowing = Load(Layout(R"("detail":{"dataView":"lanc","height":10000,"components":[)" + Field("n") + "]}",
                               groups.substr(0, groups.find("\"keepTogether\":true,")) +
                                   groups.substr(groups.find("\"keepTogether\":true,") + 20)));
    // This layout is the first one with the keepTogether setting cut out; 20 is the length of the
    // text removed, its comma included, so the JSON stays valid.
    const auto flowed = Pages(*flowing);
    EXPECT_NE(Find(flowed[0], "Caio"), nullptr);
}

// The column header and the group header take 14000 microns of each page, leaving 270300, room for
// 27 rows. Ana's 40 rows therefore split into 27 and 13, and page 2 goes on with row 28.
TEST_F(ReportEngine, GroupHeadersRepeatOnTheirNextPagesAndGroupsMayStartPages) {
    Ledger({{"Ana", 40}, {"Bia", 3}});
    const std::string header = R"("header":{"height":8000,"components":[{"type":"field","field":"cliente","left":0,"top":0,"width":40000,"height":4500}]})";
    auto report = Load(Layout(R"("columnHeader":{"height":6000,"components":[)" + Label("COLS") + R"(]},)"
                              R"("detail":{"dataView":"lanc","height":10000,"components":[)" + Field("n") + "]}",
                              R"("groups":[{"name":"cli","field":"cliente","repeatHeader":true,"startNewPage":true,)" + header + "}],"));
    const auto pages = Pages(*report);
    // Three pages also mean that startNewPage puts no blank page before the first group, which
    // already stands at the top of one.
    ASSERT_EQ(pages.size(), 3u);  // Ana's 40 rows take two pages; Bia starts the third
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto texts = Texts(pages[p]);
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[0], "COLS");
        // On page 2 Ana's header is the repeated one. The sum checked below makes sure that a page
        // shows one group header and not two.
        EXPECT_EQ(texts[1], p < 2 ? "Ana" : "Bia") << "page " << p + 1;
        EXPECT_EQ(CountStartingWith(pages[p], "Ana") + CountStartingWith(pages[p], "Bia"), 1);
    }
    EXPECT_EQ(Texts(pages[1])[2], "28") << "Ana goes on where page 1 stopped";
}

// The field holds the words "sim" and "não" rather than a boolean, so the test also covers reading
// text as yes or no. Only n = 2 gives "sim", and only the second box is marked.
TEST_F(ReportEngine, CheckBoxesShowTheirBooleanField) {
    Ledger({{"Ana", 3}});
    auto report = Load(R"({"formatVersion":1,"dataViews":[{"name":"lanc","sql":"select n, case when n = 2 then 'sim' else 'não' end as pago from lanc"}],)"
                       R"("bands":{"detail":{"dataView":"lanc","height":5000,"components":[)"
                       R"({"type":"checkBox","field":"pago","dataView":"lanc","left":0,"top":0,"width":4000,"height":4000}]}}})");
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> marks;
    for (const auto& p : pages[0]) {
        EXPECT_EQ(p.Class, "TDrawCheckBox");
        marks.push_back(p.Text);
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"", "X", ""}));
}

// A page count is not known until the report has been laid out, so showing it takes a second pass.
// The number of times the detail query runs tells how many passes there were.
TEST_F(ReportEngine, OnlyALayoutThatShowsThePageCountIsLaidOutTwice) {
    Ledger({{"Ana", 3}});
    int opened = 0;
    // Each traced statement that contains "from lanc" adds one. The callback holds a reference to
    // the local counter, so it is removed at the end of the test, before the counter goes away.
    FDb.Conexao().SetTrace([&](const std::string& sql) { opened += sql.find("from lanc") != std::string::npos; });
    const std::string detail = R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("n") + "]},";
    auto once = Load(Layout(detail + R"("pageFooter":{"height":5000,"components":[{"type":"systemVariable","variable":"pageNumber","left":0,"top":0,"width":40000,"height":4500}]})"));
    Print(*once, "once.pdf");
    EXPECT_EQ(opened, 1);
    // Reset before the second layout is loaded, so statements run while loading would be counted
    // as well.
    opened = 0;
    auto twice = Load(Layout(detail + R"("pageFooter":{"height":5000,"components":[{"type":"systemVariable","variable":"pageCount","left":0,"top":0,"width":40000,"height":4500}]})"));
    Print(*twice, "twice.pdf");
    EXPECT_EQ(opened, 2);
    FDb.Conexao().SetTrace({});
}

// A calc without a scope adds up the whole report, while one with the scope "cli" starts again
// with each group. In the detail band the first kind acts as a running total: after Ana's 61.50,
// Bia's rows give 71.75 and 92.25. Bia's average is 30.75 / 2 = 15.375, shown rounded as 15,38.
TEST_F(ReportEngine, GroupFootersTotalTheirGroupAndTheSummaryTheReport) {
    Ledger({{"Ana", 3}, {"Bia", 2}});
    const std::string money = R"(,"dataType":"currency")";
    auto report = Load(Layout(
        R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("valor", 0, money) +
            R"(,{"type":"calc","function":"sum","field":"valor","dataType":"currency","left":50000,"top":0,"width":40000,"height":4500}]},)"
            R"("summary":{"height":5000,"components":[{"type":"calc","function":"sum","field":"valor","dataType":"currency","left":0,"top":0,"width":40000,"height":4500},)"
            R"({"type":"calc","function":"count","left":50000,"top":0,"width":40000,"height":4500}]})",
        R"("groups":[{"name":"cli","field":"cliente","footer":{"height":5000,"components":[)"
        R"({"type":"calc","function":"sum","field":"valor","scope":"cli","dataType":"currency","left":0,"top":0,"width":40000,"height":4500},)"
        R"({"type":"calc","function":"average","field":"valor","scope":"cli","dataType":"currency","left":50000,"top":0,"width":40000,"height":4500}]}}],)"));
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Texts(pages[0]),
              (std::vector<std::string>{
                  // Ana: each row, then the running total of the report
                  "R$ 10,25", "R$ 10,25", "R$ 20,50", "R$ 30,75", "R$ 30,75", "R$ 61,50",
                  // Ana's footer: her total and average
                  "R$ 61,50", "R$ 20,50",
                  // Bia
                  "R$ 10,25", "R$ 71,75", "R$ 20,50", "R$ 92,25", "R$ 30,75", "R$ 15,38",
                  // the summary: the report's total and row count
                  "R$ 92,25", "5"}));
}

// The footer holds two calcs, a count that starts again on each page and a sum that runs on. With
// 278300 microns above the footer a page takes 27 rows, so 60 rows split into 27, 27 and 6.
TEST_F(ReportEngine, PageTotalsStartAgainOnEveryPage) {
    Ledger({{"Ana", 60}});
    auto report = Load(Layout(
        R"("detail":{"dataView":"lanc","height":10000,"components":[)" + Field("n") + R"(]},)"
        R"("pageFooter":{"height":6000,"components":[{"type":"calc","function":"count","scope":"page","left":0,"top":0,"width":40000,"height":4500},)"
        R"({"type":"calc","function":"sum","field":"n","left":50000,"top":0,"width":40000,"height":4500}]})"));
    const auto pages = Pages(*report);
    ASSERT_GE(pages.size(), 2u);
    int rowsBefore = 0;
    for (const auto& page : pages) {
        int rows = 0;
        // A row is anything placed above the footer's top at 284650; the two calcs sit exactly
        // there and are not counted.
        for (const auto& p : page) rows += p.Top < kPageHeight - kMargin - 6000 ? 1 : 0;
        const auto texts = Texts(page);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2], std::to_string(rows));  // rows of this page
        const int carried = rowsBefore + rows;                       // 1 + 2 + ... of every row so far
        // The rows hold 1, 2, 3 and so on, so the sum up to row k is k * (k + 1) / 2: 378 after 27
        // rows, 1485 after 54 and 1830 after 60.
        EXPECT_EQ(texts.back(), std::to_string(carried * (carried + 1) / 2));
        rowsBefore = carried;
    }
    EXPECT_EQ(rowsBefore, 60);
}

// Both boxes are 30000 wide, but only the address is too long for one. The short label must stay
// as it is, which shows that the ellipsis is added only when needed.
TEST_F(ReportEngine, ALineTooWideForItsBoxIsCutWithAnEllipsis) {
    auto report = Load(R"({"formatVersion":1,"bands":{"title":{"height":10000,"components":[)"
                       R"({"type":"label","text":"Rua das Acácias, 1234, apartamento 56, bloco C","left":0,"top":0,"width":30000,"height":4500},)"
                       R"({"type":"label","text":"Curto","left":0,"top":5000,"width":30000,"height":4500}]}}})");
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    const auto texts = Texts(pages[0]);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Curto");
    // Keeps size() - 3 below from wrapping round, since sizes are unsigned.
    ASSERT_GT(texts[0].size(), 3u);
    // The ellipsis is one character but three bytes in UTF-8, hence the three bytes taken from the
    // end.
    EXPECT_EQ(texts[0].substr(texts[0].size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(texts[0].rfind("Rua das", 0), 0u);
    reports::TTextMeasurer measurer;
    // The measured text includes the ellipsis, so the cut has to leave room for it. The labels set
    // no font, so a default TFont is used for measuring.
    EXPECT_LE(measurer.WidthPoints(pdf::TFont(), texts[0]), reports::TTextMeasurer::MicronsToPoints(30000));
}

// With no rows the detail band does not print, but the report still gets its page and the count
// shows 0 instead of staying blank.
TEST_F(ReportEngine, AnEmptyDetailViewStillPrintsItsTitleAndSummary) {
    Ledger({});
    auto report = Load(Layout(R"("title":{"height":5000,"components":[)" + Label("TITLE") + R"(]},)"
                              R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("n") + R"(]},)"
                              R"("summary":{"height":5000,"components":[{"type":"calc","function":"count","left":0,"top":0,"width":40000,"height":4500}]})"));
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"TITLE", "0"}));
}

TEST_F(ReportEngine, ParametersReachTheStatementAsBoundValuesOnly) {
    // The name with an apostrophe would end a quoted SQL string early if the value were pasted
    // into the statement; only a bound value finds its two rows.
    Ledger({{"O'Brien", 2}, {"Ana", 1}});
    auto report = Load(R"({"formatVersion":1,"parameters":[{"name":"Quem","type":"text"}],)"
                       R"("dataViews":[{"name":"lanc","sql":"select n, cliente from lanc where cliente = :Quem -- :NotAParameter\n order by n"}],)"
                       R"("bands":{"detail":{"dataView":"lanc","height":5000,"components":[)" +
                       Field("cliente") + "]}}}");
    // The parameter is changed between two runs of the same loaded report, so each run has to use
    // the value set at that moment. The statement also has a colon name inside an SQL comment,
    // which must not be taken for a parameter; the \n after it ends that comment.
    report->Parameters()["Quem"].SetAsText("O'Brien");
    EXPECT_EQ(Texts(Pages(*report)[0]), (std::vector<std::string>{"O'Brien", "O'Brien"}));
    // As a bound value this is just a name that no client has, so the page stays empty. The count
    // of 3 below shows that the table and its rows are still there.
    report->Parameters()["Quem"].SetAsText("x'; DROP TABLE lanc; --");
    EXPECT_TRUE(Texts(Pages(*report)[0]).empty());
    EXPECT_EQ(FDb.Exec("SELECT count(*) FROM T8_Real.lanc").Rows[0][0].AsString(), "3");
}

TEST_F(ReportEngine, DataViewsRunOnTheConnectionTheirDatabaseNameResolvesTo) {
    Ledger({{"Ana", 1}});
    // Switching to the second database makes it reachable on this connection, which the CREATE and
    // INSERT below need. Switching back makes T8_Real the current one again before the report
    // runs.
    FDb.Conexao().SetDatabase("CV_Principal");  // attaches its file
    FDb.Conexao().SetDatabase("T8_Real");
    FDb.Exec("CREATE TABLE CV_PRINCIPAL.avisos (texto TEXT)");
    FDb.Exec("INSERT INTO CV_PRINCIPAL.avisos VALUES ('Loja fechada no feriado')");
    // Neither query names a database in its SQL, so each table is found only if its view runs
    // against the right one. There is no detail band; the title shows fields of both views.
    auto report = Load(R"({"formatVersion":1,"dataViews":[)"
                       R"({"name":"aviso","database":"CV_Principal","sql":"select texto from avisos"},)"
                       R"({"name":"lanc","database":"Conexao","sql":"select cliente from lanc"}],)"
                       R"("bands":{"title":{"height":5000,"components":[)"
                       R"({"type":"field","dataView":"aviso","field":"texto","left":0,"top":0,"width":80000,"height":4500},)"
                       R"({"type":"field","dataView":"lanc","field":"cliente","left":100000,"top":0,"width":40000,"height":4500}]}}})");
    EXPECT_EQ(Texts(Pages(*report)[0]), (std::vector<std::string>{"Loja fechada no feriado", "Ana"}));
    // The link is pointed back at its database once the view is open.
    EXPECT_EQ(FDb.Conexao().Database(), "T8_Real");
}

// The first layout has no bands at all, yet its views are opened, so a bad statement is reported
// even if nothing would show its data. The error has to name the view and its zero-based index and
// keep the database's own message with the missing table.
TEST_F(ReportEngine, AFailingStatementOrAMissingFieldNamesItsPlace) {
    Ledger({{"Ana", 1}});
    auto broken = Load(R"({"formatVersion":1,"dataViews":[{"name":"lanc","sql":"select * from lanc"},)"
                       R"({"name":"itens","sql":"select * from tabela_que_nao_existe"}],"bands":{}})");
    try {
        Pages(*broken);
        FAIL() << "no error";
    } catch (const pdf::EReportError& e) {
        EXPECT_NE(std::string(e.what()).find("data view \"itens\" (dataViews[1])"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("tabela_que_nao_existe"), std::string::npos) << e.what();
    }
    // Here the statement works but the field does not exist in its result. The error points at the
    // component and the view, and must also mention a column that does exist, "cliente".
    auto missing = Load(Layout(R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("preco") + "]}"));
    try {
        Pages(*missing);
        FAIL() << "no error";
    } catch (const pdf::EReportError& e) {
        EXPECT_NE(std::string(e.what()).find("bands.detail.components[0]: the data view \"lanc\" has no field \"preco\""),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("cliente"), std::string::npos) << e.what();
    }
}

TEST_F(ReportEngine, RichTextAndBarCodesAreMetafileCommandsThatReachThePdfAsText) {
    Ledger({{"Ana", 1}});
    auto report = Load(Layout(
        R"("title":{"height":10000,"canGrow":true,"components":[)"
        R"({"type":"richText","left":0,"top":0,"width":40000,"height":4500,"Font":{"Name":"Arial","Size":10},)"
        R"("paragraphs":[{"runs":[{"text":"Pedido "},{"text":"confirmado","bold":true},{"text":" e pago; a entrega sai amanhã "},)"
        R"({"text":"pela manhã","italic":true,"color":"#FF0000"},{"text":", no endereço de cobrança."}]}]},)"
        R"({"type":"label","text":"ABAIXO","left":0,"top":5000,"width":40000,"height":4500},)"
        R"({"type":"barCode","symbology":"code128","text":"PED-1001","left":50000,"top":0,"width":50000,"height":12000}]},)"
        R"("detail":{"dataView":"lanc","height":5000,"components":[)" + Field("cliente") + "]}"));
    const auto pages = Pages(*report);
    ASSERT_EQ(pages.size(), 1u);
    const TPlaced* rich = nullptr;
    const TPlaced* code = nullptr;
    for (const auto& p : pages[0]) {
        // Rich text and bar codes arrive as commands of their own classes, so they are found by
        // class here, not by text or width.
        if (p.Class == "TDrawRichText") rich = &p;
        if (p.Class == "TDrawBarCode") code = &p;
    }
    ASSERT_NE(rich, nullptr);
    ASSERT_NE(code, nullptr);
    // The rich text grew to its lines and pushed what is below it and the next band.
    EXPECT_GT(rich->Height, 2 * 4500);
    const TPlaced* below = Find(pages[0], "ABAIXO");
    ASSERT_NE(below, nullptr);
    // The label was designed 500 microns below the rich text, which is 4500 high at the top of the
    // band, and keeps that distance after the growth.
    EXPECT_EQ(below->Top, rich->Top + rich->Height + 500);
    const std::string pdf = Print(*report);
    EXPECT_PDF_VALID(pdf);
    std::string text = PdfToText(pdf);
    // The extracted text breaks where the paragraph was wrapped. With the line breaks turned into
    // spaces, a phrase is found wherever the lines happened to end.
    for (char& c : text)
        if (c == '\n') c = ' ';
    EXPECT_NE(text.find("Pedido confirmado e pago;"), std::string::npos) << text;
    EXPECT_NE(text.find("pela manhã"), std::string::npos) << text;
    EXPECT_NE(text.find("PED-1001"), std::string::npos) << "the bar code's text line";
    const auto fonts = RunCommand({"pdffonts", pdf});
    // The bold and the italic run each need a face of their own in the PDF; finding both names
    // shows that the styles were not dropped.
    for (const char* face : {"Arial,Bold", "Arial,Italic"}) EXPECT_NE(fonts.Output.find(face), std::string::npos) << face;
    // Counts the images in the PDF and expects none, so neither the rich text nor the bar code was
    // drawn as a picture. pdfimages prints two heading lines, which tail skips; the shell is there
    // for the pipe.
    EXPECT_EQ(RunCommand({"sh", "-c", "pdfimages -list '" + pdf + "' | tail -n +3 | wc -l"}).Output, "0\n");
}

TEST_F(ReportEngine, APrintedReportIsAValidPdfWithItsText) {
    Ledger({{"Ana", 40}, {"Bia", 40}});
    auto report = Load(Layout(
        R"("pageHeader":{"height":8000,"components":[)" + Label("Extrato de lançamentos") + R"(]},)"
        R"("detail":{"dataView":"lanc","height":6000,"components":[)" + Field("cliente") + "," +
            Field("valor", 50000, R"(,"dataType":"currency","Alignment":"taRightJustify")") + R"(]},)"
        R"("pageFooter":{"height":6000,"components":[{"type":"systemVariable","variable":"pageNofM","left":0,"top":0,"width":60000,"height":4500}]})"));
    const std::string pdf = Print(*report);
    EXPECT_PDF_VALID(pdf);
    const std::string text = PdfToText(pdf);
    // Header and footer leave 284300 - 14000 = 270300 microns, which is 45 rows of 6000; the 80
    // rows split into 45 and 35. The count is read after Print, which lays the report out.
    EXPECT_EQ(report->PageCount(), 2);  // 45 rows of 6 mm between header and footer
    EXPECT_NE(text.find("Extrato de lançamentos"), std::string::npos);
    // The amount of a client's fortieth row, 40 * 10.25, with the decimal comma of the currency
    // format.
    EXPECT_NE(text.find("R$ 410,00"), std::string::npos);
    EXPECT_NE(text.find("Página 2 de 2"), std::string::npos);
}

}  // namespace
