// Money, GBK byte rules, the blank trim, dates and the GBK INI file.
#include "platform/text/Currency.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace text;

class TestText : public QObject {
    Q_OBJECT
private slots:
    void currencyParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("raw");
        // raw holds four decimals as an integer: 12345.67 becomes 123456700.
        QTest::newRow("plain") << "12345.67" << true << qint64(123456700);
        QTest::newRow("grouped") << "12,345.67" << true << qint64(123456700);
        // Parentheses mean negative and may wrap a grouped number: (1,234.50) gives -12345000.
        QTest::newRow("parens negative") << "(1,234.50)" << true << qint64(-12345000);
        QTest::newRow("minus") << "-3" << true << qint64(-30000);
        // A fifth decimal rounds into the fourth: 0.00005 gives raw 1.
        QTest::newRow("fifth decimal rounds") << "0.00005" << true << qint64(1);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
    }
    void currencyParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, raw);
        Currency c;
        QCOMPARE(Currency::parse(text, &c), ok);
        // The value is compared only when parsing succeeds; after a failure c is not checked.
        if (ok)
            QCOMPARE(c.raw(), raw);
    }
    void currencyFormatAndTruncate()
    {
        const Currency c = Currency::fromString(QStringLiteral("12345.67"));
        QCOMPARE(c.toString(2), QStringLiteral("12345.67"));
        // The second argument turns on thousands grouping.
        QCOMPARE(c.toString(2, true), QStringLiteral("12,345.67"));
        // Truncation drops the fraction toward zero for both signs.
        QCOMPARE(c.truncYuan(), 12345);
        QCOMPARE((-c).truncYuan(), -12345);          // toward zero
        QCOMPARE(Currency::fromDouble(12345.67).raw(), qint64(123456700));   // no single-precision loss
        // 0.1 + 0.2 is 0.30000000000000004 as a double. It rounds to raw 3000, and the plain text
        // drops trailing zeros, giving "0.3".
        QCOMPARE(Currency::fromDouble(0.1 + 0.2).toPlainString(), QStringLiteral("0.3"));
        // Raw -4 is -0.0004, which rounds to zero at two decimals and is shown without a sign.
        QCOMPARE(Currency::fromRaw(-4).toString(2), QStringLiteral("0.00"));  // no "-0.00"
    }
    // Every double rounds to four decimals as llround rounds it, halves away
    // from zero, both signs, and where a double's whole part ends.
    void currencyFromDoubleRoundsHalfAway()
    {
        // The expected raw value is llround(v * 10000) for each entry. The list holds halves,
        // values just under a half, both signs, and large whole parts.
        const double values[] = {0.0, -0.0, 0.00005, 0.00004999, 0.00015, 1.23455, -1.23455, 2.5e-5, -2.5e-5,
                                 0.49999999999999994e-4, 12345.67, -12345.67, 99999999.99995, -99999999.99995,
                                 899999999999.99995, 9.0e11, 9.1e11, -9.1e11, 1e15, 4.5e14 + 0.5, 1.0 / 3, -2.0 / 3};
        for (const double v : values) {
            const qint64 expected = qint64(std::llround(v * 10000.0));
            QCOMPARE(Currency::fromDouble(v).raw(), expected);
        }
        // NaN and infinity both give raw 0.
        QCOMPARE(Currency::fromDouble(std::nan("")).raw(), qint64(0));
        QCOMPARE(Currency::fromDouble(INFINITY).raw(), qint64(0));
        // i / 20000 steps by 0.00005, half a raw unit, from -1 to 1. The i * 1e-9 term nudges each
        // step off the exact half. For example, i = 1 gives 0.000050001, which is 0.50001 raw, and
        // that rounds to 1.
        for (int i = -20000; i <= 20000; ++i) {
            const double v = i / 20000.0 + i * 1e-9;
            QCOMPARE(Currency::fromDouble(v).raw(), qint64(std::llround(v * 10000.0)));
            const double h = (i + 0.5) / 10000.0;   // halves, as near as a double holds them
            QCOMPARE(Currency::fromDouble(h).raw(), qint64(std::llround(h * 10000.0)));
        }
    }
    void currencyRoundedYuan_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("yuan");
        QTest::newRow("whole") << "300" << qint64(300);
        // roundedYuan rounds an exact half to the even yuan: 150.5 gives 150 and 151.5 gives 152.
        // The same holds for negatives, where -150.5 gives -150. Anything off the half rounds to
        // nearest.
        QTest::newRow("half to even, down") << "150.5" << qint64(150);
        QTest::newRow("half to even, up") << "151.5" << qint64(152);
        QTest::newRow("just under half") << "150.4999" << qint64(150);
        QTest::newRow("just over half") << "150.5001" << qint64(151);
        QTest::newRow("negative half") << "-150.5" << qint64(-150);
        QTest::newRow("negative half, odd") << "-151.5" << qint64(-152);
        QTest::newRow("negative over half") << "-0.6" << qint64(-1);
        QTest::newRow("zero") << "0" << qint64(0);
    }
    void currencyRoundedYuan()
    {
        QFETCH(QString, amount);
        QFETCH(qint64, yuan);
        QCOMPARE(qint64(Currency::fromString(amount).roundedYuan()), yuan);
    }
    void gbkBytes()
    {
        // Length counts GBK bytes: one per ASCII character and two per Chinese character, so "北京a"
        // is 5.
        QCOMPARE(gbk::length(QStringLiteral("abc")), 3);
        QCOMPARE(gbk::length(QStringLiteral("北京a")), 5);
        // Never cut a character in half.
        QCOMPARE(gbk::left(QStringLiteral("北京上海物流集团有限公司"), 7), QStringLiteral("北京上"));
        // a (1 byte) plus 北 (2 bytes) makes 3 bytes; 京 would reach 5 of the 4 allowed.
        QCOMPARE(gbk::left(QStringLiteral("a北京"), 4), QStringLiteral("a北"));
        QCOMPARE(gbk::fromBytes(gbk::bytes(QStringLiteral("托运单"))), QStringLiteral("托运单"));
    }
    void gbkCanEncode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");   // the first character GBK cannot hold
        // first is empty when every character fits. The emoji and Extension B rows return a
        // character outside the Basic Multilingual Plane, two UTF-16 units in a QString. In the
        // last row the literal "?" is encodable and must not be reported.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("Chinese and ASCII") << QStringLiteral("张三 Zhang 3") << QString();
        QTest::newRow("full-width") << QStringLiteral("１２　（东）") << QString();
        QTest::newRow("emoji") << QStringLiteral("张😀") << QStringLiteral("😀");
        QTest::newRow("Extension B") << QStringLiteral("王\U00020000明") << QStringLiteral("\U00020000");
        QTest::newRow("emoji after a question mark") << QStringLiteral("东莞?😀") << QStringLiteral("😀");
    }
    void gbkCanEncode()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        // canEncode must agree with firstUnencodable returning nothing.
        QCOMPARE(gbk::canEncode(text), first.isEmpty());
        QCOMPARE(gbk::firstUnencodable(text), first);
    }
    void gbkUnencodableMessage()
    {
        QCOMPARE(gbk::unencodableMessage(QStringLiteral("操作员"), QStringLiteral("张😀")),
                 QStringLiteral("操作员中的字符“😀”无法保存，请改用其他字符！"));
    }
    void trimKeepsFullWidthSpace()
    {
        QCOMPARE(TrimBlank(QStringLiteral(" \t 北京 \r\n")), QStringLiteral("北京"));
        // TrimBlank strips ASCII blanks only and keeps U+3000 at both ends, unlike TrimEntry
        // below.
        QCOMPARE(TrimBlank(QStringLiteral("\u3000北京\u3000")), QStringLiteral("\u3000北京\u3000"));
    }
    // What the operator enters: blanks of every kind go at both ends, so a
    // name of full-width spaces is empty; inside they stay.
    void trimEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("ASCII blanks") << " \t 北京 \r\n" << "北京";
        QTest::newRow("full-width space only") << "\u3000" << "";
        QTest::newRow("trailing full-width space") << "广州\u3000" << "广州";
        // Non-breaking, thin and narrow no-break spaces count as blanks at the ends.
        QTest::newRow("non-breaking and thin spaces") << "\u00a0\u2009张三\u202f" << "张三";
        QTest::newRow("inside stays") << "张\u3000三" << "张\u3000三";
        // U+200B is not taken as a blank, so a value of it alone stays non-empty.
        QTest::newRow("zero-width space is no blank") << "\u200b" << "\u200b";
    }
    void trimEntry()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(TrimEntry(text), trimmed);
    }
    void halfWidth()
    {
        // Full-width digits and Latin letters become half-width. The full-width semicolon,
        // parentheses, ideographic space, yen sign and ideographic full stop stay.
        QCOMPARE(ToHalfWidth(QStringLiteral("１３８００１３８０００")), QStringLiteral("13800138000"));
        QCOMPARE(ToHalfWidth(QStringLiteral("粤Ａ１２３ｂ")), QStringLiteral("粤A123b"));
        QCOMPARE(ToHalfWidth(QStringLiteral("138；139（东）　")), QStringLiteral("138；139（东）　"));
        QCOMPARE(ToHalfWidth(QStringLiteral("￥。")), QStringLiteral("￥。"));
        // The signs of amounts and phone numbers; the slash and the rest stay.
        QCOMPARE(ToHalfWidth(QStringLiteral("１，２５０．５")), QStringLiteral("1,250.5"));
        QCOMPARE(ToHalfWidth(QStringLiteral("＋８６ ０５７１－８８８８８８８８")), QStringLiteral("+86 0571-88888888"));
        QCOMPARE(ToHalfWidth(QStringLiteral("１／２＊")), QStringLiteral("1／2＊"));
    }
    // The message names a character that shows as nothing or as another by
    // its kind and code; a visible one is shown.
    void unencodableNamesInvisible_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // For an invisible or combining character, the description and code follow the field name
        // directly. A visible character is quoted instead.
        QTest::newRow("zero-width space") << "张\u200b三" << "会员名称中的不可见字符 U+200B无法保存，请改用其他字符！";
        QTest::newRow("direction mark") << "张三\u200f" << "会员名称中的方向标记 U+200F无法保存，请改用其他字符！";
        QTest::newRow("combining accent") << "e\u0301" << "会员名称中的组合附加符号 U+0301无法保存，请改用其他字符！";
        QTest::newRow("word joiner") << "张\u2060三" << "会员名称中的不可见字符 U+2060无法保存，请改用其他字符！";
        QTest::newRow("emoji shown") << "张😀" << "会员名称中的字符“😀”无法保存，请改用其他字符！";
    }
    void unencodableNamesInvisible()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(gbk::unencodableMessage(QStringLiteral("会员名称"), text), message);
    }
    void describesLookAlikes()
    {
        QCOMPARE(gbk::describeChar(QStringLiteral("\u00a0")), QStringLiteral("不间断空格 U+00A0"));
        QCOMPARE(gbk::describeChar(QStringLiteral("\u2003")), QStringLiteral("特殊空格 U+2003"));
        QCOMPARE(gbk::describeChar(QStringLiteral("\u200b")), QStringLiteral("不可见字符 U+200B"));
        // An ordinary visible character has no description, so its message quotes it.
        QCOMPARE(gbk::describeChar(QStringLiteral("张")), QString());
    }
    // A control character in a value read from the file (hand-edited, or
    // written by an earlier build) is dropped, so the next save goes through.
    void iniReadDropsControlCharacters()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("rarezi.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written as GBK. wd2 holds U+0001 in the middle; wd3 holds DEL in the middle and tabs
            // at both ends.
            f.write(gbk::bytes(QStringLiteral("[zzwd]\r\nwd1=广州\r\nwd2=温\u0001州\r\nwd3=\t宁\u007f波\t\r\n")));
        }
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("zzwd"), QStringLiteral("wd2")), QStringLiteral("温州"));
        QCOMPARE(ini.readString(QStringLiteral("zzwd"), QStringLiteral("wd3")), QStringLiteral("宁波"));
        for (const QString &k : {QStringLiteral("wd1"), QStringLiteral("wd2"), QStringLiteral("wd3")})
            ini.writeString(QStringLiteral("zzwd"), k, ini.readString(QStringLiteral("zzwd"), k));
        ini.writeString(QStringLiteral("zzwd"), QStringLiteral("wd4"), QStringLiteral("东莞"));
        QVERIFY2(ini.save(), qPrintable(ini.errorText()));
        QCOMPARE(IniFile(path).readString(QStringLiteral("zzwd"), QStringLiteral("wd4")), QStringLiteral("东莞"));
    }
    void datesTexts()
    {
        const QDateTime dt(QDate(2026, 3, 5), QTime(7, 8, 9));
        // The database form is yyyy-MM-dd HH:mm:ss, zero-padded.
        QCOMPARE(dates::toDb(dt), QStringLiteral("2026-03-05 07:08:09"));
        QCOMPARE(dates::toChinese(dt), QStringLiteral("2026年03月05日07时08分09秒"));
        // Parsing the Chinese form gives back the same date-time.
        QCOMPARE(dates::fromChinese(dates::toChinese(dt)), dt);
        // Any day of a month gives that month's first day.
        QCOMPARE(dates::monthStartText(QDate(2026, 12, 31)), QStringLiteral("2026-12-01"));
        QCOMPARE(dates::parseIsoDate(QStringLiteral("2026-12-01")), QDate(2026, 12, 1));
        QCOMPARE(dates::dayEnd(QDate(2026, 1, 2)), QStringLiteral("2026-01-02 23:59:59"));
        // The exclusive end of a window crosses month, year and leap day.
        QCOMPARE(dates::nextDayStart(QDate(2026, 12, 31)), QStringLiteral("2027-01-01 00:00:00"));
        QCOMPARE(dates::nextDayStart(QDate(2024, 2, 28)), QStringLiteral("2024-02-29 00:00:00"));
        QCOMPARE(dates::monthStart(QDate(2024, 2, 29)), QDate(2024, 2, 1));
        QCOMPARE(dates::monthStart(QDate(2026, 1, 1)), QDate(2026, 1, 1));
        // An invalid date gives an invalid month start.
        QVERIFY(!dates::monthStart(QDate()).isValid());
    }
    void iniReadWriteGbk()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("rarezi.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file has a leading comment, mixed-case names, and spaces around "1" and "广州".
            f.write(gbk::bytes(QStringLiteral("; 注释\r\n[Database]\r\nDatabaseType = 1 \r\n[zzwd]\r\nwd1= 广州 \r\nwd2=深圳\r\n")));
        }
        IniFile ini(path);
        // Lower-case lookups find "Database" and "DatabaseType", and the value's spaces are
        // trimmed.
        QCOMPARE(ini.readInteger(QStringLiteral("database"), QStringLiteral("databasetype")), 1);
        QCOMPARE(ini.readString(QStringLiteral("zzwd"), QStringLiteral("wd1")), QStringLiteral("广州"));
        ini.writeString(QStringLiteral("zzwd"), QStringLiteral("wd3"), QStringLiteral("东莞"));
        ini.writeString(QStringLiteral("login"), QStringLiteral("operator"), QStringLiteral("岱禾公司"));
        QVERIFY(ini.save());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString back = gbk::fromBytes(f.readAll());
        // The save rewrites in GBK with CRLF line ends and keeps the leading comment where it was.
        QVERIFY(back.startsWith(QStringLiteral("; 注释\r\n[Database]")));   // order and comments kept
        // A new key goes right after the last key of its existing section.
        QVERIFY(back.contains(QStringLiteral("wd2=深圳\r\nwd3=东莞\r\n")));
        // A missing section is created with its key.
        QVERIFY(back.contains(QStringLiteral("[login]\r\noperator=岱禾公司\r\n")));
        IniFile again(path);
        QCOMPARE(again.readString(QStringLiteral("login"), QStringLiteral("operator")), QStringLiteral("岱禾公司"));
    }

    // A value with a line break would split its line: "灯具\n5=注入" read
    // back gives slot 5 "注入". The writer takes no such value, and the save
    // then writes nothing at all, naming the file and the key; other values
    // written before it are not written either.
    void iniRefusesControlCharacters_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The rows put a control character in the value, the key or the section name. Line and
        // paragraph separators count as well, and so does a tab at the end of a value, although
        // reading trims such tabs.
        QTest::newRow("line feed") << "hwname" << "3" << "灯具\n5=注入";
        QTest::newRow("carriage return") << "hwname" << "3" << "灯具\r[bzname]";
        QTest::newRow("return and line feed") << "zzwd" << "wd1" << "宁波\r\nwd2=伪造";
        QTest::newRow("tab") << "login" << "operator" << "管理员\t";
        QTest::newRow("other control") << "hwname" << "3" << QStringLiteral("灯具\u0001");
        QTest::newRow("line separator") << "hwname" << "3" << QStringLiteral("灯具\u2028假");
        QTest::newRow("in the key") << "hwname" << "3\n4" << "灯具";
        QTest::newRow("in the section") << "hwname]\n[bzname" << "3" << "灯具";
    }
    void iniRefusesControlCharacters()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("dezu.ini"));
        const QByteArray old = gbk::bytes(QStringLiteral("[hwname]\r\n3=电器\r\n[bzname]\r\n0=纸箱\r\n"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        IniFile ini(path);
        // A valid change is staged first, so the failed save can be shown to drop it as well.
        ini.writeString(QStringLiteral("hwname"), QStringLiteral("4"), QStringLiteral("服装"));
        ini.writeString(section, key, value);
        // The refused write does not change what reads return.
        QCOMPARE(ini.readString(QStringLiteral("hwname"), QStringLiteral("3")), QStringLiteral("电器"));
        QVERIFY(!ini.save());
        // The error names the file in native separators, the key, and the words for control
        // characters.
        QVERIFY2(ini.errorText().contains(QDir::toNativeSeparators(path)), qPrintable(ini.errorText()));
        QVERIFY2(ini.errorText().contains(key), qPrintable(ini.errorText()));
        QVERIFY2(ini.errorText().contains(QStringLiteral("控制字符")), qPrintable(ini.errorText()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // The failed save leaves no temporary file beside dezu.ini.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("dezu.ini")});
    }
    void controlCharacters()
    {
        // Line feed, return, tab, vertical tab, DEL, U+0085 and U+2029 all count as control
        // characters.
        for (QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\t'), QChar(u'\v'), QChar(0x7f), QChar(0x85), QChar(0x2029)})
            QVERIFY2(IsControlChar(c), qPrintable(QString::number(c.unicode(), 16)));
        // Space, letters, the ideographic space and "|" do not.
        for (QChar c : {QChar(u' '), QChar(u'a'), QChar(u'张'), QChar(0x3000), QChar(u'|')})
            QVERIFY(!IsControlChar(c));
        QVERIFY(HasControlChar(QStringLiteral("宁波\nwd2")));
        QVERIFY(!HasControlChar(QStringLiteral("宁波 wd2")));
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
