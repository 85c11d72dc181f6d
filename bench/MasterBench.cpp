// The scan master against the simulated controller, driven through its window as a technician
// does: two entries against a slow controller that leaves every fifth request unanswered, and
// one entry every 10 ms against a quick one. Prints the master's counts beside the
// controller's, each judged equal; the median response time against the controller's delay
// plus the reply's time on the line; and each entry's achieved period against what the
// scheduler itself makes of the cycles measured.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "BenchResults.h"
#include "BenchWindow.h"
#include "EventWait.h"
#include "SimThread.h"
#include "Stats.h"
#include "app/master/ScanRun.h"
#include "app/master/ScanTable.h"
#include "app/master/ScanWnd.h"
#include "polling/ScanScheduler.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kBitsPerChar = 10;  // 8N1
constexpr int kTimeoutMs = 1000;  // the window's default
constexpr std::int64_t kNsPerMs = 1'000'000;

struct CEntry {
    const char* function;  // as the table shows it
    int start;
    int count;
    int periodMs;
};

struct CScenario {
    std::string name;
    sim::FaultPlan plan;
    std::vector<CEntry> entries;
    int seconds;
    bool bTimed = true;  // the response time and period judged too, not the counts alone
    int retries = 0;
};

// One exchange as the window's run ended it: the entry, and its response time or a time-out.
struct CExchange {
    std::size_t entry = 0;
    bool bReply = false;
    std::int64_t responseNs = 0;
};

// Each exchange in the order the run ended them, read from the run's counts after each one.
class CExchangeLog {
public:
    explicit CExchangeLog(CScanRun& run) : m_run(run), m_shown(run.m_onChange)
    {
        run.m_onChange = [this] {
            Take();
            if (m_shown)
                m_shown();
        };
    }
    ~CExchangeLog() { m_run.m_onChange = m_shown; }
    const std::vector<CExchange>& Exchanges() const { return m_exchanges; }

private:
    void Take()
    {
        const polling::CScanScheduler& scheduler = m_run.Scheduler();
        m_seen.resize(scheduler.Size());
        for (std::size_t i = 0; i < scheduler.Size(); ++i) {
            const polling::CScanCounts& counts = scheduler.Counts(i);
            if (counts.replies > m_seen[i].replies)
                m_exchanges.push_back({i, true, counts.lastResponseNs});
            if (counts.timeouts > m_seen[i].timeouts)
                m_exchanges.push_back({i, false, 0});
            m_seen[i] = counts;
        }
    }

    CScanRun& m_run;
    std::function<void()> m_shown;
    std::vector<polling::CScanCounts> m_seen;
    std::vector<CExchange> m_exchanges;
};

// The scheduler itself run on a fake clock, each exchange taking what the measured one in the
// same place took: its response time, or the time-out; the pause after each. Gives each
// entry's achieved period as the rule makes it, with no timer or thread between.
std::vector<std::int64_t> PredictedPeriodsNs(const polling::CScanScheduler& measured,
                                             const std::vector<std::int64_t>& periodsNs,
                                             const std::vector<CExchange>& exchanges)
{
    polling::CScanScheduler rule;
    rule.SetTiming(measured.Timing());
    rule.SetEntries(periodsNs, std::vector<bool>(periodsNs.size(), true));
    std::int64_t now = 0;
    rule.Start(now);
    for (const CExchange& exchange : exchanges) {
        while (!rule.Due(now))
            now = rule.NextWakeNs().value_or(std::numeric_limits<std::int64_t>::max());
        rule.OnSent(*rule.Due(now), now);
        if (exchange.bReply) {
            now += exchange.responseNs;
            rule.OnReply(now, polling::EScanOutcome::kReply);
        } else {
            now += rule.Timing().timeoutNs;
            rule.Tick(now);
        }
    }
    std::vector<std::int64_t> predicted;
    for (std::size_t i = 0; i < rule.Size(); ++i)
        predicted.push_back(rule.Counts(i).achievedPeriodNs);
    return predicted;
}

polling::CScanCounts Total(const polling::CScanScheduler& scheduler)
{
    polling::CScanCounts total;
    for (std::size_t i = 0; i < scheduler.Size(); ++i) {
        const polling::CScanCounts& counts = scheduler.Counts(i);
        total.requests += counts.requests;
        total.replies += counts.replies;
        total.timeouts += counts.timeouts;
        total.exceptions += counts.exceptions;
        total.badChecks += counts.badChecks;
    }
    return total;
}

