// The main window: its controls, the opening sequence with zero, one and two
// networks, the poller's lines, the notification area, autostart, Ctrl+R.

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "DesktopFixture.h"
#include "app/desktop/TRedesModel.h"

namespace {

using namespace desktop_testing;

// A file that cannot be opened yields an empty string, so a search in the result finds nothing and
// the calling check fails, with no exception thrown.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Adds nothing to the fixture; it gives these tests their own suite name.
class MainWindow : public TDesktopFixture {};

TEST_F(MainWindow, ControlsCaptionsAndSizes) {
    Start(FShort + "/missing.txt");
    auto& w = *FWindow;
    // Stopped before the checks, because a tick would start the opening sequence and put the modal
    // chooser over the window being measured.
    w.TimeAbertura()->stop();
    EXPECT_EQ(w.windowTitle().toStdString(), "Gerador de PDF Tellaro V1.2");
    EXPECT_EQ(w.size(), QSize(624, 444));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.findChild<QWidget*>("Panel1")->geometry(), QRect(0, 0, 624, 22));
    EXPECT_EQ(w.DBGridFila()->height(), 66);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge: 444 -
    // 20 - 60 = 364.
    EXPECT_EQ(w.MmLog()->geometry().bottom() + 1, 444 - 20 - 60) << "60 free below the log";
    EXPECT_EQ(w.MmLog()->toPlainText(), QString()) << "one empty line";
    EXPECT_EQ(w.MmLog()->blockCount(), 1);
    EXPECT_EQ(w.findChild<QGroupBox*>("GroupBox5")->title().toStdString(), "Iniciar  junto com Windows");
    EXPECT_EQ(w.findChild<QPushButton*>("BitBtn3")->text().toStdString(), "Colocar");
    EXPECT_EQ(w.findChild<QPushButton*>("BitBtn4")->text().toStdString(), "Tirar");
    auto* button5 = w.findChild<QPushButton*>("Button5");
    EXPECT_EQ(button5->text().toStdString(), "Envar para o try");
    EXPECT_EQ(button5->size(), QSize(150, 27));
    // right() is the last column inside the button. With a width of 150 the button spans columns
    // 466 to 615, which leaves 8 free columns in a window 624 wide.
    EXPECT_EQ(button5->geometry().right(), 624 - 1 - 8);
    auto* label1 = w.findChild<QLabel*>("Label1");
    EXPECT_EQ(label1->text().toStdString(), " ? ");
    EXPECT_TRUE(label1->font().bold());
    EXPECT_EQ(label1->toolTip().toStdString(), "Parâmetros para relatórios");
    EXPECT_EQ(label1->cursor().shape(), Qt::PointingHandCursor);
    auto* panel = w.findChild<QWidget*>("PnlParametros");
    EXPECT_EQ(panel->size(), QSize(377, 121));
    EXPECT_TRUE(panel->isHidden());
    std::vector<std::string> labels;
    // Direct children only, so a label nested deeper in the panel would not count. The comparison
    // below also fixes the order in which the labels were added.
    for (auto* l : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) labels.push_back(l->text().toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Ordem_Fila", "Fone_Contato", "Rotina_Origem", "Ordem_Registro", "Filtro",
                                                " X "}));
    EXPECT_EQ(w.findChild<QLabel*>("Label2")->toolTip().toStdString(), "Fechar");
    std::vector<int> widths;
    for (auto* l : w.findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>()) {
        // A label laid out with no width is recorded as 0, so a panel that was squeezed away fails
        // the comparison even when its minimum width is right.
        widths.push_back(l->width() ? l->minimumWidth() : 0);
        EXPECT_TRUE(l->text().isEmpty());
    }
    EXPECT_EQ(widths, (std::vector<int>{100, 300, 50}));
    std::vector<std::string> menu;
    // Separators are written as "-", so the check covers their position in the menu as well as the
    // captions.
    for (auto* a : w.TrayIcon1()->contextMenu()->actions()) menu.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(menu, (std::vector<std::string>{"Exibir", "-", "Finalizar"}));
    EXPECT_FALSE(w.TrayIcon1()->icon().isNull());
    EXPECT_FALSE(w.TrayIcon1()->icon().pixmap(16, 16).isNull());
    EXPECT_EQ(w.TimeFilaPDF()->interval(), 10000);
    EXPECT_FALSE(w.TimeFilaPDF()->isActive());
    EXPECT_EQ(w.TimeAbertura()->interval(), 1000);

    // The panel is opened through its handler but closed by a simulated click on the " X " label,
    // so the second half also covers how that label receives the mouse.
    w.Label1Click();
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseClick(w.findChild<QLabel*>("Label2"), Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(MainWindow, NoNetworkLeavesTheWindowAndThePollerOff) {
    Start(FShort + "/missing.txt");
    EXPECT_TRUE(FWindow->TimeAbertura()->isActive());
    // -1 means that the chooser was never examined, which keeps it apart from the expected count
    // of 0 rows.
    int chooserRows = -1;
    // Registered before the wait, because the opening timer brings up the chooser while WaitUntil
    // is running.
    WhenModal([&](QWidget* modal) {
        auto* chooser = qobject_cast<app::TFrmEscolhaRede*>(modal);
        // A failed assertion leaves this lambda only, not the test. chooserRows then stays -1 and
        // the wait below ends by its timeout.
        ASSERT_NE(chooser, nullptr);
        chooserRows = chooser->FDMTbRedes().rowCount();
        chooser->DBGrid1DblClick();  // nothing to connect with
        chooser->close();            // closed without a connection
    });
    // Both parts are needed: the count shows that the chooser was seen, and the empty FChooser
    // that it is gone again. FChooser alone would also be empty before the chooser opens.
    ASSERT_TRUE(WaitUntil([&] { return chooserRows >= 0 && !FChooser; }, 15000));
    EXPECT_EQ(chooserRows, 0);
    EXPECT_FALSE(FWindow->TimeAbertura()->isActive()) << "the opening sequence runs once";
    EXPECT_FALSE(FService->Connected());
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_FALSE(FWindow->TimeFilaPDF()->isActive());
    EXPECT_TRUE(FBoxes.Messages.empty() && FBoxes.Errors.empty()) << "no message beyond the chooser's";
}

TEST_F(MainWindow, OneNetworkConnectsByItselfAndThePollerLogsEachRequest) {
    // The requests are stored before the start, and their numbers are kept in the order in which
    // the poller is expected to take them.
    const auto ordens = AddRequests();
    Start(WriteProfiles(Record(DbFolder(), "Loja Local")));
    ASSERT_TRUE(WaitUntil([&] { return FWindow->TimeFilaPDF()->isActive(); }, 15000)) << "connected and polling";
    EXPECT_FALSE(FChooser) << "the chooser closed and was destroyed";
    EXPECT_TRUE(FService->Connected());
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(FBoxes.Messages.empty()) << FBoxes.Messages.front();
    // The offscreen desktop has no notification area: the window minimises.
    ASSERT_FALSE(FWindow->UsesTray());
    EXPECT_TRUE(FWindow->isMinimized());
    EXPECT_FALSE(FWindow->TrayIcon1()->isVisible());
    EXPECT_EQ(FWindow->TimeFilaPDF()->interval(), 10000);

    // The line is expected to carry both OK and the engine's error, and the checks at the end
    // still expect such a request to be marked as handled.
    const std::string result = " OK - Erro report engine not available in this build";
    // The timer's own interval is 10 seconds, so the test calls the handler itself and does not
    // wait for a tick.
    FWindow->TimeFilaPDFTimer();
    EXPECT_TRUE(FWindow->TimeFilaPDF()->isActive()) << "on again after the tick";
    // The first entry is the empty line the log starts with, so n handled requests give n + 1
    // lines. The other tests count lines the same way.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"", "Fila " + std::to_string(ordens[0]) + result}));
    ASSERT_EQ(FWindow->DBGridFila()->model()->rowCount(), 1) << "the grid shows the request of the last tick";
    EXPECT_EQ(FWindow->DBGridFila()->model()->index(0, 0).data().toString().toStdString(), std::to_string(ordens[0]));
    EXPECT_EQ(FWindow->DBGridFila()->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Ordem_Fila");
    // One request is taken per tick: this one logs ordens[1], and the next finds the queue empty,
    // adds no line and leaves the grid without rows.
    FWindow->TimeFilaPDFTimer();
    FWindow->TimeFilaPDFTimer();  // nothing pending: no line
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"", "Fila " + std::to_string(ordens[0]) + result,
                                                    "Fila " + std::to_string(ordens[1]) + result}));
    EXPECT_EQ(FWindow->DBGridFila()->model()->rowCount(), 0);
    // The rows are read back from the database, because the log alone does not prove that the
    // requests were marked and will not be taken again.
    FDb.Conexao().Open();
    EXPECT_TRUE(FDb.Request(ordens[0]).Handled);
    EXPECT_TRUE(FDb.Request(ordens[1]).Handled);

    // Shown again and sent back.
    FWindow->Exibir1Click();
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_FALSE(FWindow->isMinimized());
    // With UsesTray() false, sending the window away means minimising it, as it did after the
    // connection.
    FWindow->Button5Click();
    EXPECT_TRUE(FWindow->isMinimized());
}

