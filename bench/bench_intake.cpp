// Waybill intake on a database of 100,000 waybills: how long saving a
// waybill (the whole transaction) and opening the stock list take.
//
//   bench_intake [waybills=100000] [stock=3000]
//
// The database is a copy of the delivered one in a temporary folder, filled
// with waybills of the last twelve months spread over the branches; `stock`
// of them are still in stock (status 4), the rest loaded or closed.
#include "freight/intake/TydinputOps.h"
#include "freight/intake/Tydinput.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace text;

using namespace common;

namespace {

// Like the grid bench's Stats, but it also prints mean and p95. The p95 index is min(size-1,
// size*95/100): 200 samples give index 190, the 191st smallest; 20 samples give index 19, which is
// the maximum. The min keeps the index in range for any non-empty vector.
struct Stats {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char *what) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        double sum = 0;
        for (double v : s)
            sum += v;
        std::printf("%-36s n=%-4zu mean %7.2f ms  median %7.2f ms  p95 %7.2f ms  max %7.2f ms\n", what, s.size(),
                    sum / double(s.size()), s[s.size() / 2], s[std::min(s.size() - 1, s.size() * 95 / 100)], s.back());
    }
};

double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Fills branches and waybills in one transaction. Each waybill also gets one cash-book row, and
// every even index also gets a consignee row.
void fill(db::Connection &c, int waybills, int stock)
{
    const QStringList branches = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                                  QStringLiteral("深圳"), QStringLiteral("成都"), QStringLiteral("武汉")};
    const QStringList shorts = {QStringLiteral("京"), QStringLiteral("沪"), QStringLiteral("穗"),
                                QStringLiteral("深"), QStringLiteral("蓉"), QStringLiteral("汉")};
    db::Transaction t(c);
    // The local branch is the only row with localnet 1; the six remote branches follow with
    // localnet 0.
    db::Query(c, QStringLiteral("insert into t_netinfo(netno,netname,netshotname,Mnemoniccode,localnet,sfpra1,fcpra1) "
                                "values('0001','本地网点','本','BDWD',1,0,0)")).exec();
    for (int i = 0; i < branches.size(); ++i) {
        db::Query q(c, QStringLiteral("insert into t_netinfo(netno,netname,netshotname,Mnemoniccode,localnet,sfpra1,fcpra1) "
                                      "values(:no,:name,:short,:code,0,0,0)"));
        // Branch numbers are i + 2 padded to four digits with zeros (i = 0 gives 0002, i = 5 gives
        // 0007), and the codes run from B0 to B5.
        q.bind(QStringLiteral("no"), QStringLiteral("%1").arg(i + 2, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("name"), branches[i])
            .bind(QStringLiteral("short"), shorts[i])
            .bind(QStringLiteral("code"), QStringLiteral("B%1").arg(i));
        q.exec();
    }
    const QStringList methods = {QStringLiteral("现付"), QStringLiteral("提付"), QStringLiteral("回付"),
                                 QStringLiteral("挂账")};
    // Seed 42 makes every run draw the same branches, payment methods, amounts, piece counts and
    // statuses.
    QRandomGenerator rng(42);
    const QDateTime now = QDateTime::currentDateTime();
    // The statement is prepared once and rebound for each row. :g fills both getdatetime and
    // optime, and :s fills both sendyf and sendfytotel.
    db::Query ins(c, QStringLiteral(
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,"
        "hwname,hwnum,getdatetime,optime,ifdel,hwstatus,ifjs,opername,operid,hwclass,sendfytotel) "
        "values(:tydh,:huono,'本地网点',:recnet,'发货人','13800000000','收货人',:rm,:fyffs,:s,0,0,'货物',:n,:g,:g,0,"
        ":st,1,'操作员',1,0,:s)"));
    // Stock waybills get paymentid 0 and the others 1; each row is linked to its waybill through
    // xgid.
    db::Query pay(c, QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,payje,outgoings,operid,opername,optime,fyname,jkcontent) "
        "values(:pid,:x,'托运单',:p,1,1,'操作员',:g,'收取货物','托运费')"));
    for (int i = 0; i < waybills; ++i) {
        // Oldest first; the stock ones are the most recent.
        const QDateTime when = now.addSecs(-qint64(waybills - i) * 315);
        // The last `stock` indexes are the stock ones: 100,000 and 3,000 give i from 97,000 to
        // 99,999. A stock value at or above waybills puts every row in stock.
        const bool inStock = i >= waybills - stock;
        const int b = int(rng.bounded(branches.size()));
        ins.clearBindings();
        // The waybill number ends in i % 10000 padded to four digits, and the goods number ends in
        // i % 1000 padded to three: i = 12345 gives 2345 and 345.
        ins.bind(QStringLiteral("tydh"), QStringLiteral("0001") + QStringLiteral("01") + when.toString(QStringLiteral("yyMMdd"))
                                             + QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("huono"), shorts[b] + when.toString(QStringLiteral("dd-")) + QStringLiteral("2-%1").arg(i % 1000, 3, 10, QLatin1Char('0')))
            .bind(QStringLiteral("recnet"), branches[b])
            .bind(QStringLiteral("rm"), QStringLiteral("139%1").arg(i % 50000, 8, 10, QLatin1Char('0')))
            .bind(QStringLiteral("fyffs"), methods[int(rng.bounded(methods.size()))])
            .bind(QStringLiteral("s"), Currency::fromCents(qint64(rng.bounded(1000, 50000))))
            .bind(QStringLiteral("n"), int(rng.bounded(1, 20)))
            .bind(QStringLiteral("g"), when)
            .bind(QStringLiteral("st"), inStock ? 4 : (rng.bounded(2) ? 36 : 80));
        // The value insert returns is bound below as the cash-book row's xgid.
        const qint64 id = ins.insert();
        pay.clearBindings();
        pay.bind(QStringLiteral("pid"), inStock ? 0 : 1)
            .bind(QStringLiteral("x"), id)
            .bind(QStringLiteral("p"), Currency::fromYuan(20))
            .bind(QStringLiteral("g"), when);
        pay.exec();
        // The phone is built exactly like :rm, so it equals the waybill's receiver phone. Phones
        // repeat every 50,000 indexes, and i and i + 50,000 are both even, so with 100,000
        // waybills each such phone is inserted twice.
        if (i % 2 == 0) {
            db::Query sh(c, QStringLiteral("insert into t_shrinfo(mobile,name) values(:m,'收货人')"));
            sh.bind(QStringLiteral("m"), QStringLiteral("139%1").arg(i % 50000, 8, 10, QLatin1Char('0')));
            sh.exec();
        }
    }
    t.commit();
}

