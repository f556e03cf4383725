/*
 * Reads the JSON text of a report layout into a TLayout and rejects a faulty one with an error
 * that names the key path. Read parses the text, checks it against the schema and hands each
 * top-level key to its own method; bands go down through ReadBand to ReadComponent and
 * ReadComponentKey. Keys are taken in file order, so methods whose keys depend on one another hold
 * back the decision until their loop ends. References between sections wait for CheckReferences,
 * which also fills in the data views that components leave out.
 */
#include "reports/engine/TLayoutReader.h"

#include <set>

#include "pdf/core/TPDFSettings.h"
#include "platform/text/AsciiCase.h"
#include "reports/engine/EConvertError.h"
#include "reports/engine/ELayoutError.h"
#include "reports/engine/TLayoutSchema.h"
#include "reports/engine/TSqlParameters.h"
#include "reports/engine/TValue.h"

namespace reports {

using Kind = TLayoutComponent::TKind;

namespace {

// Paper sizes in microns, in portrait: A4 is 210000 by 297000, that is 210 by 297 mm. Landscape is
// not stored here; TPageSetup swaps the sides when asked for the page's width or height.
struct TPaper {
    const char* Name;
    std::int32_t Width, Height;
};
constexpr TPaper kPapers[] = {{"A3", 297000, 420000},     {"A4", 210000, 297000},    {"A5", 148000, 210000},
                              {"B5", 176000, 250000},     {"Letter", 215900, 279400}, {"Legal", 215900, 355600},
                              {"Executive", 184150, 266700}};

// Maps the "type" of a component to its kind. Names are compared exactly, so "checkbox" does not
// match "checkBox".
struct TKindName {
    const char* Name;
    Kind Value;
};
constexpr TKindName kKinds[] = {{"label", Kind::Label},       {"field", Kind::Field},
                                {"memo", Kind::Memo},         {"systemVariable", Kind::SystemVariable},
                                {"calc", Kind::Calc},         {"line", Kind::Line},
                                {"shape", Kind::Shape},       {"image", Kind::Image},
                                {"checkBox", Kind::CheckBox}, {"barCode", Kind::BarCode},
                                {"richText", Kind::RichText}};

// One row of a table of words and enum values. The shared shape lets the lookup in
// ReadComponentKey serve tables of different enums.
template <typename E>
struct TWord {
    const char* Name;
    E Value;
};
constexpr TWord<TLayoutComponent::TVariable> kVariables[] = {
    {"pageNumber", TLayoutComponent::TVariable::PageNumber}, {"pageCount", TLayoutComponent::TVariable::PageCount},
    {"pageNofM", TLayoutComponent::TVariable::PageNofM},     {"printDate", TLayoutComponent::TVariable::PrintDate},
    {"printTime", TLayoutComponent::TVariable::PrintTime},   {"printDateTime", TLayoutComponent::TVariable::PrintDateTime}};
constexpr TWord<TLayoutComponent::TFunction> kFunctions[] = {
    {"sum", TLayoutComponent::TFunction::Sum},         {"count", TLayoutComponent::TFunction::Count},
    {"average", TLayoutComponent::TFunction::Average}, {"minimum", TLayoutComponent::TFunction::Minimum},
    {"maximum", TLayoutComponent::TFunction::Maximum}};
constexpr TWord<TLayoutComponent::TSymbology> kSymbologies[] = {
    {"code128", TLayoutComponent::TSymbology::Code128},
    {"ean13", TLayoutComponent::TSymbology::EAN13},
    {"code39", TLayoutComponent::TSymbology::Code39},
    {"interleaved2of5", TLayoutComponent::TSymbology::Interleaved2of5},
    {"qrCode", TLayoutComponent::TSymbology::QRCode},
    {"dataMatrix", TLayoutComponent::TSymbology::DataMatrix}};
constexpr TWord<pdf::TTextAlignment> kParagraphAlignments[] = {{"left", pdf::taLeftJustified},
                                                                {"center", pdf::taCentered},
                                                                {"right", pdf::taRightJustified},
                                                                {"justify", pdf::taFullJustified}};

std::string Lower(std::string_view s) { return platform::LowerAscii(s); }

}  // namespace

TLayoutReader::TLayoutReader(std::string sourceName, std::string baseFolder)
    : TPageFileReader(std::move(sourceName), std::move(baseFolder)) {}

// Also passed to the JSON parser as its raise callback, which must not return; throwing keeps that
// rule.
void TLayoutReader::Raise(const std::string& message) const { throw ELayoutError(message); }

// The PDF settings go straight into the caller's object as they are read, while the rest is
// collected in the layout that is returned.
TLayout TLayoutReader::Read(std::string_view text, pdf::TPDFSettings& settings) const {
    const auto raise = [this](const std::string& m) { Raise(m); };
    // This parse comes first because it names the place of a syntax error or a repeated key. The
    // library's plain parse, used for the schema check, would keep one of two equal keys without
    // complaint.
    const TJson root = TJsonParser::Parse(text, SourceName(), raise);
    // The schema check works on the library's plain document type.
    TLayoutSchema::Validate(nlohmann::json::parse(text), SourceName());

    TLayout layout;
    // The ordered document yields keys as the file has them. This matters for "parameters", which
    // must come before the "dataViews" that refer to them.
    for (const auto& [key, v] : Object(root, "")) {
        if (key == "$schema") continue;
        // Both bounds are 1, the value of kFormatVersion, so a new format version needs this range
        // changed along with the constant.
        if (key == "formatVersion") layout.FormatVersion = static_cast<int>(Integer(v, key, 1, 1));
        else if (key == "name") layout.Name = String(v, key);
        else if (key == "description") layout.Description = String(v, key);
        else if (key == "page") ReadPage(v, key, layout.Page);
        else if (key == "PDFSettings") ReadSettings(v, key, settings);
        else if (key == "parameters") ReadParameters(v, key, layout);
        else if (key == "dataViews") ReadDataViews(v, key, layout);
        else if (key == "groups") ReadGroups(v, key, layout);
        else if (key == "bands") ReadBands(v, key, layout);
        else UnknownKey("", key, "the layout");
    }
    // Has to wait until the loop is over, since bands may stand before the groups and data views
    // they name.
    CheckReferences(layout);
    return layout;
}

// Paper, width, height and orientation may come in any order, so flags record which sizes were
// given outright and the checks that combine them follow the loop.
void TLayoutReader::ReadPage(const TJson& j, const std::string& path, TLayout::TPageSetup& page) const {
    bool custom = false, width = false, height = false;
    for (const auto& [key, v] : Object(j, path)) {
        const std::string p = TJsonParser::Key(path, key);
        if (key == "paper") {
            page.PaperName = String(v, p);
            // "Custom" has no row in the paper table, so the loop below leaves the sizes alone and
            // they must come from width and height.
            custom = page.PaperName == "Custom";
            for (const auto& paper : kPapers)
                if (page.PaperName == paper.Name) {
                    // An explicit size wins over the named paper even when it was read first. With
                    // width 100000 followed by paper "A4", the width stays 100000 and only the
                    // height becomes 297000.
                    if (!width) page.PaperWidth = paper.Width;
                    if (!height) page.PaperHeight = paper.Height;
                }
        } else if (key == "width") {
            // From 1 mm to 5,080 mm, in microns; the upper bound equals TLayout::kMaxLength.
            page.PaperWidth = static_cast<std::int32_t>(Integer(v, p, 1000, 5080000));
            width = true;
        } else if (key == "height") {
            page.PaperHeight = static_cast<std::int32_t>(Integer(v, p, 1000, 5080000));
            height = true;
        } else if (key == "orientation") {
            page.Orientation = String(v, p) == "landscape" ? pdf::poLandscape : pdf::poPortrait;
        } else if (key == "margins") {
            for (const auto& [m, mv] : Object(v, p)) {
                const std::string mp = TJsonParser::Key(p, m);
                const auto value = static_cast<std::int32_t>(Integer(mv, mp, 0, TLayout::kMaxLength));
                if (m == "left") page.MarginLeft = value;
                else if (m == "top") page.MarginTop = value;
                else if (m == "right") page.MarginRight = value;
                else if (m == "bottom") page.MarginBottom = value;
                else UnknownKey(p, m, "the margins");
            }
        } else {
            UnknownKey(path, key, "the page setup");
        }
    }
    // Without this check a side left out would quietly keep the A4 default.
    if (custom && !(width && height)) Fail(path, "a Custom paper needs its width and height in microns");
    // A named paper with a side of its own no longer has that paper's size, so it loses the name
    // as well.
    if ((width || height) && !custom) page.PaperName = "Custom";
    // Measured on the page as turned, hence after the loop. Left and right margins of 105000 each
    // use up the 210000 of a portrait A4 and fail, while in landscape the width is 297000 and they
    // pass.
    if (static_cast<std::int64_t>(page.MarginLeft) + page.MarginRight >= page.PageWidth() ||
        static_cast<std::int64_t>(page.MarginTop) + page.MarginBottom >= page.PageHeight())
        Fail(TJsonParser::Key(path, "margins"), "the margins leave no room on the page");
}

// Appends parameters in file order, which is also the list that ReadDataViews searches for the
// names in a statement.
void TLayoutReader::ReadParameters(const TJson& j, const std::string& path, TLayout& layout) const {
    const auto& a = Array(j, path);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string p = TJsonParser::Index(path, i);
        TLayout::TParameter parameter;
        // The default is only remembered here, because its check needs the type and "type" may
        // come after "default". The pointer leads into the parsed document, which outlives the
        // loop.
        const TJson* fallback = nullptr;
        for (const auto& [key, v] : Object(a[i], p)) {
            const std::string kp = TJsonParser::Key(p, key);
            if (key == "name") parameter.Name = String(v, kp);
            else if (key == "type") parameter.Type = *DataTypeFromName(String(v, kp));
            else if (key == "default") fallback = &v;
            else UnknownKey(p, key, "a parameter");
        }
        // The new parameter is not in the list yet, so it is compared with the earlier ones only.
        // Case is ignored because :Name references are matched that way too; "City" and "CITY"
        // would be the same parameter.
        for (const auto& other : layout.Parameters)
            if (platform::SameTextIgnoringCase(other.Name, parameter.Name))
                Fail(TJsonParser::Key(p, "name"), "a second parameter named \"" + parameter.Name + "\"");
        // A null default counts as no default, and Default stays empty.
        if (fallback && !fallback->is_null()) {
            const std::string dp = TJsonParser::Key(p, "default");
            std::string text;
            // Strings are taken as they are, since dump would wrap them in quotes. A number
            // becomes its JSON text, so 1.5 is kept as "1.5".
            if (fallback->is_string()) text = fallback->get<std::string>();
            else if (fallback->is_boolean()) text = fallback->get<bool>() ? "true" : "false";
            else text = fallback->dump();
            try {
                // The converted value is dropped: the call is there to find a bad default at load
                // time rather than when the report runs. What is stored is the text.
                TValue::FromText(text, parameter.Type);
            } catch (const EConvertError& e) {
                Fail(dp, "the default \"" + TJsonParser::Printable(text) + "\" is not a " +
                             DataTypeName(parameter.Type) + ": " + e.what());
            }
            parameter.Default = text;
        }
        layout.Parameters.push_back(std::move(parameter));
    }
}

