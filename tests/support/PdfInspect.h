#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A PDF file of this writer taken apart by its cross-reference section, so
// tests can check objects, offsets and the trailer byte for byte.
class TPdfInspect {
public:
    // Raises std::runtime_error when the file has no readable cross-reference section.
    explicit TPdfInspect(std::string bytes);
    static TPdfInspect FromFile(const std::string& fileName);

    const std::string& Bytes() const { return FBytes; }
    std::int64_t StartXref() const { return FStartXref; }
    // Offsets of objects 1..N by the cross-reference section (index 0 unused).
    const std::vector<std::int64_t>& Offsets() const { return FOffsets; }
    int ObjectCount() const { return static_cast<int>(FOffsets.size()) - 1; }
    // The raw cross-reference lines, each with its CR LF.
    const std::vector<std::string>& XrefLines() const { return FXrefLines; }
    // From "trailer" to the end of the file.
    std::string Trailer() const;
    // Object n's text from its first byte to "endobj" and its CR LF.
    std::string Object(int number) const;
    // The lines of object n (CR LF removed); stream data is not split.
    std::vector<std::string> ObjectLines(int number) const;
    // The data between "stream\r\n" and "\r\nendstream" of object n, inflated when asked.
    std::string StreamData(int number, bool inflate) const;
    // The number of the first object whose text contains the marker; 0 when none.
    int FindObject(const std::string& marker) const;

private:
    std::string FBytes;
    std::int64_t FStartXref = 0;
    std::vector<std::int64_t> FOffsets;
    std::vector<std::string> FXrefLines;
};

// Runs xmllint --noout on the text; the output when it fails.
bool XmlIsWellFormed(const std::string& xml, std::string* output = nullptr);

}  // namespace testing_support
