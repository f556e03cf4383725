/*
 * Finds objects in a PDF by scanning its bytes for their headings, without using the
 * cross-reference section, and lists a file's fonts with the pdffonts tool. Stream extraction
 * builds on the object text, and both rely on the /Length entry so that binary data cannot be
 * mistaken for PDF syntax. A missing object gives empty text, but asking for its stream raises an
 * error.
 */
#include "support/PdfObjects.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/Zlib.h"
#include "support/TestSupport.h"

namespace testing_support {

namespace {

std::size_t FindObject(const std::string& pdf, int objectNumber) {
    const std::string head = std::to_string(objectNumber) + " 0 obj\r\n";
    // A heading counts only at the start of the file or of a line. Otherwise a search for object 5
    // would stop inside "15 0 obj".
    for (std::size_t at = pdf.find(head); at != std::string::npos; at = pdf.find(head, at + 1))
        if (at == 0 || pdf[at - 1] == '\n') return at;
    return std::string::npos;
}

}  // namespace

std::string PdfObjectText(const std::string& pdf, int objectNumber) {
    std::size_t at = FindObject(pdf, objectNumber);
    if (at == std::string::npos) return "";
    std::size_t streamAt = pdf.find("\r\nstream\r\n", at);
    std::size_t endAt = pdf.find("endobj\r\n", at);
    if (endAt == std::string::npos) return "";
    // The stream found may belong to a later object; it is this one's only if it starts before the
    // first endobj.
    if (streamAt != std::string::npos && streamAt < endAt) {
        // Stream data may hold the bytes "endobj": skip it by its length.
        std::string dict = pdf.substr(at, streamAt - at);
        std::size_t lengthAt = dict.find("/Length ");
        if (lengthAt != std::string::npos) {
            long length = std::strtol(dict.c_str() + lengthAt + 8, nullptr, 10);
            // The data starts 10 bytes after the match, past the keyword and its two line breaks.
            // With the match at 200 and a length of 50, the search for endobj resumes at 260.
            std::size_t dataEnd = streamAt + 10 + static_cast<std::size_t>(length);
            endAt = pdf.find("endobj\r\n", dataEnd);
        }
    }
    return pdf.substr(at, endAt + 8 - at);
}

std::string PdfStreamData(const std::string& pdf, int objectNumber) {
    std::string object = PdfObjectText(pdf, objectNumber);
    std::size_t streamAt = object.find("\r\nstream\r\n");
    if (streamAt == std::string::npos) throw std::runtime_error("object " + std::to_string(objectNumber) + " has no stream");
    std::string dict = object.substr(0, streamAt);
    std::size_t lengthAt = dict.find("/Length ");
    if (lengthAt == std::string::npos) throw std::runtime_error("stream without /Length");
    long length = std::strtol(dict.c_str() + lengthAt + 8, nullptr, 10);
    // The data is cut by its length, not by looking for endstream, so it may contain any bytes.
    std::string data = object.substr(streamAt + 10, static_cast<std::size_t>(length));
    return dict.find("/FlateDecode") != std::string::npos ? platform::ZlibDecompress(data) : data;
}

// Unlike ContentLines, this accepts text without a final CR LF and keeps the rest as the last
// line. A final CR LF adds no empty line.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<TPdfFontEntry> PdfFonts(const std::string& pdfFile) {
    TCommandResult r = RunCommand({"pdffonts", pdfFile});
    if (r.ExitCode != 0) throw std::runtime_error("pdffonts failed: " + r.Output);
    // Complaints fail the call even when the tool exits with 0, before the table is read.
    if (const std::string complaints = PopplerComplaints(r.Output); !complaints.empty())
        throw std::runtime_error("pdffonts " + pdfFile + " complains:\n" + complaints);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = r.Output.find('\n'); at != std::string::npos; at = r.Output.find('\n', start)) {
        lines.push_back(r.Output.substr(start, at - start));
        start = at + 1;
    }
    // The row of dashes ends the table's heading, so whatever comes before it is ignored.
    std::size_t dashes = 0;
    while (dashes < lines.size() && lines[dashes].rfind("----", 0) != 0) ++dashes;
    if (dashes == lines.size()) throw std::runtime_error("pdffonts: no header in\n" + r.Output);
    // Long names push the other columns right, so a line is read from its
    // end: object number and generation, uni, sub, emb, encoding; the type
    // (which may hold spaces) lies between the name and the encoding.
    std::vector<TPdfFontEntry> fonts;
    for (std::size_t k = dashes + 1; k < lines.size(); ++k) {
        std::vector<std::string> tokens;
        std::size_t i = 0;
        const std::string& line = lines[k];
        while (i < line.size()) {
            std::size_t b = line.find_first_not_of(' ', i);
            if (b == std::string::npos) break;
            std::size_t e = line.find(' ', b);
            if (e == std::string::npos) e = line.size();
            tokens.push_back(line.substr(b, e - b));
            i = e;
        }
        // A full row has at least eight tokens: the name, one word of type and the six columns
        // after it. Shorter lines are passed over.
        if (tokens.size() < 8) continue;
        const std::size_t n = tokens.size();
        TPdfFontEntry f;
        f.Name = tokens[0];
        // For "F1 CID TrueType Identity-H yes yes no 12 0" there are nine tokens, so the type is
        // tokens 1 and 2, "CID TrueType". The encoding is token 3 and the object number token 7,
        // here 12.
        for (std::size_t t = 1; t < n - 6; ++t) f.Type += (t > 1 ? " " : "") + tokens[t];
        f.Encoding = tokens[n - 6];
        f.Embedded = tokens[n - 5] == "yes";
        f.Subset = tokens[n - 4] == "yes";
        f.Unicode = tokens[n - 3] == "yes";
        f.Object = std::atoi(tokens[n - 2].c_str());
        fonts.push_back(f);
    }
    return fonts;
}

}  // namespace testing_support
