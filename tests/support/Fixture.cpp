/*
 * Builds the ground the tests run on. ProgramDir copies the delivered database into a temporary
 * directory and writes files such as rarezi.ini next to it. Database uses that directory: it can
 * insert three branches and a settings row through execSql, then creates the data module and, when
 * rows were inserted, loads them into the program's globals. login sets the operator globals,
 * which the destructor clears again. errorLogLines reads today's error log under AppDir.
 */
#include "tests/support/Fixture.h"

#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/SettingsPacking.h"
#include "freight/shell/Operview.h"
#include "platform/text/Gbk.h"

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

using namespace text;

using namespace common;

namespace fixture {

ProgramDir::ProgramDir()
{
    // The trailing '/' lets a file name be appended directly.
    m_dir = m_tmp.path() + u'/';
    QFile::copy(QStringLiteral(DELIVERED_DB), dbPath());
    // The copy is given owner read and write so the tests can change it even when the delivered
    // file is read-only.
    QFile(dbPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// When the file cannot be opened, nothing is written and no error is reported.
void ProgramDir::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// With databasetype 1 the text is "[database]\r\ndatabasetype=1\r\n". The extra text is appended
// as given, so it must bring its own CRLF line ends.
void ProgramDir::writeRarezi(int databasetype, const QString &extra) const
{
    QString text = QStringLiteral("[database]\r\ndatabasetype=") + QString::number(databasetype) + QStringLiteral("\r\n");
    if (!extra.isEmpty())
        text += extra;
    writeFile(QStringLiteral("rarezi.ini"), text.toLocal8Bit());
}

// Returns an empty list when today's log file is missing. Otherwise the GBK bytes are split at
// CRLF, and empty lines are dropped.
QStringList errorLogLines()
{
    QFile f(AppDir + QStringLiteral("ERRORLOG/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
            + QStringLiteral(".txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return gbk::fromBytes(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Statements are split at every ';', so a ';' inside a quoted value would cut a statement in two.
// Any open or exec failure ends the test run.
void execSql(const QString &dbPath, const QString &sql)
{
    const QString name = QStringLiteral("fixture_exec");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(dbPath);
        if (!d.open())
            qFatal("fixture: cannot open %s", qPrintable(dbPath));
        for (const QString &stmt : sql.split(u';', Qt::SkipEmptyParts)) {
            if (stmt.trimmed().isEmpty())
                continue;
            QSqlQuery q(d);
            if (!q.exec(stmt))
                qFatal("fixture: %s: %s", qPrintable(stmt), qPrintable(q.lastError().text()));
        }
        d.close();
    }
    // The handle lives in the inner braces so that it is gone before the connection is removed.
    QSqlDatabase::removeDatabase(name);
}

Database::Database(bool withRows)
{
    // As at the program's start, the forms reach the related documents.
    RegisterRelatedDocuments();
    // The rows go in before DataModuleCreate, so the data module opens a file that already holds
    // them.
    if (withRows) {
        execSql(dir.dbPath(), QStringLiteral(
            "insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1) "
            "values('0001','本地网点','本','本地物流公司','BDWD',1,0,0);"
            "insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1) "
            "values('0002','北京','京','北京物流','BJ',0,1,0);"
            "insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1) "
            "values('0003','上海','沪','上海物流','SH',0,3,0);"
            "insert into t_setting(gsshortname,collmonperrate,collmonmin,collmonnoin,Maintenancefeerate,Maintenancefeemin,yffs,bitpra1,bitpra2) "
            "values('岱禾',2548,2,1,2548,2,95,0,0)"));
    }
    dir.writeRarezi(1);
    dm = std::make_unique<Tfrm_dm>();
    // Forms reach the data module through the global frm_dm; the destructor sets it back to null.
    frm_dm = dm.get();
    dm->DataModuleCreate(dir.dir());
    if (withRows) {
        LoadLocalBranch();
        LoadRemoteBranches();
        DecodeSettings();
    }
}

// Clears the operator that login set, so the next Database starts with no one logged in.
Database::~Database()
{
    OperatorId = 0;
    OperatorName.clear();
    OperatorNo.clear();
    frm_dm = nullptr;
}

void Database::login(int id, const QString &name, const QString &no)
{
    OperatorId = id;
    OperatorName = name;
    OperatorNo = no;
}

} // namespace fixture
