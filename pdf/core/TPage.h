#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPageDef.h"

namespace pdf {

// One finished page of the report: its paper size and its draw commands in
// painting order (index 0 is painted first). Owns its draw commands.
class TPage {
public:
    TPage() = default;
    TPage(TPage&&) = default;
    TPage& operator=(TPage&&) = default;

    TPageDef PageDef;
    std::int32_t AbsolutePageNo = 1;
    std::int32_t AbsolutePageCount = 0;

    // Read by the file device base to decide whether the page reaches the device.
    bool Calculation = false;  // a page of a calculation pass
    bool Final = true;         // a page of the final pass
    bool FirstPage = false;
    bool LastPage = false;
    // The first page of a new output file; FileName then names that file.
    bool NewJob = false;
    std::string FileName;

    int DrawCommandCount() const { return static_cast<int>(FDrawCommands.size()); }
    TDrawCommand* GetDrawCommandForIndex(int index) const { return FDrawCommands.at(static_cast<std::size_t>(index)).get(); }
    TDrawCommand* AddDrawCommand(std::unique_ptr<TDrawCommand> command) {
        FDrawCommands.push_back(std::move(command));
        return FDrawCommands.back().get();
    }
    void ClearDrawCommands() { FDrawCommands.clear(); }

private:
    std::vector<std::unique_ptr<TDrawCommand>> FDrawCommands;
};

}  // namespace pdf
