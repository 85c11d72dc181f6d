// The profile's share of a start: from the application reading its stored values to the port
// settings sheet showing, and the whole run to the end with the sheet cancelled, on a profile
// of blank lines with its sections at the end: one of 10 MB (over the size a profile may have)
// and one at that size. Each is measured in a process of its own, so that peak memory, the
// growth of the process's high-water mark, is that case's alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "BenchResults.h"
#include "app/TerminalApp.h"
#include "framework/Profile.h"
#include "framework/PropertySheet.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long long kTenMegabytes = 10'000'000;
constexpr long long kAtTheCap = 4LL * 1024 * 1024;

struct CStartCost {
    double m_fToSheetMs = 0;
    double m_fWholeRunMs = 0;
    double m_fPeakGrowthMb = 0;
};

double PeakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool WriteProfile(const QString& path, long long nSize)
{
    std::string tail = "[COMMUNICATION]\nPORT=0\nBAUDRATE=9600\n[PORTS]\n";
    for (int i = 1; i <= 16; ++i)
        tail += "COM" + std::to_string(i) + "=/nonexistent/tty" + std::to_string(i) + "\n";
    std::string bytes(std::size_t(nSize) - tail.size(), '\n');
    bytes += tail;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// One start of the application; the sheet is cancelled, so no port is opened.
CStartCost MeasureStart(const QString& path)
{
    CStartCost cost;
    const double fPeakBefore = PeakMb();
    const Clock::time_point start = Clock::now();
    WhenModal<CPropertySheet>([&cost, start](CPropertySheet* pSheet) {
        cost.m_fToSheetMs = MsSince(start);
        static_cast<QDialog*>(pSheet)->reject();
    }, 600'000);
    WhenModal<CTerminalDlg>([](CTerminalDlg* pDlg) { static_cast<QDialog*>(pDlg)->reject(); }, 600'000);
    CTerminalApp app{CProfile(path)};
    app.InitInstance();
    cost.m_fWholeRunMs = MsSince(start);
    cost.m_fPeakGrowthMb = PeakMb() - fPeakBefore;
    return cost;
}

void ReportStart(const std::string& name, const CStartCost& cost)
{
    const std::string section = "profile";
    bench::Report(section, "start to the sheet, " + name, bench::Fixed(cost.m_fToSheetMs, 1) + " ms",
                  "< 1000 ms", bench::Judge(cost.m_fToSheetMs < 1000));
    bench::Report(section, "whole run, " + name, bench::Fixed(cost.m_fWholeRunMs, 1) + " ms");
    bench::Report(section, "peak memory growth, " + name, bench::Fixed(cost.m_fPeakGrowthMb, 1) + " MB");
}

int RunCase(int argc, char** argv, const char* szName, long long nSize)
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parvolin.INI"));
    if (!WriteProfile(path, nSize))
        return 1;
    ReportStart(szName, MeasureStart(path));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    struct CCase {
        const char* m_szName;
        long long m_nSize;
    };
    int nFailed = 0;
    for (const CCase& c : {CCase{"10 MB profile", kTenMegabytes}, CCase{"4 MiB profile", kAtTheCap}}) {
        const pid_t child = fork();
        if (child == 0) {
            const int nResult = RunCase(argc, argv, c.m_szName, c.m_nSize);
            std::fflush(nullptr);
            _exit(nResult);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++nFailed;
    }
    return nFailed == 0 ? 0 : 1;
}
