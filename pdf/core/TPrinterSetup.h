#pragma once

#include <cstdint>
#include <string>

namespace pdf {

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

// The printer setup of a report or device: paper and orientation.
class TPrinterSetup {
public:
    std::string PrinterName;
    std::string PaperName = "A4";
    std::int32_t mmPaperWidth = 210000;   // microns
    std::int32_t mmPaperHeight = 297000;
    TPrinterOrientation Orientation = poPortrait;
    int Copies = 1;
};

}  // namespace pdf
