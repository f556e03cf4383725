/*
 * Serves the profile list to a table view as read-only text, with fonts and alignment supplied
 * through data(). Rows map directly to positions in FProfiles, so a view's row number can index
 * Profiles().
 */
#include "app/desktop/TRedesModel.h"

#include <QFont>

namespace app {

void TRedesModel::SetProfiles(std::vector<reports::TConnectionProfile> profiles) {
    // The reset must enclose the swap: views then drop indexes and selection that belong to the
    // old rows.
    beginResetModel();
    FProfiles = std::move(profiles);
    endResetModel();
}

int TRedesModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent reports zero rows.
    return parent.isValid() ? 0 : static_cast<int>(FProfiles.size());
}

int TRedesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TRedesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        // Only the Descricao column gets the large font; the grid's row height has to fit it.
        font.setPixelSize(index.column() == colDescricao ? 31 : 16);
        return font;
    }
    if (role != Qt::DisplayRole) return {};
    const auto& p = FProfiles[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case colDescricao: return QString::fromStdString(p.Descricao);
        case colServidor: return QString::fromStdString(p.Servidor);
        case colTipo: return QString::fromStdString(p.Tipo);
        case colUsuario: return QString::fromStdString(p.Usuario);
        // colSenha ends here, so even a view that unhides the column gets an empty value.
        default: return {};  // the password is never shown
    }
}

QVariant TRedesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and the other roles fall back to the view's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case colDescricao: return QStringLiteral("Escolha sua Rede");
        case colServidor: return QStringLiteral("Endereço");
        case colTipo: return QStringLiteral("Tipo");
        case colUsuario: return QStringLiteral("Usuario");
        case colSenha: return QStringLiteral("Senha");
        default: return {};
    }
}

}  // namespace app
