#include "framework/WriteAside.h"

#include <chrono>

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
        m_pDialog = std::make_unique<QProgressDialog>(QStringLiteral("正在写入 %1").arg(m_strPath),
                                                      QStringLiteral("取消"), 0, kProgressSteps, m_pWindow);
        m_pDialog->setWindowTitle(QCoreApplication::applicationName());
        m_pDialog->setWindowModality(Qt::WindowModal);
        m_pDialog->setAutoReset(false);
        m_pDialog->setAutoClose(false);
        m_pDialog->setMinimumDuration(0);
        CFileWriter& writer = m_writer;
        QObject::connect(m_pDialog.get(), &QProgressDialog::canceled, [&writer] { writer.Cancel(); });
        m_pDialog->show();
        m_timer.start(kProgressPeriod);
    }

    QPointer<QWidget> m_pWindow;
    QString m_strPath;
    CFileWriter& m_writer;
    QTimer m_timer;
    std::unique_ptr<QProgressDialog> m_pDialog;
};

bool Owns(const QWidget* pWindow, const QWidget* pStarter)
{
    for (const QWidget* p = pStarter; p; p = p->parentWidget()) {
        if (p == pWindow)
            return true;
    }
    return false;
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
    QEventLoop loop;
    CFileWriter writer(path, std::move(content), [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    CRunning running{&writer, pWindow};
    s_pRunning = &running;
    {
        const CWriteProgress progress(pWindow, path, writer);
        loop.exec();
    }
    s_pRunning = nullptr;
    if (writer.CutShort())
        return EWriteEnd::kCancelled;
    ReportFileError(writer.Error(), path);
    return writer.Error() == FileError::None ? EWriteEnd::kWritten : EWriteEnd::kFailed;
}

void CancelFileWrites(const QWidget* pWindow)
{
    if (s_pRunning && (!pWindow || Owns(pWindow, s_pRunning->m_pWindow)))
        s_pRunning->m_pWriter->Cancel();
}
