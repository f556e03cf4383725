/*
 * Edits a report layout as text beside a preview, its parameters and its data views. Typing
 * restarts a timer that leads to CheckNow, where FDesign checks the text; a valid layout then
 * refills the parameter grid and the view list and prints a new preview, while a fault only
 * changes the status line. Values typed in the grid feed both the preview and the test query.
 * ApplySQL changes only the editor's text; storage is written by Save alone, and FSavedText marks
 * what was last loaded or stored.
 */
#include "app/desktop/TReportDesigner.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "app/desktop/IMessageBoxes.h"
#include "app/desktop/TPdfPreview.h"
#include "app/desktop/TTextTableModel.h"
#include "reports/TReportStorage.h"

namespace app {

namespace {

// Reads the string as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TReportDesigner::TReportDesigner(reports::TReportStorage& storage, reports::TDMRel& dmRel, std::int64_t itemId,
                                 IMessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), FStorage(storage), FItemId(itemId), FBoxes(boxes), FDesign(dmRel) {
    setObjectName(QStringLiteral("Designer1"));
    setWindowTitle(QStringLiteral("Corvalis - Gerador de Relatórios"));
    resize(1100, 700);

    FEditor = new QPlainTextEdit(this);
    FEditor->setObjectName(QStringLiteral("LayoutText"));
    FEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab is drawn as wide as two characters of the fixed font.
    FEditor->setTabStopDistance(FEditor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("LayoutStatus"));
    FStatus->setWordWrap(true);
    FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FEditor, 1);
    leftLayout->addWidget(FStatus);

    FPreview = new TPdfPreview(this);
    FPages = new QLabel(this);
    auto* previewTab = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(previewTab);
    previewLayout->addWidget(FPreview, 1);
    previewLayout->addWidget(FPages);

    // Values and FillParameters rely on this column order: 0 is the name, 1 the type and 2 the
    // value, the only one that can be edited.
    FParameters = new QTableWidget(0, 3, this);
    FParameters->setObjectName(QStringLiteral("Parameters"));
    FParameters->setHorizontalHeaderLabels({QStringLiteral("Parâmetro"), QStringLiteral("Tipo"), QStringLiteral("Valor")});
    FParameters->horizontalHeader()->setStretchLastSection(true);
    FParameters->verticalHeader()->hide();

