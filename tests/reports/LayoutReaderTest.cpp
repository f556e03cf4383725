// Loading layouts: what they carry, and faults named by their JSON path.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pdf/core/TPDFSettings.h"
#include "platform/Stream.h"
#include "reports/engine/ELayoutError.h"
#include "reports/engine/TLayoutReader.h"
#include "reports/engine/TLayoutSchema.h"
#include "reports/engine/TReport.h"
#include "support/TestSupport.h"

using reports::ELayoutError;
using reports::TLayout;
using reports::TLayoutComponent;

namespace {

// Tests that look at the PDF settings pass their own object, which Read fills beside the layout it
// returns. The others leave it null, and a local object takes the settings and is dropped.
TLayout Read(const std::string& json, pdf::TPDFSettings* settings = nullptr) {
    pdf::TPDFSettings own;
    // The first argument is the name that opens the error messages, so the expected texts below
    // begin with l.json.
    return reports::TLayoutReader("l.json", ".").Read(json, settings ? *settings : own);
}

// Turns a failed load into its message so that a table of cases can compare texts. An exception of
// another type is not caught here and fails the test that called it.
std::string ErrorOf(const std::string& json) {
    try {
        Read(json);
    } catch (const ELayoutError& e) {
        return e.what();
    }
    // A load that succeeds gives this text, which matches none of the expected messages, so a
    // fault that goes unnoticed fails its case.
    return "(no error)";
}

// The extra part goes in front of the bands and must bring its own trailing comma. For example, no
// bands with the extra "page":{}, gives {"formatVersion":1,"page":{},"bands":{}}.
std::string WithBands(const std::string& bands, const std::string& extra = "") {
    return R"({"formatVersion":1,)" + extra + R"("bands":{)" + bands + "}}";
}

}  // namespace

// formatVersion and bands are all that this layout has; both are required, and bands may be an
// empty object.
TEST(LayoutReader, AMinimalLayoutTakesTheDefaults) {
    const TLayout l = Read(R"({"formatVersion":1,"bands":{}})");
    EXPECT_EQ(l.Page.PaperName, "A4");
    // Lengths are whole microns, so the 210 by 297 mm of A4 become 210000 by 297000, and the
    // default margin of 6350 is 6.35 mm, a quarter of an inch.
    EXPECT_EQ(l.Page.PageWidth(), 210000);
    EXPECT_EQ(l.Page.PageHeight(), 297000);
    EXPECT_EQ(l.Page.MarginLeft, 6350);
    EXPECT_EQ(l.Page.MarginBottom, 6350);
    EXPECT_FALSE(l.Detail.Present);
    // No component asks for the number of pages here; the next test has one that does.
    EXPECT_FALSE(l.ShowsPageCount());
}

