/*
 * Shows each message in a modal Qt box, so a call returns only once the operator has answered.
 */
#include "app/desktop/TQtMessageBoxes.h"

#include <QMessageBox>

namespace app {

void TQtMessageBoxes::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Gerador de PDF Tellaro"), text);
}

void TQtMessageBoxes::ShowError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Erro"), text);
}

bool TQtMessageBoxes::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Enter pressed without reading answers No; Escape does too, as No is the box's only negative
    // button.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace app
