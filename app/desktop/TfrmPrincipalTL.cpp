/*
 * Builds the main window in code and drives the program's start and its queue polling. A
 * one-second opening timer runs the network chooser, then table maintenance, then hides the window
 * in the notification area, and last starts the queue timer, whose timeouts call the service's
 * Tick and reload the grid. An application-wide event filter turns Ctrl+R into the designer entry.
 * The poller's view is shared with the service: it is attached to the log memo on creation and
 * detached on destruction.
 */
#include "app/desktop/TfrmPrincipalTL.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "app/desktop/IMessageBoxes.h"
#include "app/desktop/Pictures.h"
#include "app/desktop/TClickLabel.h"
#include "app/desktop/TFrmEscolhaRede.h"
#include "app/desktop/TTextTableModel.h"
#include "app/desktop/TWindowPollerView.h"
#include "app/desktop/TWindowTimer.h"
#include "reports/Autostart.h"
#include "reports/TDesignerEntry.h"
#include "reports/TPollerService.h"

namespace app {

namespace {

constexpr int kClientWidth = 624;
constexpr int kClientHeight = 444;
constexpr int kStatusBarHeight = 20;
// Height of the strip between the log and the status bar. It holds the autostart group, which
// takes 4 + 52 = 56 of the 60 pixels, and the button.
constexpr int kFreeBelowLog = 60;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Creates the controls at fixed positions, then the timers, and calls FormCreate last, because
// that attaches the log memo and starts the opening timer. The window flags leave out the maximize
// button to match the fixed size.
TfrmPrincipalTL::TfrmPrincipalTL(reports::TPollerService& service, TWindowPollerView& view, IMessageBoxes& boxes,
                                 TTerminate terminate, TRunExplorer runExplorer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FService(service),
      FView(view),
      FBoxes(boxes),
      FTerminate(std::move(terminate)),
      FRunExplorer(std::move(runExplorer)),
      FProgramFileName(Text(reports::ProgramFileName())),
      FDesignerEntry(std::make_unique<reports::TDesignerEntry>(service)) {
    setObjectName(QStringLiteral("frmPrincipalTL"));
    setWindowTitle(QStringLiteral("Gerador de PDF Tellaro V1.2"));
    setWindowIcon(AppIcon());
    setFixedSize(kClientWidth, kClientHeight);

    FPanel1 = new QFrame(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    static_cast<QFrame*>(FPanel1)->setFrameShape(QFrame::StyledPanel);
    FPanel1->setGeometry(0, 0, kClientWidth, 22);

    FQueueModel = new TTextTableModel(this);
    FDBGridFila = new QTableView(this);
    FDBGridFila->setObjectName(QStringLiteral("DBGridFila"));
    FDBGridFila->setGeometry(0, 22, kClientWidth, 66);
    FDBGridFila->setModel(FQueueModel);
    FDBGridFila->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDBGridFila->setShowGrid(true);
    FDBGridFila->verticalHeader()->hide();
    FDBGridFila->horizontalHeader()->setVisible(true);

    // The log fills what the other parts leave: it ends at 444 - 20 - 60 = 364 and is 364 - 88 =
    // 276 pixels high.
    const int logTop = 88, logBottom = kClientHeight - kStatusBarHeight - kFreeBelowLog;
    FMmLog = new QPlainTextEdit(this);
    FMmLog->setObjectName(QStringLiteral("MmLog"));
    FMmLog->setGeometry(0, logTop, kClientWidth, logBottom - logTop);
    FMmLog->setReadOnly(true);
    FMmLog->setPlainText(QString());  // one empty line
    FMmLog->setLineWrapMode(QPlainTextEdit::NoWrap);

    FGroupBox5 = new QGroupBox(QStringLiteral("Iniciar  junto com Windows"), this);
    FGroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    FGroupBox5->setGeometry(8, logBottom + 4, 200, 52);
    FBitBtn3 = new QPushButton(QStringLiteral("Colocar"), FGroupBox5);
    FBitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    FBitBtn3->setGeometry(10, 20, 85, 25);
    FBitBtn4 = new QPushButton(QStringLiteral("Tirar"), FGroupBox5);
    FBitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    FBitBtn4->setGeometry(105, 20, 85, 25);
    connect(FBitBtn3, &QPushButton::clicked, this, &TfrmPrincipalTL::BitBtn3Click);
    connect(FBitBtn4, &QPushButton::clicked, this, &TfrmPrincipalTL::BitBtn4Click);

    FLabel1 = new TClickLabel(QStringLiteral(" ? "), this);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    // Kept in a variable because the closing label of the parameter panel uses the same font.
    QFont bold = FLabel1->font();
    bold.setBold(true);
    FLabel1->setFont(bold);
    FLabel1->setCursor(Qt::PointingHandCursor);
    FLabel1->setToolTip(QStringLiteral("Parâmetros para relatórios"));
    FLabel1->setGeometry(222, logBottom + 24, 24, 20);
    connect(FLabel1, &TClickLabel::clicked, this, &TfrmPrincipalTL::Label1Click);

    FButton5 = new QPushButton(QStringLiteral("Envar para o try"), this);
    FButton5->setObjectName(QStringLiteral("Button5"));
    // Right-aligned with a margin of 8 and centred in the free strip: x is 624 - 150 - 8 = 466 and
    // y is 364 + 33 / 2 = 380 in whole numbers.
    FButton5->setGeometry(kClientWidth - 150 - 8, logBottom + (kFreeBelowLog - 27) / 2, 150, 27);
    connect(FButton5, &QPushButton::clicked, this, &TfrmPrincipalTL::Button5Click);

    // A panel laid over the log, centred across the window and hidden until Label1 is clicked. It
    // is a child of the window, not a dialog, so the rest stays usable while it is open.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    FPnlParametros = panel;
    FPnlParametros->setObjectName(QStringLiteral("PnlParametros"));
    FPnlParametros->setGeometry((kClientWidth - 377) / 2, logTop + 40, 377, 121);
    const char* left[] = {"Ordem_Fila", "Fone_Contato", "Rotina_Origem", "Ordem_Registro"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(left[i]), FPnlParametros);
        // Rows are 24 pixels apart, so the four labels start at 16, 40, 64 and 88.
        label->setGeometry(16, 16 + i * 24, 160, 20);
    }
    (new QLabel(QStringLiteral("Filtro"), FPnlParametros))->setGeometry(200, 16, 150, 20);
    FLabel2 = new TClickLabel(QStringLiteral(" X "), FPnlParametros);
    FLabel2->setObjectName(QStringLiteral("Label2"));
    FLabel2->setFont(bold);
    FLabel2->setToolTip(QStringLiteral("Fechar"));
    FLabel2->setCursor(Qt::PointingHandCursor);
    FLabel2->setGeometry(377 - 24, 2, 22, 20);
    connect(FLabel2, &TClickLabel::clicked, this, &TfrmPrincipalTL::Label2Click);
    FPnlParametros->hide();

    FStatusBar1 = new QStatusBar(this);
    FStatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    FStatusBar1->setSizeGripEnabled(false);
    FStatusBar1->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    // Three sunken sections of fixed width, created without text.
    for (int width : {100, 300, 50}) {
        auto* section = new QLabel(FStatusBar1);
        section->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        section->setFixedWidth(width);
        FStatusBar1->addWidget(section);
    }

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* exibir = FPopupMenu->addAction(QStringLiteral("Exibir"));
    exibir->setObjectName(QStringLiteral("Exibir1"));
    FPopupMenu->addSeparator();
    QAction* finalizar = FPopupMenu->addAction(QStringLiteral("Finalizar"));
    finalizar->setObjectName(QStringLiteral("Finalizar1"));
    connect(exibir, &QAction::triggered, this, &TfrmPrincipalTL::Exibir1Click);
    connect(finalizar, &QAction::triggered, this, &TfrmPrincipalTL::Finalizar1Click);
    FTrayIcon1 = new QSystemTrayIcon(AppIcon(), this);
    FTrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    FTrayIcon1->setToolTip(windowTitle());
    FTrayIcon1->setContextMenu(FPopupMenu);
    // Other activation reasons are ignored here; the context menu is opened by the icon itself.
    connect(FTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) TrayIcon1DblClick();
    });

