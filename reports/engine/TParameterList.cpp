/*
 * Keeps a report's parameters in the order they were added and finds them by a linear search on
 * the name.
 */
#include "reports/engine/TParameterList.h"

#include "pdf/core/EReportError.h"
#include "platform/text/AsciiCase.h"

namespace reports {

TParameter& TParameterList::Add(const std::string& name, TDataType type) {
    // Held by pointer, so a reference given out stays good while the vector grows.
    FItems.push_back(std::make_unique<TParameter>(name, type));
    return *FItems.back();
}

TParameter* TParameterList::Find(const std::string& name) const {
    // Add takes duplicates; the first one added is found.
    for (const auto& p : FItems)
        if (platform::SameTextIgnoringCase(p->Name(), name)) return p.get();
    return nullptr;
}

TParameter& TParameterList::GetItemForName(const std::string& name) const {
    if (TParameter* p = Find(name)) return *p;
    throw pdf::EReportError("TParameterList.GetItemForName: No parameter named, " + name + ", exists");
}

}  // namespace reports