// Besides copying the keys, prepares each statement for execution by replacing its :Name
// references with markers, and verifies that the names exist.
void TLayoutReader::ReadDataViews(const TJson& j, const std::string& path, TLayout& layout) const {
    const auto& a = Array(j, path);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string p = TJsonParser::Index(path, i);
        TLayout::TDataView view;
        view.Path = p;
        for (const auto& [key, v] : Object(a[i], p)) {
            const std::string kp = TJsonParser::Key(p, key);
            if (key == "name") view.Name = String(v, kp);
            else if (key == "database") view.Database = String(v, kp);
            else if (key == "sql") view.SQL = String(v, kp);
            else UnknownKey(p, key, "a data view");
        }
        // Must precede the push_back below, or the view would find itself.
        if (layout.FindDataView(view.Name))
            Fail(TJsonParser::Key(p, "name"), "a second data view named \"" + view.Name + "\"");
        // For "a = :X and b = :Y" the bound statement has two \"?\" markers and Names holds X,
        // then Y. The order ties each marker to its parameter.
        const auto bound = TSqlParameters::Bind(view.SQL);
        // A marker written by hand has no name in the list, so the markers after it would no
        // longer line up with their parameters.
        if (bound.OwnMarkers)
            Fail(TJsonParser::Key(p, "sql"), "\"?\" markers are not allowed: refer to parameters as :Name");
        // Looks among the parameters read so far, which is why a \"parameters\" key placed after
        // \"dataViews\" ends in this error.
        for (const auto& name : bound.Names) {
            bool known = false;
            for (const auto& parameter : layout.Parameters)
                if (platform::SameTextIgnoringCase(parameter.Name, name)) known = true;
            if (!known)
                Fail(TJsonParser::Key(p, "sql"),
                     "the statement refers to :" + name + ", which is not a parameter of the layout (parameters must be "
                     "declared before the data views that use them)");
        }
        // The original statement stays in SQL, next to the bound form.
        view.BoundSQL = bound.SQL;
        view.ParameterNames = bound.Names;
        layout.DataViews.push_back(std::move(view));
    }
}

