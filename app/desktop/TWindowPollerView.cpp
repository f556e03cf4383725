#include "app/desktop/TWindowPollerView.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace app {

void TWindowPollerView::AppendLog(const std::string& line) {
    if (!FLog) return;
    // Always a line of its own: the log starts with one empty line, which stays.
    QTextCursor cursor(FLog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(QString::fromStdString(line));
    FLog->verticalScrollBar()->setValue(FLog->verticalScrollBar()->maximum());
}

void TWindowPollerView::SetBalloon(const std::string& title, const std::string& text) {
    FBalloonTitle = QString::fromStdString(title);
    FBalloonText = QString::fromStdString(text);
}

void TWindowPollerView::ProcessMessages() { QCoreApplication::processEvents(); }

}  // namespace app
