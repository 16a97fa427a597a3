// Shared lookups: serials, quick-code names, phone picking, replacing,
// counting branches, and exporting a grid through the save dialog into each
// of the five file types, read back by independent readers.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace text;

using namespace common;

namespace {

// Answers the next save dialog: picks the type and the name, or cancels.
struct DialogAnswer {
    // Turns true once the poll has found the dialog.
    bool opened = false;
    // Holds the dialog's first selected file at the moment it appeared, that is the name
    // ExportGrid preset, despite the field's name.
    QString filterSeen;
    QStringList filtersSeen;
    // A shared flag checked by the polling closure, which outlives this struct's stack frame only
    // through the shared pointer.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);   // stops the polling
};

// Arms a poll on the event loop that retries every 10 ms until a QFileDialog is the active modal
// widget, then records what it offered and either rejects it or picks filter typeIndex, sets
// fileName and accepts; it must be armed before ExportGrid, since the timers can only fire while
// the dialog's event loop runs.
void answerSaveDialog(DialogAnswer *seen, int typeIndex, const QString &fileName, bool cancel = false)
{
    // A fresh flag each call: the previous dialog left the old one true, and reusing it would make
    // the new poll stop at once.
    seen->done = std::make_shared<bool>(false);
    std::shared_ptr<bool> done = seen->done;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=]() {
        if (*done)
            return;
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, *poll);
            return;
        }
        *done = true;
        seen->opened = true;
        seen->filtersSeen = dlg->nameFilters();
        // Read before selectFile below changes it.
        seen->filterSeen = dlg->selectedFiles().value(0);
        if (cancel) {
            dlg->reject();
            return;
        }
        // typeIndex indexes the filters in the order the dialog offers them: 0 xls, 1 htm, 2 txt,
        // 3 csv, 4 rtf.
        dlg->selectNameFilter(dlg->nameFilters().at(typeIndex));
        dlg->selectFile(fileName);
        QMetaObject::invokeMethod(dlg, "accept");
    };
    QTimer::singleShot(0, *poll);
}

// Runs the fixture's Python reader on the exported file and parses its JSON: each sheet a list of
// rows, each row a list of cells, each cell an array of kind ("n" number, "s" text), value and
// number format; a timeout after 60 s or a non-zero exit logs the reader's errors and returns an
// empty array, which then fails the size checks.
QJsonArray readBack(const QString &kind, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(FIXTURE_DIR "/export/read_export.py"), kind, path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("reader: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(QStringLiteral("sheets")).toArray();
}

} // namespace

class TestLookups : public QObject {
    Q_OBJECT

    static void addLoadingList(const QString &zcdh, const QString &optime)
    {
        // Only the number and optime are set, the two columns the serial rows vary.
        db::Query q(frm_dm->ADOC, QStringLiteral("insert into t_zcd(zcdh, optime) values(:z, :t)"));
        q.bind(QStringLiteral("z"), zcdh).bind(QStringLiteral("t"), optime);
        q.exec();
    }

    // A small list of waybills: Chinese, a comma and quotes, a line break,
    // money with four decimals, a computed status.
    static void fillWaybills()
    {
        // Written straight into dhdb.dat under AppDir; ordered by tydh the rows give the footer
        // figures checked later: hwnum 3 + 1 + 2 = 6, sendyf 12345.67 + 0.1 − 3.5 = 12342.27, dshk
        // 1000 + 0 + 2500.5 = 3500.5; the third row has NULL hwcontent.
        fixture::execSql(AppDir + QStringLiteral("dhdb.dat"), QStringLiteral(
            "insert into t_tyd(tydh,huono,vipname,hwnum,sendyf,dshk,getdatetime,hwstatus,hwcontent) values"
            "('00010101','京14-3-001','张三,\"老张\"',3,12345.67,1000,'2024-05-06 07:08:09',4,'易碎');"
            "insert into t_tyd(tydh,huono,vipname,hwnum,sendyf,dshk,getdatetime,hwstatus,hwcontent) values"
            "('00010102','沪14-1-002','李四',1,0.1,0,'2024-05-07 10:00:00',80,'第一行\n第二行');"
            "insert into t_tyd(tydh,huono,vipname,hwnum,sendyf,dshk,getdatetime,hwstatus,hwcontent) values"
            "('00010103','京14-2-003','王五',2,-3.5,2500.5,'2024-05-08 23:59:59',4,NULL)"));
    }