// Groups are kept in file order, outermost first. Their header and footer are read as ordinary
// bands, without the data view that a detail band may name.
void TLayoutReader::ReadGroups(const TJson& j, const std::string& path, TLayout& layout) const {
    const auto& a = Array(j, path);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string p = TJsonParser::Index(path, i);
        TLayout::TGroup group;
        group.Path = p;
        for (const auto& [key, v] : Object(a[i], p)) {
            const std::string kp = TJsonParser::Key(p, key);
            if (key == "name") group.Name = String(v, kp);
            else if (key == "field") group.Field = String(v, kp);
            else if (key == "keepTogether") group.KeepTogether = Bool(v, kp);
            else if (key == "startNewPage") group.StartNewPage = Bool(v, kp);
            else if (key == "repeatHeader") group.RepeatHeader = Bool(v, kp);
            else if (key == "header") ReadBand(v, kp, group.Header, false);
            else if (key == "footer") ReadBand(v, kp, group.Footer, false);
            else UnknownKey(p, key, "a group");
        }
        // Group names serve as the scopes of totals, which are matched without regard to case, so
        // two names that differ in case alone would be ambiguous.
        for (const auto& other : layout.Groups)
            if (platform::SameTextIgnoringCase(other.Name, group.Name))
                Fail(TJsonParser::Key(p, "name"), "a second group named \"" + group.Name + "\"");
        // CheckReferences accepts these two words as scopes before it looks at group names. The
        // test is made in lower case, so \"Page\" is refused too.
        if (Lower(group.Name) == "report" || Lower(group.Name) == "page")
            Fail(TJsonParser::Key(p, "name"), "\"report\" and \"page\" name the scopes of totals, not groups");
        layout.Groups.push_back(std::move(group));
    }
}

