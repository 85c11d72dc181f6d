/*
 * Drives a device search over the serial port without blocking. Start keeps the port's settings
 * and calls Step, which opens the port at a new setting when the plan asks for one, then Ask
 * writes a request. The request ends in ReadAnswer, when the bytes hold an answer, or in
 * OnTimeout; both lead back to Step until the plan has no current probe. Finish then puts the kept
 * settings back.
 */
#include "app/finder/FinderRun.h"

#include <QTimer>

CFinderRun::CFinderRun(CSerialPort& port, std::function<void()> onPortSet, QObject* pParent)
    : QObject(pParent), m_port(port), m_onPortSet(std::move(onPortSet)),
      m_pTimeout(new QTimer(this))
{
    m_pTimeout->setSingleShot(true);
    m_pTimeout->setTimerType(Qt::PreciseTimer);
    connect(m_pTimeout, &QTimer::timeout, this, &CFinderRun::OnTimeout);
}

void CFinderRun::Start(polling::CFinderPlan plan, std::chrono::milliseconds timeout)
{
    m_plan = std::move(plan);
    m_timeout = timeout;
    // Copies just the settings part of the port, its base class.
    m_saved = m_port;
    m_strFailure.clear();
    m_bRunning = true;
    m_clock.start();
    Step();
}

void CFinderRun::Cancel()
{
    if (m_bRunning)
        Finish();
}

std::chrono::milliseconds CFinderRun::Elapsed() const
{
    return std::chrono::milliseconds(m_clock.isValid() ? m_clock.elapsed() : 0);
}

void CFinderRun::Step()
{
    // Tested again because Cancel may have come while this call was queued. The loop repeats only
    // after a refused setting.
    while (m_bRunning && m_plan->Current()) {
        if (!m_plan->OpensSetting()) {
            Ask();
            return;
        }
        // Noted before the open, because OnRefused moves the plan on and the number then no longer
        // matches.
        const std::size_t setting = m_plan->Current()->m_nSetting;
        if (!OpenAtSetting())
            return;
        // Not refused: its first address is asked at once.
        if (m_plan->Current() && m_plan->Current()->m_nSetting == setting) {
            Ask();
            return;
        }
    }
    if (m_bRunning)
        Finish();
}

bool CFinderRun::OpenAtSetting()
{
    const polling::CFinderSetting& setting = m_plan->Setting(m_plan->Current()->m_nSetting);
    CPortSettings settings = m_saved;
    settings.m_nBaudRate = setting.m_nBaudRate;
    settings.m_nParity = setting.m_nParity;
    static_cast<CPortSettings&>(m_port) = settings;
    if (m_port.Open() != 0)
        return true;
    // A failed open that leaves the port open is a refused setting and is skipped; a port left
    // closed ends the search.
    if (!m_port.IsOpen()) {
        m_strFailure = QStringLiteral("无法打开端口，查找已停止。");
        Finish();
        return false;
    }
    m_plan->OnRefused();
    if (m_onProgress)
        m_onProgress();
    return true;
}

void CFinderRun::Ask()
{
    // What the last address or setting left on the line belongs to no request of this one.
    std::uint8_t drop[256];
    while (m_port.Read(drop, sizeof drop) != 0) {
    }
    m_received.clear();
    const std::vector<std::uint8_t> request = m_plan->Request();
    m_bAsking = true;
    m_pTimeout->start(m_timeout);
    m_port.Write(request.data(), unsigned(request.size()));
    ReadAnswer();
}

void CFinderRun::OnWake()
{
    if (m_bAsking)
        ReadAnswer();
}

// The wake is armed before the reads, so that bytes coming after the last of them wake the
// run instead of waiting for the time-out.
void CFinderRun::ReadAnswer()
{
    m_port.ArmWake();
    std::uint8_t chunk[256];
    for (unsigned count; (count = m_port.Read(chunk, sizeof chunk)) != 0;)
        m_received.insert(m_received.end(), chunk, chunk + count);
    auto answer = m_plan->AnswerIn(m_received);
    // No whole answer yet: the bytes stay in m_received and the next wake adds to them.
    if (!answer)
        return;
    m_bAsking = false;
    m_pTimeout->stop();
    m_plan->OnAnswer(std::move(*answer));
    if (m_onProgress)
        m_onProgress();
    // Through the event loop, so that a run of answers never nests.
    QTimer::singleShot(0, this, [this] { Step(); });
}

void CFinderRun::OnTimeout()
{
    if (!m_bAsking)
        return;
    // A last look, as the answer may have come just before the timer; ReadAnswer then queues the
    // next step itself.
    ReadAnswer();
    if (!m_bAsking)
        return;
    m_bAsking = false;
    m_plan->OnTimeout();
    if (m_onProgress)
        m_onProgress();
    Step();
}

void CFinderRun::Finish()
{
    // Cleared before the callbacks, so that they see IsRunning as false.
    m_bRunning = false;
    m_bAsking = false;
    m_pTimeout->stop();
    OpenAt(m_saved);
    if (m_onEnded)
        m_onEnded();
}

void CFinderRun::Use(const polling::CFinderSetting& setting)
{
    CPortSettings settings = m_saved;
    settings.m_nBaudRate = setting.m_nBaudRate;
    settings.m_nParity = setting.m_nParity;
    m_saved = settings;
    OpenAt(settings);
}

void CFinderRun::OpenAt(const CPortSettings& settings)
{
    static_cast<CPortSettings&>(m_port) = settings;
    m_port.Open();
    if (m_onPortSet)
        m_onPortSet();
}
