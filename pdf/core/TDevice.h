#pragma once

namespace pdf {

class TDeviceClass;
class TPage;

// Base of the engine's output devices: the job protocol and its state.
// The engine calls StartJob, ReceivePage for every page, then EndJob or
// CancelJob, all on its own thread.
class TDevice {
public:
    TDevice() = default;
    virtual ~TDevice() = default;
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    virtual const TDeviceClass* ClassType() const = 0;

    // Marks the device busy.
    virtual void StartJob();
    virtual void ReceivePage(TPage&) {}
    // Marks it not busy.
    virtual void EndJob();
    // Marks it cancelled and not busy.
    virtual void CancelJob();

    bool Busy() const { return FBusy; }
    bool Cancelled() const { return FCancelled; }
    // Published switches of the engine, both true by default: a device whose
    // job is split by its caller may skip the start or the end.
    bool StartPrintJob() const { return FStartPrintJob; }
    void SetStartPrintJob(bool v) { FStartPrintJob = v; }
    bool EndPrintJob() const { return FEndPrintJob; }
    void SetEndPrintJob(bool v) { FEndPrintJob = v; }

protected:
    bool FBusy = false;
    bool FCancelled = false;
    bool FStartPrintJob = true;
    bool FEndPrintJob = true;
};

}  // namespace pdf
