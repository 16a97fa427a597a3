// The distinct values of a column read through its index give the rows of
// "select column from table [where condition] group by column", in order:
// NULL first, '' apart from it (or merged with it when asked), values
// compared in the column's collation, and only values of rows that meet the
// condition.
#include "platform/db/Db.h"
#include "platform/db/Distinct.h"

#include <QTemporaryDir>
#include <QTest>

class TestDistinct : public QObject {
    Q_OBJECT
private slots:
    void sameAsGroupBy_data()
    {
        // A row string such as "a!,~" becomes a row with v='a' and ifdel=1, followed by a row with
        // v NULL and ifdel=0.
        QTest::addColumn<QString>("rows");        // values, "~" = NULL, "!" suffix = deleted
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("nullAsEmpty");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty table") << "" << "" << false << QStringList{};
        QTest::newRow("one value") << "北京" << "" << false << QStringList{"北京"};
        // Duplicates collapse, and "北京" comes before "北京西" because it is a prefix of it.
        QTest::newRow("similar names") << "北京西,北京,上海,北京,北京西" << "" << false << QStringList{"上海", "北京", "北京西"};
        // NULL and '' both read back as empty strings. Kept apart, they give two "" entries with
        // NULL first; merged, they give a single "".
        QTest::newRow("null and empty apart") << "b,~,,a,~" << "" << false << QStringList{"", "", "a", "b"};
        QTest::newRow("null and empty merged") << "b,~,,a" << "" << true << QStringList{"", "a", "b"};
        QTest::newRow("only null merged") << "~,a" << "" << true << QStringList{"", "a"};
        QTest::newRow("condition drops deleted") << "a!,b,c!,c" << "ifdel=0" << false << QStringList{"b", "c"};
        // The only NULL row is deleted, so the condition removes it before any merge and only "a"
        // is left.
        QTest::newRow("condition on null") << "~!,a" << "ifdel=0" << true << QStringList{"a"};
        QTest::newRow("quote and percent") << "o'k,50%,o'k" << "" << false << QStringList{"50%", "o'k"};
    }
    void sameAsGroupBy()
    {
        QFETCH(QString, rows);
        QFETCH(QString, condition);
        QFETCH(bool, nullAsEmpty);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.db"));
        {
            // db::Connection::open refuses a missing file, so an empty SQLite file is first
            // created through Qt's driver. The inner scope drops the handle before removeDatabase.
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mk"));
            d.setDatabaseName(path);
            QVERIFY(d.open());
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mk"));
        db::Connection c(QStringLiteral("distinct"));
        c.open(path);
        // The nocase collation and the index on v are what DistinctValues is tested against.
        c.execRaw(QStringLiteral("create table t(id integer primary key, v text collate nocase, ifdel integer)"));
        c.execRaw(QStringLiteral("create index ix_t_v on t(v)"));
        if (!rows.isEmpty()) {
            for (QString r : rows.split(u',')) {
                const bool deleted = r.endsWith(u'!');
                if (deleted)
                    r.chop(1);
                db::Query q(c, QStringLiteral("insert into t(v, ifdel) values(:v, :d)"));
                // The "~" marker is inserted as SQL NULL, not as the text "~".
                if (r == QLatin1String("~"))
                    q.bindNull(QStringLiteral("v"));
                else
                    q.bind(QStringLiteral("v"), r);
                q.bind(QStringLiteral("d"), deleted ? 1 : 0);
                q.exec();
            }
        }
        db::DistinctOptions o;
        o.condition = condition;
        o.nullAsEmpty = nullAsEmpty;
        QCOMPARE(db::DistinctValues(c, QStringLiteral("t"), QStringLiteral("v"), o), expected);
        // The same as the plain grouping (without the merge).
        if (!nullAsEmpty) {
            db::Query g(c, QStringLiteral("select v from t") + (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition)
                               + QStringLiteral(" group by v"));
            g.open();
            QStringList grouped;
            for (g.first(); !g.eof(); g.next())
                grouped << g.str(QStringLiteral("v"));
            QCOMPARE(db::DistinctValues(c, QStringLiteral("t"), QStringLiteral("v"), o), grouped);
        }
        c.close();
    }

    // 'ab', 'AB' and 'Ab' are one value under nocase. Which spelling is returned is not fixed, so
    // only its lowercase form is compared, and 'b' follows it.
    void caseVariantsAreOneValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.db"));
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mk"));
            d.setDatabaseName(path);
            QVERIFY(d.open());
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mk"));
        db::Connection c(QStringLiteral("distinct2"));
        c.open(path);
        c.execRaw(QStringLiteral("create table t(v text collate nocase)"));
        c.execRaw(QStringLiteral("create index ix_t_v on t(v)"));
        c.execRaw(QStringLiteral("insert into t values('ab'),('AB'),('Ab'),('b')"));
        const QStringList got = db::DistinctValues(c, QStringLiteral("t"), QStringLiteral("v"));
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0).toLower(), QStringLiteral("ab"));
        QCOMPARE(got.at(1), QStringLiteral("b"));
        c.close();
    }
};

QTEST_MAIN(TestDistinct)
#include "tst_distinct.moc"