// One layout with nearly every kind of component, so that a key which stops being read shows up as
// a wrong value here. The settings object is passed in because PDFSettings does not end up in the
// layout itself.
TEST(LayoutReader, EverythingALayoutCarries) {
    pdf::TPDFSettings settings;
    const TLayout l = Read(R"({
      "$schema": "layout.schema.json", "formatVersion": 1, "name": "Extrato", "description": "mensal",
      "page": {"paper": "Letter", "orientation": "landscape", "margins": {"left": 10000, "top": 12000, "right": 8000, "bottom": 9000}},
      "PDFSettings": {"Title": "Extrato", "PDFA": true, "EmbedFontOptions": ["efAllFonts"], "CompressionLevel": "clMax"},
      "parameters": [{"name": "Cliente", "type": "integer", "default": 42}, {"name": "Desde", "type": "date", "default": "01/03/2024"},
                     {"name": "Filtro", "type": "text"}],
      "dataViews": [{"name": "mov", "database": "T8_Real", "sql": "select * from mov where cliente = :Cliente and data >= :Desde and obs <> ':Cliente'"}],
      "groups": [{"name": "mes", "field": "mes", "keepTogether": true, "startNewPage": true, "repeatHeader": true,
                  "header": {"height": 5000}, "footer": {"height": 6000, "canGrow": true}}],
      "bands": {
        "detail": {"dataView": "mov", "height": 5000, "keepTogether": true, "components": [
          {"type": "field", "field": "valor", "dataType": "currency", "displayFormat": "R$ #,##0.00", "left": 1, "top": 2, "width": 3, "height": 4,
           "Font": {"Name": "Courier New", "Size": 9, "Style": ["fsBold"]}, "Alignment": "taRightJustify", "Border": {"Visible": true, "Weight": 0.5},
           "Hyperlink": "https://tellaro.com.br"},
          {"type": "memo", "field": "obs", "canGrow": false, "TextAlignment": "taFullJustified", "Leading": 300},
          {"type": "systemVariable", "variable": "pageNofM"},
          {"type": "calc", "function": "sum", "field": "valor", "scope": "mes"},
          {"type": "line", "LinePosition": "lpBottom", "Pen": {"Width": 2}, "Weight": 0.75},
          {"type": "shape", "ShapeType": "stRoundRect", "Brush": {"Color": "#EEEEEE"}, "XCornerRound": 2000},
          {"type": "image", "Picture": {"Data": "iVBORw0KGgo="}, "Stretch": true},
          {"type": "checkBox", "field": "pago"},
          {"type": "barCode", "symbology": "ean13", "field": "ean", "showText": false},
          {"type": "richText", "paragraphs": [{"alignment": "center", "runs": [{"text": "Oi", "bold": true, "color": "#FF0000", "size": 14}]}]}
        ]}
      }})",
                           &settings);
    EXPECT_EQ(l.Name, "Extrato");
    EXPECT_EQ(l.Page.PaperName, "Letter");
    // Letter is 215.9 mm wide and 279.4 mm high. Landscape swaps the two, so the width is the
    // larger number although the layout names just the paper and the orientation.
    EXPECT_EQ(l.Page.PageWidth(), 279400);  // landscape
    EXPECT_EQ(l.Page.PageHeight(), 215900);
    EXPECT_EQ(l.Page.MarginTop, 12000);
    EXPECT_EQ(settings.Title(), "Extrato");
    EXPECT_TRUE(settings.PDFA());
    EXPECT_EQ(settings.CompressionLevel(), pdf::clMax);
    ASSERT_EQ(l.Parameters.size(), 3u);
    EXPECT_EQ(l.Parameters[0].Type, reports::dtInteger);
    // The default is the JSON number 42 but is kept as text, the same form a default written in
    // quotes has.
    EXPECT_EQ(*l.Parameters[0].Default, "42");
    // A parameter without a default holds an empty optional, which keeps it apart from one whose
    // default is an empty text.
    EXPECT_FALSE(l.Parameters[2].Default);
    // Parameter references become markers; the one inside quotes stays text.
    ASSERT_EQ(l.DataViews.size(), 1u);
    EXPECT_EQ(l.DataViews[0].BoundSQL, "select * from mov where cliente = ? and data >= ? and obs <> ':Cliente'");
    // The names stand in the order of their markers, so the first ? takes Cliente and the second
    // Desde. The quoted :Cliente adds no name; if it did, there would be three names for two
    // markers.
    EXPECT_EQ(l.DataViews[0].ParameterNames, (std::vector<std::string>{"Cliente", "Desde"}));
    ASSERT_EQ(l.Groups.size(), 1u);
    // The three flags are joined, so one that is not read makes the whole line fail.
    EXPECT_TRUE(l.Groups[0].KeepTogether && l.Groups[0].StartNewPage && l.Groups[0].RepeatHeader);
    EXPECT_TRUE(l.Groups[0].Footer.CanGrow);
    const auto& c = l.Detail.Components;
    // The count is asserted first because the lines below index up to c[9]; going on with fewer
    // components would read past the end of the vector.
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].Kind, TLayoutComponent::TKind::Field);
    EXPECT_EQ(c[0].DataView, "mov");  // the detail band's view
    // The component names its type in words, and the reader turns them into the enumerator that
    // the engine works with.
    EXPECT_EQ(c[0].DataType, reports::dtCurrency);
    EXPECT_EQ(c[0].TextProperties.Font.Name, "Courier New");
    EXPECT_TRUE(c[0].TextProperties.Font.Style.Contains(pdf::fsBold));
    EXPECT_EQ(c[0].TextProperties.Alignment, pdf::taRightJustify);
    // The weight is stored as a float, so it is compared with the tolerance for floats and not bit
    // by bit.
    EXPECT_FLOAT_EQ(c[0].TextProperties.Border.Weight, 0.5f);
    EXPECT_EQ(c[0].TextProperties.Hyperlink, "https://tellaro.com.br");
    EXPECT_FALSE(c[1].CanGrow);
    EXPECT_TRUE(c[1].TextProperties.IsMemo);
    EXPECT_EQ(c[1].TextProperties.Leading, 300);
    // The system variable alone makes ShowsPageCount true on the next line: printing "page N of M"
    // needs the total, which a page number by itself would not.
    EXPECT_EQ(c[2].Variable, TLayoutComponent::TVariable::PageNofM);
    EXPECT_TRUE(l.ShowsPageCount());
    // The scope can be the name of a group, and mes is accepted because the groups above declare
    // it. The table of faults below has the same scope without the group.
    EXPECT_EQ(c[3].Scope, "mes");
    EXPECT_EQ(c[4].LineProperties.LinePosition, pdf::lpBottom);
    // The three channels are equal, so this colour has the same value whichever end red is stored
    // at.
    EXPECT_EQ(c[5].ShapeProperties.Brush.Color, 0xEEEEEE);
    // The picture is given as data with no format named, so the format has to come from the bytes
    // themselves.
    EXPECT_TRUE(c[6].ImageProperties.Picture.Format() == pdf::gfPNG);
    EXPECT_EQ(c[8].Symbology, TLayoutComponent::TSymbology::EAN13);
    EXPECT_FALSE(c[8].ShowText);
    ASSERT_EQ(c[9].RichText.Paragraphs.size(), 1u);
    // Rich text has its own words for alignment: center here ends up as the same kind of
    // enumerator that taCenter-style names give elsewhere, taCentered.
    EXPECT_EQ(c[9].RichText.Paragraphs[0].Alignment, pdf::taCentered);
    EXPECT_TRUE(c[9].RichText.Paragraphs[0].Runs[0].Bold);
    EXPECT_EQ(c[9].RichText.Paragraphs[0].Runs[0].Size, 14);
}