    // A repeating timer that is meant to act once; its handler stops it first. The delay lets the
    // window appear before the chooser opens.
    FTimeAbertura = new QTimer(this);
    FTimeAbertura->setObjectName(QStringLiteral("TimeAbertura"));
    FTimeAbertura->setInterval(1000);
    connect(FTimeAbertura, &QTimer::timeout, this, &TfrmPrincipalTL::TimeAberturaTimer);
    // Only prepared here. It is started through the TWindowTimer wrapper, which the service
    // receives in StartPolling.
    FTimeFilaPDF = new QTimer(this);
    FTimeFilaPDF->setObjectName(QStringLiteral("TimeFilaPDF"));
    FTimeFilaPDF->setInterval(10000);
    connect(FTimeFilaPDF, &QTimer::timeout, this, &TfrmPrincipalTL::TimeFilaPDFTimer);
    // The wrapper keeps a reference to the QTimer. As a member it is destroyed before the window's
    // child objects, so the reference does not outlive the timer.
    FTimeFilaPDFTimer = std::make_unique<TWindowTimer>(*FTimeFilaPDF);

    // Without a primary screen the window stays where the system puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);  // key presses reach the window before its controls
    FormCreate();
}

// Undoes the two links that reach outside the window. After Attach(nullptr) the view drops log
// lines instead of writing to a destroyed memo.
TfrmPrincipalTL::~TfrmPrincipalTL() {
    qApp->removeEventFilter(this);
    FView.Attach(nullptr);
}

// Log lines sent before this point are dropped, because the view ignores them while it has no
// memo.
void TfrmPrincipalTL::FormCreate() {
    FView.Attach(FMmLog);
    FTimeAbertura->start();
}

// To be called before the event loop delivers the first opening timeout. With no chooser set, the
// start goes straight to the connection test.
void TfrmPrincipalTL::SetFrmEscolhaRede(TFrmEscolhaRede* chooser) { FFrmEscolhaRede = chooser; }

bool TfrmPrincipalTL::UsesTray() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

// The one-time start sequence. Polling begins only with a connection and after table maintenance
// succeeded; otherwise the window stays visible with the queue timer off.
void TfrmPrincipalTL::TimeAberturaTimer() {
    // Must come before exec: the chooser runs its own event loop, in which this timer would fire
    // again after a second and open the chooser a second time.
    FTimeAbertura->stop();
    if (FFrmEscolhaRede) FFrmEscolhaRede->exec();  // returns when it closes, connected or not
    if (!FService.Connected()) return;             // the window stays, the poller off
    try {
        FService.MaintainTables();
    } catch (const std::exception& e) {
        FBoxes.ShowError(this, Text(e.what()));
        return;
    }
    try {
        Button5Click();
    } catch (...) {
        // the queue timer is switched on whatever happened to the window
    }
    StartQueueTimer();
}

// The service is told to start polling once; later calls only switch the timer on again. FPolling
// is set after StartPolling returns, so a call that threw is repeated in full next time.
void TfrmPrincipalTL::StartQueueTimer() {
    if (FPolling) {
        FTimeFilaPDFTimer->SetEnabled(true);
        return;
    }
    FService.StartPolling(*FTimeFilaPDFTimer);
    FPolling = true;
}

void TfrmPrincipalTL::TimeFilaPDFTimer() {
    try {
        FService.Tick();
    } catch (const std::exception& e) {
        FBoxes.ShowError(this, Text(e.what()));  // the timer stays off
    }
    // Done after a failed Tick as well, so the grid shows the queue as the service now holds it.
    RefreshQueueGrid();
}

void TfrmPrincipalTL::RefreshQueueGrid() {
    FQueueModel->SetTable(FService.UniQryFilaPDF());
    // The new table may hold texts of other lengths, so the widths are fitted on each refresh.
    FDBGridFila->resizeColumnsToContents();
}

// Returns true when the key was used. Only Ctrl is tested among the modifiers, so Ctrl+Shift+R
// works as well.
bool TfrmPrincipalTL::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_R || !(shift & Qt::ControlModifier)) return false;
    DesignerEntry();
    return true;
}