// A tick that fails logs the error and leaves it as the balloon's title and
// text, for the next time the window goes to the notification area.
TEST_F(MainWindow, AFailingTickIsLoggedAndSetsTheBalloon) {
    Start(WriteProfiles(Record(DbFolder(), "Loja Local")));
    ASSERT_TRUE(WaitUntil([&] { return FWindow->TimeFilaPDF()->isActive(); }, 15000));
    EXPECT_TRUE(FView.BalloonTitle().isEmpty() && FView.BalloonText().isEmpty()) << "empty at start";
    // The table is dropped only after polling has begun. The opening sequence therefore succeeds
    // and the failure falls in the tick that the test triggers.
    FDb.Conexao().Open();
    FDb.DropTable("CV_Whatsapp_Gerar_PDF");
    FDb.Conexao().Close();
    FWindow->TimeFilaPDFTimer();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // same idiom is used for the other message checks.
    EXPECT_EQ(lines[1].rfind("Erro ", 0), 0u) << lines[1];
    EXPECT_EQ(FView.BalloonTitle().toStdString(), "Erro");
    // The log line is the balloon's title, a space and the balloon's text, so the two must not
    // drift apart.
    EXPECT_EQ("Erro " + FView.BalloonText().toStdString(), lines[1]);
    EXPECT_TRUE(FWindow->TimeFilaPDF()->isActive()) << "polling goes on";
}

