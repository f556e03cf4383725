// The network chooser: its controls, the profile list, connecting, the close picture.

#include <QHeaderView>
#include <QLabel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include "DesktopFixture.h"
#include "app/desktop/Pictures.h"
#include "app/desktop/TRedesModel.h"

namespace {

using namespace desktop_testing;

// The chooser is built from a profile file written by the fixture and watched through two
// callbacks: connecting records the network's description and throws for the server "fails", and
// ending the program only raises a counter. Message boxes are recorded and answered from a script,
// so no test waits for a person. The tests go from the static look of the window to the one-second
// automatic attempt, then to the manual ways of connecting, the close picture, a faulty profile
// file and the palette.
class Chooser : public TDesktopFixture {
protected:
    std::unique_ptr<app::TFrmEscolhaRede> Make(const std::string& profiles) {
        return std::make_unique<app::TFrmEscolhaRede>(
            profiles,
            [this](const reports::TConnectionProfile& p) {
                // Recorded before the throw, so Connected counts attempts, failed ones included.
                Connected.push_back(p.Descricao);
                if (p.Servidor == "fails") throw std::runtime_error("Login failed for user 'sa'");
            },
            FBoxes, [this] { ++FTerminated; });
    }
    std::vector<std::string> Connected;
};

TEST_F(Chooser, ControlsAndTheNetworkList) {
    auto chooser = Make(WriteProfiles(Record("matriz,1433", "Matriz", "Segredo-1") + Record("filial", "Filial")));
    // The unique_ptr owns the window; with delete-on-close left on, closing it would free it a
    // second time.
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(chooser->size(), QSize(722, 436));
    EXPECT_TRUE(chooser->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(chooser->windowFlags() & Qt::WindowStaysOnTopHint);
    auto* grid = chooser->DBGrid1();
    EXPECT_EQ(grid->geometry(), QRect(11, 61, 695, 367));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->toolTip().toStdString(), "CLIQUE 2X NA REDE DESEJADA OU PRESSIONE ENTER");
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(228, 228, 228));
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const auto& model = chooser->FDMTbRedes();
    EXPECT_EQ(model.headerData(app::TRedesModel::colDescricao, Qt::Horizontal).toString().toStdString(),
              "Escolha sua Rede");
    EXPECT_EQ(model.headerData(app::TRedesModel::colServidor, Qt::Horizontal).toString().toStdString(), "Endereço");
    EXPECT_EQ(grid->columnWidth(app::TRedesModel::colDescricao), 450);
    EXPECT_EQ(grid->columnWidth(app::TRedesModel::colServidor), 200);
    // These columns stay in the model and are hidden only in the grid, so the user name can still
    // be read from the model below.
    for (int hidden : {app::TRedesModel::colTipo, app::TRedesModel::colUsuario, app::TRedesModel::colSenha})
        EXPECT_TRUE(grid->isColumnHidden(hidden)) << hidden;
    EXPECT_EQ(model.index(0, 0).data(Qt::FontRole).value<QFont>().pixelSize(), 31);
    EXPECT_EQ(model.index(0, 1).data(Qt::FontRole).value<QFont>().pixelSize(), 16);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString().toStdString(), "Matriz");
    EXPECT_EQ(model.index(1, 1).data().toString().toStdString(), "filial");
    EXPECT_EQ(model.index(1, app::TRedesModel::colUsuario).data().toString().toStdString(), "sa");
    // An invalid value is expected for each role, not a masked one, so neither the cell, nor an
    // editor, nor a tooltip can carry the password.
    for (int row = 0; row < 2; ++row)
        for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole})
            EXPECT_FALSE(model.index(row, app::TRedesModel::colSenha).data(role).isValid()) << "the password is never shown";
    auto* version = chooser->findChild<QLabel*>("LblVersaoModulo");
    EXPECT_EQ(version->text().toStdString(), "0");
    EXPECT_TRUE(version->isHidden());
    auto* close = chooser->findChild<QLabel*>("Image3");
    // 722 - 45 = 677, so the picture ends exactly at the right edge of the window.
    EXPECT_EQ(close->geometry(), QRect(722 - 45, 0, 45, 43));
    EXPECT_EQ(close->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(close->pixmap().isNull());
    EXPECT_EQ(chooser->TimerFechaTela()->interval(), 1000);
    // Not running before the window is shown; the same check after show proves that two networks
    // do not start it.
    EXPECT_FALSE(chooser->TimerFechaTela()->isActive());

    // Selected rows on the window-frame colour, the others on grey, white bold text.
    chooser->show();
    // The grab and the cell rectangles below need a window that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
    grid->selectRow(0);
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect first = grid->visualRect(model.index(0, 0)), second = grid->visualRect(model.index(1, 0));
    // A point two pixels inside the cell's corner is taken, to read its background and not its
    // text.
    EXPECT_EQ(QColor(shot.pixel(first.left() + 2, first.top() + 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(second.left() + 2, second.top() + 2)), QColor(128, 128, 128));
    EXPECT_FALSE(chooser->TimerFechaTela()->isActive()) << "two networks: no automatic connection";
}

TEST_F(Chooser, OneNetworkConnectsOneSecondAfterItIsShownAndOnlyOnce) {
    // A single profile triggers the automatic attempt, and its server name makes that attempt
    // fail, which keeps the window open for the rest of the test.
    auto chooser = Make(WriteProfiles(Record("fails", "Unica")));
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    chooser->show();
    EXPECT_TRUE(chooser->TimerFechaTela()->isActive());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitUntil([&] { return !Connected.empty(); }, 15000));
    // The clock starts a moment after the timer did, so the bound is 900 ms and not the full 1000.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_FALSE(chooser->TimerFechaTela()->isActive());
    ASSERT_EQ(FBoxes.Messages.size(), 1u);
    EXPECT_EQ(FBoxes.Messages[0], "Erro ao conectar-se: Login failed for user 'sa'");
    EXPECT_TRUE(chooser->isVisible()) << "it stays for another try";
    // Longer than the 1000 ms interval, so a timer that repeated would have added a second attempt
    // by now.
    QTest::qWait(1300);
    EXPECT_EQ(Connected.size(), 1u) << "the automatic attempt happens once";
    chooser->DBGrid1DblClick();
    EXPECT_EQ(Connected.size(), 2u) << "a double-click still tries";
}

