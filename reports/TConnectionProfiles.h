#pragma once

#include <string>
#include <vector>

#include "data/EProfileFileError.h"
#include "data/TConnectionProfile.h"

namespace reports {

using data::EProfileFileError;
using data::TConnectionProfile;

// The networks of the profile file, for both front ends: the desktop's
// chooser lists them, `serve` picks one by its description or its server.
class TConnectionProfiles {
public:
    TConnectionProfiles() = default;
    explicit TConnectionProfiles(std::vector<TConnectionProfile> items, bool fileExists = true)
        : FItems(std::move(items)), FFileExists(fileExists) {}

    // The default file of this system (/etc/tarn8/ArqID8.txt).
    static std::string DefaultFileName();
    // Reads the file; a missing file gives an empty list. Raises
    // EProfileFileError when the file cannot be read or a line is wrong.
    static TConnectionProfiles Load(const std::string& fileName);

    const std::vector<TConnectionProfile>& Items() const { return FItems; }
    bool Empty() const { return FItems.empty(); }
    bool FileExists() const { return FFileExists; }

    // The profiles named `name`: those whose description is `name`, or, when
    // none is, those whose server is.
    std::vector<const TConnectionProfile*> Named(const std::string& name) const;

private:
    std::vector<TConnectionProfile> FItems;
    bool FFileExists = false;
};

}  // namespace reports
