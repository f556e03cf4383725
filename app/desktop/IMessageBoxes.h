#pragma once

#include <QString>

class QWidget;

namespace app {

// The program's message boxes, behind one interface so that tests answer
// them instead of an operator.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // An information box with an OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // An error box with an OK button.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
};

}  // namespace app
