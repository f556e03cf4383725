#include "pdf/graphics/TPDFActionPDFFile.h"

#include "pdf/core/TPDFSettings.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/CodePage.h"

namespace pdf {

namespace {

// The extension of the path's last name, lower case; empty when it has none.
std::string ExtensionOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
    return platform::LowerAscii(name.substr(dot + 1));
}

}  // namespace

const std::vector<std::string_view>& TPDFActionPDFFile::DocumentExtensions() {
    static const std::vector<std::string_view> kExtensions = {
        "pdf", "txt", "csv", "xml", "rtf", "odt", "ods", "odp", "doc", "docx", "xls",
        "xlsx", "ppt", "pptx", "png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff"};
    return kExtensions;
}

std::string TPDFActionPDFFile::CheckFilePath(std::string_view path, bool pdfa) {
    if (path.empty()) return "it names no file";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto b = static_cast<unsigned char>(path[i]);
        if (b < 0x20 || b == 0x7F) return "the file name holds a control character";
        const char c = path[i];
        if (c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' ||
            (c == ':' && !(i == 1 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))))
            return std::string("a file name cannot hold \"") + c + "\"";
    }
    if (platform::FromAnsi(platform::ToAnsi(path)) != path)
        return "the file name holds characters that code page " + std::to_string(platform::AnsiCodePage()) +
               " cannot write";
    const std::string extension = ExtensionOf(path);
    if (pdfa) {
        if (extension != "pdf") return "a PDF/A file opens no other files than PDF files";
        return {};
    }
    for (std::string_view known : DocumentExtensions())
        if (extension == known) return {};
    std::string list;
    for (std::string_view known : DocumentExtensions()) list += (list.empty() ? "" : ", ") + std::string(known);
    return "links open documents only (" + list + ")";
}

void TPDFActionPDFFile::CreateAction() {
    WriteAnnotationStart();
    WriteLine("/Subtype /Link");
    WriteLine("/Border [0 0 0]");
    const bool pdfa = PDFSettings().PDFA();
    if (pdfa) WriteLine("/F 4");
    WriteLine("/A << /Type /Action");
    WriteLine(pdfa ? "/S /GoToR" : "/S /Launch");
    WriteLine("/F <" + HexByteString(platform::ToAnsi(FilePath)) + ">");
    if (pdfa) WriteLine("/D [0 /Fit]");
    WriteLine("/NewWindow true");
    WriteLine(">>");
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
