/*
 * Loads the profile file into a list that remembers whether the file existed, and looks profiles
 * up by name.
 */
#include "reports/TConnectionProfiles.h"

#include "data/ProfileFile.h"
#include "platform/DefaultPaths.h"

namespace reports {

std::string TConnectionProfiles::DefaultFileName() { return platform::kDefaultProfileFile; }

TConnectionProfiles TConnectionProfiles::Load(const std::string& fileName) {
    auto items = data::ReadProfileFile(fileName);
    if (!items) return TConnectionProfiles({}, false);
    return TConnectionProfiles(std::move(*items), true);
}

// The pointers lead into FItems, so they are valid only while this object and its vector stay
// unchanged. A description match hides all server matches.
std::vector<const TConnectionProfile*> TConnectionProfiles::Named(const std::string& name) const {
    std::vector<const TConnectionProfile*> found;
    for (const auto& p : FItems)
        if (p.Descricao == name) found.push_back(&p);
    if (!found.empty()) return found;
    for (const auto& p : FItems)
        if (p.Servidor == name) found.push_back(&p);
    return found;
}

}  // namespace reports
