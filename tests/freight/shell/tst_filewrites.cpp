// Every file the programs write, on a full disk: the write fails, the
// failure is reported with the file's name, the old file is intact and no
// temporary file is left. With room again the same write succeeds.
#include "freight/masterdata/Hwmng.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/LoginSettings.h"
#include "platform/export/Export.h"
#include "platform/report/Prepared.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/text/IniFile.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace common;

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a deleted file never compares
// equal to the old bytes or to an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists plain files, hidden ones included, so a leftover temporary shows up as an extra name;
// ".ballast" is dropped so that only the written file and anything left beside it are compared.
QStringList entries(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral(".ballast"));
    return names;
}

// The rows are produced only when the writer calls the callback with a sink; each row is a text
// cell such as "T000007 收货人" and a money cell for i with the "0.00" format.
exporter::Table sampleTable(int rows)
{
    exporter::Table t;
    t.title = QStringLiteral("托运单");
    t.columns = {exporter::Column{QStringLiteral("托运单号")}, exporter::Column{QStringLiteral("运费"), 64, Qt::AlignRight}};
    t.rows = [rows](const exporter::RowSink &sink) {
        for (int i = 0; i < rows; ++i) {
            exporter::Cell money{QString::number(i), true, double(i), QStringLiteral("0.00")};
            sink({exporter::Cell{QStringLiteral("T%1 收货人").arg(i, 6, 10, QChar(u'0'))}, money});
        }
    };
    return t;
}

// One writer: writes path, returns the reported failure (empty on success).
using Writer = std::function<QString(const QString &path)>;

