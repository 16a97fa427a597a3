// The search of a search box: typed text waits for a pause in the typing
// and then searches once, over the text typed so far; text the program sets
// and other filter changes search at once; Enter runs a pending search.
#include "platform/ui/TypingSearch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

class TestTypingSearch : public QObject {
    Q_OBJECT
private slots:
    void init() { ui::TypingSearch::setPauseMs(60); }
    void cleanup() { ui::TypingSearch::setPauseMs(0); }

    void typedTextSearchesOnceAfterThePause()
    {
        QLineEdit edit;
        QStringList seen;
        ui::TypingSearch s(&edit, [&] { seen << edit.text(); });
        s.watch(&edit);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClicks(&edit, QStringLiteral("13800"));
        QCOMPARE(seen, QStringList{});   // the keystrokes returned without searching
        QVERIFY(s.isPending());
        QTRY_COMPARE(seen, QStringList{"13800"});
        QVERIFY(!s.isPending());   // nothing left to run: it searched once
        QCoreApplication::processEvents();
        QCOMPARE(seen, QStringList{"13800"});
    }

    void programTextSearchesAtOnce()
    {
        QLineEdit edit;
        QStringList seen;
        ui::TypingSearch s(&edit, [&] { seen << edit.text(); });
        s.watch(&edit);
        edit.setText(QStringLiteral("0001"));
        QCOMPARE(seen, QStringList{"0001"});
        // A pick after typing: the typed search is dropped, the set text searched.
        QTest::keyClicks(&edit, QStringLiteral("9"));
        QVERIFY(s.isPending());
        edit.setText(QStringLiteral("0002"));
        QVERIFY(!s.isPending());
        QCOMPARE(seen, (QStringList{"0001", "0002"}));
        QCoreApplication::processEvents();
        QCOMPARE(seen, (QStringList{"0001", "0002"}));
    }

    void flushRunsThePendingSearch()
    {
        QLineEdit edit;
        int runs = 0;
        ui::TypingSearch s(&edit, [&] { ++runs; });
        s.watch(&edit);
        QVERIFY(!s.flush());
        QCOMPARE(runs, 0);
        QTest::keyClicks(&edit, QStringLiteral("12"));
        QVERIFY(s.flush());
        QCOMPARE(runs, 1);
        QVERIFY(!s.isPending());
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void editableComboWaitsForTypingOnly()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({QStringLiteral("北京"), QStringLiteral("北京西")});
        QStringList seen;
        ui::TypingSearch s(&combo, [&] { seen << combo.currentText(); });
        s.watch(&combo);
        seen.clear();
        combo.setCurrentIndex(1);   // a choice from the list
        QCOMPARE(seen, QStringList{"北京西"});
        combo.lineEdit()->clear();
        seen.clear();
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("abc"));
        QCOMPARE(seen, QStringList{});
        QTRY_COMPARE(seen, QStringList{"abc"});
    }

    void noPauseSearchesAtEveryKeystroke()
    {
        ui::TypingSearch::setPauseMs(0);
        QLineEdit edit;
        QStringList seen;
        ui::TypingSearch s(&edit, [&] { seen << edit.text(); });
        s.watch(&edit);
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        QCOMPARE(seen, (QStringList{"a", "ab"}));
    }
};

QTEST_MAIN(TestTypingSearch)
#include "tst_typingsearch.moc"