// The detail band is the one read with the last argument true, which lets it accept \"dataView\".
void TLayoutReader::ReadBands(const TJson& j, const std::string& path, TLayout& layout) const {
    for (const auto& [key, v] : Object(j, path)) {
        const std::string p = TJsonParser::Key(path, key);
        if (key == "title") ReadBand(v, p, layout.Title, false);
        else if (key == "pageHeader") ReadBand(v, p, layout.PageHeader, false);
        else if (key == "columnHeader") ReadBand(v, p, layout.ColumnHeader, false);
        else if (key == "detail") ReadBand(v, p, layout.Detail, true);
        else if (key == "summary") ReadBand(v, p, layout.Summary, false);
        else if (key == "pageFooter") ReadBand(v, p, layout.PageFooter, false);
        else UnknownKey(path, key, "the bands");
    }
}

// For a band other than the detail, \"dataView\" falls through to the unknown-key error instead of
// being ignored.
void TLayoutReader::ReadBand(const TJson& j, const std::string& path, TLayout::TBand& band, bool detail) const {
    // Set before any key is read, so a band written as {} counts as present, with height 0.
    band.Present = true;
    band.Path = path;
    for (const auto& [key, v] : Object(j, path)) {
        const std::string p = TJsonParser::Key(path, key);
        if (key == "height") band.Height = static_cast<std::int32_t>(Integer(v, p, 0, TLayout::kMaxLength));
        else if (key == "canGrow") band.CanGrow = Bool(v, p);
        else if (key == "keepTogether") band.KeepTogether = Bool(v, p);
        else if (key == "dataView" && detail) band.DataView = String(v, p);
        else if (key == "components") {
            const auto& a = Array(v, p);
            // Components keep the order of the file. Each gets its indexed path, which it stores
            // for messages at run time.
            for (std::size_t i = 0; i < a.size(); ++i) band.Components.push_back(ReadComponent(a[i], TJsonParser::Index(p, i)));
        } else {
            UnknownKey(path, key, "a band");
        }
    }
}

