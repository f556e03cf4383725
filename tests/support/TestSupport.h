#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with its content.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + "/" + name; }
    // The names in the folder, hidden ones too, sorted.
    std::vector<std::string> FileNames() const;

private:
    std::string FPath;
};

struct TCommandResult {
    int ExitCode = -1;
    std::string Output;  // standard output and standard error together
};

// Runs argv without a shell (no quoting trouble); captures both outputs.
TCommandResult RunCommand(const std::vector<std::string>& argv);

// Path of the command-line program built with the tests.
std::string CliPath();
// A file of the source tree, by its path relative to the top.
std::string SourcePath(const std::string& relative);

// qpdf --check on the file; the output when it fails.
TCommandResult QpdfCheck(const std::string& pdfFile);
// The lines of poppler's output that are its complaints about a file
// ("Syntax Warning: ...", "Syntax Error (12): ...", ...), or nothing.
std::string PopplerComplaints(const std::string& output);
// pdftotext of the whole file (layout off, UTF-8) to a string. Raises
// std::runtime_error when poppler complains about the file.
std::string PdfToText(const std::string& pdfFile, const std::vector<std::string>& extraArgs = {});
// The text pdf.js (tests/tools/pdfjs, installed by scripts/setup) extracts:
// each text item on a line of its own, a form-feed line after each page.
std::string PdfJsText(const std::string& pdfFile);
// The annotations pdf.js reads (tests/tools/pdfjs/annotations.mjs) as JSON
// text: {"pages": [[{subtype, rect, url | destPage, fieldName, ...}, ...], ...]}.
std::string PdfJsAnnotations(const std::string& pdfFile, const std::string& password = {});
// The form fields and links pikepdf reads (tests/tools/pikepdf_annotations.py)
// as JSON text; raises std::runtime_error when pikepdf cannot open the file.
std::string PikepdfAnnotations(const std::string& pdfFile, const std::string& password = {});

// MuPDF (mutool draw) and Ghostscript (the nullpage device) draw every page of
// the file, each quietly, so whatever either prints is a complaint about the
// file: the complaints, each line after its reader's name, or nothing. An
// encrypted file is opened with the password.
std::string DrawComplaints(const std::string& pdfFile, const std::string& password = {});

// The verdict of Apache PDFBox's PDF/A-1b validator on one file.
struct TPreflightResult {
    std::string File;
    bool Valid = false;
    std::string Errors;  // one line per error: code and details
};
// Validates the files in one run of the validator (its start-up is the cost).
std::vector<TPreflightResult> PreflightPdfA(const std::vector<std::string>& pdfFiles);

}  // namespace testing_support

// Asserts that a real reader accepts the PDF file.
#define EXPECT_PDF_VALID(file)                                                  \
    do {                                                                        \
        auto qpdfResult_ = ::testing_support::QpdfCheck(file);                  \
        EXPECT_EQ(qpdfResult_.ExitCode, 0) << "qpdf --check " << (file) << ":\n" \
                                           << qpdfResult_.Output;               \
    } while (0)

// Asserts that MuPDF and Ghostscript draw the file without a warning or an error.
#define EXPECT_PDF_DRAWS_CLEANLY_WITH_PASSWORD(file, password) \
    EXPECT_EQ(::testing_support::DrawComplaints(file, password), "") << "drawing " << (file)
#define EXPECT_PDF_DRAWS_CLEANLY(file) EXPECT_PDF_DRAWS_CLEANLY_WITH_PASSWORD(file, std::string())

// Asserts that PDFBox's preflight finds each file a valid PDF/A-1b file.
#define EXPECT_PDFA_VALID(files)                                                               \
    do {                                                                                       \
        for (const auto& preflight_ : ::testing_support::PreflightPdfA(files))                 \
            EXPECT_TRUE(preflight_.Valid) << "PDF/A-1b preflight of " << preflight_.File << ":\n" \
                                          << preflight_.Errors;                                \
    } while (0)
