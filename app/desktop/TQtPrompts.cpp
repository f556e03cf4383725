/*
 * Asks through modal Qt dialogs; a cancelled file dialog gives an empty string, which callers must
 * test for.
 */
#include "app/desktop/TQtPrompts.h"

#include <QFileDialog>
#include <QInputDialog>

namespace app {

bool TQtPrompts::AskText(QWidget* parent, const QString& title, const QString& label, QString& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    // The current text is offered for editing and replaced only on OK, so cancelling leaves the
    // caller's string as it was.
    if (ok) text = answer;
    return ok;
}

QString TQtPrompts::OpenFileName(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString TQtPrompts::SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                 const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

}  // namespace app
