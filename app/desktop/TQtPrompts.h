#pragma once

#include "app/desktop/IPrompts.h"

namespace app {

// The questions an operator answers, with Qt's input and file dialogs.
class TQtPrompts : public IPrompts {
public:
    bool AskText(QWidget* parent, const QString& title, const QString& label, QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                         const QString& filter) override;
};

}  // namespace app
