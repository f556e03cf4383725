#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "reports/TLayoutDesign.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QTableWidget;
class QTimer;

namespace reports {
class TDMRel;
class TReportStorage;
}  // namespace reports

namespace app {

class IMessageBoxes;
class TPdfPreview;
class TTextTableModel;

// The report designer on one stored layout: its JSON text, checked against
// the layout schema as it is typed (a fault is shown with its JSON path), the
// parameters to fill, the data views' statements with a test that shows
// their first rows, and a preview of the PDF that follows the text. Saving
// writes the text into rel_item.template.
class TReportDesigner : public QDialog {
    Q_OBJECT
public:
    TReportDesigner(reports::TReportStorage& storage, reports::TDMRel& dmRel, std::int64_t itemId, IMessageBoxes& boxes,
                    QWidget* parent = nullptr);
    ~TReportDesigner() override;

    QPlainTextEdit* Editor() const { return FEditor; }
    QLabel* Status() const { return FStatus; }
    TPdfPreview* Preview() const { return FPreview; }
    QTableWidget* ParameterTable() const { return FParameters; }
    QComboBox* DataViews() const { return FViews; }
    QPlainTextEdit* SQL() const { return FSQL; }
    QTableView* QueryRows() const { return FQueryRows; }
    QLabel* QueryStatus() const { return FQueryStatus; }
    bool Modified() const;

    // How long the text rests before it is checked and previewed again.
    static constexpr int kCheckDelayMs = 250;
    // Rows a test query shows.
    static constexpr std::size_t kTestRows = 50;

public slots:
    // Checks the text now and, when it is a layout, previews it.
    void CheckNow();
    void RefreshPreview();
    void TestQuery();
    void ApplySQL();
    bool Save();
    // Closing asks first when the text differs from what is stored.
    void reject() override;

private:
    void ShowFault(const reports::TLayoutDesign::TFault& fault);
    void FillParameters();
    void FillDataViews();
    void ShowDataView(int index);
    reports::TLayoutDesign::TValues Values() const;

    reports::TReportStorage& FStorage;
    std::int64_t FItemId;
    IMessageBoxes& FBoxes;
    reports::TLayoutDesign FDesign;
    QString FSavedText;
    QTemporaryDir FTempDir;
    QPlainTextEdit* FEditor;
    QLabel* FStatus;
    TPdfPreview* FPreview;
    QLabel* FPages;
    QTableWidget* FParameters;
    QComboBox* FViews;
    QLineEdit* FDatabase;
    QPlainTextEdit* FSQL;
    QTableView* FQueryRows;
    TTextTableModel* FQueryModel;
    QLabel* FQueryStatus;
    QTimer* FCheckTimer;
    bool FFilling = false;
};

}  // namespace app
