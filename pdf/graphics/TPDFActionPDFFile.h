#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/TPDFAction.h"

namespace pdf {

// A link that opens a document file in a new window: a launch action, or
// under PDF/A (which allows no launch actions) a go-to action into another
// PDF file.
class TPDFActionPDFFile : public TPDFAction {
public:
    virtual void SetFilePath(const std::string& path) { FilePath = path; }
    void CreateAction() override;

    // Empty when the path may be written, else why not: a document is named
    // by a path a file system can hold (no control characters, none of
    // < > " | ? *, a colon only after a drive letter), in characters of the
    // ANSI code page that the entry is written in, and with the extension of
    // a document type, so that a link never starts a program. Under PDF/A
    // only PDF files can be opened.
    static std::string CheckFilePath(std::string_view path, bool pdfa);
    // The extensions of CheckFilePath, lower case, without the dot.
    static const std::vector<std::string_view>& DocumentExtensions();

    std::string FilePath;
};

}  // namespace pdf
