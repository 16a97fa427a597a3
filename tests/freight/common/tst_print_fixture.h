#pragma once
// Rows and helpers shared by the print tests: a few waybills, a loading
// list, a customer settlement and cash-book rows; the delivered templates
// copied into the program directory; the text and bar codes of a PDF.
#include "freight/common/Globe.h"
#include "tests/support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

using namespace common;

namespace printfixture {

inline void installTemplates()
{
    QDir().mkpath(AppDir + QStringLiteral("report"));
    const QDir src(QStringLiteral(REPORT_DIR));
    for (const QString &f : src.entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
        QFile::remove(AppDir + QStringLiteral("report/") + f);
        QFile::copy(src.filePath(f), AppDir + QStringLiteral("report/") + f);
    }
}

// Waybill 1: from here to 北京, paid on return, COD 12345, valuation 1000 at 2 per mille,
// delivery 30, waiting for notice and a receipt required; the sender owes 12345 in all.
// Waybill 2: from here to 上海, paid on pickup. Waybill 3: arrived here from 北京.
// Loading list 1 carries waybills 1 and 2; settlement 1 settles waybill 1;
// cash-book rows 1 (income 120) and 2 (expense 300).
inline void seedRows(const QString &dbPath)
{
    fixture::execSql(dbPath, QStringLiteral(
        "insert into t_tyd(id,tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,"
        "dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,"
        "operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values"
        "(1,'BD240105001','京-0105-5','本地网点','北京','1001','张三丰','13800001111','李四海','13900002222','回付',"
        "120,0,12345,1000,2,2,1,30,0,12345,2,'五金配件','纸箱',5,'轻拿轻放',8464,'2024-01-05 09:30:00',1,"
        "'2024-01-05 09:30:00',0,'',0,0,'王五',0,'0','','',25);"
        "insert into t_tyd(id,tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,"
        "dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,"
        "operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values"
        "(2,'BD240105002','沪-0105-3','本地网点','上海','','赵钱','13700003333','孙李','13600004444','提付',"
        "0,80.5,0,0,0,2,0,0,0,0,2,'服装','编织袋',3,'',0,'2024-01-05 10:15:00',1,"
        "'2024-01-05 10:15:00',0,'',0,0,'王五',0,'0','','',0);"
        "insert into t_tyd(id,tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,"
        "dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,"
        "operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values"
        "(3,'JD240104009','本-0104-2','北京','本地网点','','周吴','13500005555','郑王','13400006666','提付',"
        "0,60,500,0,0,2,0,0,1,0,6,'茶叶','木箱',2,'',0,'2024-01-04 16:00:00',1,"
        "'2024-01-05 08:00:00',0,'',0,0,'王五',0,'0','','',2);"
        "insert into t_zcd(id,zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,jsdate,operid,"
        "optime,opername,ifsel) values(1,'ZC0001-240105','本地网点','北京','京A12345','赵六','钱七',8,2,300,200,0,1,0,'',1,"
        "'2024-01-05 18:00:00','王五','0');"
        "insert into t_zcdmx(tydid,zcdid) values(1,1);"
        "insert into t_zcdmx(tydid,zcdid) values(2,1);"
        "insert into t_calculate(id,opername,operid,optime,jsdno,jsdnum,custype,cusid,jsje,jsdtype,jsoutgo) values"
        "(1,'王五',1,'2024-01-06 10:20:00','JS0001',1,1,1,172.5,1,1);"
        "insert into t_calculatemx(jsdid,jscusid) values(1,1);"
        "insert into t_paymentdetail(id,paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values"
        "(1,0,1,'托运单',1,1,'2024-01-05 09:31:00','现付运费',120,'收取货物','王五');"
        "insert into t_paymentdetail(id,paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values"
        "(2,0,1,'装车单',-1,1,'2024-01-05 18:01:00','装车付运费',300,'货物装车','王五')"));
}

// The text of a PDF with every blank removed, so that words that the
// layout splits over cells still match.
inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    t.remove(QRegularExpression(QStringLiteral("\\s+")));
    return t;
}

inline int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The bar codes zbarimg reads on the first page rendered at 300 dpi.
inline QStringList pdfBarcodes(const QString &pdf)
{
    const QString png = pdf + QStringLiteral("-page");
    QProcess r;
    r.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, png});
    r.waitForFinished(60000);
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")});
    z.waitForFinished(60000);
    return QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Keeps a rendered file for a look when REPORT_RENDER_DIR is set.
inline void keep(const QString &pdf, const QString &name)
{
    const QString dir = qEnvironmentVariable("REPORT_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QFile::remove(dir + u'/' + name);
    QFile::copy(pdf, dir + u'/' + name);
}

} // namespace printfixture
