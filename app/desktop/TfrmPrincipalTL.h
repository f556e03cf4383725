#pragma once

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;

namespace reports {
class TDesignerEntry;
class TPollerService;
}  // namespace reports

namespace app {

class IMessageBoxes;
class TClickLabel;
class TFrmEscolhaRede;
class TTextTableModel;
class TWindowPollerView;
class TWindowTimer;

// The main window: the poller's log and the request it handles, hidden most
// of the time behind its notification-area icon. Its opening sequence shows
// the network chooser, brings the tables up to date and starts the poller;
// Ctrl+R opens the report explorer. It sees key presses before its controls.
class TfrmPrincipalTL : public QWidget {
    Q_OBJECT
public:
    // The explorer the designer entry runs: modal; false with its error text
    // when its settings do not check out.
    using TRunExplorer = std::function<bool(QWidget* parent, reports::TDesignerEntry& entry, QString& error)>;
    // Tells the application to end.
    using TTerminate = std::function<void()>;

    // FormCreate: attaches the poller's view and switches the opening timer on.
    TfrmPrincipalTL(reports::TPollerService& service, TWindowPollerView& view, IMessageBoxes& boxes,
                    TTerminate terminate, TRunExplorer runExplorer, QWidget* parent = nullptr);
    ~TfrmPrincipalTL() override;

    // The chooser the opening sequence shows; it clears itself when it is destroyed.
    void SetFrmEscolhaRede(TFrmEscolhaRede* chooser);

    // The program file written into the autostart entry (tests give their own).
    void SetProgramFileName(const QString& fileName) { FProgramFileName = fileName; }

    QTimer* TimeAbertura() const { return FTimeAbertura; }
    QTimer* TimeFilaPDF() const { return FTimeFilaPDF; }
    QSystemTrayIcon* TrayIcon1() const { return FTrayIcon1; }
    QPlainTextEdit* MmLog() const { return FMmLog; }
    QTableView* DBGridFila() const { return FDBGridFila; }
    // Whether the window goes to the notification area (else it minimises).
    bool UsesTray() const;

public slots:
    void TimeAberturaTimer();
    void TimeFilaPDFTimer();
    // Returns true when the key was taken (Ctrl+R, with or without other modifiers).
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void TrayIcon1DblClick();
    void Exibir1Click();
    void Finalizar1Click();
    void Button5Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void Label1Click();
    void Label2Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void StartQueueTimer();
    void RefreshQueueGrid();
    void DesignerEntry();
    void ShowFromTray();

    reports::TPollerService& FService;
    TWindowPollerView& FView;
    IMessageBoxes& FBoxes;
    TTerminate FTerminate;
    TRunExplorer FRunExplorer;
    QPointer<TFrmEscolhaRede> FFrmEscolhaRede;
    QString FProgramFileName;
    std::unique_ptr<reports::TDesignerEntry> FDesignerEntry;

    QWidget* FPanel1;
    QTableView* FDBGridFila;
    TTextTableModel* FQueueModel;
    QPlainTextEdit* FMmLog;
    QGroupBox* FGroupBox5;
    QPushButton* FBitBtn3;
    QPushButton* FBitBtn4;
    TClickLabel* FLabel1;
    QPushButton* FButton5;
    QWidget* FPnlParametros;
    TClickLabel* FLabel2;
    QStatusBar* FStatusBar1;
    QSystemTrayIcon* FTrayIcon1;
    QMenu* FPopupMenu;
    QTimer* FTimeAbertura;
    QTimer* FTimeFilaPDF;
    std::unique_ptr<TWindowTimer> FTimeFilaPDFTimer;
    bool FPolling = false;
    bool FInDesignerEntry = false;
};

}  // namespace app