    // Nine columns whose positions the export checks use: 0 tydh with a text footer, 1 huono
    // counted, 2 a status computed from hwstatus (4 gives one text, any other value the other), 3
    // vipname, 4 hwnum summed, 5 sendyf shown as "0.00" but summed with grouping, 6 dshk grouped,
    // 7 a date, 8 hwcontent.
    static void setUpGrid(ui::ListGrid &g)
    {
        g.setColumns({
            ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 80).textFooter(QStringLiteral("合计")),
            ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
            ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("货物状态"), 60).computed([](const ui::GridRow &r) {
                return QVariant(r.toInt(QStringLiteral("hwstatus")) == 4 ? QStringLiteral("待装车") : QStringLiteral("已结束"));
            }),
            ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 80),
            ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter(),
            ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费"), 80).withFormat(QStringLiteral("0.00")).sumFooter(QStringLiteral(",0.00")),
            ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 80).withFormat(QStringLiteral(",0.00")).sumFooter(),
            ui::GridColumn(QStringLiteral("getdatetime"), QStringLiteral("收货日期"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
            ui::GridColumn(QStringLiteral("hwcontent"), QStringLiteral("备注"), 100),
        });
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.orderBy = QStringLiteral("tydh");
        g.open(frm_dm->ADOC, q);
    }

private slots:
    void loadingListSerial_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("expected");
        const QString inMonth = QStringLiteral("2024-05-10 08:00:00");
        // With no list this month the serial starts at 001.
        QTest::newRow("none this month") << QStringList() << QStringList() << "001";
        // The last three digits are the serial; the highest, 007, gives 008 whatever order the
        // rows were inserted in.
        QTest::newRow("highest 007") << QStringList{"0001240510001", "0001240510007", "0001240510003"}
                                     << QStringList{inMonth, inMonth, inMonth} << "008";
        // 999 + 1 = 1000 is not cut back to three digits.
        QTest::newRow("999 grows to four digits") << QStringList{"0001240510999"} << QStringList{inMonth} << "1000";
        // The 14-character number ends in 000 in its last three places, so 999 stays the highest
        // and the next is still 1000.
        QTest::newRow("after 1000 the tail 000 does not count") << QStringList{"0001240510999", "00012405101000"}
                                                                 << QStringList{inMonth, inMonth} << "1000";
        // The window is the month of the reference time up to the end of that day: 30 April is
        // out, 1 May 00:00:00 and 15 May 23:59:59 are in, 16 May 00:00:00 is out.
        QTest::newRow("previous month does not count") << QStringList{"0001240430009"}
                                                        << QStringList{"2024-04-30 23:59:59"} << "001";
        QTest::newRow("first second of the month counts") << QStringList{"0001240501004"}
                                                           << QStringList{"2024-05-01 00:00:00"} << "005";
        QTest::newRow("end of today counts, tomorrow not") << QStringList{"0001240515011", "0001240516050"}
                                                            << QStringList{"2024-05-15 23:59:59", "2024-05-16 00:00:00"} << "012";
        // A number whose last three characters are not all digits is skipped, as 临时A1 and
        // 000124051012X show.
        QTest::newRow("typed number without digit tail") << QStringList{"0001240510006", "临时A1"}
                                                          << QStringList{inMonth, inMonth} << "007";
        QTest::newRow("digits then a letter are no serial") << QStringList{"0001240510006", "000124051012X"}
                                                             << QStringList{inMonth, inMonth} << "007";
        // A number shorter than three characters still counts: "7" gives 008.
        QTest::newRow("short number") << QStringList{"7"} << QStringList{inMonth} << "008";
    }
    void loadingListSerial()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, times);
        QFETCH(QString, expected);
        fixture::Database d;
        for (int i = 0; i < numbers.size(); ++i)
            addLoadingList(numbers[i], times[i]);
        // The reference time is fixed at 15 May 2024 10:30, so the window does not depend on the
        // clock.
        QCOMPARE(NextLoadingListSerial(3, QDateTime(QDate(2024, 5, 15), QTime(10, 30))), expected);
    }

    void maxNumericSerialWithConditionAndPrefix()
    {
        fixture::Database d;
        // The four-character tails are 0041, 0077, 0012 and 009X, which is not numeric; the first
        // number is built by concatenation in SQL.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(tydh,sendnet,getdatetime) values('000101240501' || '0041','本地网点','2024-05-01 09:00:00');"
            "insert into t_tyd(tydh,sendnet,getdatetime) values('0001022405020077','北京','2024-05-02 09:00:00');"
            "insert into t_tyd(tydh,sendnet,getdatetime) values('0001012405030012','本地网点','2024-05-03 09:00:00');"
            "insert into t_tyd(tydh,sendnet,getdatetime) values('000101240503009X','本地网点','2024-05-03 09:00:00')"));
        auto bind = [](db::Query &q) {
            q.bind(QStringLiteral("net"), QStringLiteral("本地网点"));
            q.bind(QStringLiteral("from"), QStringLiteral("2024-05-01 00:00:00"));
        };
        const QString where = QStringLiteral("sendnet = :net and getdatetime >= :from");
        // Condition and binder keep 本地网点 from 1 May: 41 beats 12, and 009X is ignored.
        QCOMPARE(MaxNumericSerial(QStringLiteral("t_tyd"), QStringLiteral("tydh"), 4, where, bind).value_or(-1), 41);
        // Unfiltered, 北京's 0077 is the highest.
        QCOMPARE(MaxNumericSerial(QStringLiteral("t_tyd"), QStringLiteral("tydh"), 4).value_or(-1), 77);
        // Prefix 00010124050 matches the three 本地网点 numbers but not 北京's, which has 02 where they
        // have 01, so again 41.
        QCOMPARE(MaxNumericSerial(QStringLiteral("t_tyd"), QStringLiteral("tydh"), 4, {}, {},
                                  QStringLiteral("00010124050")).value_or(-1), 41);
        // No number begins with "9", so the result is empty rather than 0.
        QVERIFY(!MaxNumericSerial(QStringLiteral("t_tyd"), QStringLiteral("tydh"), 4, {}, {}, QStringLiteral("9")));
        // Two-character tails of the payment slips.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_Payment(paymentno) values('000101240501' || '07');"
            "insert into t_Payment(paymentno) values('00010124050299')"));
        // Width 2: the tails 07 and 99.
        QCOMPARE(MaxNumericSerial(QStringLiteral("t_Payment"), QStringLiteral("paymentno"), 2).value_or(-1), 99);
    }

    // The distinct values of a column come out as "group by" gives them:
    // the same rows, the same order (the column's case-blind order), a NULL
    // group first as empty text, the condition applied; quotes and "%" in the
    // values are only values.
    void distinctColumnValuesAsGroupBy()
    {
        fixture::Database d;
        // Eleven rows: 北京 twice, a NULL, an empty text, 'abc', 'Abc' and 'ABD', which differ in
        // case, and a value holding a quote and a %.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(recnet,sendnet) values('北京西','本地网点'),('北京','本地网点'),('上海','北京'),"
            "('北京','本地网点'),(null,'本地网点'),('','本地网点'),('abc','本地网点'),('ABD','上海'),"
            "('o''k%','本地网点'),('本地网点','北京'),('Abc','本地网点')"));
        // The reference is the same selection through a plain group by; both sides are lower-cased
        // because a case-blind group may keep either spelling of abc and Abc.
        auto groupBy = [&](const QString &where, const QString &local) {
            db::Query q(d.dm->ADOC, QStringLiteral("select recnet from t_tyd") + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where)
                                        + QStringLiteral(" group by recnet"));
            if (!local.isEmpty())
                q.bind(QStringLiteral("l"), local);
            q.open();
            QStringList out;
            for (q.first(); !q.eof(); q.next())
                out << q.str(QStringLiteral("recnet")).toLower();
            return out;
        };
        auto lower = [](QStringList l) {
            for (QString &s : l)
                s = s.toLower();
            return l;
        };
        const QStringList all = DistinctColumnValues(d.dm->ADOC, QStringLiteral("t_tyd"), QStringLiteral("recnet"));
        QCOMPARE(lower(all), groupBy({}, {}));
        QCOMPARE(all.first(), QString());     // the NULL group
        QVERIFY(all.contains(QStringLiteral("o'k%")));
        const QStringList others = DistinctColumnValues(d.dm->ADOC, QStringLiteral("t_tyd"), QStringLiteral("recnet"),
                                                        QStringLiteral("recnet<>:l"),
                                                        [](db::Query &q) { q.bind(QStringLiteral("l"), QStringLiteral("本地网点")); });
        // The condition drops the 本地网点 rows and, since NULL <> x is never true in SQL, the NULL
        // row too, which is why the first value is now the empty text.
        QCOMPARE(lower(others), groupBy(QStringLiteral("recnet<>:l"), QStringLiteral("本地网点")));
        QVERIFY(!others.contains(QStringLiteral("本地网点")));
        QCOMPARE(others.first(), QString());  // the empty text, not NULL
        // An empty table gives an empty list.
        QCOMPARE(DistinctColumnValues(d.dm->ADOC, QStringLiteral("t_zcd"), QStringLiteral("dhwd")), QStringList());
    }

    void pickMobileNumber_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        const QString a = QStringLiteral("13812345678");
        const QString b = QStringLiteral("13987654321");
        // Entries are separated by ";": the eleven-digit one wins over the eight-digit one and the
        // name.
        QTest::newRow("eight digits, mobile, name") << "87654321;" + a + ";张三" << a;
        QTest::newRow("mobile alone") << a << a;
        // A five-digit entry alone gives nothing.
        QTest::newRow("five digits") << "12345" << "";
        // Without an eleven-digit entry, eight digits win over three.
        QTest::newRow("eight and three digits") << "87654321;123" << "87654321";
        // Two mobiles alone give the second, with a third entry the first; both rows fix the
        // existing choice.
        QTest::newRow("two mobiles: the second") << a + ";" + b << b;
        QTest::newRow("two mobiles and more: the first") << a + ";" + b + ";x" << a;
        QTest::newRow("empty") << "" << "";
        // The empty entry after a trailing ";" does not change the pick.
        QTest::newRow("trailing separator") << a + ";" << a;
        // Lengths count GBK bytes: 11 characters with a Chinese one are 12 bytes.
        QTest::newRow("chinese character counts two") << "1381234567号;87654321" << "1381234567号";
        // "138123456号" is 9 + 2 = 11 bytes and is picked over the eight-digit number.
        QTest::newRow("eleven bytes with chinese") << "87654321;138123456号" << "138123456号";
        // The number need not start with 1.
        QTest::newRow("not starting with 1") << "23812345678;87654321" << "23812345678";
    }
    void pickMobileNumber()
    {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        QCOMPARE(PickMobileNumber(list), expected);
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full-width separators") << "a；b；c" << "；" << ";" << "a;b;c";
        QTest::newRow("no occurrence") << "abc" << "x" << "y" << "abc";
        // An empty pattern leaves the text unchanged.
        QTest::newRow("empty pattern") << "abc" << "" << "y" << "abc";
        // Replaced text is not searched again: "aaaa" holds two non-overlapping "aa", each becomes
        // "a", giving "aa".
        QTest::newRow("no overlap, not searched again") << "aaaa" << "aa" << "a" << "aa";
        // The inserted "aa" is not scanned either, so "ab" becomes "aab" after one replacement.
        QTest::newRow("replacement holds pattern") << "ab" << "a" << "aa" << "aab";
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceAll(text, pattern, replacement), expected);
    }

    void quickCodeNames()
    {
        fixture::Database d;
        // Without dezu.ini there are still ten entries, ids 0 to 9, all without a name.
        std::vector<Thwname> none = ReadGoodsNames();
        QCOMPARE(int(none.size()), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(none[size_t(i)].id, i);
            QVERIFY(none[size_t(i)].name.isEmpty());
        }
        // GBK bytes with CRLF line ends; [hwname] fills the goods names and [bzname] the package
        // names, and "1=" gives an empty name.
        d.dir.writeFile(QStringLiteral("dezu.ini"), gbk::bytes(QStringLiteral(
            "[hwname]\r\n0=服装\r\n1=\r\n9=电器\r\n[bzname]\r\n0=纸箱\r\n3=编织袋\r\n")));
        const std::vector<Thwname> goods = ReadGoodsNames();
        const std::vector<Thwname> packs = ReadPackageNames();
        QCOMPARE(goods[0].name, QStringLiteral("服装"));
        QCOMPARE(goods[1].name, QString());
        QCOMPARE(goods[9].name, QStringLiteral("电器"));
        QCOMPARE(packs[0].name, QStringLiteral("纸箱"));
        QCOMPARE(packs[3].name, QStringLiteral("编织袋"));
        // A key the file does not list keeps its id with an empty name.
        QCOMPARE(packs[9].id, 9);
        QVERIFY(packs[9].name.isEmpty());
    }

    void remoteBranches()
    {
        fixture::Database d;
        // The fixture holds two remote branches; deleting netno 0003 leaves one.
        QCOMPARE(CountRemoteBranches(), 2);
        fixture::execSql(d.dir.dbPath(), QStringLiteral("delete from t_netinfo where netno='0003'"));
        QCOMPARE(CountRemoteBranches(), 1);
    }

    // The branch drop-downs: the branch whose name or number equals the text
    // comes first, whichever of the similar names was created first.
    void exactBranchFirst_data()
    {
        QTest::addColumn<bool>("similarFirst");
        QTest::newRow("北京西 created first") << true;
        QTest::newRow("北京 created first") << false;
    }
    void exactBranchFirst()
    {
        QFETCH(bool, similarFirst);
        fixture::Database d;
        const QString west = QStringLiteral("insert into t_netinfo(netno,netname,Mnemoniccode,localnet) "
                                            "values('00120','北京西','BJX',0);");
        const QString city = QStringLiteral("insert into t_netinfo(netno,netname,Mnemoniccode,localnet) "
                                            "values('0012','北京','BJ',0);");
        // Removes every non-local branch, then creates 北京西 and 北京 in the order the row asks.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("delete from t_netinfo where localnet=0;")
                                             + (similarFirst ? west + city : city + west));
        auto names = [](const QString &text) {
            QStringList l;
            for (const BranchChoice &b : RemoteBranchChoices(frm_dm->ADOC, text))
                l << b.netname;
            return l;
        };
        // The creation order is expected whenever the text equals neither name nor number: "BJ" is
        // 北京's mnemonic code, yet only name and number count as an exact match.
        const QStringList created = similarFirst ? QStringList{"北京西", "北京"} : QStringList{"北京", "北京西"};
        QCOMPARE(names(QStringLiteral("北京")), (QStringList{"北京", "北京西"}));
        // The typed text is trimmed before matching.
        QCOMPARE(names(QStringLiteral(" 北京 ")), (QStringList{"北京", "北京西"}));
        // "0012" is 北京's number exactly and only a prefix of 北京西's 00120, so 北京 comes first.
        QCOMPARE(names(QStringLiteral("0012")), (QStringList{"北京", "北京西"}));
        // 北京西 matches only itself.
        QCOMPARE(names(QStringLiteral("北京西")), QStringList{"北京西"});
        // Without an exact match, and for the empty text, the order of creation.
        QCOMPARE(names(QStringLiteral("BJ")), created);
        QCOMPARE(names(QString()), created);
        // Typed text is a parameter, never SQL.
        QCOMPARE(names(QStringLiteral("' or 1=1 --")), QStringList{});
    }

    void exportRefusesClosedOrEmpty()
    {
        fixture::Database d;
        ui::MessageRecorder rec;
        ui::ListGrid g;
        g.setColumns({ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"))});
        // A cancelling answer is armed so that a dialog, should one appear, could not block;
        // seen.opened staying false shows neither refusal opens one, and the poll is stopped at
        // the end through its flag.
        DialogAnswer seen;
        answerSaveDialog(&seen, 0, QStringLiteral("x"), true);
        // Columns are set but the grid was never opened: an error box, no dialog.
        ExportGrid(&g, QStringLiteral("列表"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("当前数据表没有打开，导出错误！")});
        QCOMPARE(rec.boxes.front().kind, ui::BoxKind::Error);
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        g.open(frm_dm->ADOC, q);
        rec.clear();
        // Opened, but on an empty table: the second refusal.
        ExportGrid(&g, QStringLiteral("列表"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("当前数据表中没有记录，导出错误！")});
        QVERIFY(!seen.opened);
        *seen.done = true;
    }

    void exportNamesAndOverwrite()
    {
        fixture::Database d;
        fillWaybills();
        ui::ListGrid g;
        setUpGrid(g);
        QTemporaryDir out;
        ui::MessageRecorder rec;

        // The dialog offers the five types in order and presets the name.
        DialogAnswer seen;
        // Type 0 with a bare name: the export adds .xls.
        answerSaveDialog(&seen, 0, out.filePath(QStringLiteral("list")));
        ExportGrid(&g, QStringLiteral("会员列表"));
        QVERIFY(seen.opened);
        QCOMPARE(seen.filtersSeen, QStringList({QStringLiteral("Excel files (*.xls)"), QStringLiteral("Html files (*.htm)"),
                                                QStringLiteral("Text files (*.txt)"), QStringLiteral("CSV files (*.csv)"),
                                                QStringLiteral("Rtf files (*.rtf)")}));
        // The preset name ends with the title given to ExportGrid.
        QVERIFY(seen.filterSeen.endsWith(QStringLiteral("/会员列表")));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("list.xls"))));
        QVERIFY(rec.boxes.empty());

        // "LIST2.XLS" already ends in the type's extension, in other case, so no second one is
        // added.
        answerSaveDialog(&seen, 0, out.filePath(QStringLiteral("LIST2.XLS")));
        ExportGrid(&g, QStringLiteral("会员列表"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("LIST2.XLS"))));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("LIST2.XLS.xls"))));

        // With type 2 (txt), "list.xls" does not end in .txt, so .txt is appended.
        answerSaveDialog(&seen, 2, out.filePath(QStringLiteral("list.xls")));
        ExportGrid(&g, QStringLiteral("会员列表"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("list.xls.txt"))));

        // An existing file: one question (the dialog asks none of its own); No keeps it.
        const QString csv = out.filePath(QStringLiteral("kept.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // The recorder answers the overwrite question with No.
        rec.answers = {ui::IdNo};
        answerSaveDialog(&seen, 3, csv);
        ExportGrid(&g, QStringLiteral("会员列表"));
        // Exactly one box, the question naming the path; the file still reads "old".
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("下列文件已经存在,是否覆盖?\n") + csv});
        QCOMPARE(rec.boxes.front().kind, ui::BoxKind::Question);
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("old"));
        }
        rec.clear();
        // Yes overwrites: still one box, and the file no longer reads "old" but starts with the
        // bytes checked below.
        rec.answers = {ui::IdYes};
        answerSaveDialog(&seen, 3, csv);
        ExportGrid(&g, QStringLiteral("会员列表"));
        QCOMPARE(rec.boxes.size(), size_t(1));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().startsWith("\xEF\xBB\xBF"));
        }

        // Cancelling writes nothing.
        rec.clear();
        // Cancelling type 1 writes no .htm and shows no box.
        answerSaveDialog(&seen, 1, out.filePath(QStringLiteral("never")), true);
        ExportGrid(&g, QStringLiteral("会员列表"));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("never.htm"))));
        QVERIFY(rec.boxes.empty());
    }

    void exportEachTypeReadsBack_data()
    {
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<QString>("kind");
        QTest::newRow("xls") << 0 << "xls";
        QTest::newRow("htm") << 1 << "htm";
        QTest::newRow("txt") << 2 << "txt";
        QTest::newRow("csv") << 3 << "csv";
        QTest::newRow("rtf") << 4 << "rtf";
    }
    void exportEachTypeReadsBack()
    {
        QFETCH(int, typeIndex);
        QFETCH(QString, kind);
        fixture::Database d;
        fillWaybills();
        ui::ListGrid g;
        setUpGrid(g);
        QTemporaryDir out;
        ui::MessageRecorder rec;
        DialogAnswer seen;
        // Named like the title; the export appends the extension of the chosen type.
        answerSaveDialog(&seen, typeIndex, out.filePath(QStringLiteral("托运单")));
        ExportGrid(&g, QStringLiteral("托运单"));
        const QString path = out.filePath(QStringLiteral("托运单.") + kind);
        QVERIFY2(QFile::exists(path), qPrintable(path));

        const QJsonArray sheets = readBack(kind, path);
        // Three rows fit one sheet.
        QCOMPARE(sheets.size(), 1);
        const QJsonArray rows = sheets.at(0).toArray();
        // Titles, three rows, the footer.
        QCOMPARE(rows.size(), 5);
        // text(r, c) reads the value entry of cell c in row r as text; row 0 holds the titles,
        // rows 1 to 3 the data, row 4 the footer.
        auto text = [&](int r, int c) { return rows.at(r).toArray().at(c).toArray().at(1).toVariant().toString(); };
        for (int c = 0; c < g.columnCount(); ++c)
            QCOMPARE(text(0, c), g.column(c).title);
        // The list is ordered by number: 00010101, 00010102, 00010103.
        auto expectedText = [&](int row, int c) {
            // The grid's own cell text is the expected value; the txt writer turns line breaks
            // into blanks, as the last check shows.
            QString t = g.cellText(row, c);
            if (kind == u"txt")
                t.replace(u'\n', u' ');
            return t;
        };
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < g.columnCount(); ++c) {
                const QJsonArray cell = rows.at(r + 1).toArray().at(c).toArray();
                // In xls a number cell holds a double, not the display text, so it is checked
                // separately below.
                if (kind == u"xls" && cell.at(0).toString() == u"n")
                    continue;   // numbers checked below
                QCOMPARE(cell.at(1).toVariant().toString(), expectedText(r, c));
            }
        }
        // The comma and the quotes survive in every type, csv included.
        QCOMPARE(text(1, 3), QStringLiteral("张三,\"老张\""));
        QCOMPARE(text(1, 2), QStringLiteral("待装车"));
        QCOMPARE(text(4, 0), QStringLiteral("合计"));
        if (kind == u"xls") {
            // Numbers are NUMBER cells with their format; texts stay texts.
            const QJsonArray money = rows.at(1).toArray().at(5).toArray();
            // Row 1, column 5 (sendyf) is a number cell with the column format "0.00".
            QCOMPARE(money.at(0).toString(), QStringLiteral("n"));
            QCOMPARE(money.at(1).toDouble(), 12345.67);
            QCOMPARE(money.at(2).toString(), QStringLiteral("0.00"));
            // dshk of the third row: the grid's ",0.00" is written as the format "#,##0.00".
            const QJsonArray grouped = rows.at(3).toArray().at(6).toArray();
            QCOMPARE(grouped.at(1).toDouble(), 2500.5);
            QCOMPARE(grouped.at(2).toString(), QStringLiteral("#,##0.00"));
            QCOMPARE(rows.at(1).toArray().at(4).toArray().at(1).toDouble(), 3.0);
            // tydh is written as text, so the leading zeros of 00010101 stay.
            QCOMPARE(rows.at(1).toArray().at(0).toArray().at(0).toString(), QStringLiteral("s"));   // "00010101" stays text
            QCOMPARE(text(1, 0), QStringLiteral("00010101"));
            // Footers: the count 3 for huono, and the sendyf sum 12342.27 with the footer's
            // ",0.00" in its xls form.
            QCOMPARE(rows.at(4).toArray().at(1).toArray().at(1).toDouble(), 3.0);       // count
            QCOMPARE(rows.at(4).toArray().at(5).toArray().at(1).toDouble(), 12342.27);  // exact sum
            QCOMPARE(rows.at(4).toArray().at(5).toArray().at(2).toString(), QStringLiteral("#,##0.00"));
        } else {
            // Text types show footers formatted: count 3, hwnum 6, sendyf 12,342.27 grouped by its
            // footer format, dshk 3,500.50 by the column's own.
            QCOMPARE(text(4, 1), QStringLiteral("3"));
            QCOMPARE(text(4, 4), QStringLiteral("6"));
            QCOMPARE(text(4, 5), QStringLiteral("12,342.27"));
            QCOMPARE(text(4, 6), QStringLiteral("3,500.50"));
            // Data cells use the column format: sendyf's "0.00" has no grouping, and -3.5 shows as
            // -3.50.
            QCOMPARE(text(1, 5), QStringLiteral("12345.67"));
            QCOMPARE(text(3, 5), QStringLiteral("-3.50"));
        }
        // The format's mm is the month here: 2024-05-07 becomes 2024年05月07日.
        QCOMPARE(text(2, 7), QStringLiteral("2024年05月07日"));
        QCOMPARE(text(2, 8), kind == u"txt" ? QStringLiteral("第一行 第二行") : QStringLiteral("第一行\n第二行"));
    }

    void exportXlsOfManyRows()
    {
        // More rows than one sheet holds, and a string table that needs
        // continuation records and more than 109 FAT sectors.
        fixture::Database d;
        // A recursive CTE makes 70000 rows: tydh T000001 to T070000, names and phones distinct per
        // row so the string table grows, sendyf i × 0.01.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i < 70000) "
            "insert into t_tyd(tydh,huono,vipname,recname,recmobile,sendyf) "
            "select printf('T%06d', i), 'H' || i, '客户' || i, '收货人' || i, '139' || i, i * 0.01 from n"));
        ui::ListGrid g;
        g.setColumns({ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号")).textFooter(QStringLiteral("合计")),
                      ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人")).countFooter(),
                      ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号")),
                      ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人")),
                      ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话")),
                      ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费")).withFormat(QStringLiteral("0.00")).sumFooter()});
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.orderBy = QStringLiteral("tydh");
        g.open(frm_dm->ADOC, q);
        QCOMPARE(g.rowCount(), 70000);
        QTemporaryDir out;
        ui::MessageRecorder rec;
        DialogAnswer seen;
        answerSaveDialog(&seen, 0, out.filePath(QStringLiteral("big")));
        ExportGrid(&g, QStringLiteral("big"));
        const QJsonArray sheets = readBack(QStringLiteral("xls"), out.filePath(QStringLiteral("big.xls")));
        // 70000 rows do not fit one sheet, so the export writes two.
        QCOMPARE(sheets.size(), 2);
        const QJsonArray first = sheets.at(0).toArray();
        const QJsonArray second = sheets.at(1).toArray();
        // The first sheet is full: titles plus 65535 data rows, T000001 to T065535, and no footer.
        QCOMPARE(first.size(), 65536);
        QCOMPARE(second.size(), 1 + (70000 - 65535) + 1);   // titles, the rest, the footer
        auto cellText = [](const QJsonArray &rows, int r, int c) {
            return rows.at(r).toArray().at(c).toArray().at(1).toVariant().toString();
        };
        QCOMPARE(cellText(first, 0, 1), QStringLiteral("发货人"));
        QCOMPARE(cellText(first, 1, 1), QStringLiteral("客户1"));
        QCOMPARE(cellText(first, 65535, 0), QStringLiteral("T065535"));
        QCOMPARE(cellText(second, 0, 0), QStringLiteral("托运单号"));
        // The second sheet repeats the titles and continues at row 65536.
        QCOMPARE(cellText(second, 1, 1), QStringLiteral("客户65536"));
        QCOMPARE(cellText(second, second.size() - 2, 0), QStringLiteral("T070000"));
        QCOMPARE(cellText(second, second.size() - 1, 0), QStringLiteral("合计"));
        // 0.01 + 0.02 + ... + 700.00 = 24,500,350.00, summed exactly.
        QCOMPARE(cellText(second, second.size() - 2, 3), QStringLiteral("收货人70000"));
        // The footer on the last sheet sums all 70000 rows, not only the 4465 on that sheet.
        QCOMPARE(second.last().toArray().at(5).toArray().at(1).toDouble(), 24500350.0);
    }
};

// QTEST_MAIN creates a full application, which the file dialogs and the grid need.
QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