// Works in three steps: find the kind, set the defaults of that kind, then let the keys override
// them. Transparency is settled last, from which keys are there: an explicit \"Transparent\"
// stands, a \"Color\" alone makes the text opaque, and neither makes it transparent.
TLayoutComponent TLayoutReader::ReadComponent(const TJson& j, const std::string& path) const {
    const auto& o = Object(j, path);
    TLayoutComponent c;
    c.Path = path;
    // Looked up ahead of the loop because \"type\" may stand anywhere in the object, and the kind
    // decides which other keys are allowed.
    auto type = o.find("type");
    if (type == o.end()) Fail(path, "missing property \"type\"");
    const std::string kind = String(type->second, TJsonParser::Key(path, "type"));
    bool found = false;
    for (const auto& k : kKinds)
        if (kind == k.Name) {
            c.Kind = k.Value;
            found = true;
        }
    if (!found) Fail(TJsonParser::Key(path, "type"), "unknown component type \"" + TJsonParser::Printable(kind) + "\"");
    // Memos and rich text grow with their text unless told not to.
    c.CanGrow = c.Kind == Kind::Memo || c.Kind == Kind::RichText;
    // Not a key of the layout: the flag follows from the component type.
    if (c.Kind == Kind::Memo) c.TextProperties.IsMemo = true;
    // These defaults come before the keys are read, so alignment and border can be changed by the
    // layout. The data type cannot, as \"dataType\" is accepted for fields and calcs alone.
    if (c.Kind == Kind::CheckBox) {
        c.DataType = dtBoolean;  // 1/0, true/false, sim/não ...
        c.TextProperties.Alignment = pdf::taCenter;
        c.TextProperties.VerticalAlignment = pdf::avCenter;
        c.TextProperties.Border.Visible = true;
    }
    for (const auto& [key, v] : o) {
        if (key == "type") continue;
        const std::string p = TJsonParser::Key(path, key);
        // A false result covers both a key nobody knows and one that belongs to another kind of
        // component, hence the kind in the message.
        if (!ReadComponentKey(c, key, v, p)) UnknownKey(path, key, "a " + kind + " component");
    }
    // Text shows what is behind it unless the layout gives it a background colour.
    if (o.find("Transparent") == o.end()) c.TextProperties.Transparent = o.find("Color") == o.end();
    // Checked after the loop because \"field\" and \"function\" come in any order. Sum is the
    // default function, so a calc that gives neither fails here.
    if (c.Kind == Kind::Calc && c.Field.empty() && c.Function != TLayoutComponent::TFunction::Count)
        Fail(path, "a calc component other than count needs a field");
    return c;
}

