#pragma once

#include <QString>

class QWidget;

namespace app {

// The explorer's questions to the operator (a name, a file), behind one
// interface so that tests answer them.
class IPrompts {
public:
    virtual ~IPrompts() = default;
    // A line of text; false when the operator cancels.
    virtual bool AskText(QWidget* parent, const QString& title, const QString& label, QString& text) = 0;
    // A file to read; empty when the operator cancels.
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    // A file to write, starting from `suggested`; empty when the operator cancels.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                 const QString& filter) = 0;
};

}  // namespace app
