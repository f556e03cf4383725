/*
 * Turns page-file JSON into a TPageFile: LoadFromFile reads the bytes and passes them to
 * LoadFromString, which walks the root keys and hands each value to a TPageFileReader. A fault at
 * either stage leaves by an exception, so a caller never receives a half-filled page file. A root
 * key that is absent keeps its default.
 */
#include "reports/engine/TPageFile.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/TPDFSettings.h"
#include "platform/Stream.h"
#include "reports/engine/EPageFileError.h"
#include "reports/engine/TJsonParser.h"
#include "reports/engine/TPageFileReader.h"

namespace reports {

using namespace pdf;

// Defined here because destroying the unique_ptr needs the complete TPDFSettings, which the header
// only declares.
TPageFile::TPageFile() : FPDFSettings(std::make_unique<TPDFSettings>()) {}
TPageFile::~TPageFile() = default;
TPageFile::TPageFile(TPageFile&&) noexcept = default;
TPageFile& TPageFile::operator=(TPageFile&&) noexcept = default;

TPageFile TPageFile::LoadFromFile(const std::string& fileName) {
    std::string text;
    std::error_code ec;
    // With the error_code form a missing name gives false instead of throwing, and is left to the
    // read below.
    if (std::filesystem::is_directory(fileName, ec)) throw EPageFileError(fileName + ": is a folder, not a page file");
    try {
        text = platform::ReadFileBytes(fileName);
    } catch (const platform::EStreamError& e) {
        throw EPageFileError(std::string("page file: ") + e.what());
    }
    // A bare name such as job.json has no parent path, so its pictures are looked up from the
    // working folder.
    std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    return LoadFromString(text, fileName, folder.empty() ? "." : folder.string());
}

TPageFile TPageFile::LoadFromString(std::string_view text, const std::string& sourceName, const std::string& baseFolder) {
    const TJson root = TJsonParser::Parse(text, sourceName, [](const std::string& m) { throw EPageFileError(m); });
    TPageFile file;
    const TPageFileReader reader(sourceName, baseFolder);
    for (const auto& [key, value] : reader.Object(root, "")) {
        if (key == "device") {
            file.FDevice = reader.String(value, key);
            if (!FindDeviceClass(file.FDevice))
                reader.Fail(key, "unknown device \"" + file.FDevice + "\" (PDF or PDFA)");
        } else if (key == "PDFSettings") {
            reader.ReadSettings(value, key, file.PDFSettings());
        } else if (key == "pages") {
            const auto& a = reader.Array(value, key);
            file.FPages.reserve(a.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                file.FPages.push_back(reader.ReadPage(a[i], TJsonParser::Index(key, i), i));
        } else {
            reader.UnknownKey("", key, "the page file");
        }
    }
    return file;
}

}  // namespace reports
