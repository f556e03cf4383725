/*
 * Builds the chooser window, fills its grid from the profile file and turns a double-click, Enter
 * or a one-second timer into a connection attempt. These three routes meet in Conectar, which
 * hands the current row's profile to FConnect and accepts the dialog only when that returns
 * without throwing. An error met while reading the file is held in FReadError until the first
 * show, when there is a window to put the message over. The close picture leads the other way out:
 * confirm, FTerminate, reject.
 */
#include "app/desktop/TFrmEscolhaRede.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTableView>

#include "app/desktop/IMessageBoxes.h"
#include "app/desktop/Pictures.h"
#include "app/desktop/TClickLabel.h"
#include "app/desktop/TRedesCellDelegate.h"
#include "app/desktop/TRedesModel.h"

namespace app {

TFrmEscolhaRede::TFrmEscolhaRede(const std::string& profileFile, TConnect connectWith, IMessageBoxes& boxes,
                                 TTerminate terminate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FConnect(std::move(connectWith)),
      FBoxes(boxes),
      FTerminate(std::move(terminate)),
      FModel(new TRedesModel(this)),
      FDBGrid1(new QTableView(this)),
      FImage3(new TClickLabel(this)),
      FLblVersaoModulo(new QLabel(QStringLiteral("VERSÃO"), this)),
      FTimerFechaTela(new QTimer(this)) {
    setObjectName(QStringLiteral("FrmEscolhaRede"));
    // Qt deletes the dialog once it closes, so it must live on the heap and no pointer to it may
    // be used after accept() or reject().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(722, 436);

    FDBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    FDBGrid1->setGeometry(11, 61, 695, 367);
    FDBGrid1->setModel(FModel);
    FDBGrid1->setItemDelegate(new TRedesCellDelegate(FDBGrid1));
    FDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    FDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    FDBGrid1->setFrameShape(QFrame::NoFrame);
    FDBGrid1->setShowGrid(false);
    FDBGrid1->verticalHeader()->hide();
    FDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FDBGrid1->setToolTip(QStringLiteral("CLIQUE 2X NA REDE DESEJADA OU PRESSIONE ENTER"));
    FDBGrid1->viewport()->setCursor(Qt::PointingHandCursor);
    FDBGrid1->setAutoFillBackground(true);
    QPalette grid = FDBGrid1->palette();
    grid.setColor(QPalette::Base, QColor(228, 228, 228));  // 15000804
    FDBGrid1->setPalette(grid);
    FDBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: rgb(192, 192, 192); color: rgb(128, 128, 128);"
        " font-weight: bold; font-style: italic; border: none; padding: 2px; }"));
    FDBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The visible columns take 450 + 200 = 650 of the grid's 695 pixels, leaving 45 for a vertical
    // scroll bar.
    FDBGrid1->setColumnWidth(TRedesModel::colDescricao, 450);
    FDBGrid1->setColumnWidth(TRedesModel::colServidor, 200);
    for (int hidden : {TRedesModel::colTipo, TRedesModel::colUsuario, TRedesModel::colSenha})
        FDBGrid1->setColumnHidden(hidden, true);
    // Descricao in a 31-pixel bold font, Servidor in a 16-pixel one (the model's fonts): rows fit the larger.
    FDBGrid1->verticalHeader()->setDefaultSectionSize(44);
    connect(FDBGrid1, &QTableView::doubleClicked, this, &TFrmEscolhaRede::DBGrid1DblClick);
    // Key presses go to the focused table and not to the dialog, so Enter has to be caught by a
    // filter on the grid.
    FDBGrid1->installEventFilter(this);

    FImage3->setObjectName(QStringLiteral("Image3"));
    FImage3->setGeometry(722 - 45, 0, 45, 43);
    FImage3->setCursor(Qt::PointingHandCursor);
    connect(FImage3, &TClickLabel::clicked, this, &TFrmEscolhaRede::Image3Click);

    FLblVersaoModulo->setObjectName(QStringLiteral("LblVersaoModulo"));
    FLblVersaoModulo->hide();

    FTimerFechaTela->setObjectName(QStringLiteral("TimerFechaTela"));
    FTimerFechaTela->setInterval(1000);
    connect(FTimerFechaTela, &QTimer::timeout, this, &TFrmEscolhaRede::TimerFechaTelaTimer);

    UpdatePictures();
    FormCreate(profileFile);
}

// A failed read must not escape the constructor: the model is emptied and the text kept for
// showEvent.
void TFrmEscolhaRede::FormCreate(const std::string& profileFile) {
    FLblVersaoModulo->setText(QStringLiteral("0"));
    try {
        FModel->SetProfiles(reports::TConnectionProfiles::Load(profileFile).Items());
    } catch (const std::exception& e) {
        FModel->SetProfiles({});
        FReadError = QString::fromStdString(e.what());
    }
    if (FModel->rowCount() > 0) FDBGrid1->selectRow(0);
}

void TFrmEscolhaRede::UpdatePictures() {
    // Uses size(), so the constructor has to fix the window's size before it calls this.
    FBackground = ChooserBackground(IsDarkPalette(palette()), size());
    FImage3->setPixmap(ClosePicture());
    update();
}

void TFrmEscolhaRede::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows must not move the window again, restart the timer or repeat the error.
    if (FShownOnce) return;
    FShownOnce = true;
    // With an available area of 1920 x 1080 at the origin, its centre (959, 539) minus the
    // window's (360, 217) puts the corner at (599, 322). Without a screen the position is left
    // alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A read error leaves no rows, so the automatic connection and the error box below exclude
    // each other.
    if (FModel->rowCount() == 1) FTimerFechaTela->start();
    if (!FReadError.isEmpty()) FBoxes.ShowError(this, FReadError);
}

void TFrmEscolhaRede::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), FBackground);
}

void TFrmEscolhaRede::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Follows a desktop that switches between light and dark while the chooser is open.
    if (event->type() == QEvent::PaletteChange) UpdatePictures();
}

bool TFrmEscolhaRede::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FDBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Conectar();
            // Consumes the key, so neither the table nor the dialog's own Enter handling acts on
            // it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmEscolhaRede::DBGrid1DblClick() { Conectar(); }

void TFrmEscolhaRede::TimerFechaTelaTimer() {
    // The timer repeats, so it is stopped first; otherwise it would fire again while the message
    // box of a failed connection waits for its answer.
    FTimerFechaTela->stop();
    Conectar();
}

void TFrmEscolhaRede::Conectar() {
    if (FModel->rowCount() == 0) return;
    // With no current cell the first row is used. The emptiness check above makes row 0 valid.
    const int row = FDBGrid1->currentIndex().isValid() ? FDBGrid1->currentIndex().row() : 0;
    try {
        FConnect(FModel->Profiles().at(static_cast<std::size_t>(row)));
    } catch (const std::exception& e) {
        FBoxes.ShowMessage(this, QStringLiteral("Erro ao conectar-se: ") + QString::fromStdString(e.what()));
        // The chooser stays open after a failure, so another network can be tried.
        return;
    }
    // Must stay last, because closing hands the object over for deletion.
    accept();
}

void TFrmEscolhaRede::Image3Click() {
    if (!FBoxes.AskYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Confirmar fechamento do Módulo?"))) return;
    // The application is told to end before the dialog closes, so whoever reacts to the rejection
    // finds that already done.
    FTerminate();
    reject();
}

}  // namespace app
