// The watch on a device's path, on real folders: what counts as a change at the path, and a
// watch that follows the folders on the way as they go and come back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include <QTemporaryDir>
#include <QTest>

#include "app/PathWatch.h"

namespace {

// Waits up to `nMs` for `nWanted` changes; the count seen.
int ChangesAfter(const int& nChanges, int nWanted, int nMs = 2000)
{
    [[maybe_unused]] const bool bDone = QTest::qWaitFor([&] { return nChanges >= nWanted; }, nMs);
    return nChanges;
}

}  // namespace

class CPathWatchTest : public QObject {
    Q_OBJECT
private slots:
    void changesAtThePathAreTold_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("bChange");
        QTest::newRow("the link goes") << 0 << true;
        QTest::newRow("a new link is renamed into place") << 1 << true;
        QTest::newRow("another name in the folder comes and goes") << 2 << false;
    }

    void changesAtThePathAreTold()
    {
        QFETCH(int, step);
        QFETCH(bool, bChange);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/usb-Maker_Adapter-if00-port0";
        QCOMPARE(symlink("/dev/null", path.c_str()), 0);
        int nChanges = 0;
        CPathWatch watch([&] { ++nChanges; }, nullptr);
        QVERIFY(watch.Watch(path));
        const std::string other = folder + "/.usb-Maker_Adapter-if00-port0.tmp";
        switch (step) {
        case 0:
            QCOMPARE(unlink(path.c_str()), 0);
            break;
        case 1:
            QCOMPARE(symlink("/dev/zero", other.c_str()), 0);
            QCOMPARE(std::rename(other.c_str(), path.c_str()), 0);
            break;
        default:
            QCOMPARE(symlink("/dev/zero", other.c_str()), 0);
            QCOMPARE(unlink(other.c_str()), 0);
            break;
        }
        QCOMPARE(ChangesAfter(nChanges, 1, bChange ? 2000 : 300) > 0, bChange);
    }

    // The by-id folder goes with the last adapter and comes back with the next one.
    void followsTheFoldersOnTheWay()
    {
        QTemporaryDir dir;
        const std::string byId = dir.path().toStdString() + "/serial/by-id";
        const std::string path = byId + "/usb-Maker_Adapter-if00-port0";
        QCOMPARE(mkdir((dir.path().toStdString() + "/serial").c_str(), 0700), 0);
        QCOMPARE(mkdir(byId.c_str(), 0700), 0);
        QCOMPARE(symlink("/dev/null", path.c_str()), 0);
        int nChanges = 0;
        CPathWatch watch([&] { ++nChanges; }, nullptr);
        QVERIFY(watch.Watch(path));
        QCOMPARE(unlink(path.c_str()), 0);
        QCOMPARE(rmdir(byId.c_str()), 0);
        // Changes that come together may be told once.
        QVERIFY(ChangesAfter(nChanges, 1) >= 1);
        QTest::qWait(200);
        const int nGone = nChanges;
        QCOMPARE(mkdir(byId.c_str(), 0700), 0);
        QCOMPARE(ChangesAfter(nChanges, nGone + 1), nGone + 1);
        const int nBefore = nChanges;
        // The watch is on by-id again: the link's return is told, a stranger's is not.
        QCOMPARE(symlink("/dev/null", (byId + "/usb-Other-if00-port0").c_str()), 0);
        QCOMPARE(ChangesAfter(nChanges, nBefore + 1, 300), nBefore);
        QCOMPARE(symlink("/dev/null", path.c_str()), 0);
        QCOMPARE(ChangesAfter(nChanges, nBefore + 1), nBefore + 1);
    }

    void stopsTelling()
    {
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/ttyUSB0";
        int nChanges = 0;
        CPathWatch watch([&] { ++nChanges; }, nullptr);
        QVERIFY(watch.Watch(path));
        watch.Stop();
        QCOMPARE(symlink("/dev/null", path.c_str()), 0);
        QCOMPARE(ChangesAfter(nChanges, 1, 300), 0);
    }
};

QTEST_MAIN(CPathWatchTest)
#include "PathWatchTest.moc"
