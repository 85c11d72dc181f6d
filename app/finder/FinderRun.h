#pragma once
// A search run on the main window's port: it opens the port at each setting of the plan,
// writes each request, reads what comes back until an answer or the time-out, and at its end,
// or when cancelled, opens the port at the user's settings again. Nothing waits: each step
// comes from a timer or the port's wake, so the windows stay live.
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "polling/FinderPlan.h"
#include "serial/SerialPort.h"

class QTimer;

class CFinderRun : public QObject {
public:
    // `port` outlives the run; `onPortSet` runs whenever the run has left the port at the
    // user's settings or at found ones, so that its owner shows the port anew.
    CFinderRun(CSerialPort& port, std::function<void()> onPortSet, QObject* pParent = nullptr);

    // Starts `plan` with `timeout` for each request; the port's settings now are the user's.
    void Start(polling::CFinderPlan plan, std::chrono::milliseconds timeout);
    // Ends the search and puts the user's settings back.
    void Cancel();
    bool IsRunning() const { return m_bRunning; }
    // The port has news (bytes came after it was armed): what came is read.
    void OnWake();
    // Opens the port at the user's settings with `setting`'s rate and parity.
    void Use(const polling::CFinderSetting& setting);

    const polling::CFinderPlan& Plan() const { return *m_plan; }
    std::chrono::milliseconds Elapsed() const;
    // Why the search stopped before its end (the port could not be opened at all); empty
    // otherwise.
    const QString& Failure() const { return m_strFailure; }

    std::function<void()> m_onProgress;  // after each probe
    std::function<void()> m_onEnded;     // ended, cancelled or failed; the port is put back

private:
    void Step();
    // Opens the port at the current setting; false when the search cannot go on.
    bool OpenAtSetting();
    void Ask();
    void ReadAnswer();
    void OnTimeout();
    void Finish();
    void OpenAt(const CPortSettings& settings);

    CSerialPort& m_port;
    std::function<void()> m_onPortSet;
    std::optional<polling::CFinderPlan> m_plan;
    std::chrono::milliseconds m_timeout{polling::kFinderTimeoutMs};
    CPortSettings m_saved;
    std::vector<std::uint8_t> m_received;
    QTimer* m_pTimeout = nullptr;
    QElapsedTimer m_clock;
    bool m_bRunning = false;
    bool m_bAsking = false;  // a request waits for its answer
    QString m_strFailure;
};