// Turns the exporter's thrown exception into the returned text, so the export rows keep the Writer
// rule that an empty string means success.
QString exportTo(const QString &path, exporter::FileType type)
{
    try {
        exporter::writeTable(path, type, sampleTable(3000));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A prepared report named 装车单 with one default page: the smallest input the report-file and PDF
// writers are given here.
report::PreparedReport onePage()
{
    report::PreparedReport r;
    r.name = QStringLiteral("装车单");
    r.pages.emplace_back();
    return r;
}

} // namespace

// Needed so QTest can hold a std::function in a data column and QFETCH can read it back.
Q_DECLARE_METATYPE(Writer)

class TestFileWrites : public QObject {
    Q_OBJECT
private slots:
    void fullDisk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Writer>("writer");
        // WriteTransitBranches reports its failure through the out parameter, which is returned as
        // it is.
        QTest::newRow("destinations at exit") << "rarezi.ini" << Writer([](const QString &p) {
            QString e;
            WriteTransitBranches(p, {QStringLiteral("北京"), QStringLiteral("上海")}, &e);
            return e;
        });
        QTest::newRow("login settings") << "rarezi.ini" << Writer([](const QString &p) {
            // WriteLoginSettings gives only success or failure, so the failure text is built here
            // and already contains the file name.
            return WriteLoginSettings(p, MakeLoginSettings(QStringLiteral("王"), QStringLiteral("pw"))) ? QString()
                                                                                                       : QStringLiteral("failed rarezi.ini");
        });
        QTest::newRow("quick-code names") << "dezu.ini" << Writer([](const QString &p) {
            // SaveQuickCodeNames is given no path, so the global AppDir is pointed at the file's
            // directory, with a trailing slash, before the call; it stays set after the row.
            AppDir = QFileInfo(p).absolutePath() + u'/';
            QString e;
            SaveQuickCodeNames(0, {QStringLiteral("服装"), QStringLiteral("鞋")}, &e);
            return e;
        });
        QTest::newRow("template from the designer") << "装车单.fr3" << Writer([](const QString &p) {
            // The designer save reports its failure through the message sink, so the recorder's
            // last text is the error returned.
            ui::MessageRecorder rec;
            report::Report r;
            report::Template t;
            t.name = QStringLiteral("装车单");
            t.pages.emplace_back();
            r.setTemplate(t);
            return r.SaveToFile(p) ? QString() : rec.lastText();
        });
        QTest::newRow("prepared report") << "装车单.fp3" << Writer([](const QString &p) {
            QString e;
            return onePage().saveToFile(p, &e) ? QString() : e;
        });
        QTest::newRow("pdf") << "装车单.pdf" << Writer([](const QString &p) {
            QString e;
            return report::exportPdf(onePage(), p, &e) ? QString() : e;
        });
        QTest::newRow("export xls") << "list.xls" << Writer([](const QString &p) { return exportTo(p, exporter::FileType::Xls); });
        QTest::newRow("export htm") << "list.htm" << Writer([](const QString &p) { return exportTo(p, exporter::FileType::Html); });
        QTest::newRow("export txt") << "list.txt" << Writer([](const QString &p) { return exportTo(p, exporter::FileType::Text); });
        QTest::newRow("export csv") << "list.csv" << Writer([](const QString &p) { return exportTo(p, exporter::FileType::Csv); });
        QTest::newRow("export rtf") << "list.rtf" << Writer([](const QString &p) { return exportTo(p, exporter::FileType::Rtf); });
    }
    // The order matters: the old file is written while there is room, then the disk is filled, so
    // only the writer under test meets the full disk; after it fails, room is freed and the same
    // writer must succeed.
    void fullDisk()
    {
        QFETCH(QString, name);
        QFETCH(Writer, writer);
        fixture::FullDisk disk(1024);
        REQUIRE_FULL_DISK(disk);
        const QString path = disk.file(name);
        // The old file: a complete "rarezi.ini" for the INI files, bytes for the rest.
        const QByteArray old = name.endsWith(u".ini")
                                   ? QByteArray("[database]\r\ndatabasetype=1\r\n[login]\r\noperator=x\r\nsalt=00\r\nhash=11\r\nrounds=1\r\n[zzwd]\r\nwd1=广州\r\n")
                                   : QByteArray("the old file");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Filling only after the old file is complete keeps the old bytes as the baseline that the
        // failed write must leave untouched.
        disk.fill();
        const QString error = writer(path);
        QVERIFY2(!error.isEmpty(), "the failed write was reported as success");
        QVERIFY2(error.contains(name), qPrintable(error));
        QCOMPARE(readAll(path), old);
        // One entry only: a temporary left by the failed write would appear here as a second name.
        QCOMPARE(entries(disk.dir()), QStringList{name});
        disk.free();
        const QString again = writer(path);
        QVERIFY2(again.isEmpty(), qPrintable(again));
        // Shows that the second write really replaced the contents instead of leaving the old file
        // in place.
        QVERIFY(readAll(path) != old);
        QCOMPARE(entries(disk.dir()), QStringList{name});
    }

    // The mask 0x0FFF keeps Qt's user, group and other bits and drops the owner bits, so any group
    // or other bit makes the comparison with ReadUser|WriteUser fail.
    void rareziIsPrivate()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rarezi.ini"));
        const auto privateMode = QFile::ReadUser | QFile::WriteUser;
        QVERIFY(WriteTransitBranches(path, {QStringLiteral("北京")}));
        QCOMPARE(QFile(path).permissions() & 0x0FFF, privateMode);
        // A file made readable by others elsewhere is private again after a rewrite.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Both writers of rarezi.ini, login settings and transit branches, must make the file
        // private again on their own.
        QVERIFY(WriteLoginSettings(path, MakeLoginSettings(QStringLiteral("王"), QStringLiteral("pw"))));
        QCOMPARE(QFile(path).permissions() & 0x0FFF, privateMode);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(WriteTransitBranches(path, {QStringLiteral("北京")}));
        QCOMPARE(QFile(path).permissions() & 0x0FFF, privateMode);
        // After the writes alternate, each section is still readable, so each writer kept the
        // other's section of the shared file.
        QCOMPARE(ReadTransitBranches(path), QStringList{QStringLiteral("北京")});
        QVERIFY(ReadLoginSettings(path).isComplete());
    }
};

QTEST_MAIN(TestFileWrites)
#include "tst_filewrites.moc"