// The master's counts beside the controller's, under the controller's names, each judged.
void ReportCounts(const std::string& what, const polling::CScanCounts& master, const sim::SimCounts& controller)
{
    const std::pair<const char*, std::pair<std::uint64_t, std::uint64_t>> pairs[] = {
        {"requests", {master.requests, controller.m_nRequests}},
        {"replies", {master.replies, controller.m_nReplies}},
        {"no_replies", {master.timeouts, controller.m_nNoReplies}},
        {"exceptions", {master.exceptions, controller.m_nExceptions}},
        {"bad_checks", {master.badChecks, controller.m_nBadChecks}},
    };
    std::string figure;
    bool bEqual = true;
    for (const auto& [name, counts] : pairs) {
        bEqual = bEqual && counts.first == counts.second;
        figure += (figure.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(counts.first)
                  + (counts.first == counts.second ? " = " : " != ") + std::to_string(counts.second);
    }
    bench::Report("scan master", what + "counts, master = controller --counts", figure, "each equal",
                  bench::Judge(bEqual));
}

// The controller's delay plus the reply's time on a line at the port's rate; a pty takes no
// time, so the measured median may sit below by as much.
void ReportResponse(const std::string& what, const CScenario& scenario, const std::vector<CExchange>& exchanges,
                    std::size_t replyBytes)
{
    std::vector<double> responses;
    for (const CExchange& exchange : exchanges) {
        if (exchange.bReply)
            responses.push_back(double(exchange.responseNs) / 1e6);
    }
    const double median = bench::Median(responses);
    const double lineMs = double(polling::CharsToNs(double(replyBytes), kBaud, kBitsPerChar)) / 1e6;
    const double goal = double(scenario.plan.m_delay.count()) + lineMs;
    bench::Report("scan master",
                  what + "response median (delay " + std::to_string(scenario.plan.m_delay.count()) + " ms + reply of "
                      + std::to_string(replyBytes) + " bytes at " + std::to_string(kBaud) + " baud "
                      + bench::Fixed(lineMs, 2) + " ms)",
                  bench::Fixed(median, 2) + " ms over " + std::to_string(responses.size()) + " replies",
                  "within 2 ms of " + bench::Fixed(goal, 2) + " ms",
                  bench::Judge(!responses.empty() && median >= goal - 2 && median <= goal + 2));
}

// A single entry: its achieved period against the larger of its period and its mean cycle.
void ReportSinglePeriod(const std::string& what, const polling::CScanScheduler& scheduler,
                        const CScenario& scenario, const std::vector<CExchange>& exchanges)
{
    std::int64_t busyNs = 0;
    for (const CExchange& exchange : exchanges)
        busyNs += (exchange.bReply ? exchange.responseNs : scheduler.Timing().timeoutNs) + scheduler.Timing().pauseNs;
    const double cycleMs = exchanges.empty() ? 0 : double(busyNs) / double(exchanges.size()) / 1e6;
    const double periodMs = scenario.entries[0].periodMs;
    const double goal = std::max(periodMs, cycleMs);
    const double achieved = double(scheduler.Counts(0).achievedPeriodNs) / 1e6;
    bench::Report("scan master",
                  what + "achieved period, against the larger of the period " + bench::Fixed(periodMs, 0)
                      + " ms and the mean cycle (response or time-out, plus the pause) " + bench::Fixed(cycleMs, 3)
                      + " ms",
                  bench::Fixed(achieved, 3) + " ms (" + bench::Fixed(100 * (achieved / goal - 1), 2) + " %)",
                  "within 1 % of " + bench::Fixed(goal, 3) + " ms",
                  bench::Judge(achieved > 0 && std::abs(achieved / goal - 1) <= 0.01));
}

// Several entries: each achieved period against the scheduler's own run on the measured cycles.
void ReportPredictedPeriods(const std::string& what, const polling::CScanScheduler& scheduler,
                            const CScenario& scenario, const std::vector<CExchange>& exchanges)
{
    std::vector<std::int64_t> periodsNs;
    for (const CEntry& entry : scenario.entries)
        periodsNs.push_back(std::int64_t(entry.periodMs) * kNsPerMs);
    const std::vector<std::int64_t> predicted = PredictedPeriodsNs(scheduler, periodsNs, exchanges);
    for (std::size_t i = 0; i < predicted.size(); ++i) {
        const double achieved = double(scheduler.Counts(i).achievedPeriodNs) / 1e6;
        const double goal = double(predicted[i]) / 1e6;
        bench::Report("scan master",
                      what + "entry " + std::to_string(i + 1) + " (" + std::to_string(scenario.entries[i].periodMs)
                          + " ms) achieved period, against the scheduler's own run on a fake clock with each"
                            " exchange's measured response or the time-out",
                      bench::Fixed(achieved, 2) + " ms (" + bench::Fixed(100 * (achieved / goal - 1), 2) + " %)",
                      "within 2 % of " + bench::Fixed(goal, 2) + " ms",
                      bench::Judge(achieved > 0 && goal > 0 && std::abs(achieved / goal - 1) <= 0.02));
    }
}

// The entries typed into the scan list's window, as the user does.
void FillList(CScanWnd& scan, const std::vector<CEntry>& entries, int retries)
{
    QTableWidget& table = *scan.Table();
    table.setRowCount(0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        scan.AddButton()->click();
        const int row = int(i);
        table.item(row, scantable::kFunction)->setText(QString::fromLatin1(entries[i].function));
        table.item(row, scantable::kStart)->setText(QString::number(entries[i].start));
        table.item(row, scantable::kCount)->setText(QString::number(entries[i].count));
        table.item(row, scantable::kPeriod)->setText(QString::number(entries[i].periodMs));
    }
    scan.Timeout()->setValue(kTimeoutMs);
    scan.Retries()->setValue(retries);
}

// Runs the scenario's list for its time, then stops between two exchanges, so that no request
// is given up uncounted.
bool RunScenario(bench::CBenchWindow& w, const CScenario& scenario)
{
    CTerminalDlg& dlg = *w.m_pDlg;
    bench::CSimThread controller(w.m_pty.Master(), scenario.plan);
    if (!controller.IsServing())
        return false;
    dlg.m_btnScan->click();
    CScanWnd& scan = *dlg.m_pScanWnd;
    FillList(scan, scenario.entries, scenario.retries);
    CExchangeLog log(scan.Run());
    scan.StartButton()->click();
    if (!scan.IsRunning()) {
        std::fprintf(stderr, "bench: the master did not start: %s\n", qPrintable(scan.Note()->text()));
        return false;
    }
    bench::CEventWait wait;
    QTimer watch;
    const double endMs = bench::NowMs() + 1000.0 * scenario.seconds;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (bench::NowMs() >= endMs && !scan.Run().Scheduler().Waiting()) {
            scan.StopButton()->click();
            wait.Quit();
        }
    });
    watch.start(1);
    wait.Run(std::chrono::seconds(scenario.seconds + 10));
    watch.stop();
    controller.Stop();
    const std::string what = scenario.name + ", " + std::to_string(scenario.seconds) + " s: ";
    const polling::CScanScheduler& scheduler = scan.Run().Scheduler();
    ReportCounts(what, Total(scheduler), controller.Counts());
    if (!scenario.bTimed)
        return !scan.IsRunning();
    // A read of n registers is answered by slave, function, byte count, 2n bytes and the CRC;
    // the entries read as many each.
    ReportResponse(what, scenario, log.Exchanges(), std::size_t(5 + 2 * scenario.entries[0].count));
    if (scenario.entries.size() == 1)
        ReportSinglePeriod(what, scheduler, scenario, log.Exchanges());
    else
        ReportPredictedPeriods(what, scheduler, scenario, log.Exchanges());
    return !scan.IsRunning();
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, [](bench::CBenchWindow& w) {
        CTerminalDlg& dlg = *w.m_pDlg;
        dlg.m_port.m_nBaudRate = kBaud;
        if (dlg.m_port.Open() != 1)
            return false;
        // The gate's runs are as short as still give the slower entry several cycles.
        const int slowSeconds = bench::Quick() ? 8 : bench::Full() ? 60 : 8;
        const int fastSeconds = bench::Quick() ? 3 : bench::Full() ? 60 : 5;
        const CScenario slow{"2 entries, --delay 150 --no-reply 5",
                             {.m_delay = std::chrono::milliseconds(150), .m_nNoReplyEvery = 5},
                             {{"03", 0, 2, 100}, {"04", 3, 2, 1000}},
                             slowSeconds};
        const CScenario fast{"1 entry every 10 ms, --delay 5", {.m_delay = std::chrono::milliseconds(5)},
                             {{"03", 0, 2, 10}}, fastSeconds};
        // Exceptions and wrong checks apart, so that no reply is both: the controller counts a
        // spoilt exception as both, the master as a wrong check alone.
        const int faultSeconds = bench::Quick() ? 2 : bench::Full() ? 20 : 3;
        // Each retry is a request of its own to both.
        const CScenario exceptions{"1 entry every 20 ms, 1 retry, --delay 5 --exception 2 --exception-every 3 --no-reply 7",
                                   {.m_delay = std::chrono::milliseconds(5), .m_nNoReplyEvery = 7,
                                    .m_nExceptionCode = 2, .m_nExceptionEvery = 3},
                                   {{"03", 0, 2, 20}}, faultSeconds, false, 1};
        const CScenario badChecks{"1 entry every 20 ms, --delay 5 --bad-check 4",
                                  {.m_delay = std::chrono::milliseconds(5), .m_nBadCheckEvery = 4},
                                  {{"03", 0, 2, 20}}, faultSeconds, false};
        return RunScenario(w, slow) && RunScenario(w, fast) && RunScenario(w, exceptions)
               && RunScenario(w, badChecks);
    });
}
