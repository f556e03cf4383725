/*
 * Lets the desktop tests run the real windows without a person: boxes and prompts take their
 * answers from queues, and two helpers drive the event loop until a condition or a modal window
 * appears. The fixture prepares a database on disk and a short folder that leads to it, then lets
 * a test write profiles and add requests. Start joins service, main window and chooser as the
 * program does, with program exit replaced by a counter. Scripts must be filled before the action
 * that asks, because an empty queue means No or cancel.
 */
#pragma once

// The desktop windows on a real embedded database, with message boxes and
// prompts answered by the test (header-only).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/DesignerActions.h"
#include "app/desktop/IMessageBoxes.h"
#include "app/desktop/IPrompts.h"
#include "app/desktop/TFrmEscolhaRede.h"
#include "app/desktop/TReportExplorer.h"
#include "app/desktop/TWindowPollerView.h"
#include "app/desktop/TfrmPrincipalTL.h"
#include "data/TGerenciar_Tabelas.h"
#include "reports/TDesignerEntry.h"
#include "reports/TPollerService.h"
#include "support/TestDatabase.h"

namespace desktop_testing {

// Boxes that record what they were asked and answer from a script.
class TRecordingBoxes : public app::IMessageBoxes {
public:
    void ShowMessage(QWidget*, const QString& text) override {
        Messages.push_back(text.toStdString());
        // Called after the text is stored, so the callback can already read it; when none is set,
        // the box just returns.
        if (OnBox) OnBox();
    }
    void ShowError(QWidget*, const QString& text) override {
        Errors.push_back(text.toStdString());
        if (OnBox) OnBox();
    }
    bool AskYesNo(QWidget*, const QString& title, const QString& text) override {
        Questions.push_back(title.toStdString() + " | " + text.toStdString());
        // Without a scripted answer the reply is No, so nothing is confirmed by oversight; the
        // question is recorded all the same.
        if (Answers.empty()) return false;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::vector<std::string> Messages, Errors, Questions;
    std::deque<bool> Answers;
    std::function<void()> OnBox;
};

// An empty queue plays the user who cancels: AskText returns false and leaves the text as it was,
// and the file prompts return an empty name. Opening and saving draw from the same queue, so Files
// must follow the order of the calls.
class TScriptedPrompts : public app::IPrompts {
public:
    bool AskText(QWidget*, const QString&, const QString&, QString& text) override {
        if (Texts.empty()) return false;
        text = QString::fromStdString(Texts.front());
        Texts.pop_front();
        return true;
    }
    QString OpenFileName(QWidget*, const QString&, const QString&) override { return Take(); }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return Take(); }
    QString Take() {
        if (Files.empty()) return {};
        auto f = Files.front();
        Files.pop_front();
        return QString::fromStdString(f);
    }
    std::deque<std::string> Texts, Files;
};

// Lets the event loop run until `done` holds or `ms` pass; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds without running
    // any event, and one that comes true in the last round still counts.
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        // Each round handles events for at most about 20 ms, and the short sleep after it keeps
        // the wait from using a whole processor.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(2000);
    }
    return true;
}

// Runs `action` on the modal window once one is shown (the test's thread is
// inside that window's event loop meanwhile).
inline void WhenModal(std::function<void(QWidget*)> action) {
    // Must be set up before the window is opened, because a modal call does not return until the
    // window closes. The timer has no parent and frees itself once it has found its window.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before the action, which may run an event loop of its own where another tick
        // would start the action again. It is deleted later because this code runs inside the
        // timer's own signal.
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}