TEST_F(MainWindow, TwoNetworksWaitForTheOperator) {
    AddRequests();
    // The order of the records is the order of the rows: row 0 points to a folder that does not
    // exist, row 1 to the test database.
    Start(WriteProfiles(Record(FShort + "/none", "Matriz") + Record(DbFolder(), "Filial")));
    bool waited = false;
    WhenModal([&](QWidget* modal) {
        auto* chooser = qobject_cast<app::TFrmEscolhaRede*>(modal);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->FDMTbRedes().rowCount(), 2);
        EXPECT_FALSE(chooser->TimerFechaTela()->isActive());
        // The delay of 1.5 seconds gives an unwanted automatic connection time to show itself. The
        // chooser is the timer's context, so the lambda is not called if the chooser is destroyed
        // first; its pointer is captured by value because the enclosing lambda has returned by
        // then.
        QTimer::singleShot(1500, chooser, [&, chooser] {
            waited = !FService->Connected() && chooser->isVisible();
            // The first network's folder does not exist: the chooser says so and stays.
            auto* grid = chooser->DBGrid1();
            grid->selectRow(0);
            // The signal is emitted directly, so no cell position is needed. Row 0 is tried by
            // double click and row 1 by Return, which covers both ways of choosing a network.
            emit grid->doubleClicked(grid->model()->index(0, 0));
            EXPECT_TRUE(chooser->isVisible());
            grid->selectRow(1);
            QTest::keyClick(grid, Qt::Key_Return);
        });
    });
    ASSERT_TRUE(WaitUntil([&] { return FWindow->TimeFilaPDF()->isActive(); }, 15000));
    EXPECT_TRUE(waited) << "two networks: no connection by itself";
    // One message from the failed attempt on row 0; the successful connection through row 1 adds
    // none.
    ASSERT_EQ(FBoxes.Messages.size(), 1u);
    EXPECT_EQ(FBoxes.Messages[0].rfind("Erro ao conectar-se: ", 0), 0u) << FBoxes.Messages[0];
    EXPECT_EQ(FBoxes.Messages[0].find("S3gredo"), std::string::npos);
    FWindow->TimeFilaPDFTimer();
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(MainWindow, AFailingTableMaintenanceKeepsTheWindowAndThePollerOff) {
    // The registry is a view the maintenance cannot write to.
    FDb.Conexao().Open();
    FDb.DropTable("CV_Atualizacoes_Tabelas");
    // The view takes over the table's name and returns one row, so reading the registry still
    // works while writing to it fails.
    FDb.Exec("CREATE VIEW CV_PRINCIPAL.CV_Atualizacoes_Tabelas AS SELECT 1 AS Ordem, 'CV_Whatsapp_Fila' AS Tabela,"
             " '2000-01-01 00:00:00' AS Data_Hora");
    FDb.Conexao().Close();
    Start(WriteProfiles(Record(DbFolder(), "Loja")));
    // Waits for either kind of box. A message of the wrong kind then ends the wait at once, and
    // the next check prints it.
    ASSERT_TRUE(WaitUntil([&] { return !FBoxes.Errors.empty() || !FBoxes.Messages.empty(); }, 15000));
    ASSERT_EQ(FBoxes.Errors.size(), 1u) << (FBoxes.Messages.empty() ? "" : FBoxes.Messages[0]);
    // The connection itself is up, which separates this case from a failed connection: only the
    // steps after it, minimising and polling, must not happen.
    EXPECT_TRUE(FService->Connected());
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_FALSE(FWindow->isMinimized());
    EXPECT_FALSE(FWindow->TimeFilaPDF()->isActive());
}

