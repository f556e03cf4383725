#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reports/engine/TParameter.h"

namespace reports {

// The parameters of a report, found by name (ASCII case ignored).
class TParameterList {
public:
    TParameter& Add(const std::string& name, TDataType type);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TParameter& Items(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }

    // Raises pdf::EReportError "TParameterList.GetItemForName: No parameter
    // named, <name>, exists" when there is none.
    TParameter& GetItemForName(const std::string& name) const;
    TParameter* Find(const std::string& name) const;
    TParameter& operator[](const std::string& name) const { return GetItemForName(name); }

private:
    std::vector<std::unique_ptr<TParameter>> FItems;
};

}  // namespace reports
