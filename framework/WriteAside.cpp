#include "framework/WriteAside.h"

#include <chrono>
#include <optional>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include "framework/MessageBox.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kProgressAfter = 1000ms;
constexpr auto kProgressPeriod = 100ms;
constexpr int kProgressSteps = 1000;
// How often the window's thread looks at the write.
constexpr auto kLookPeriod = 20ms;
// A destination that takes nothing for this long has failed the write.
constexpr auto kStallLimit = 5000ms;
// How long a cancelled write may take to discard its file: enough on a disk that answers; on
// one that has stopped, the writing thread discards it once the disk answers again.
constexpr auto kCancelGrace = 1000ms;

struct CRunning {
    CFileWriter* m_pWriter = nullptr;
    QPointer<QWidget> m_pWindow;
};

// The write under way; only the window's thread touches it.
CRunning* s_pRunning = nullptr;

// The progress window, shown once the write has taken kProgressAfter.
class CWriteProgress {
public:
    CWriteProgress(QWidget* pWindow, const QString& path, CFileWriter& writer)
        : m_pWindow(pWindow), m_strPath(path), m_writer(writer)
    {
        m_timer.callOnTimeout([this] { Update(); });
        m_timer.start(kProgressAfter);
    }
    // The window it shows over may have taken it along already.
    ~CWriteProgress() { delete m_pDialog; }
    CWriteProgress(const CWriteProgress&) = delete;
    CWriteProgress& operator=(const CWriteProgress&) = delete;

private:
    void Update()
    {
        if (!m_pDialog)
            Show();
        const std::size_t nItems = m_writer.Items();
        const double fDone = nItems == 0 ? 0.0 : double(m_writer.ItemsWritten()) / double(nItems);
        m_pDialog->setValue(int(fDone * kProgressSteps));
    }

    void Show()
    {
        m_pDialog = new QProgressDialog(QStringLiteral("正在写入 %1").arg(m_strPath), QStringLiteral("取消"), 0,
                                        kProgressSteps, m_pWindow);
        m_pDialog->setWindowTitle(QCoreApplication::applicationName());
        m_pDialog->setWindowModality(Qt::WindowModal);
        m_pDialog->setAutoReset(false);
        m_pDialog->setAutoClose(false);
        m_pDialog->setMinimumDuration(0);
        CFileWriter& writer = m_writer;
        QObject::connect(m_pDialog, &QProgressDialog::canceled, [&writer] { writer.Cancel(); });
        m_pDialog->show();
        m_timer.start(kProgressPeriod);
    }

    QPointer<QWidget> m_pWindow;
    QString m_strPath;
    CFileWriter& m_writer;
    QTimer m_timer;
    QPointer<QProgressDialog> m_pDialog;
};

bool Owns(const QWidget* pWindow, const QWidget* pStarter)
{
    for (const QWidget* p = pStarter; p; p = p->parentWidget()) {
        if (p == pWindow)
            return true;
    }
    return false;
}

// Runs the window's loop until the write has ended, or a cancel has had its grace. True when
// the destination took nothing for kStallLimit: the write is then cancelled.
bool WaitForWriter(CFileWriter& writer)
{
    using Clock = std::chrono::steady_clock;
    QEventLoop loop;
    QTimer look;
    std::uint64_t nSteps = writer.Steps();
    Clock::time_point lastStep = Clock::now();
    std::optional<Clock::time_point> cancelledAt;
    bool bStalled = false;
    look.callOnTimeout([&] {
        const Clock::time_point now = Clock::now();
        if (writer.Ended() || (cancelledAt && now - *cancelledAt >= kCancelGrace)) {
            loop.quit();
        } else if (writer.Cancelled()) {
            cancelledAt = cancelledAt.value_or(now);
        } else if (writer.Steps() != nSteps) {
            nSteps = writer.Steps();
            lastStep = now;
        } else if (now - lastStep >= kStallLimit) {
            bStalled = true;
            writer.Cancel();
        }
    });
    look.start(kLookPeriod);
    loop.exec();
    return bStalled;
}

}  // namespace

bool RefusedWhileWriting()
{
    if (!s_pRunning)
        return false;
    AfxMessageBox(QStringLiteral("已有一个文件正在写入，请等它写完或取消后再试。"), MbIcon::Exclamation);
    return true;
}

EWriteEnd WriteFileAside(QWidget* pWindow, const QString& path, FileContent content)
{
    if (RefusedWhileWriting())
        return EWriteEnd::kRefused;
    CFileWriter writer(path, std::move(content));
    CRunning running{&writer, pWindow};
    s_pRunning = &running;
    bool bStalled = false;
    {
        const CWriteProgress progress(pWindow, path, writer);
        bStalled = WaitForWriter(writer);
    }
    s_pRunning = nullptr;
    // A stall is reported as any failed write is.
    const FileError error = bStalled ? FileError::DiskFull : writer.Error();
    if (!bStalled && (!writer.Ended() || writer.CutShort()))
        return EWriteEnd::kCancelled;
    ReportFileError(error, path);
    return error == FileError::None ? EWriteEnd::kWritten : EWriteEnd::kFailed;
}

void CancelFileWrites(const QWidget* pWindow)
{
    if (s_pRunning && (!pWindow || Owns(pWindow, s_pRunning->m_pWindow)))
        s_pRunning->m_pWriter->Cancel();
}
