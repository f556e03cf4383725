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
// pdftotext of the whole file (layout off, UTF-8) to a string.
std::string PdfToText(const std::string& pdfFile, const std::vector<std::string>& extraArgs = {});

}  // namespace testing_support

// Asserts that a real reader accepts the PDF file.
#define EXPECT_PDF_VALID(file)                                                  \
    do {                                                                        \
        auto qpdfResult_ = ::testing_support::QpdfCheck(file);                  \
        EXPECT_EQ(qpdfResult_.ExitCode, 0) << "qpdf --check " << (file) << ":\n" \
                                           << qpdfResult_.Output;               \
    } while (0)
