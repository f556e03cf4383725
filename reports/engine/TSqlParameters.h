#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reports {

// The parameter references of a data view's statement: ":Name" outside
// quoted texts, quoted names and comments. Each becomes a "?" marker whose
// value is bound when the statement runs, so no value ever becomes part of
// the statement's text.
class TSqlParameters {
public:
    struct TBound {
        std::string SQL;                  // with "?" in place of every reference
        std::vector<std::string> Names;   // the referenced names, one per marker, in order
        std::size_t OwnMarkers = 0;       // "?" the statement itself had (not allowed in layouts)
    };
    static TBound Bind(std::string_view sql);
};

}  // namespace reports