TEST_F(Chooser, EnterAndDoubleClickConnectWithTheSelectedNetwork) {
    // Two profiles keep the automatic connection out of the way, so the one entry in Connected
    // comes from the key.
    auto chooser = Make(WriteProfiles(Record("a", "Primeira") + Record("b", "Segunda")));
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    chooser->show();
    auto* grid = chooser->DBGrid1();
    grid->setFocus();
    // The second row is chosen, so a chooser that simply took the first network would fail here.
    grid->selectRow(1);
    // In Qt this is the Enter of the keypad; the main key is Key_Return.
    QTest::keyClick(grid, Qt::Key_Enter);
    EXPECT_EQ(Connected, std::vector<std::string>{"Segunda"});
    EXPECT_FALSE(chooser->isVisible()) << "connected: the chooser closes";
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
}

TEST_F(Chooser, TheClosePictureAsksBeforeEndingTheProgram) {
    auto chooser = Make(WriteProfiles(Record("a", "Primeira") + Record("b", "Segunda")));
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    chooser->show();
    auto* close = chooser->findChild<QLabel*>("Image3");
    // The first click is answered No and changes nothing, the second Yes and ends the program
    // once.
    FBoxes.Answers = {false, true};
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(FTerminated, 0);
    EXPECT_TRUE(chooser->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(FTerminated, 1);
    // Both clicks asked the same question; the recording box joins title and text with " | ".
    EXPECT_EQ(FBoxes.Questions,
              std::vector<std::string>(2, "Atenção! | Confirmar fechamento do Módulo?"));
    EXPECT_TRUE(Connected.empty());
}

TEST_F(Chooser, ABrokenProfileFileIsShownWithItsLineAndListsNothing) {
    auto chooser = Make(WriteProfiles(Record("a", "Primeira") + "<Descricao>" + std::string(31, 'd') +
                                      "</Descricao></CONEXAO>\n"));
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    // The first record is well formed, yet it is not listed either: one fault discards the whole
    // file.
    EXPECT_EQ(chooser->FDMTbRedes().rowCount(), 0);
    chooser->show();
    ASSERT_EQ(FBoxes.Errors.size(), 1u);
    EXPECT_NE(FBoxes.Errors[0].find("line 8: the value of <Descricao> has 31 characters"), std::string::npos)
        << FBoxes.Errors[0];
    // With no row to connect to, a double-click does nothing.
    chooser->DBGrid1DblClick();
    EXPECT_TRUE(Connected.empty());
}

// The pictures follow the desktop's light or dark palette.
TEST_F(Chooser, PicturesFollowALightOrDarkPalette) {
    // The palette belongs to the application object that all the desktop tests share, so it has to
    // be put back.
    const QPalette original = QApplication::palette();
    // No such file is written; only the window's painting matters here.
    auto chooser = Make(FShort + "/missing.txt");
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    // The point x = 4 lies left of the grid, which begins at x = 11, so it shows the window's own
    // background.
    auto backgroundLightness = [&] {
        const QImage shot = chooser->grab().toImage();
        return QColor(shot.pixel(4, 200)).lightness();
    };
    EXPECT_FALSE(app::IsDarkPalette(chooser->palette()));
    const int light = backgroundLightness();
    QPalette dark = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
    dark.setColor(QPalette::Window, QColor(35, 38, 41));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(25, 27, 29));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    // Lets the palette change reach the window before it is examined and grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(app::IsDarkPalette(chooser->palette()));
    const int darkLightness = backgroundLightness();
    QApplication::setPalette(original);
    // The wide gap between 150 and 80 leaves room for shades that differ between styles while
    // still telling light from dark.
    EXPECT_GT(light, 150);
    EXPECT_LT(darkLightness, 80);
}

}  // namespace
