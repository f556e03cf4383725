#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <functional>
#include <string>

#include "reports/TConnectionProfiles.h"

class QLabel;
class QTableView;

namespace app {

class IMessageBoxes;
class TClickLabel;
class TRedesModel;

// The network chooser: a borderless window over the networks of the profile
// file. Double-click or Enter connects with the selected network; with
// exactly one network it connects by itself one second after it is shown.
// It is destroyed when it closes.
class TFrmEscolhaRede : public QDialog {
    Q_OBJECT
public:
    // Opens the shared connection with a network; raises when it cannot.
    using TConnect = std::function<void(const reports::TConnectionProfile&)>;
    // Tells the application to end.
    using TTerminate = std::function<void()>;

    // FormCreate: reads the profile file. A missing file gives an empty list;
    // a file that cannot be read or has a wrong line also does, and its
    // error is shown when the chooser is.
    TFrmEscolhaRede(const std::string& profileFile, TConnect connectWith, IMessageBoxes& boxes, TTerminate terminate,
                    QWidget* parent = nullptr);

    const TRedesModel& FDMTbRedes() const { return *FModel; }
    QTableView* DBGrid1() const { return FDBGrid1; }
    QTimer* TimerFechaTela() const { return FTimerFechaTela; }

public slots:
    void DBGrid1DblClick();
    void TimerFechaTelaTimer();
    void Image3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const std::string& profileFile);
    void Conectar();
    void UpdatePictures();

    TConnect FConnect;
    IMessageBoxes& FBoxes;
    TTerminate FTerminate;
    TRedesModel* FModel;
    QTableView* FDBGrid1;
    TClickLabel* FImage3;
    QLabel* FLblVersaoModulo;
    QTimer* FTimerFechaTela;
    QPixmap FBackground;
    QString FReadError;
    bool FShownOnce = false;
};

}  // namespace app
