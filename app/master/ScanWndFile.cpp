// The scan list's window and its files: opening and saving through the file dialog, the list
// asked for or last used at the start, and the path of each file used told to the owner.
#include "app/master/ScanWnd.h"

#include <QFileDialog>
#include <QLabel>

namespace {

QString FileFilter()
{
    return QString::fromUtf8("轮询表 (*.json)");
}

}  // namespace

QString CScanWnd::Load(const QString& path)
{
    auto list = ReadScanListFile(path);
    if (const auto* pWhy = std::get_if<QString>(&list))
        return *pWhy;
    m_list = std::get<CScanList>(std::move(list));
    ShowList(m_list);
    return {};
}

bool CScanWnd::OpenFile(const QString& path)
{
    const QString why = Load(path);
    m_pNote->setText(why);
    if (!why.isEmpty())
        return false;
    if (m_onFileUsed)
        m_onFileUsed(path);
    return true;
}

void CScanWnd::OpenLast(const QString& path)
{
    const QString why = Load(path);
    m_pNote->setText(why.isEmpty() ? QString() : QString::fromUtf8("上次的轮询表没有打开：") + why);
}

bool CScanWnd::SaveFile(const QString& path)
{
    auto list = ListShown();
    if (const auto* pWhy = std::get_if<QString>(&list)) {
        m_pNote->setText(*pWhy);
        return false;
    }
    const QString why = WriteScanListFile(path, std::get<CScanList>(list));
    m_pNote->setText(why);
    if (!why.isEmpty())
        return false;
    m_list = std::get<CScanList>(std::move(list));
    if (m_onFileUsed)
        m_onFileUsed(path);
    return true;
}

void CScanWnd::OnOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("打开轮询表"), {}, FileFilter());
    if (!path.isEmpty())
        OpenFile(path);
}

void CScanWnd::OnSave()
{
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("保存轮询表"), {}, FileFilter());
    if (!path.isEmpty())
        SaveFile(path);
}