// A profile file and the database folder it names. A server field holds 35
// characters, so the folder gets a short name.
class TDesktopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.OpenFresh();
        data::TGerenciar_Tabelas(FDb.Conexao()).Tabelas();
        FDb.CreateGerarPDF();
        FDb.AddID_Relatorio();
        // The tables are ready; from here the program under test makes its own connection through
        // the profile.
        FDb.Conexao().Close();
        std::string pattern = "/tmp/tld-XXXXXX";
        // mkdtemp writes the final name over the X's in the buffer, so the string itself holds the
        // folder's path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FShort = pattern;
        // The link's path has 18 characters, 15 for the folder and 3 for "/db", which fits the
        // server field however long the real one is.
        std::filesystem::create_directory_symlink(FDb.Folder(), FShort + "/db");
        // Gives each test an autostart folder of its own, so the user's real one is not touched;
        // TearDown removes the variable.
        setenv("TELLARO_AUTOSTART_DIR", (FShort + "/autostart").c_str(), 1);
        std::filesystem::create_directory(FShort + "/autostart");
    }
    void TearDown() override {
        // The window holds a reference to the service, so it goes first, and both go before their
        // folder is deleted.
        FWindow.reset();
        FService.reset();
        unsetenv("TELLARO_AUTOSTART_DIR");
        std::error_code ec;
        // Removes the link to the database folder but not what it points to; the error code form
        // does not throw on failure.
        std::filesystem::remove_all(FShort, ec);
    }

    std::string DbFolder() const { return FShort + "/db"; }
    // Seven lines for each record, a count that tests of line numbers in error messages depend on.
    static std::string Record(const std::string& servidor, const std::string& descricao,
                              const std::string& senha = "S3gredo") {
        return "<CONEXAO>\n<Tipo>SQLITE</Tipo>\n<Servidor>" + servidor + "</Servidor>\n<Usuario>sa</Usuario>\n<Senha>" +
               senha + "</Senha>\n<Descricao>" + descricao + "</Descricao>\n</CONEXAO>\n";
    }
    std::string WriteProfiles(const std::string& text) {
        const std::string file = FShort + "/ArqID8.txt";
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // its path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Two pending requests; returns their Ordem, oldest first.
    std::vector<std::int64_t> AddRequests() {
        // Opened only for these inserts and closed again, as SetUp leaves it.
        FDb.Conexao().Open();
        auto first = FDb.AddFila(1), second = FDb.AddFila(1);
        FDb.AddRequest(first, "2024-01-01 10:00:00");
        FDb.AddRequest(second, "2024-01-01 10:05:00");
        FDb.Conexao().Close();
        return {first, second};
    }

    // The program start: the service (data module), the main window, the chooser.
    void Start(const std::string& profileFile) {
        reports::TPollerService::TOptions options;
        options.ProgramFileName = FShort + "/bin/gerador-pdf";
        options.Job = FJob;
        options.OutputFolder = FShort + "/";
        // The service comes first because the window takes a reference to it; the chooser comes
        // last and is handed to the window before that is shown.
        FService = std::make_unique<reports::TPollerService>(options, FView);
        FWindow = std::make_unique<app::TfrmPrincipalTL>(
            *FService, FView, FBoxes, [this] { ++FTerminated; },
            [this](QWidget* parent, reports::TDesignerEntry& entry, QString& error) {
                // Counted before the explorer runs, so a run that fails is included.
                ++FExplorerRuns;
                app::TReportExplorer explorer(entry.Storage(), FBoxes, FPrompts, app::DesignerActions(entry, FBoxes),
                                              parent);
                return explorer.Execute(error);
            });
        FWindow->SetProgramFileName(QString::fromStdString(FShort + "/bin/gerador-pdf"));
        FChooser = new app::TFrmEscolhaRede(
            profileFile, [this](const reports::TConnectionProfile& p) { FService->Connect(p); }, FBoxes,
            [this] { ++FTerminated; });
        FWindow->SetFrmEscolhaRede(FChooser);
        FWindow->show();
    }
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        // Splitting keeps empty pieces, so an empty log gives one empty line and not an empty
        // list.
        for (const auto& line : FWindow->MmLog()->toPlainText().split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return lines;
    }

    testing_support::TTestDatabase FDb{testing_support::TBackend::SQLite};
    std::string FShort;
    TRecordingBoxes FBoxes;
    TScriptedPrompts FPrompts;
    std::string FJob = "trivial";  // the report job of the requests
    // Shared by the service and the window, so it is declared before them and outlives both.
    app::TWindowPollerView FView;
    std::unique_ptr<reports::TPollerService> FService;
    std::unique_ptr<app::TfrmPrincipalTL> FWindow;
    // Becomes null by itself when the chooser is deleted, so a test can see that it is gone.
    QPointer<app::TFrmEscolhaRede> FChooser;
    int FTerminated = 0;
    int FExplorerRuns = 0;
};

}  // namespace desktop_testing