TEST_F(MainWindow, FinalizarAndTheCloseBoxEndTheProgram) {
    Start(FShort + "/missing.txt");
    FWindow->TimeAbertura()->stop();
    // The handler, the menu action and the window's close box must each request the end once.
    // FTerminated counts the requests, so the process goes on and the three can be tried in a row.
    FWindow->Finalizar1Click();
    EXPECT_EQ(FTerminated, 1);
    FWindow->findChild<QAction*>("Finalizar1")->trigger();
    EXPECT_EQ(FTerminated, 2);
    FWindow->close();
    EXPECT_EQ(FTerminated, 3);
}

TEST_F(MainWindow, StartWithTheSessionWritesAndRemovesTheAutostartEntry) {
    Start(FShort + "/missing.txt");
    FWindow->TimeAbertura()->stop();
    const std::string entry = FShort + "/autostart/GestaoTellaro.desktop";
    QTest::mouseClick(FWindow->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    EXPECT_EQ(FBoxes.Messages, std::vector<std::string>{"Valor Gravado!"});
    // The line breaks on both sides pin the complete line: the key starts it and nothing follows
    // the program's path.
    EXPECT_NE(ReadFile(entry).find("\nExec=" + FShort + "/bin/gerador-pdf\n"), std::string::npos) << ReadFile(entry);
    QTest::mouseClick(FWindow->findChild<QPushButton*>("BitBtn4"), Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Removing an entry that is already gone counts as success and shows the same message again.
    QTest::mouseClick(FWindow->findChild<QPushButton*>("BitBtn4"), Qt::LeftButton);  // not there: no error
    EXPECT_EQ(FBoxes.Messages, (std::vector<std::string>{"Valor Gravado!", "Valor Excluido!", "Valor Excluido!"}));
    EXPECT_TRUE(FBoxes.Errors.empty());

    // A folder that cannot be written: the error box, nothing else changes.
    std::ofstream(FShort + "/not-a-folder") << "x";
    // The window already exists here, so these cases depend on the folder being looked up at each
    // click and not once at startup. The first folder is really a regular file, the second is
    // absent.
    setenv("TELLARO_AUTOSTART_DIR", (FShort + "/not-a-folder").c_str(), 1);
    FWindow->BitBtn3Click();
    setenv("TELLARO_AUTOSTART_DIR", (FShort + "/missing-folder").c_str(), 1);
    FWindow->BitBtn3Click();
    ASSERT_EQ(FBoxes.Errors.size(), 2u);
    for (const auto& error : FBoxes.Errors) {
        EXPECT_EQ(error.rfind("Erro: ", 0), 0u) << error;
        EXPECT_NE(error.find("GestaoTellaro.desktop"), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(FShort + "/missing-folder")) << "the folder is not created";
    // Still the three messages from before: neither failed attempt may also report "Valor
    // Gravado!".
    EXPECT_EQ(FBoxes.Messages.size(), 3u);
}

// Ctrl+R with or without Shift opens the explorer; R alone does nothing.
TEST_F(MainWindow, CtrlROpensTheReportExplorer) {
    Start(WriteProfiles(Record(DbFolder(), "Loja")));
    ASSERT_TRUE(WaitUntil([&] { return FWindow->TimeFilaPDF()->isActive(); }, 15000));
    // After connecting, the window is minimised. It has to be shown and exposed before simulated
    // keys are sent to it.
    FWindow->Exibir1Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));

    // The keys go to the log and not to the window, so the test also proves that the shortcut
    // works while a child control receives the typing.
    QTest::keyClick(FWindow->MmLog(), Qt::Key_R);
    QTest::keyClick(FWindow->MmLog(), Qt::Key_R, Qt::ShiftModifier);
    // Lets anything the two key presses have queued run before the count of 0 is checked.
    QApplication::processEvents();
    EXPECT_EQ(FExplorerRuns, 0);

    // The first element is converted explicitly because a braced list in a range-for needs one
    // type: a single modifier is a plain enumerator, while the combination is already a flags
    // value.
    for (auto modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        std::string title;
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle().toStdString();
            EXPECT_EQ(modal->size(), QSize(600, 400));
            modal->close();
        });
        // Returns after the modal explorer has closed, so title is set by the time it is compared.
        // If no explorer opened, title would still be empty and the check would fail.
        QTest::keyClick(FWindow->MmLog(), Qt::Key_R, modifiers);
        EXPECT_EQ(title, "Corvalis - Editor de Relatórios");
    }
    EXPECT_EQ(FExplorerRuns, 2);
    EXPECT_TRUE(FBoxes.Messages.empty()) << FBoxes.Messages.front();
}

