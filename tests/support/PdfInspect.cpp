/*
 * Reads a PDF's cross-reference section once, on construction, and answers later questions about
 * objects from the offsets found there. Line and stream access, as well as the marker search, all
 * go through Object, so a wrong offset in the file shows up in their results. The parser expects
 * the exact layout of one section starting at object 0 with CR LF line ends. A separate helper
 * checks XML with xmllint.
 */
#include "support/PdfInspect.h"

#include <stdexcept>

#include "platform/Stream.h"
#include "platform/Zlib.h"
#include "support/TestSupport.h"

namespace testing_support {

TPdfInspect::TPdfInspect(std::string bytes) : FBytes(std::move(bytes)) {
    // The search runs from the end because the last startxref is the one in force. The number
    // begins 11 bytes on, after the keyword and its CR LF.
    std::size_t sx = FBytes.rfind("startxref\r\n");
    if (sx == std::string::npos) throw std::runtime_error("no startxref");
    FStartXref = std::stoll(FBytes.substr(sx + 11));
    std::size_t pos = static_cast<std::size_t>(FStartXref);
    if (FBytes.compare(pos, 6, "xref\r\n") != 0) throw std::runtime_error("startxref does not point at xref");
    pos += 6;
    std::size_t eol = FBytes.find("\r\n", pos);
    std::string header = FBytes.substr(pos, eol - pos);
    if (header.rfind("0 ", 0) != 0) throw std::runtime_error("bad subsection header " + header);
    // For "0 6" the count is 6, which includes the free entry 0; ObjectCount then gives 5.
    int count = std::stoi(header.substr(2));
    pos = eol + 2;
    FOffsets.assign(static_cast<std::size_t>(count), 0);
    // Entries are a fixed 20 bytes, the first ten being the offset. Entry 0 is kept among the raw
    // lines, but its offset stays 0 because it points at no object.
    for (int i = 0; i < count; ++i, pos += 20) {
        FXrefLines.push_back(FBytes.substr(pos, 20));
        if (i > 0) FOffsets[static_cast<std::size_t>(i)] = std::stoll(FBytes.substr(pos, 10));
    }
}

TPdfInspect TPdfInspect::FromFile(const std::string& fileName) { return TPdfInspect(platform::ReadFileBytes(fileName)); }

std::string TPdfInspect::Trailer() const {
    std::size_t t = FBytes.rfind("trailer\r\n");
    return t == std::string::npos ? "" : FBytes.substr(t);
}

std::string TPdfInspect::Object(int number) const {
    if (number < 1 || number > ObjectCount()) throw std::runtime_error("no object " + std::to_string(number));
    std::size_t start = static_cast<std::size_t>(FOffsets[static_cast<std::size_t>(number)]);
    std::size_t end = FBytes.find("endobj\r\n", start);
    if (end == std::string::npos) throw std::runtime_error("object without endobj");
    return FBytes.substr(start, end + 8 - start);
}

std::vector<std::string> TPdfInspect::ObjectLines(int number) const {
    std::string text = Object(number);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The position is at the start of a line on every pass, so "endstream" does not match
        // here. The data becomes one placeholder, and reading resumes at the endstream line.
        if (text.compare(pos, 8, "stream\r\n") == 0) {
            lines.push_back("stream");
            std::size_t end = text.find("\r\nendstream\r\n", pos);
            lines.push_back("<data>");
            pos = end + 2;
            continue;
        }
        std::size_t eol = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, eol - pos));
        pos = eol + 2;
    }
    return lines;
}

std::string TPdfInspect::StreamData(int number, bool inflate) const {
    std::string text = Object(number);
    std::size_t start = text.find("stream\r\n") + 8;
    // Starting the search right at the data also handles an empty stream, whose closing CR LF
    // follows at once.
    std::size_t end = text.find("\r\nendstream\r\n", start);
    std::string data = text.substr(start, end - start);
    return inflate ? platform::ZlibDecompress(data) : data;
}

// Searches in ascending number over the raw text, so compressed stream data is not looked into.
// Zero can mean "none" because object numbers start at 1.
int TPdfInspect::FindObject(const std::string& marker) const {
    for (int n = 1; n <= ObjectCount(); ++n)
        if (Object(n).find(marker) != std::string::npos) return n;
    return 0;
}

bool XmlIsWellFormed(const std::string& xml, std::string* output) {
    TTempDir dir;
    platform::WriteFileBytes(dir.File("packet.xml"), xml);
    auto r = RunCommand({"xmllint", "--noout", dir.File("packet.xml")});
    // The caller gets the tool's output whether the check passes or not.
    if (output) *output = r.Output;
    return r.ExitCode == 0;
}

}  // namespace testing_support
