#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pdf/core/DrawTypes.h"
#include "pdf/core/TPage.h"
#include "reports/engine/PageFileNames.h"
#include "reports/engine/TJsonParser.h"

namespace pdf {
class TBorder;
class TBrush;
class TDrawCommand;
class TDrawImage;
class TDrawLine;
class TDrawMetaFileCommand;
class TDrawShape;
class TDrawText;
class TFont;
class TGradient;
class TPDFEncryptSettings;
class TPDFSettings;
class TPen;
class TPicture;
}  // namespace pdf

namespace reports {

// Reads the values of the page-file format from a parsed document: the PDF
// settings, pages, draw commands and their fonts, pens, brushes, borders,
// colours and pictures. Every fault names its key path and what was expected;
// it is raised as EPageFileError (Raise lets a reader of another format raise
// its own error). Layouts use the same reader for the settings and the
// properties their components hand to their draw commands.
class TPageFileReader {
public:
    // sourceName names the text in messages; baseFolder resolves picture files.
    TPageFileReader(std::string sourceName, std::string baseFolder);
    virtual ~TPageFileReader() = default;

    const std::string& SourceName() const { return FSource; }

    // "<source>: <path>: <what>" ("top level" for the empty path).
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const;
    [[noreturn]] void UnknownKey(const std::string& path, const std::string& key, const std::string& owner) const;

    const TJson::object_t& Object(const TJson& j, const std::string& path) const;
    const TJson::array_t& Array(const TJson& j, const std::string& path) const;
    bool Bool(const TJson& j, const std::string& path) const;
    std::string String(const TJson& j, const std::string& path) const;
    std::int64_t Integer(const TJson& j, const std::string& path, std::int64_t min, std::int64_t max) const;
    std::int32_t Int32(const TJson& j, const std::string& path) const;
    double Number(const TJson& j, const std::string& path) const;
    float Float(const TJson& j, const std::string& path) const;
    std::vector<std::string> StringList(const TJson& j, const std::string& path) const;
    // An integer TColor or "#RRGGBB".
    pdf::TColor Color(const TJson& j, const std::string& path) const;

    template <typename E, std::size_t N>
    E Enum(const TJson& j, const std::string& path, const TEnumName<E> (&names)[N]) const {
        const std::string name = EnumText(j, path);
        for (const auto& n : names)
            if (name == n.Name) return n.Value;
        Fail(path, "unknown name \"" + TJsonParser::Printable(name) + "\" (one of " + EnumNames(names) + ")");
    }
    template <typename E, typename Bits, std::size_t N>
    pdf::TSet<E, Bits> Set(const TJson& j, const std::string& path, const TEnumName<E> (&names)[N]) const {
        pdf::TSet<E, Bits> set;
        const auto& a = Array(j, path);
        for (std::size_t i = 0; i < a.size(); ++i) set.Include(Enum(a[i], TJsonParser::Index(path, i), names));
        return set;
    }

    // The published and public properties, through their setters in the order written.
    void ReadSettings(const TJson& j, const std::string& path, pdf::TPDFSettings& settings) const;
    void ReadEncryptSettings(const TJson& j, const std::string& path, pdf::TPDFEncryptSettings& settings) const;
    // index: the page's 0-based position, which gives its default page number.
    pdf::TPage ReadPage(const TJson& j, const std::string& path, std::size_t index) const;
    std::unique_ptr<pdf::TDrawCommand> ReadCommand(const TJson& j, const std::string& path) const;

    // One key of a command's class; false when the class has no such key.
    bool ReadCommonKey(pdf::TDrawCommand& c, const std::string& key, const TJson& v, const std::string& p) const;
    bool ReadClassKey(pdf::TDrawCommand& c, const std::string& key, const TJson& v, const std::string& p) const;
    bool ReadTextKey(pdf::TDrawText& t, const std::string& key, const TJson& v, const std::string& p) const;
    bool ReadLineKey(pdf::TDrawLine& l, const std::string& key, const TJson& v, const std::string& p) const;
    bool ReadShapeKey(pdf::TDrawShape& s, const std::string& key, const TJson& v, const std::string& p) const;
    bool ReadImageKey(pdf::TDrawImage& i, const std::string& key, const TJson& v, const std::string& p) const;
    bool ReadGenericKey(pdf::TDrawMetaFileCommand& g, const std::string& key, const TJson& v,
                        const std::string& p) const;

    void ReadFont(const TJson& j, const std::string& path, pdf::TFont& font) const;
    void ReadPen(const TJson& j, const std::string& path, pdf::TPen& pen) const;
    void ReadBrush(const TJson& j, const std::string& path, pdf::TBrush& brush) const;
    void ReadBorder(const TJson& j, const std::string& path, pdf::TBorder& border) const;
    void ReadGradient(const TJson& j, const std::string& path, pdf::TGradient& gradient) const;
    // {"File": name} (relative to the base folder) or {"Data": base64}, with an
    // optional TransparentColor for bitmaps.
    void ReadPicture(const TJson& j, const std::string& path, pdf::TPicture& picture,
                     bool allowTransparentColor) const;
    std::string DecodeBase64(const std::string& text, const std::string& path) const;

protected:
    [[noreturn]] virtual void Raise(const std::string& message) const;

private:
    std::string EnumText(const TJson& j, const std::string& path) const;
    std::string ReadPictureFile(const std::string& name, const std::string& path) const;
    void CheckGeneric(const pdf::TDrawCommand& c, const std::string& path) const;

    std::string FSource;
    std::string FBaseFolder;
};

}  // namespace reports