// The cases follow the stages of a load: the JSON syntax with its duplicate keys, then the schema,
// then the links between parts that a schema cannot express. A text that fails at one stage must
// be sound for the stages before it, or it would report another fault.
TEST(LayoutReader, FaultsNameTheirPathAndWhatWasExpected) {
    // Opens a detail band and its component list without closing them; each case that uses it adds
    // one component and the closing ]}. The band reads from the view v, so those cases also pass
    // the view below.
    const std::string detail = R"("detail":{"dataView":"v","height":5000,"components":[)";
    // Ends with a comma because WithBands puts it straight in front of the bands.
    const std::string view = R"("dataViews":[{"name":"v","sql":"select 1 as a"}],)";
    // A few numbers in the table can be checked by hand. In the first case column 52 is the brace
    // after the trailing comma, and height is the last key read by then. The margins of 150000 and
    // 70000 add up to 220000, more than the 210000 of an A4 page, though each is in range alone.
    // The parameters N and n clash because names are compared without regard to case.
    struct {
        std::string Json;
        std::string Message;
    } cases[] = {
        // The JSON itself.
        {R"({"formatVersion":1,"bands":{"title":{"height":5000,}}})", "l.json: bands.title.height: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 52"},
        {R"({"formatVersion":1,"bands":{"title":{"height":1,"height":2}}})", "l.json: bands.title.height: duplicate key"},
        // The schema.
        {R"({"bands":{}})", "l.json: top level: missing property \"formatVersion\" of the layout"},
        {R"({"formatVersion":2,"bands":{}})", "l.json: formatVersion: unknown value 2: expected 1"},
        {WithBands(R"("titel":{"height":5000})"), "l.json: bands: unknown property \"titel\" (expected one of title, pageHeader, columnHeader, detail, summary, pageFooter)"},
        {WithBands(R"("title":{"height":-5})"), "l.json: bands.title.height: out of range: expected an integer from 0 to 5080000, found -5"},
        {WithBands(R"("title":{"height":"alto"})"), "l.json: bands.title.height: expected an integer from 0 to 5080000, found \"alto\""},
        // Nothing is placed beyond the largest page (5,080 mm).
        {WithBands(R"("title":{"height":2147483647})"), "l.json: bands.title.height: out of range: expected an integer from 0 to 5080000, found 2147483647"},
        {WithBands(R"("title":{"height":5000,"components":[{"type":"label","text":"x","left":2147483647}]})"), "l.json: bands.title.components[0].left: out of range: expected an integer from -5080000 to 5080000, found 2147483647"},
        {WithBands(R"("title":{"height":5000,"components":[{"type":"label","text":"x","top":-5080001}]})"), "l.json: bands.title.components[0].top: out of range: expected an integer from -5080000 to 5080000, found -5080001"},
        {WithBands(R"("title":{"height":5000,"components":[{"type":"label","text":"x","width":5080001}]})"), "l.json: bands.title.components[0].width: out of range: expected an integer from 0 to 5080000, found 5080001"},
        {WithBands("", R"("page":{"margins":{"left":2147483647}},)"), "l.json: page.margins.left: out of range: expected an integer from 0 to 5080000, found 2147483647"},
        {WithBands(detail + R"({"type":"lable","text":"x"}]})", view), "l.json: bands.detail.components[0].type: unknown value \"lable\": expected one of label, field, memo"},
        {WithBands(detail + R"({"type":"label","text":"x","colour":1}]})", view), "l.json: bands.detail.components[0]: unknown property \"colour\" of a label component"},
        {WithBands(detail + R"({"type":"field"}]})", view), "l.json: bands.detail.components[0]: missing property \"field\" of a field component"},
        {WithBands(detail + R"({"type":"label","text":"x","Font":{"Size":"grande"}}]})", view), "l.json: bands.detail.components[0].Font.Size: expected an integer from 1 to 32767, found \"grande\""},
        {WithBands(detail + R"({"type":"label","text":"x","Color":"vermelho"}]})", view), "l.json: bands.detail.components[0].Color: expected A TColor integer"},
        {WithBands(detail + R"({"type":"memo","text":"x","field":"a"}]})", view), "l.json: bands.detail.components[0]: expected exactly one of the properties text, field of a memo component"},
        {WithBands(detail + R"({"type":"label","text":"x","Alignment":"centro"}]})", view), "l.json: bands.detail.components[0].Alignment: unknown value \"centro\": expected one of taLeftJustify, taRightJustify, taCenter"},
        {WithBands("", R"("parameters":[{"name":"1x","type":"text"}],)"), "l.json: parameters[0].name: expected a name of letters, digits and underscores that does not start with a digit, found \"1x\""},
        // What the schema cannot see.
        {WithBands(R"("detail":{"dataView":"w","height":5000})", view), "l.json: bands.detail.dataView: no data view named \"w\" in dataViews"},
        {WithBands("", R"("dataViews":[{"name":"v","sql":"select * from t where a = :Cliente"}],)"), "l.json: dataViews[0].sql: the statement refers to :Cliente, which is not a parameter of the layout"},
        {WithBands("", R"("dataViews":[{"name":"v","sql":"select * from t where a = ?"}],)"), "l.json: dataViews[0].sql: \"?\" markers are not allowed"},
        {WithBands("", R"("parameters":[{"name":"N","type":"integer","default":"dez"}],)"), "l.json: parameters[0].default: the default \"dez\" is not a integer: expected a whole number"},
        {WithBands("", R"("parameters":[{"name":"N","type":"integer"},{"name":"n","type":"text"}],)"), "l.json: parameters[1].name: a second parameter named \"n\""},
        {WithBands(detail + R"({"type":"field","dataView":"x","field":"a"}]})", view), "l.json: bands.detail.components[0].dataView: no data view named \"x\" in dataViews"},
        {WithBands(detail + R"({"type":"calc","function":"sum","field":"a","scope":"mes"}]})", view), "l.json: bands.detail.components[0].scope: unknown scope \"mes\": expected report, page or the name of a group"},
        {WithBands("", R"("page":{"margins":{"left":150000,"right":70000}},)"), "l.json: page.margins: the margins leave no room on the page"},
        {WithBands("", R"("page":{"paper":"Custom"},)"), "l.json: page: a Custom paper needs its width and height in microns"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.Json);
        // The message has to start with the expected text but may go on after it. This lets a case
        // stop partway through a long list, as the one for the type lable does after memo.
        EXPECT_EQ(error.rfind(c.Message, 0), 0u) << "expected: " << c.Message << "\n     got: " << error;
    }
}