// Stores one key and tells whether this kind of component takes it; a bad value raises instead.
// Conditions on the kind let a misplaced key drop to the later branches: \"showText\" on a label
// reaches the text branch, is not in its list and gives false.
bool TLayoutReader::ReadComponentKey(TLayoutComponent& c, const std::string& key, const TJson& v,
                                     const std::string& p) const {
    // Looks a word up in one of the tables above. The return type follows from the table, so
    // kFunctions gives a TFunction and kSymbologies a TSymbology.
    auto word = [&](const auto& table) {
        const std::string w = String(v, p);
        for (const auto& entry : table)
            if (w == entry.Name) return entry.Value;
        Fail(p, "unknown value \"" + TJsonParser::Printable(w) + "\"");
    };
    // Left and top may be negative, which places a component partly outside its band, but width
    // and height may not. The limits keep sums of these lengths within an int.
    if (key == "name") c.Name = String(v, p);
    else if (key == "left") c.Left = static_cast<std::int32_t>(Integer(v, p, -TLayout::kMaxLength, TLayout::kMaxLength));
    else if (key == "top") c.Top = static_cast<std::int32_t>(Integer(v, p, -TLayout::kMaxLength, TLayout::kMaxLength));
    else if (key == "width") c.Width = static_cast<std::int32_t>(Integer(v, p, 0, TLayout::kMaxLength));
    else if (key == "height") c.Height = static_cast<std::int32_t>(Integer(v, p, 0, TLayout::kMaxLength));
    else if (key == "text" && (c.Kind == Kind::Label || c.Kind == Kind::Memo || c.Kind == Kind::BarCode)) c.Text = String(v, p);
    else if (key == "dataView" && c.Kind != Kind::Label && c.Kind != Kind::Line && c.Kind != Kind::Shape &&
             c.Kind != Kind::SystemVariable)
        c.DataView = String(v, p);
    else if (key == "field" && c.Kind != Kind::Label && c.Kind != Kind::Line && c.Kind != Kind::Shape &&
             c.Kind != Kind::SystemVariable)
        c.Field = String(v, p);
    else if (key == "dataType" && (c.Kind == Kind::Field || c.Kind == Kind::Calc)) c.DataType = DataTypeFromName(String(v, p));
    else if (key == "displayFormat" && (c.Kind == Kind::Field || c.Kind == Kind::Calc || c.Kind == Kind::SystemVariable))
        c.DisplayFormat = String(v, p);
    else if (key == "canGrow" && (c.Kind == Kind::Memo || c.Kind == Kind::RichText)) c.CanGrow = Bool(v, p);
    else if (key == "variable" && c.Kind == Kind::SystemVariable) c.Variable = word(kVariables);
    else if (key == "function" && c.Kind == Kind::Calc) c.Function = word(kFunctions);
    else if (key == "scope" && c.Kind == Kind::Calc) c.Scope = String(v, p);
    else if (key == "symbology" && c.Kind == Kind::BarCode) c.Symbology = word(kSymbologies);
    else if (key == "showText" && c.Kind == Kind::BarCode) c.ShowText = Bool(v, p);
    else if (key == "BarColor" && c.Kind == Kind::BarCode) c.BarColor = Color(v, p);
    else if (key == "BackgroundColor" && c.Kind == Kind::BarCode) c.BackgroundColor = Color(v, p);
    else if (key == "paragraphs" && c.Kind == Kind::RichText) {
        // Assigns the whole text, as the \"rtf\" branch does, so if a component has both keys the
        // later one in the file wins.
        c.RichText = ReadParagraphs(v, p);
        c.HasRichText = true;
    } else if (key == "rtf" && c.Kind == Kind::RichText) {
        try {
            // A conversion error knows nothing of the layout, so it is raised again through Fail
            // with the key path.
            c.RichText = TRichText::FromRtf(String(v, p));
        } catch (const EConvertError& e) {
            Fail(p, e.what());
        }
        c.HasRichText = true;
    } else if (key == "Border") {
        // Accepted for any kind. The border is read once and copied to the four draw commands, so
        // whichever one the kind uses has it; for a check box it replaces the visible border set
        // as default.
        ReadBorder(v, p, c.Border);
        c.TextProperties.Border = c.LineProperties.Border = c.ShapeProperties.Border = c.ImageProperties.Border = c.Border;
    } else if (c.IsText() || c.Kind == Kind::RichText) {
        // Only the text properties a layout may give; the engine sets the rest.
        static const std::set<std::string> kLayoutTextKeys = {
            "Font",      "Color",     "Transparent",   "Alignment",      "TextAlignment",
            "Leading",   "Angle",     "Hyperlink",     "FormField",      "FormFieldType",
            "FormFieldTitle", "VerticalAlignment", "ForceJustifyLastLine"};
        // The list is asked first, so ReadTextKey never sees a key outside it and cannot store one
        // that the engine is to set.
        return kLayoutTextKeys.count(key) && ReadTextKey(c.TextProperties, key, v, p);
    } else if (c.Kind == Kind::Line) {
        return ReadLineKey(c.LineProperties, key, v, p);
    } else if (c.Kind == Kind::Shape) {
        return ReadShapeKey(c.ShapeProperties, key, v, p);
    } else if (c.Kind == Kind::Image) {
        return ReadImageKey(c.ImageProperties, key, v, p);
    } else {
        // Only bar codes get this far, as the other kinds have branches above; their keys are
        // those named earlier in the chain.
        return false;
    }
    return true;
}

