#pragma once

#include <cstddef>
#include <string>

#include "pdf/core/TJobLog.h"
#include "reports/engine/IPageSource.h"

namespace reports {

// Prints the pages of `source` to the PDF file `fileName` through the device
// class the source names, as a report is printed: the job starts, every page
// is handed to the device in order, the job ends. A failure cancels the job,
// which removes the partial file, and is raised again. A device that does not
// write PDF files is an error before the file exists. Answers the number of
// pages written. The job's warnings (characters no installed font can draw,
// links left out) go to log.
std::size_t PrintPages(IPageSource& source, const std::string& fileName, const pdf::TJobLog& log = {});

// Reads and checks the whole page file first (a bad file raises EPageFileError
// before the PDF file exists), then prints it with PrintPages.
std::size_t PrintPageFile(const std::string& pagesFile, const std::string& fileName, const pdf::TJobLog& log = {});

}  // namespace reports
