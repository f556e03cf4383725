#pragma once

#include <QString>

#include "reports/IPollerView.h"

class QPlainTextEdit;

namespace app {

// The poller's view in the main window: its log memo and the balloon texts
// of the notification-area icon. Made before the window (the poller service
// is created with the data module, first), attached to it afterwards.
class TWindowPollerView : public reports::IPollerView {
public:
    void Attach(QPlainTextEdit* log) { FLog = log; }

    void AppendLog(const std::string& line) override;
    void SetBalloon(const std::string& title, const std::string& text) override;
    void ProcessMessages() override;

    const QString& BalloonTitle() const { return FBalloonTitle; }
    const QString& BalloonText() const { return FBalloonText; }

private:
    QPlainTextEdit* FLog = nullptr;
    QString FBalloonTitle;
    QString FBalloonText;
};

}  // namespace app