// Builds rich text from its JSON form, paragraphs holding runs, as the alternative to an RTF
// string. A paragraph without runs is kept and counts as an empty one.
TRichText TLayoutReader::ReadParagraphs(const TJson& j, const std::string& path) const {
    TRichText text;
    const auto& a = Array(j, path);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string p = TJsonParser::Index(path, i);
        TRichText::TParagraph paragraph;
        for (const auto& [key, v] : Object(a[i], p)) {
            const std::string kp = TJsonParser::Key(p, key);
            if (key == "alignment") {
                const std::string w = String(v, kp);
                bool found = false;
                // These words have their own table because paragraphs use lower-case names such as
                // \"justify\".
                for (const auto& entry : kParagraphAlignments)
                    if (w == entry.Name) {
                        paragraph.Alignment = entry.Value;
                        found = true;
                    }
                if (!found) Fail(kp, "unknown value \"" + TJsonParser::Printable(w) + "\"");
            } else if (key == "runs") {
                const auto& runs = Array(v, kp);
                for (std::size_t r = 0; r < runs.size(); ++r) {
                    const std::string rp = TJsonParser::Index(kp, r);
                    // A fresh run each time: what a run does not state keeps the default of TRun
                    // and is not carried over from the run before.
                    TRichText::TRun run;
                    for (const auto& [rk, rv] : Object(runs[r], rp)) {
                        const std::string rkp = TJsonParser::Key(rp, rk);
                        if (rk == "text") run.Text = String(rv, rkp);
                        else if (rk == "bold") run.Bold = Bool(rv, rkp);
                        else if (rk == "italic") run.Italic = Bool(rv, rkp);
                        else if (rk == "underline") run.Underline = Bool(rv, rkp);
                        else if (rk == "color") run.Color = Color(rv, rkp);
                        else if (rk == "size") run.Size = static_cast<int>(Integer(rv, rkp, 1, TRichText::kMaxSize));
                        else if (rk == "font") run.Font = String(rv, rkp);
                        else UnknownKey(rp, rk, "a run");
                    }
                    paragraph.Runs.push_back(std::move(run));
                }
            } else {
                UnknownKey(p, key, "a paragraph");
            }
        }
        text.Paragraphs.push_back(std::move(paragraph));
    }
    return text;
}

