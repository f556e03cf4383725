#pragma once

// Small readers of the PDF files the tests write: the objects as their bytes
// stand in the file, their stream data inflated, and pdffonts' listing.

#include <string>
#include <vector>

namespace testing_support {

// The text of object n from its " 0 obj" line to "endobj" (stream data
// included as it stands); empty when the file has no such object.
std::string PdfObjectText(const std::string& pdfBytes, int objectNumber);
// The object's stream data, inflated when it is Flate-compressed.
std::string PdfStreamData(const std::string& pdfBytes, int objectNumber);
// The lines of a text split at CR LF (a last line without CR LF included).
std::vector<std::string> CrLfLines(const std::string& text);

// One line of pdffonts.
struct TPdfFontEntry {
    std::string Name, Type, Encoding;
    bool Embedded = false, Subset = false, Unicode = false;
    int Object = 0;
};
std::vector<TPdfFontEntry> PdfFonts(const std::string& pdfFile);

}  // namespace testing_support