// The queue timer keeps firing while the explorer is open.
TEST_F(MainWindow, RequestsArePolledWhileTheExplorerIsOpen) {
    Start(WriteProfiles(Record(DbFolder(), "Loja")));
    ASSERT_TRUE(WaitUntil([&] { return FWindow->TimeFilaPDF()->isActive(); }, 15000));
    const auto ordens = AddRequests();
    // At the normal 10 seconds no tick would be sure to come within the 5 second wait below.
    FWindow->TimeFilaPDF()->setInterval(20);
    std::size_t linesWhileOpen = 0;
    WhenModal([&](QWidget* modal) {
        // Three lines are the initial empty one and one for each of two requests. The wait runs
        // while the explorer is still open, so the ticks have to arrive during the modal loop.
        WaitUntil([&] { return LogLines().size() >= 3; }, 5000);
        linesWhileOpen = LogLines().size();
        modal->close();
    });
    FWindow->FormKeyDown(Qt::Key_R, Qt::ControlModifier);
    // Exactly three: further ticks that find nothing pending must not add lines.
    EXPECT_EQ(linesWhileOpen, 3u) << FWindow->MmLog()->toPlainText().toStdString();
    EXPECT_EQ(LogLines()[1].rfind("Fila " + std::to_string(ordens[0]) + " OK - ", 0), 0u);
}

// A report table the designer preparation cannot open: the reason in a box, no explorer.
TEST_F(MainWindow, AReportTableThatCannotBeOpenedShowsWhyAndNoExplorer) {
    Start(WriteProfiles(Record(DbFolder(), "Loja")));
    ASSERT_TRUE(WaitUntil([&] { return FWindow->TimeFilaPDF()->isActive(); }, 15000));
    // Has to be in place before the key handler is called, since the handler returns only when the
    // explorer is closed.
    WhenModal([](QWidget* modal) { modal->close(); });
    FWindow->FormKeyDown(Qt::Key_R, Qt::ControlModifier);  // makes the report tables
    FDb.Conexao().Open();
    FDb.DropTable("rel_item");  // the registry row stays: the next entry makes nothing
    FDb.Conexao().Close();
    FWindow->FormKeyDown(Qt::Key_R, Qt::ControlModifier);
    // The one run is from the first key press; the second stopped before an explorer was made.
    EXPECT_EQ(FExplorerRuns, 1);
    ASSERT_EQ(FBoxes.Messages.size(), 1u);
    EXPECT_NE(FBoxes.Messages[0].find("rel_item"), std::string::npos) << FBoxes.Messages[0];
    EXPECT_TRUE(FService->Connected());
}

TEST_F(MainWindow, CtrlRWithoutADatabaseShowsTheError) {
    Start(FShort + "/missing.txt");
    FWindow->TimeAbertura()->stop();
    // No network was chosen, so the handler has to attempt a connection by itself. Its failure
    // must end in a single message and no explorer.
    FWindow->FormKeyDown(Qt::Key_R, Qt::ControlModifier);  // the defaults: SQL Server on this machine, port 1401
    EXPECT_EQ(FExplorerRuns, 0);
    ASSERT_EQ(FBoxes.Messages.size(), 1u);
    EXPECT_FALSE(FBoxes.Messages[0].empty());
}

}  // namespace
