#pragma once

namespace pdf {

// What the PDF settings need of the report that owns them: its OpenFile flag,
// which the settings' OpenPDFFile reads and writes through.
class TReportProducer {
public:
    virtual ~TReportProducer() = default;
    virtual bool GetOpenFile() const = 0;
    virtual void SetOpenFile(bool value) = 0;
};

}  // namespace pdf
