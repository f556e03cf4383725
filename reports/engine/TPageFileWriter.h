#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "reports/engine/TJsonParser.h"

namespace platform {
class TFileStream;
}
namespace pdf {
class TDrawCommand;
class TPage;
class TPDFSettings;
}  // namespace pdf

namespace reports {

// Writes a print job as a page file, page by page as the pages are made, so
// that a long report is never held in memory. Printing the file gives the
// same PDF as the job itself: every setting is written, and every field of a
// draw command that differs from its class's default, pictures as their bytes.
class TPageFileWriter {
public:
    // Creates the file and writes the device and the settings; raises
    // platform::EStreamError when the file cannot be created.
    TPageFileWriter(const std::string& fileName, const std::string& device, const pdf::TPDFSettings& settings);
    ~TPageFileWriter();
    TPageFileWriter(const TPageFileWriter&) = delete;
    TPageFileWriter& operator=(const TPageFileWriter&) = delete;

    void WritePage(const pdf::TPage& page);
    // Ends the page list and closes the file; raises when a write failed.
    void Finish();

    static TJson SettingsJson(const pdf::TPDFSettings& settings);
    static TJson PageJson(const pdf::TPage& page);
    static TJson CommandJson(const pdf::TDrawCommand& command);

private:
    std::unique_ptr<platform::TFileStream> FStream;
    bool FFirstPage = true;
    bool FFinished = false;
};

}  // namespace reports
