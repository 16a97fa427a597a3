// Replacing files whole: content, permissions, symbolic links, and what a
// full disk leaves behind.
#include "platform/text/IniFile.h"
#include "platform/text/SafeFile.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace text;


namespace {

// Returns the marker "<missing>" rather than an empty array when the file cannot be opened, so a
// check against expected content fails visibly instead of matching an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes with a plain QFile, not SafeFile, so no test's setup depends on the code under test. A
// failing QVERIFY or QCOMPARE here returns only from this helper; the calling test goes on.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Keeps only the nine owner, group and other bits. Qt's permissions also carry the User flags,
// which depend on who runs the test, so masking keeps comparisons with Private and Shared stable.
int mode(const QString &path)
{
    return int(QFile(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther));
}

// Private is owner read-write (0600); Shared adds read for group and others (0644).
const int Private = int(QFile::ReadOwner | QFile::WriteOwner);
const int Shared = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

// Names in the folder other than the ballast of a full disk.
QStringList entries(const QString &dir)
{
    // QDir::Hidden makes any leftover dot-named temporary file show up in the comparisons.
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral(".ballast"));
    return names;
}

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
private slots:
    void permissions_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("oldMode");
        QTest::addColumn<bool>("askPrivate");
        QTest::addColumn<int>("expected");
        // A new file comes out Shared unless privacy is asked for. An existing file keeps its own
        // mode, and only asking for privacy narrows a shared one.
        QTest::newRow("new file") << false << 0 << false << Shared;
        QTest::newRow("new private file") << false << 0 << true << Private;
        QTest::newRow("keeps a private file private") << true << Private << false << Private;
        QTest::newRow("keeps a shared file shared") << true << Shared << false << Shared;
        QTest::newRow("makes a shared file private") << true << Shared << true << Private;
    }
    void permissions()
    {
        QFETCH(bool, exists);
        QFETCH(int, oldMode);
        QFETCH(bool, askPrivate);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        if (exists) {
            writePlain(path, "old");
            // The old mode is set after writing, so the existing file carries the row's mode and
            // not the umask default.
            QFile::setPermissions(path, QFile::Permissions(oldMode));
        }
        // Fixing the umask at 022 makes a new file's mode the same under any runner. It is
        // restored before the first QVERIFY, so a failing check, which returns early, cannot leave
        // the mask changed.
        const mode_t mask = ::umask(022);
        QString error;
        // The conditional needs both branches to share one type. That is why ownerOnly() is
        // wrapped in std::optional: std::nullopt then converts to it.
        const bool ok = SafeFile::writeAll(path, "new", &error,
                                           askPrivate ? std::optional(SafeFile::ownerOnly()) : std::nullopt);
        ::umask(mask);
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(mode(path), expected);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("a.ini")});   // no temporary file left
    }

    void symbolicLinkKeepsPointing()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("real"));
        const QString target = dir.filePath(QStringLiteral("real/dezu.ini"));
        const QString link = dir.filePath(QStringLiteral("dezu.ini"));
        writePlain(target, "old");
        // The link sits beside a folder holding the real file. Writing through the link must
        // change the target and leave the link a link, rather than a plain file put in its place.
        QVERIFY(QFile::link(target, link));
        QVERIFY(SafeFile::writeAll(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("new"));
    }

    void failuresLeaveTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.txt"));
        writePlain(path, "old");
        // Never opened: nothing written, failure reported.
        {
            SafeFile f(path);
            // The file was never opened, so commit fails. The error names the path in native
            // separators.
            QVERIFY(!f.commit());
            QVERIFY(f.errorText().contains(QDir::toNativeSeparators(path)));
        }
        // Given up half-way.
        {
            SafeFile f(path);
            QVERIFY(f.open());
            QVERIFY(f.write("half"));
            // Cancelling after a partial write; the checks at the end show neither "half" nor a
            // temporary file survived.
            f.cancel();
        }
        // A folder where the file should be.
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        QString error;
        // A folder cannot be replaced by a file; the error names the folder.
        QVERIFY(!SafeFile::writeAll(folder, "x", &error));
        QVERIFY(error.contains(QStringLiteral("folder")));
        // All three failures leave the old content and x.txt as the only name in the folder.
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("x.txt")});
    }

    // The rename has replaced the file, then the folder cannot be synced:
    // the new content is in place, so the write succeeded; the warning names
    // the file and the reason and reaches the warning log.
    void folderSyncFailingAfterTheRename()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.txt"));
        writePlain(path, "old");
        QStringList logged;
        // The log and the folder-sync hook are set through static calls. Both are reset right
        // after the commit, before any check, so a failure cannot leak them into later tests.
        SafeFile::setWarningLog([&](const QString &t) { logged << t; });
        // The hook fails with EIO; the warning must then carry strerror(EIO).
        SafeFile::setFolderSync([](int) {
            errno = EIO;
            return -1;
        });
        SafeFile f(path);
        const bool ok = f.open() && f.write("new") && f.commit();
        SafeFile::setFolderSync(nullptr);
        SafeFile::setWarningLog({});
        QVERIFY(ok);
        QCOMPARE(f.errorText(), QString());
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("x.txt")});
        QVERIFY(f.warningText().contains(QDir::toNativeSeparators(path)));
        QVERIFY(f.warningText().contains(QString::fromLocal8Bit(std::strerror(EIO))));
        // Exactly one log entry, equal to the warning text.
        QCOMPARE(logged, QStringList{f.warningText()});
        // A later write with a sound folder has no warning.
        SafeFile g(path);
        QVERIFY(g.open() && g.write("newer") && g.commit());
        QCOMPARE(g.warningText(), QString());
        QCOMPARE(readAll(path), QByteArray("newer"));
    }

    void fullDisk_data()
    {
        QTest::addColumn<int>("bytes");
        // The last row is more than the disk holds even when freed, so the retry after freeing
        // skips it.
        QTest::newRow("one byte") << 1;
        QTest::newRow("a few kilobytes") << 5000;
        QTest::newRow("more than the disk") << 600 * 1024;
    }
    void fullDisk()
    {
        QFETCH(int, bytes);
        fixture::FullDisk disk(512);
        REQUIRE_FULL_DISK(disk);
        const QString path = disk.file(QStringLiteral("rarezi.ini"));
        const QByteArray old = "[database]\r\ndatabasetype=1\r\n";
        writePlain(path, old);
        // The disk is filled only after the old file exists, so there is real content to keep.
        disk.fill();
        QString error;
        // Even one byte fails, with owner-only permissions requested.
        QVERIFY(!SafeFile::writeAll(path, QByteArray(bytes, 'n'), &error, SafeFile::ownerOnly()));
        QVERIFY2(error.contains(QStringLiteral("rarezi.ini")), qPrintable(error));
        QCOMPARE(readAll(path), old);
        // No temporary file is left behind on the full disk.
        QCOMPARE(entries(disk.dir()), QStringList{QStringLiteral("rarezi.ini")});
        disk.free();
        // Only sizes below 400 KiB are retried; 600 KiB would still not fit.
        if (bytes < 400 * 1024) {
            QVERIFY2(SafeFile::writeAll(path, QByteArray(bytes, 'n'), &error), qPrintable(error));
            QCOMPARE(readAll(path).size(), bytes);
        }
    }

    void iniFileReportsAFullDisk()
    {
        fixture::FullDisk disk(256);
        REQUIRE_FULL_DISK(disk);
        const QString path = disk.file(QStringLiteral("dezu.ini"));
        writePlain(path, "[hwname]\r\n0=服装\r\n");
        const QByteArray before = readAll(path);
        disk.fill();
        IniFile ini(path);
        ini.writeString(QStringLiteral("hwname"), QStringLiteral("1"), QStringLiteral("鞋"));
        // IniFile saves through the same path, so a full disk fails the save and names the file.
        QVERIFY(!ini.save());
        QVERIFY(ini.errorText().contains(QStringLiteral("dezu.ini")));
        QCOMPARE(readAll(path), before);
        disk.free();
        // The failed save kept the pending value in ini, so saving again after freeing the disk
        // writes it.
        QVERIFY(ini.save());
        QCOMPARE(IniFile(path).readString(QStringLiteral("hwname"), QStringLiteral("1")), QStringLiteral("鞋"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