// Checks what ties the sections together, and completes the layout on the way: after it, a
// component with a field has a data view, and so has a calc. This is why the layout is not const
// here.
void TLayoutReader::CheckReferences(TLayout& layout) const {
    const bool hasDetail = layout.Detail.Present;
    if (hasDetail && !layout.FindDataView(layout.Detail.DataView))
        Fail(TJsonParser::Key(layout.Detail.Path, "dataView"),
             "no data view named \"" + layout.Detail.DataView + "\" in dataViews");
    // Reported at the first group, since no key exists for the missing detail band.
    if (!layout.Groups.empty() && !hasDetail)
        Fail(layout.Groups.front().Path, "groups need a detail band to group its rows");
    if (layout.PageFooter.Present && layout.PageFooter.CanGrow)
        Fail(TJsonParser::Key(layout.PageFooter.Path, "canGrow"), "the page footer has a fixed height");

    // The same bands as AllBands gives, but open to change, because the loop writes to components.
    // The pointers into Groups hold as nothing is added to it here.
    std::vector<TLayout::TBand*> bands{&layout.Title, &layout.PageHeader, &layout.ColumnHeader, &layout.Detail,
                                       &layout.Summary, &layout.PageFooter};
    for (auto& g : layout.Groups) {
        bands.push_back(&g.Header);
        bands.push_back(&g.Footer);
    }
    for (TLayout::TBand* band : bands) {
        for (auto& c : band->Components) {
            const bool usesField = !c.Field.empty();
            if (usesField) {
                // A field without a data view takes the detail band's, or the first in the list if
                // there is no detail. With views \"A\" and \"B\" and no detail, a field in the
                // title reads from \"A\".
                if (c.DataView.empty()) {
                    if (hasDetail) c.DataView = layout.Detail.DataView;
                    else if (!layout.DataViews.empty()) c.DataView = layout.DataViews.front().Name;
                    else Fail(c.Path, "the field \"" + c.Field + "\" has no data view to come from (dataViews is empty)");
                } else if (!layout.FindDataView(c.DataView)) {
                    Fail(TJsonParser::Key(c.Path, "dataView"), "no data view named \"" + c.DataView + "\" in dataViews");
                }
            }
            if (c.Kind == Kind::Calc) {
                if (!hasDetail) Fail(c.Path, "totals run over the rows of a detail band, and the layout has none");
                // Still empty for a count without a field, which the block above skips.
                if (c.DataView.empty()) c.DataView = layout.Detail.DataView;
                const std::string scope = Lower(c.Scope);
                bool known = scope == "report" || scope == "page";
                // Groups are searched in full, whatever their place in the file, and without
                // regard to case.
                for (const auto& g : layout.Groups) known = known || platform::SameTextIgnoringCase(g.Name, c.Scope);
                if (!known)
                    Fail(TJsonParser::Key(c.Path, "scope"),
                         "unknown scope \"" + c.Scope + "\": expected report, page or the name of a group");
                // Totals are built from detail rows, so a calc may name the detail's data view but
                // no other. For a count without a field this is also the one check of the name.
                if (!platform::SameTextIgnoringCase(c.DataView, layout.Detail.DataView))
                    Fail(TJsonParser::Key(c.Path, "dataView"),
                         "totals run over the rows of the detail band's data view \"" + layout.Detail.DataView + "\"");
            }
        }
    }
}

}  // namespace reports