    FViews = new QComboBox(this);
    FViews->setObjectName(QStringLiteral("DataViews"));
    FDatabase = new QLineEdit(this);
    FDatabase->setPlaceholderText(QStringLiteral("banco de dados"));
    FSQL = new QPlainTextEdit(this);
    FSQL->setObjectName(QStringLiteral("SQL"));
    FSQL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* test = new QPushButton(QStringLiteral("Testar consulta"), this);
    test->setObjectName(QStringLiteral("TestQuery"));
    auto* apply = new QPushButton(QStringLiteral("Aplicar ao layout"), this);
    apply->setObjectName(QStringLiteral("ApplySQL"));
    FQueryModel = new TTextTableModel(this);
    FQueryRows = new QTableView(this);
    FQueryRows->setObjectName(QStringLiteral("QueryRows"));
    FQueryRows->setModel(FQueryModel);
    FQueryRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FQueryStatus = new QLabel(this);
    FQueryStatus->setWordWrap(true);
    auto* dataTab = new QWidget(this);
    auto* dataLayout = new QVBoxLayout(dataTab);
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(new QLabel(QStringLiteral("Visão de dados:"), this));
    viewRow->addWidget(FViews, 1);
    viewRow->addWidget(FDatabase);
    dataLayout->addLayout(viewRow);
    dataLayout->addWidget(FSQL, 1);
    auto* queryButtons = new QHBoxLayout;
    queryButtons->addWidget(test);
    queryButtons->addWidget(apply);
    queryButtons->addStretch();
    dataLayout->addLayout(queryButtons);
    dataLayout->addWidget(FQueryRows, 2);
    dataLayout->addWidget(FQueryStatus);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(previewTab, QStringLiteral("Visualização"));
    tabs->addTab(FParameters, QStringLiteral("Parâmetros"));
    tabs->addTab(dataTab, QStringLiteral("Dados"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(tabs);
    splitter->setSizes({520, 580});

    auto* save = new QPushButton(QStringLiteral("Salvar"), this);
    save->setObjectName(QStringLiteral("Save"));
    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("Close"));
    // Buttons in a dialog are auto-default, so without these calls Enter in the database field
    // would press one of them.
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    test->setAutoDefault(false);
    apply->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    FCheckTimer = new QTimer(this);
    FCheckTimer->setSingleShot(true);
    FCheckTimer->setInterval(kCheckDelayMs);
    connect(FCheckTimer, &QTimer::timeout, this, &TReportDesigner::CheckNow);
    // Each edit starts the wait afresh, so the check runs kCheckDelayMs after the last keystroke.
    // The overload without arguments keeps the interval set above.
    connect(FEditor, &QPlainTextEdit::textChanged, FCheckTimer, qOverload<>(&QTimer::start));
    connect(FParameters, &QTableWidget::itemChanged, this, [this] {
        // FillParameters writes cell by cell and would otherwise print a preview for each cell it
        // changes.
        if (!FFilling) RefreshPreview();
    });
    connect(FViews, &QComboBox::currentIndexChanged, this, &TReportDesigner::ShowDataView);
    connect(test, &QPushButton::clicked, this, &TReportDesigner::TestQuery);
    connect(apply, &QPushButton::clicked, this, &TReportDesigner::ApplySQL);
    connect(save, &QPushButton::clicked, this, &TReportDesigner::Save);
    connect(close, &QPushButton::clicked, this, &TReportDesigner::reject);

    const std::string stored = storage.Template(itemId);
    FSavedText = QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
    if (auto item = storage.Item(itemId)) setWindowTitle(windowTitle() + QStringLiteral(" - ") + Text(item->Name));
    FEditor->setPlainText(FSavedText);
    // Setting the text has just started the timer through textChanged; the first check runs at
    // once instead.
    FCheckTimer->stop();
    CheckNow();
}

TReportDesigner::~TReportDesigner() = default;

// Compares contents, so typing something and taking it back counts as unmodified.
bool TReportDesigner::Modified() const { return FEditor->toPlainText() != FSavedText; }

// Checks the editor's present text without waiting for the timer, so ApplySQL and Save can rely on
// an up-to-date status. The order after a valid check matters: the preview takes its values from
// the grid, which has to match the new layout's parameters first.
void TReportDesigner::CheckNow() {
    FCheckTimer->stop();
    const QByteArray text = FEditor->toPlainText().toUtf8();
    if (auto fault = FDesign.Check(std::string(text.constData(), static_cast<std::size_t>(text.size())))) {
        ShowFault(*fault);
        // The grid, the views and the preview keep what they showed before the fault.
        return;
    }
    FStatus->setText(QStringLiteral("Layout válido"));
    FStatus->setStyleSheet(QString());
    FillParameters();
    FillDataViews();
    RefreshPreview();
}

void TReportDesigner::ShowFault(const reports::TLayoutDesign::TFault& fault) {
    FStatus->setText(Text(fault.Text()));
    FStatus->setStyleSheet(QStringLiteral("color: #d0202a; font-weight: bold;"));
}

// Collects the grid's values by parameter name. A row lacking its name or value cell is skipped,
// and of two rows with the same name the lower one wins.
reports::TLayoutDesign::TValues TReportDesigner::Values() const {
    reports::TLayoutDesign::TValues values;
    for (int row = 0; row < FParameters->rowCount(); ++row)
        if (FParameters->item(row, 0) && FParameters->item(row, 2))
            values[FParameters->item(row, 0)->text().toStdString()] = FParameters->item(row, 2)->text().toStdString();
    return values;
}

void TReportDesigner::FillParameters() {
    // Read before the rows are rebuilt, so typed values survive a recheck. If the layout had A and
    // B with 5 typed for A, and now has A and C, then A keeps 5, C gets its default and B's value
    // is gone.
    const auto entered = Values();
    FFilling = true;
    const auto parameters = FDesign.Parameters();
    FParameters->setRowCount(static_cast<int>(parameters.size()));
    for (int row = 0; row < static_cast<int>(parameters.size()); ++row) {
        const auto& p = parameters[static_cast<std::size_t>(row)];
        auto fixed = [](const std::string& text) {
            auto* item = new QTableWidgetItem(QString::fromStdString(text));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        FParameters->setItem(row, 0, fixed(p.Name));
        FParameters->setItem(row, 1, fixed(p.Type));
        const auto it = entered.find(p.Name);
        FParameters->setItem(row, 2, new QTableWidgetItem(Text(it != entered.end() ? it->second : p.Default)));
    }
    // Edits by the operator refresh the preview again from here on; the refill itself relies on
    // CheckNow to do so.
    FFilling = false;
}

// Rebuilds the list while keeping the chosen view, matched by name, and any SQL being edited for
// it.
void TReportDesigner::FillDataViews() {
    const QString current = FViews->currentText();
    // Clearing and adding items change the current index, and the resulting signal would let
    // ShowDataView overwrite the SQL box.
    const QSignalBlocker block(FViews);
    FViews->clear();
    for (const auto& v : FDesign.DataViews()) FViews->addItem(Text(v.Name));
    const int index = FViews->findText(current);
    // A view that is gone gives -1 and falls back to the first; with an empty list the index stays
    // -1.
    FViews->setCurrentIndex(index >= 0 ? index : 0);
    // As signals are blocked, the fields are loaded by hand, and only if no view was chosen
    // before, the chosen one is gone or the SQL box is empty. Otherwise SQL not yet applied would
    // vanish at each check.
    if (current.isEmpty() || index < 0 || FSQL->toPlainText().isEmpty()) ShowDataView(FViews->currentIndex());
}

// Loads the view's database and SQL from the checked layout, replacing whatever the fields held.
// An index outside the list, such as -1 for an empty one, clears both.
void TReportDesigner::ShowDataView(int index) {
    const auto views = FDesign.DataViews();
    if (index < 0 || index >= static_cast<int>(views.size())) {
        FDatabase->clear();
        FSQL->clear();
        return;
    }
    FDatabase->setText(Text(views[static_cast<std::size_t>(index)].Database));
    FSQL->setPlainText(Text(views[static_cast<std::size_t>(index)].SQL));
}

// Prints the checked layout with the grid's values to a file in FTempDir and loads it into the
// preview. Each refresh reuses the same file name, and without a layout or a valid directory
// nothing happens.
void TReportDesigner::RefreshPreview() {
    if (!FDesign.HasLayout() || !FTempDir.isValid()) return;
    const QString file = FTempDir.filePath(QStringLiteral("preview.pdf"));
    try {
        const int pages = FDesign.Print(Values(), file.toStdString());
        QFile in(file);
        QString error;
        if (!in.open(QIODevice::ReadOnly) || !FPreview->ShowPdf(in.readAll(), &error)) {
            // ShowPdf fills in error whenever it fails, so an empty one means the file could not
            // be opened and the file's own message is used.
            FStatus->setText(QStringLiteral("Visualização: ") + (error.isEmpty() ? in.errorString() : error));
            return;
        }
        FPages->setText(QStringLiteral("%1 página(s)").arg(pages));
    } catch (const std::exception& e) {
        // A failed print is reported in the status line; the pages drawn earlier stay.
        FStatus->setText(QStringLiteral("Visualização: ") + Text(e.what()));
        FStatus->setStyleSheet(QStringLiteral("color: #d0202a; font-weight: bold;"));
    }
}

// Runs the SQL as it stands in the box, applied or not, with the grid's values and at most
// kTestRows rows.
void TReportDesigner::TestQuery() {
    const QByteArray sql = FSQL->toPlainText().toUtf8();
    try {
        FQueryModel->SetTable(FDesign.TestQuery(FDatabase->text().trimmed().toStdString(),
                                                std::string(sql.constData(), static_cast<std::size_t>(sql.size())),
                                                Values(), kTestRows));
        FQueryStatus->setText(QStringLiteral("%1 linha(s) — as primeiras %2 no máximo")
                                  .arg(FQueryModel->rowCount())
                                  .arg(static_cast<qulonglong>(kTestRows)));
    } catch (const std::exception& e) {
        // Empties the table so that rows of an earlier query don't stand beside the new error.
        FQueryModel->SetTable({});
        FQueryStatus->setText(Text(e.what()));
    }
}

void TReportDesigner::ApplySQL() {
    // Without a view there is no place in the layout to put the SQL.
    if (FViews->currentIndex() < 0) return;
    try {
        const QByteArray text = FEditor->toPlainText().toUtf8();
        const QByteArray sql = FSQL->toPlainText().toUtf8();
        const std::string changed = reports::TLayoutDesign::WithDataViewSQL(
            std::string(text.constData(), static_cast<std::size_t>(text.size())), FViews->currentText().toStdString(),
            std::string(sql.constData(), static_cast<std::size_t>(sql.size())));
        // Not reached when WithDataViewSQL throws, so the editor's text stays whole. Replacing the
        // whole text also resets the editor's undo history.
        FEditor->setPlainText(QString::fromStdString(changed));
        CheckNow();
    } catch (const std::exception& e) {
        FQueryStatus->setText(Text(e.what()));
    }
}

// Stores the editor's text, even a faulty one if the operator insists. Returns false when the
// operator declines or storage throws.
bool TReportDesigner::Save() {
    CheckNow();
    const QString text = FEditor->toPlainText();
    // A difference between the design's text and the editor's after the check is taken to mean
    // that the check refused it.
    if (FDesign.LayoutText() != text.toStdString() &&
        !FBoxes.AskYesNo(this, QStringLiteral("Salvar"),
                         QStringLiteral("O layout tem erros e os pedidos com ele falharão. Salvar mesmo assim?")))
        return false;
    try {
        const QByteArray bytes = text.toUtf8();
        FStorage.SaveTemplate(FItemId, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception& e) {
        FBoxes.ShowError(this, Text(e.what()));
        return false;
    }
    // Set only after storing succeeded, so a failed save still counts as modified and closing asks
    // first.
    FSavedText = text;
    // CheckNow rewrote the status at the start, so saving repeatedly doesn't pile up the suffix.
    FStatus->setText(FStatus->text() + QStringLiteral(" — salvo"));
    return true;
}

// The Close button, Escape and the window's own close button all come through here, so each asks
// before changes are dropped. Returning without calling the base keeps the dialog open.
void TReportDesigner::reject() {
    if (Modified() &&
        !FBoxes.AskYesNo(this, QStringLiteral("Fechar"), QStringLiteral("Descartar as alterações do layout?")))
        return;
    QDialog::reject();
}

}  // namespace app
