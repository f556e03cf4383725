#pragma once

#include "app/desktop/IMessageBoxes.h"

namespace app {

// The message boxes an operator answers.
class TQtMessageBoxes : public IMessageBoxes {
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace app
