// The goods-status search over the substring index lists exactly the
// waybills whose number, goods number or either phone contains the typed
// text, as the plain LIKE condition over the whole table selects them:
// wildcards and quotes in the text, short runs, case, Chinese, and the index
// following inserts, edits and deletes of waybills.
#include "freight/queries/HwstatusOps.h"
#include "platform/ui/ListGrid.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QTest>

using namespace common;

namespace {

// The ids the program's search lists, in list order.
QStringList searchIds(const QString &text)
{
    ui::ListGrid g;
    g.setColumns({ui::GridColumn(QStringLiteral("id"), QStringLiteral("id"))});
    // The text goes in untrimmed, so the blanks-trimmed case checks that the search query trims it
    // itself, as conditionIds does before building its pattern. shownValues gives the ids in list
    // order, so the comparison checks the ordering as well as the set.
    g.open(tsql::conn(), queries::GoodsStatusSearchQuery(text));
    QStringList out;
    for (const QVariant &v : g.shownValues(QStringLiteral("id")))
        out << v.toString();
    return out;
}

// The ids the condition itself selects, over every row.
QStringList conditionIds(const QString &text)
{
    // This is the reference result: one bound pattern is tried against all four columns of every
    // row, deleted rows included, and the ids come out by id, so the search must list in id order
    // too. Percent signs and underscores in the text are not escaped, so they act as LIKE
    // wildcards, and the wildcard cases rely on that.
    db::Query q(tsql::conn(), QStringLiteral("select id from t_tyd where tydh like :p or huono like :p or vipmobile like :p"
                                             " or recmobile like :p order by id"));
    // For example, "  0305000  " becomes "%0305000%".
    q.bind(QStringLiteral("p"), QStringLiteral("%") + text.trimmed() + QStringLiteral("%"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("id"));
    return out;
}

// Each insert takes the next id, so the six waybills of init are ids 1 to 6 and the tests name
// them by these numbers. hwstatus is always 4, and ifdel is 0 unless it is given.
void addWaybill(const QString &tydh, const QString &huono, const QString &vipmobile, const QString &recmobile, int ifdel = 0)
{
    db::Query q(tsql::conn(), QStringLiteral("insert into t_tyd(tydh,huono,vipmobile,recmobile,ifdel,hwstatus) "
                                             "values(:a,:b,:c,:d,:e,4)"));
    q.bind(QStringLiteral("a"), tydh);
    q.bind(QStringLiteral("b"), huono);
    q.bind(QStringLiteral("c"), vipmobile);
    q.bind(QStringLiteral("d"), recmobile);
    q.bind(QStringLiteral("e"), ifdel);
    q.exec();
}

} // namespace

class TestHwstatusSearch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test function gets a fresh database holding these six rows. Row 3 holds quotes and
        // wildcard characters, row 5 has no text in any column, and row 6 pairs non-ASCII capitals
        // and full-width digits with their plain forms.
        m_db = std::make_unique<fixture::Database>();
        addWaybill(QStringLiteral("0001012403050001"), QStringLiteral("京05-3-001"), QStringLiteral("13800001234"),
                   QStringLiteral("13912345678"));
        addWaybill(QStringLiteral("0001012403050002"), QStringLiteral("沪05-2-002"), QStringLiteral("0471-5551234"),
                   QStringLiteral(""), 1);   // deleted: still found
        addWaybill(QStringLiteral("AB'C%D_E\"F"), QStringLiteral("abc%d"), QString(), QStringLiteral("xyz"));
        addWaybill(QStringLiteral("aBcXdE"), QStringLiteral("京05"), QStringLiteral("13800001234"), QString());
        addWaybill(QString(), QString(), QString(), QString());
        addWaybill(QStringLiteral("ÄBCD"), QStringLiteral("äbcd"), QStringLiteral("１２３４"), QStringLiteral("1234"));
    }
    void cleanup() { m_db.reset(); }

    void sameRowsAsTheCondition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("phone") << "13800001234" << 2;
        QTest::newRow("middle of a number") << "0305000" << 2;
        QTest::newRow("deleted waybill too") << "5551234" << 1;
        // Rows 1 and 4 match through 13800001234, row 2 through 0471-5551234 and row 6 through its
        // recmobile 1234.
        QTest::newRow("four digits in several columns") << "1234" << 4;
        QTest::newRow("ascii case") << "ABCXDE" << 1;
        QTest::newRow("lower case") << "abcx" << 1;
        QTest::newRow("quote") << "B'C%" << 1;
        QTest::newRow("double quote") << "E\"F" << 1;
        QTest::newRow("percent as wildcard") << "abc%d" << 2;
        // Row 3's AB'C%D_E matches because each wildcard may also match its own literal character.
        // Row 4's aBcXdE fails, because after its d nothing is left for both the _ and the e.
        QTest::newRow("underscore as wildcard") << "c%d_e" << 1;
        QTest::newRow("wildcards only: every row, empty texts too") << "%%%%" << 6;
        // The runs ab and d are too short for an index phrase, yet rows 3 and 4 must still be
        // listed.
        QTest::newRow("short runs between wildcards") << "ab%d" << 2;
        QTest::newRow("chinese") << "京05-3" << 1;
        QTest::newRow("chinese two") << "京05" << 2;
        QTest::newRow("no match") << "99999999" << 0;
        // The pattern's ä matches only row 6's lower-case äbcd, because ÄBCD is not folded to it.
        QTest::newRow("non-ascii case is not folded by LIKE") << "äBCD" << 1;
        QTest::newRow("full-width digits") << "１２３４" << 1;
        QTest::newRow("blanks trimmed") << "  0305000  " << 2;
    }
    void sameRowsAsTheCondition()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // The count pins the reference itself, so a change to the seed rows cannot make both sides
        // agree on a wrong set.
        const QStringList want = conditionIds(text);
        QCOMPARE(searchIds(text), want);
        QCOMPARE(int(want.size()), expected);
    }

    void indexFollowsEditsAndDeletes()
    {
        QCOMPARE(searchIds(QStringLiteral("13912345678")), QStringList{"1"});
        // Editing an indexed column drops the old number from the search and makes the new one
        // findable.
        tsql::exec(QStringLiteral("update t_tyd set recmobile='15055556666' where id=1"));
        QCOMPARE(searchIds(QStringLiteral("13912345678")), QStringList{});
        QCOMPARE(searchIds(QStringLiteral("55556666")), QStringList{"1"});
        // An edit of another column keeps the row found.
        tsql::exec(QStringLiteral("update t_tyd set hwstatus=80, vipname='张三' where id=1"));
        QCOMPARE(searchIds(QStringLiteral("55556666")), QStringList{"1"});
        tsql::exec(QStringLiteral("delete from t_tyd where id=1"));
        QCOMPARE(searchIds(QStringLiteral("55556666")), QStringList{});
        // This is the seventh insert, so the new waybill gets id 7 even though id 1 is gone.
        addWaybill(QStringLiteral("NEW0001"), QString(), QString(), QStringLiteral("15055556666"));
        QCOMPARE(searchIds(QStringLiteral("55556666")), QStringList{"7"});
    }

    // The expected phrases show the rule. The phrase is the longest run of text between the % and
    // _ wildcards, if it has three characters or more counted by character, wrapped in double
    // quotes with inner quotes doubled; otherwise it is empty. For ab%cdef_g the runs are ab, cdef
    // and g, so cdef wins.
    void phraseOfTheIndex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("plain") << "1380" << "\"1380\"";
        QTest::newRow("longest run") << "ab%cdef_g" << "\"cdef\"";
        QTest::newRow("three characters") << "%abc" << "\"abc\"";
        QTest::newRow("two characters only") << "ab%cd_ef" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("quote doubled") << "a\"bc" << "\"a\"\"bc\"";
        QTest::newRow("chinese counts by character") << "京05" << "\"京05\"";
        QTest::newRow("wildcards only") << "%_%_" << "";
    }
    void phraseOfTheIndex()
    {
        QFETCH(QString, text);
        QFETCH(QString, phrase);
        QCOMPARE(queries::SubstringIndexPhrase(text), phrase);
    }

private:
    std::unique_ptr<fixture::Database> m_db;
};

QTEST_MAIN(TestHwstatusSearch)
#include "tst_hwstatussearch.moc"