// A load is all or nothing: the new layout must be read in full before any part of the report is
// replaced.
TEST(LayoutReader, AFailedLoadLeavesTheReportAsItWas) {
    reports::TReport report;
    report.LoadFromString(R"({"formatVersion":1,"name":"primeiro","parameters":[{"name":"A","type":"text","default":"x"}],"bands":{}})",
                          "a.json");
    // The text is sound JSON with a new name, but x is not a band. The fault comes after the name
    // in the text, so a reader that wrote straight into the report would have left it called
    // segundo.
    EXPECT_THROW(report.LoadFromString(R"({"formatVersion":1,"name":"segundo","bands":{"x":{}}})", "b.json"), ELayoutError);
    EXPECT_EQ(report.Layout().Name, "primeiro");
    // The parameter still holds its default from the first layout, so the failed load did not
    // clear the values either.
    EXPECT_EQ(report.Parameters()["A"].AsText(), "x");
    // A good load replaces everything, settings included.
    report.PDFSettings().SetTitle("velho");
    report.LoadFromString(R"({"formatVersion":1,"name":"segundo","PDFSettings":{"Author":"Loja"},"bands":{}})", "c.json");
    EXPECT_EQ(report.Layout().Name, "segundo");
    // The third text declares no parameters, so A has to go.
    EXPECT_EQ(report.Parameters().Count(), 0);
    // The new layout sets an author and no title. The empty title shows that the settings start
    // again from their defaults before the layout's own are applied.
    EXPECT_EQ(report.PDFSettings().Title(), "");
    EXPECT_EQ(report.PDFSettings().Author(), "Loja");
}

