/*
 * Prints one stored layout to a PDF in a temporary folder and shows it. All the work happens in
 * the constructor, so a failing step throws and leaves no half-filled dialog.
 */
#include "app/desktop/TReportViewer.h"

#include <QFile>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/desktop/TPdfPreview.h"
#include "reports/TLayoutDesign.h"
#include "reports/TReportStorage.h"

namespace app {

TReportViewer::TReportViewer(reports::TReportStorage& storage, reports::TDMRel& dmRel, std::int64_t itemId,
                             QWidget* parent)
    : QDialog(parent), FPreview(new TPdfPreview(this)) {
    setObjectName(QStringLiteral("ReportViewer"));
    const auto item = storage.Item(itemId);
    // Without a stored item the title is its id.
    setWindowTitle(QString::fromStdString(item ? item->Name : std::to_string(itemId)));
    resize(760, 820);
    (new QVBoxLayout(this))->addWidget(FPreview);

    reports::TLayoutDesign design(dmRel);
    // Check must come before Print: Print gets no layout text, only an empty set of values, and
    // works on what Check loaded.
    if (auto fault = design.Check(storage.Template(itemId))) throw std::runtime_error(fault->Text());
    if (!FTempDir.isValid()) throw std::runtime_error("no temporary folder for the preview");
    const QString file = FTempDir.filePath(QStringLiteral("preview.pdf"));
    design.Print({}, file.toStdString());
    QFile in(file);
    QString error;
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error(in.errorString().toStdString());
    if (!FPreview->ShowPdf(in.readAll(), &error)) throw std::runtime_error(error.toStdString());
}

}  // namespace app