// Runs the report explorer through the callback given to the constructor. When that reports a
// failure, its text is shown and the window is made visible again.
void TfrmPrincipalTL::DesignerEntry() {
    // A second Ctrl+R during the explorer's event loop ends here. Without the flag it would
    // replace FDesignerEntry while the running callback still holds a reference to the old object.
    if (FInDesignerEntry) return;
    FInDesignerEntry = true;
    try {
        // A fresh entry each time, so nothing is carried over from an earlier run.
        FDesignerEntry = std::make_unique<reports::TDesignerEntry>(FService);
        FDesignerEntry->Prepare();
        QString error;
        if (!FRunExplorer(this, *FDesignerEntry, error)) {
            FBoxes.ShowMessage(this, error);
            show();
        }
    } catch (const std::exception& e) {
        FBoxes.ShowMessage(this, Text(e.what()));
    }
    FInDesignerEntry = false;
}

// Installed on the application, so it sees the events of other windows too. It acts only on key
// presses for widgets inside this window; keys typed in a dialog pass through. Returning true
// keeps the key from the control that has the focus.
bool TfrmPrincipalTL::eventFilter(QObject* watched, QEvent* event) {
    // isWidgetType has to be tested before the cast, since the filter also receives objects that
    // are not widgets.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Sends the window to the notification area, on a click or at the end of the start sequence.
void TfrmPrincipalTL::Button5Click() {
    if (!UsesTray()) {
        // Without a notification area the window could not be reached again once hidden.
        showMinimized();
        return;
    }
    hide();
    // Set on the hidden window, this takes effect when it is next shown, which is why ShowFromTray
    // clears the flag.
    setWindowState(windowState() | Qt::WindowMinimized);
    // The icon is visible only while the window is hidden, and it has to be shown before it can
    // display a balloon.
    FTrayIcon1->show();
    // The balloon shows the texts the poller set last; with none there is nothing to show.
    if (!FView.BalloonTitle().isEmpty() || !FView.BalloonText().isEmpty())
        FTrayIcon1->showMessage(FView.BalloonTitle(), FView.BalloonText(), QSystemTrayIcon::Information);
}

// Reverses Button5Click: removes the icon, shows the window at normal size without the minimized
// flag, then brings it to the front and asks for the focus.
void TfrmPrincipalTL::ShowFromTray() {
    FTrayIcon1->hide();
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
}

void TfrmPrincipalTL::TrayIcon1DblClick() { ShowFromTray(); }

void TfrmPrincipalTL::Exibir1Click() { ShowFromTray(); }

void TfrmPrincipalTL::Finalizar1Click() { FTerminate(); }

// Closing the window ends the program just as the menu entry does, without asking; only Button5
// hides it.
void TfrmPrincipalTL::closeEvent(QCloseEvent* event) {
    event->accept();
    FTerminate();
}

// Registers the program file name taken at construction. The confirmation appears only when the
// write did not throw.
void TfrmPrincipalTL::BitBtn3Click() {
    try {
        reports::WriteAutostartEntry(FProgramFileName.toStdString());
        FBoxes.ShowMessage(this, QStringLiteral("Valor Gravado!"));
    } catch (const std::exception& e) {
        FBoxes.ShowError(this, QStringLiteral("Erro: ") + Text(e.what()));
    }
}

// Takes the autostart entry away again; a failure is shown instead of the confirmation.
void TfrmPrincipalTL::BitBtn4Click() {
    try {
        reports::RemoveAutostartEntry();
        FBoxes.ShowMessage(this, QStringLiteral("Valor Excluido!"));
    } catch (const std::exception& e) {
        FBoxes.ShowError(this, QStringLiteral("Erro: ") + Text(e.what()));
    }
}

void TfrmPrincipalTL::Label1Click() {
    FPnlParametros->show();
    // Puts the panel above its sibling controls, which share the same area.
    FPnlParametros->raise();
}

void TfrmPrincipalTL::Label2Click() { FPnlParametros->hide(); }

}  // namespace app
