#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "reports/TConnectionProfiles.h"

namespace app {

// The chooser's table FDMTbRedes: one row per network, in file order. Its
// columns are Descricao, Servidor, Tipo, Usuario and Senha; the chooser shows
// the first two. The password column never gives its value to a view.
class TRedesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colDescricao, colServidor, colTipo, colUsuario, colSenha, kColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetProfiles(std::vector<reports::TConnectionProfile> profiles);
    const std::vector<reports::TConnectionProfile>& Profiles() const { return FProfiles; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<reports::TConnectionProfile> FProfiles;
};

}  // namespace app
