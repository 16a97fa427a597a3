// Pinyin initials and full pinyin worked out on the GBK bytes of a text.
#include "freight/common/Pinyin.h"
#include "platform/text/Gbk.h"

#include <QTest>

using namespace common;

class TestPinyin : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("full");
        QTest::newRow("branch name") << QStringLiteral("上海网点") << "SHWD" << "shanghaiwangdian";
        QTest::newRow("city") << QStringLiteral("广州") << "GZ" << "guangzhou";
        QTest::newRow("person") << QStringLiteral("张三") << "ZS" << "zhangsan";
        QTest::newRow("company") << QStringLiteral("物流公司") << "WLGS" << "wuliugongsi";
        // The pair "AB" is one code below every range: no letter, one blank.
        QTest::newRow("latin pair then hanzi") << QStringLiteral("AB张") << "Z" << " zhang";
        // "A" is paired with the first byte of 张; the last byte is dropped.
        QTest::newRow("odd byte length") << QStringLiteral("A张") << "" << " ";
        QTest::newRow("empty") << QString() << "" << "";
        QTest::newRow("single ascii byte") << QStringLiteral("7") << "" << "";
        // 岱 is level-2 (0xE1B7): no initial, a blank syllable.
        QTest::newRow("level-2 char first") << QStringLiteral("岱禾公司") << "HGS" << " hegongsi";
        QTest::newRow("u with umlaut") << QStringLiteral("女驴掠") << "NLL" << "nvlvlue";
        QTest::newRow("table ends") << QStringLiteral("啊昨座") << "AZZ" << "azuozuo";
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, initials);
        QFETCH(QString, full);
        QCOMPARE(PinyinInitials(text), initials);
        QCOMPARE(PinyinFull(text), full);
    }

    // Single byte pairs: the boundaries of the tables and the rows of the
    // syllable table that pin its alignment.
    void pairs_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("syllable");
        QTest::newRow("啊 first level-1") << 0xB0A1 << "A" << "a";
        QTest::newRow("埃") << 0xB0A3 << "A" << "ai";
        QTest::newRow("安") << 0xB0B2 << "A" << "an";
        QTest::newRow("澳 last of A") << 0xB0C4 << "A" << "ao";
        QTest::newRow("芭 first of B") << 0xB0C5 << "B" << "ba";
        QTest::newRow("蛾") << 0xB6EA << "E" << "e";
        QTest::newRow("驴") << 0xC2BF << "L" << "lv";
        QTest::newRow("掠") << 0xC2D3 << "L" << "lue";
        QTest::newRow("女") << 0xC5AE << "N" << "nv";
        QTest::newRow("哦") << 0xC5B6 << "O" << "o";
        QTest::newRow("勋") << 0xD1AB << "X" << "xun";
        QTest::newRow("压") << 0xD1B9 << "Y" << "ya";
        QTest::newRow("昨") << 0xD7F2 << "Z" << "zuo";
        QTest::newRow("last level-1") << 0xD7F9 << "Z" << "zuo";
        QTest::newRow("just below level 1") << 0xB0A0 << "" << " ";
        QTest::newRow("symbol row") << 0xA1A1 << "" << " ";
        QTest::newRow("gap after level 1") << 0xD7FA << "" << " ";
        QTest::newRow("first level-2") << 0xD8A1 << "" << " ";
        QTest::newRow("two ascii") << 0x4142 << "" << " ";
    }
    void pairs()
    {
        QFETCH(int, code);
        QFETCH(QString, initial);
        QFETCH(QString, syllable);
        QByteArray b;
        b.append(char(code >> 8)).append(char(code & 0xFF));
        QCOMPARE(PinyinInitialOfChar(b), initial);
        QCOMPARE(PinyinOfChar(b), syllable);
    }

    // Both tables come from the same order of GB 2312 level 1, so over every
    // level-1 character the initial is the first letter of the syllable.
    void tablesAgreeOverLevel1()
    {
        int checked = 0;
        for (int hi = 0xB0; hi <= 0xD7; ++hi)
            for (int lo = 0xA1; lo <= 0xFE; ++lo) {
                const int c = hi * 256 + lo;
                if (c > 0xD7F9)
                    break;
                QByteArray b;
                b.append(char(hi)).append(char(lo));
                const QString s = PinyinOfChar(b);
                QVERIFY2(!s.trimmed().isEmpty(), qPrintable(QString::number(c, 16)));
                QCOMPARE(PinyinInitialOfChar(b), s.left(1).toUpper());
                ++checked;
            }
        QCOMPARE(checked, 40 * 94 - 5);
    }

    void fewerThanTwoBytes()
    {
        QCOMPARE(PinyinInitialOfChar(QByteArray("\xB0", 1)), QString());
        QCOMPARE(PinyinOfChar(QByteArray()), QStringLiteral(" "));
    }
};

QTEST_APPLESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