// Every entry holds the same data except the receiver phone, whose last four digits are i padded
// with zeros (i = 7 gives 0007, i = 1199 gives 1199). tydh and huono are left for the caller to
// set.
intake::WaybillEntry entry(int i)
{
    intake::WaybillEntry w;
    w.sendnet = LocalNetName;
    w.recnet = QStringLiteral("上海");
    w.vipname = QStringLiteral("张三");
    w.vipmobile = QStringLiteral("13800000001");
    w.recname = QStringLiteral("李四");
    w.recmobile = QStringLiteral("1370000%1").arg(i, 4, 10, QLatin1Char('0'));
    w.fyffs = PaymentMethod::PayNow;
    // The chained assignment sets totalFreight and sendyf to the same 100 yuan.
    w.totalFreight = w.sendyf = Currency::fromYuan(100);
    w.smbz = Currency::fromYuan(1000);
    w.bzfl = 2;
    w.bzf = Currency::fromYuan(2);
    w.ifsend = true;
    w.sendfy = Currency::fromCents(1050);
    w.sendfytotel = Currency::fromYuan(112);
    w.hwname = QStringLiteral("电脑");
    w.hwnum = 3;
    w.getdatetime = QDateTime::currentDateTime();
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    // Set unconditionally, so this bench always runs offscreen even when a display is available.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int waybills = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int stock = argc > 2 ? std::atoi(argv[2]) : 3000;

    QTemporaryDir dir;
    // BENCH_INTAKE_KEEP=1 keeps the database for a look with sqlite3.
    if (qEnvironmentVariableIntValue("BENCH_INTAKE_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("database: %s/dhdb.dat\n", qPrintable(dir.path()));
    }
    const QString db = dir.path() + QStringLiteral("/dhdb.dat");
    const QString delivered = QCoreApplication::applicationDirPath() + QStringLiteral("/../dhdb.dat");
    if (!QFile::copy(delivered, db)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(delivered));
        return 1;
    }
    // dm lives on main's stack and frm_dm points at it until it is reset to nullptr just before
    // return, ahead of dm's destruction.
    Tfrm_dm dm;
    frm_dm = &dm;
    dm.ADOC.open(db);
    // These globals are all set before fill and before the first save or list open.
    AppDir = dir.path() + u'/';
    LocalNetName = QStringLiteral("本地网点");
    LocalNetNo = QStringLiteral("0001");
    LocalNetShortName = QStringLiteral("本");
    OperatorId = 1;
    OperatorName = QStringLiteral("操作员");
    OperatorNo = QStringLiteral("01");
    AllowPayNow = AllowPayOnPickup = AllowSplitPay = AllowDeductFromCod = AllowPayOnReturn = AllowOnAccount = true;
    CodFeeMode = ValuationFeeMode = 0;
    CodFeeRate = ValuationFeeRate = 2;
    CodFeeMin = 2;

    QElapsedTimer t;
    t.start();
    fill(dm.ADOC, waybills, stock);
    std::printf("filled %d waybills (%d in stock) in %.1f s\n", waybills, stock, elapsedMs(t) / 1000);
    // Runs after fill, so the branch rows it reads are the six inserted there plus the local one.
    LoadRemoteBranches();

    // Saving new waybills: numbers proposed as the form does, then the save.
    Stats propose, saveNew, saveEdit;
    std::vector<qint64> ids;
    // Proposing the two numbers is timed apart from the save. Id 0 with an empty previous state is
    // the new-waybill case, and any result other than Saved ends the run with code 1.
    for (int i = 0; i < 200; ++i) {
        intake::WaybillEntry w = entry(i);
        t.restart();
        w.tydh = intake::MakeWaybillNumber(dm.ADOC, w.getdatetime);
        w.huono = intake::MakeGoodsNumber(dm.ADOC, w.recnet, w.getdatetime, w.hwnum);
        propose.add(elapsedMs(t));
        t.restart();
        const intake::SaveResult r = intake::SaveWaybill(dm.ADOC, w, 0, {}, w.tydh);
        saveNew.add(elapsedMs(t));
        if (r.kind != intake::SaveResult::Saved) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        // The 200 ids feed both the edit loop and the commit loop, which indexes ids[i] for i
        // below 200.
        ids.push_back(r.id);
    }
    // Editing them again (the open cash-book row replaced).
    for (qint64 id : ids) {
        intake::LoadedWaybill l;
        // Each waybill is read back and one field is changed; the save then gets the stored id and
        // the previous state, with an empty number instead of the proposed one.
        intake::ReadWaybill(dm.ADOC, id, &l);
        l.entry.hwcontent = QStringLiteral("改");
        t.restart();
        const intake::SaveResult r = intake::SaveWaybill(dm.ADOC, l.entry, l.id, l.previous, QString());
        saveEdit.add(elapsedMs(t));
        if (r.kind != intake::SaveResult::Saved) {
            std::fprintf(stderr, "edit failed\n");
            return 1;
        }
    }
    // What the disk alone costs: a transaction changing one row.
    Stats commitOnly;
    // One-row update in its own transaction at full sync. ifsel alternates between "0" and "1"
    // with i, so each update writes a value different from the one stored before.
    for (int i = 0; i < 200; ++i) {
        t.restart();
        db::Transaction tr(dm.ADOC);
        db::Query q(dm.ADOC, QStringLiteral("update t_tyd set ifsel=:v where id=:id"));
        q.bind(QStringLiteral("v"), QString::number(i % 2)).bind(QStringLiteral("id"), ids[size_t(i)]);
        q.exec();
        tr.commit();
        commitOnly.add(elapsedMs(t));
    }
    // The same saves without waiting for the disk: the work of the save itself.
    dm.ADOC.execRaw(QStringLiteral("pragma synchronous=off"));
    Stats saveNoSync;
    for (int i = 0; i < 200; ++i) {
        // Indexes 1000 to 1199 give receiver phones that differ from those of the first 200 saves.
        intake::WaybillEntry w = entry(1000 + i);
        w.tydh = intake::MakeWaybillNumber(dm.ADOC, w.getdatetime);
        t.restart();
        intake::SaveWaybill(dm.ADOC, w, 0, {}, w.tydh);
        saveNoSync.add(elapsedMs(t));
    }
    dm.ADOC.execRaw(QStringLiteral("pragma synchronous=full"));

    propose.print("propose both numbers");
    commitOnly.print("disk: commit of a one-row change");
    saveNoSync.print("save a new waybill, no disk wait");
    saveNew.print("save a new waybill (transaction)");
    saveEdit.print("save an edited waybill (transaction)");

    // The stock list as the form opens it: no search, a number, a branch.
    Stats list, listNumber, listBranch;
    TFrm_tydinput form;
    ui::MessageRecorder msgs;
    // Clearing with signals blocked empties a field without triggering the list reopen, so only
    // the timed calls open the list.
    auto clear = [&](QLineEdit *e) {
        e->blockSignals(true);
        e->clear();
        e->blockSignals(false);
    };
    for (int i = 0; i < 20; ++i) {
        clear(form.RzEdit25);
        clear(form.RzEdit26);
        t.restart();
        // Calling the change handler directly opens the list with both search fields empty.
        form.RzEdit26Change();
        list.add(elapsedMs(t));
        t.restart();
        // setText with signals enabled sends the change that reopens the list, so the time covers
        // that reopen.
        form.RzEdit25->setText(QStringLiteral("12"));   // each change reopens the list
        listNumber.add(elapsedMs(t));
        // The number is cleared before the branch is typed, so the branch search runs without a
        // number.
        clear(form.RzEdit25);
        t.restart();
        form.RzEdit26->setText(QStringLiteral("上海"));
        listBranch.add(elapsedMs(t));
    }
    // Counts the rows of the last list opened, the branch search.
    std::printf("stock list rows: %d\n", form.DBGridEh1->rowCount());
    list.print("open the stock list");
    listNumber.print("stock list, number search");
    listBranch.print("stock list, branch search");
    frm_dm = nullptr;
    return 0;
}
