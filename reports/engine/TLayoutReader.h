#pragma once

#include <string>
#include <string_view>

#include "reports/engine/TLayout.h"
#include "reports/engine/TPageFileReader.h"

namespace pdf {
class TPDFSettings;
}

namespace reports {

// Reads a layout: the JSON is parsed (a syntax error or a repeated key names
// its place), checked against the layout schema, then read, with the checks
// the schema cannot make (names that must refer to a parameter, a data view
// or a group, names used twice, margins that leave no room). Every fault
// raises ELayoutError naming the JSON path and what was expected. The values
// shared with page files (settings, fonts, borders, pens, pictures ...) are
// read with the page-file reader.
class TLayoutReader : public TPageFileReader {
public:
    // sourceName names the layout in messages; baseFolder resolves picture files.
    TLayoutReader(std::string sourceName, std::string baseFolder);

    // The layout; its PDF settings are applied to `settings` through their setters.
    TLayout Read(std::string_view text, pdf::TPDFSettings& settings) const;

protected:
    [[noreturn]] void Raise(const std::string& message) const override;

private:
    void ReadPage(const TJson& j, const std::string& path, TLayout::TPageSetup& page) const;
    void ReadParameters(const TJson& j, const std::string& path, TLayout& layout) const;
    void ReadDataViews(const TJson& j, const std::string& path, TLayout& layout) const;
    void ReadGroups(const TJson& j, const std::string& path, TLayout& layout) const;
    void ReadBands(const TJson& j, const std::string& path, TLayout& layout) const;
    void ReadBand(const TJson& j, const std::string& path, TLayout::TBand& band, bool detail) const;
    TLayoutComponent ReadComponent(const TJson& j, const std::string& path) const;
    bool ReadComponentKey(TLayoutComponent& c, const std::string& key, const TJson& v, const std::string& p) const;
    TRichText ReadParagraphs(const TJson& j, const std::string& path) const;
    void CheckReferences(TLayout& layout) const;
};

}  // namespace reports
