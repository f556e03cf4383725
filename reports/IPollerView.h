#pragma once

#include <string>

namespace reports {

// What the poller shows: the log panel, the notification icon's balloon
// texts, and the chance to let waiting window messages through.
class IPollerView {
public:
    virtual ~IPollerView() = default;
    // Appends one line at the end of the log; lines are never removed.
    virtual void AppendLog(const std::string& line) = 0;
    // Sets the balloon's title and text; it is shown the next time the window
    // goes to the notification area.
    virtual void SetBalloon(const std::string& title, const std::string& text) = 0;
    virtual void ProcessMessages() {}
};

}  // namespace reports
