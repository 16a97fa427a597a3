// The build's layout of the program directory (db/layout.cmake): the
// delivered templates and database go where none is there yet; a template
// the operator saved in the designer and a database in use stay as they are
// at every later build.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the layout step on a program directory as the build does.
void layOut(const QString &appDir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(CMAKE_EXE),
            {QStringLiteral("-DAPP_DIR=") + appDir, QStringLiteral("-DDB=") + QStringLiteral(DELIVERED_DB),
             QStringLiteral("-DREPORT_SRC=") + QStringLiteral(REPORT_DIR),
             QStringLiteral("-DRES_SRC=") + QStringLiteral(RESOURCE_DIR), QStringLiteral("-P"),
             QStringLiteral(LAYOUT_SCRIPT)});
    QVERIFY(p.waitForFinished(-1));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList deliveredTemplates()
{
    return QDir(QStringLiteral(REPORT_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
}

bool ownerOnly(const QString &path)
{
    return (QFile(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))
           == (QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void freshDirectoryGetsEverything()
    {
        QTemporaryDir tmp;
        layOut(tmp.path());
        const QStringList templates = deliveredTemplates();
        QVERIFY(templates.size() >= 9);
        for (const QString &t : templates)
            QCOMPARE(contents(tmp.filePath(QStringLiteral("report/") + t)),
                     contents(QStringLiteral(REPORT_DIR) + u'/' + t));
        QCOMPARE(contents(tmp.filePath(QStringLiteral("dhdb.dat"))), contents(QStringLiteral(DELIVERED_DB)));
        QVERIFY(ownerOnly(tmp.filePath(QStringLiteral("dhdb.dat"))));
    }

    void savedTemplatesAndTheDatabaseStay()
    {
        QTemporaryDir tmp;
        layOut(tmp.path());
        const QStringList templates = deliveredTemplates();
        const QString edited = tmp.filePath(QStringLiteral("report/") + templates.first());
        const QString removed = tmp.filePath(QStringLiteral("report/") + templates.last());
        const QString database = tmp.filePath(QStringLiteral("dhdb.dat"));
        // The designer saves a changed template; one template is gone; the
        // database holds the office's rows.
        QByteArray saved = contents(edited);
        saved.insert(saved.lastIndexOf("</"), "<!-- saved in the designer -->");
        {
            QFile f(edited);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(saved);
        }
        QVERIFY(QFile::remove(removed));
        {
            QFile f(database);
            QVERIFY(f.open(QIODevice::Append));
            f.write("office rows");
        }
        const QByteArray inUse = contents(database);

        layOut(tmp.path());
        QCOMPARE(contents(edited), saved);
        QCOMPARE(contents(removed), contents(QStringLiteral(REPORT_DIR) + u'/' + templates.last()));
        QCOMPARE(contents(database), inUse);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