// Ties the documents to the program: a change to the schema or to the format fails here until the
// copy in docs and the examples agree with it. Both schemas are compared as parsed JSON, so
// spacing does not count.
TEST(LayoutReader, TheExamplesAndTheDocumentedExampleAreValidLayouts) {
    // The schema the program checks with is the one in docs/.
    EXPECT_EQ(reports::TLayoutSchema::Schema(),
              nlohmann::json::parse(platform::ReadFileBytes(testing_support::SourcePath("docs/layout.schema.json"))));
    for (const char* file : {"examples/layouts/recibo.json", "examples/layouts/extrato.json", "examples/layouts/etiquetas.json"}) {
        // A new report for each file, so that no example can pass thanks to what an earlier one
        // left behind.
        reports::TReport report;
        EXPECT_NO_THROW(report.LoadFromFile(testing_support::SourcePath(file))) << file;
    }
    // The complete example of docs/layout-format.md, between its ```json fences.
    const std::string doc = platform::ReadFileBytes(testing_support::SourcePath("docs/layout-format.md"));
    // The marker in front of the fence picks out this one example; the fence alone would match the
    // first JSON snippet in the document.
    const std::string open = "<!-- complete example -->\n```json\n";
    const auto start = doc.find(open);
    // Without the marker the position would be npos, and the sums below would wrap round to a
    // wrong place in the text.
    ASSERT_NE(start, std::string::npos);
    // The search begins behind the opening fence, and the line break in front of the backticks
    // keeps it to a fence at the start of a line. The example is what lies between the two
    // positions.
    const auto end = doc.find("\n```", start + open.size());
    reports::TReport report;
    EXPECT_NO_THROW(report.LoadFromString(doc.substr(start + open.size(), end - start - open.size()), "layout-format.md"));
}
