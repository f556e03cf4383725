#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <cstdint>

namespace reports {
class TDMRel;
class TReportStorage;
}  // namespace reports

namespace app {

class TPdfPreview;

// A stored layout printed with its parameters' default values and shown:
// what opening a layout in the explorer does.
class TReportViewer : public QDialog {
    Q_OBJECT
public:
    // Raises with the layout's fault, or the engine's or the database's error.
    TReportViewer(reports::TReportStorage& storage, reports::TDMRel& dmRel, std::int64_t itemId,
                  QWidget* parent = nullptr);

    TPdfPreview* Preview() const { return FPreview; }

private:
    QTemporaryDir FTempDir;
    TPdfPreview* FPreview;
};

}  // namespace app
