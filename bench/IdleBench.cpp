// The idle cost of the real program: parvolin under Xvfb with COM1 on a pty (through a link in a
// folder where another file comes and goes), its port settings sheet confirmed as a user would
// (Enter, through xdotool), then nothing arriving for a while.
// Figures: CPU share of one core, from the scheduler's run time of all its threads, while the
// caret blinks and once it rests; how often each thread woke once the caret rests (its
// voluntary context switches: each is a sleep that ended); and the peak resident set.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "AppFixture.h"
#include "BenchResults.h"

namespace {

constexpr double kGoalPercent = 0.01;
// The window's thread may wake once a second at rest.
constexpr double kGoalWakesPerSecond = 1;
// From 2 s after the sheet until 9 s the caret blinks: Qt's flash time on an X server without a
// desktop's settings, a blink each half.
constexpr double kBlinkingSeconds = 7;
constexpr double kFlashMs = 1000;

// Xvfb on a display it chooses itself; the display's name, or empty.
QString StartXvfb(QProcess& xvfb)
{
    xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
    if (!xvfb.waitForStarted(5000))
        return {};
    while (!xvfb.canReadLine()) {
        if (!xvfb.waitForReadyRead(10000))
            return {};
    }
    return ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
}

// xdotool's output, trimmed; empty when it fails.
QString XDoTool(const QString& display, const QStringList& args)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

bool HoldsDevice(qint64 nPid, const std::string& device)
{
    const QDir fds(QString("/proc/%1/fd").arg(nPid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget().toStdString() == device)
            return true;
    return false;
}

// Presses Enter on the sheet and waits for the main window's caption and the open port.
bool ConfirmSheet(const QString& display, qint64 nPid, const std::string& device)
{
    for (int nTry = 0; nTry < 100; ++nTry) {
        const QString windows = XDoTool(display, {"search", "--onlyvisible", "--pid", QString::number(nPid)});
        if (!windows.isEmpty()) {
            const QString sheet = windows.split('\n').first();
            XDoTool(display, {"windowfocus", "--sync", sheet, "key", "Return"});
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int nTry = 0; nTry < 50; ++nTry) {
        if (!XDoTool(display, {"search", "--onlyvisible", "--name", "^COM1 "}).isEmpty() && HoldsDevice(nPid, device))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Time on a CPU of each of the process's threads, in nanoseconds, as the scheduler keeps it.
std::map<long long, unsigned long long> RunNs(qint64 nPid)
{
    std::map<long long, unsigned long long> runNs;
    const QDir tasks(QString("/proc/%1/task").arg(nPid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream schedstat(tasks.filePath(task + "/schedstat").toStdString());
        schedstat >> runNs[task.toLongLong()];
    }
    return runNs;
}

// What the threads alive at the end of a span ran in it, in nanoseconds (a thread that ended in
// between takes its time with it).
unsigned long long RanSince(qint64 nPid, const std::map<long long, unsigned long long>& before)
{
    unsigned long long nRanNs = 0;
    for (const auto& [nTid, nNs] : RunNs(nPid)) {
        const auto it = before.find(nTid);
        nRanNs += nNs - (it == before.end() ? 0 : it->second);
    }
    return nRanNs;
}

struct CpuSpan {
    double fPercent = 0;       // of one core, the program's
    double fServerPercent = 0; // the X server's in the same span
};

// The CPU shares of the program and of the X server over the next `fSeconds`.
CpuSpan CpuShare(qint64 nPid, qint64 nServerPid, double fSeconds)
{
    const auto before = RunNs(nPid);
    const auto serverBefore = RunNs(nServerPid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(fSeconds));
    const double fWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto percent = [fWall](unsigned long long nNs) { return 100 * double(nNs) / 1e9 / fWall; };
    return {percent(RanSince(nPid, before)), percent(RanSince(nServerPid, serverBefore))};
}

struct ThreadWakes {
    std::string name;
    long long voluntary = 0;
};

// Each thread's name and voluntary context switches so far, by thread id.
std::map<long long, ThreadWakes> Wakes(qint64 nPid)
{
    std::map<long long, ThreadWakes> wakes;
    const QDir tasks(QString("/proc/%1/task").arg(nPid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadWakes& thread = wakes[task.toLongLong()];
        std::ifstream comm(tasks.filePath(task + "/comm").toStdString());
        std::getline(comm, thread.name);
        std::ifstream status(tasks.filePath(task + "/status").toStdString());
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                thread.voluntary = std::stoll(line.substr(24));
        }
    }
    return wakes;
}

// One row per thread that lived through the window; the window's thread (the process's own id)
// is judged.
void ReportWakes(qint64 nPid, const std::map<long long, ThreadWakes>& before,
                 const std::map<long long, ThreadWakes>& after, double fSeconds)
{
    for (const auto& [nTid, thread] : after) {
        const auto it = before.find(nTid);
        if (it == before.end())
            continue;
        const long long nWakes = thread.voluntary - it->second.voluntary;
        const double fPerSecond = double(nWakes) / fSeconds;
        const std::string measure = "wake-ups over " + bench::Fixed(fSeconds, 0) + " s (caret at rest), thread \"" +
                                    thread.name + "\"" + (nTid == nPid ? " (the window's)" : "");
        const std::string figure = std::to_string(nWakes) + " (" + bench::Fixed(fPerSecond, 2) + " /s)";
        if (nTid == nPid)
            bench::Report("idle", measure, figure, "<= 1 /s", bench::Judge(fPerSecond <= kGoalWakesPerSecond));
        else
            bench::Report("idle", measure, figure);
    }
}

std::string PeakResident(qint64 nPid)
{
    std::ifstream status("/proc/" + std::to_string(nPid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream value(line.substr(6));
            double fKb = 0;
            value >> fKb;
            return bench::Fixed(fKb / 1024, 1) + " MiB";
        }
    }
    return "unknown";
}

// Another file that comes and goes beside COM1's link ten times a second while the idle figures
// are taken, as files do in a home folder or /tmp, where a user may keep a virtual line's link:
// the port's watch on its path must not wake the program for them.
class CNeighbour {
public:
    explicit CNeighbour(std::string path)
        : m_thread([this, path = std::move(path)] {
              while (!m_bStop) {
                  std::ofstream(path).put('x');
                  std::remove(path.c_str());
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          })
    {
    }
    ~CNeighbour() { Stop(); }
    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// COM1 reaches the pty through a link in the configuration folder.
bool PutComOneBehindALink(const CAppFixture& fixture)
{
    const QString link = fixture.ConfigDir() + "/line";
    const QString ini = fixture.ConfigDir() + "/parvolin.INI";
    QFile file(ini);
    if (!QFile::link(QString::fromStdString(fixture.m_pty.SlaveName()), link) || !file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromLocal8Bit(file.readAll());
    file.close();
    text.replace("COM1=" + QString::fromStdString(fixture.m_pty.SlaveName()) + "\n", "COM1=" + link + "\n");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toLocal8Bit()) > 0;
}

bool Measure(const QString& program, const QString& display, qint64 nServerPid, const CAppFixture& fixture)
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("XDG_CONFIG_HOME", fixture.ConfigDir());
    env.insert("QT_QPA_PLATFORM", "xcb");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(program, {});
    if (!app.waitForStarted(5000)) {
        std::fprintf(stderr, "bench: %s did not start\n", qPrintable(program));
        return false;
    }
    const qint64 nPid = app.processId();
    const bool bReady = ConfirmSheet(display, nPid, fixture.m_pty.SlaveName());
    if (bReady) {
        // Let start-up finish before the count begins; the caret blinks until it rests.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const CpuSpan blinking = CpuShare(nPid, nServerPid, kBlinkingSeconds);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double fSeconds = bench::Quick() ? 5 : bench::Full() ? 30 : 10;
        CNeighbour neighbour(fixture.ConfigDir().toStdString() + "/neighbour");
        const auto wakesBefore = Wakes(nPid);
        const double fPercent = CpuShare(nPid, nServerPid, fSeconds).fPercent;
        const auto wakesAfter = Wakes(nPid);
        neighbour.Stop();
        bench::Report("idle", "parvolin under Xvfb, port open, nothing arriving, CPU from 2 to 9 s (caret blinking)",
                      bench::Fixed(blinking.fPercent, 3) + " % of one core");
        // Nothing else happens then: each blink's share, the caret drawn or wiped.
        const double fBlinks = kBlinkingSeconds * 1000 / (kFlashMs / 2);
        const auto perBlink = [fBlinks](double fPercent) {
            return bench::Fixed(fPercent / 100 * kBlinkingSeconds * 1e6 / fBlinks, 0) + " us";
        };
        bench::Report("idle", "parvolin under Xvfb, one blink of the caret (of " + bench::Fixed(fBlinks, 0) +
                              " from 2 to 9 s), the program's CPU / the X server's",
                      perBlink(blinking.fPercent) + " / " + perBlink(blinking.fServerPercent));
        bench::Report("idle", "parvolin under Xvfb, port open through a link whose folder changes 10 times a second, "
                              "nothing arriving, CPU over " + bench::Fixed(fSeconds, 0) + " s from 12 s on (caret at rest)",
                      bench::Fixed(fPercent, 4) + " % of one core", "< 0.01 %", bench::Judge(fPercent < kGoalPercent));
        ReportWakes(nPid, wakesBefore, wakesAfter, fSeconds);
        bench::Report("idle", "parvolin, peak resident set", PeakResident(nPid));
    } else {
        std::fprintf(stderr, "bench: the sheet was not confirmed or COM1 did not open\n%s\n",
                     app.readAll().constData());
    }
    app.terminate();
    if (!app.waitForFinished(5000))
        app.kill();
    app.waitForFinished(5000);
    return bReady;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-PARVOLIN\n", argv[0]);
        return 2;
    }
    // The window tests' set-up, handed to the real program: COM1 is a pty behind a link, the rest
    // lead nowhere.
    const CAppFixture fixture;
    if (!fixture.m_pty.IsValid() || !fixture.m_configDir.isValid() || !PutComOneBehindALink(fixture)) {
        std::fprintf(stderr, "bench: no pseudo-terminal or no configuration directory\n");
        return 1;
    }
    QProcess xvfb;
    const QString display = StartXvfb(xvfb);
    bool bDone = false;
    if (display.isEmpty())
        std::fprintf(stderr, "bench: Xvfb did not start\n");
    else
        bDone = Measure(QString::fromLocal8Bit(argv[1]), display, xvfb.processId(), fixture);
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000))
        xvfb.kill();
    xvfb.waitForFinished(5000);
    return bDone ? 0 : 1;
}
