// The number formats in use, read by the one parser that the lists, their
// .xls export and the report templates share: each shows a value the same
// way, and the .xls cell carries the matching Excel code.
#include "platform/export/Export.h"
#include "platform/report/Expression.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ListGrid.h"

#include <QtTest>

using namespace text;

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");      // as money text
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("excel");
        // The lists' and the templates' money and whole numbers.
        QTest::newRow("0.00") << "0.00" << "12345.6789" << "12345.68" << "0.00";
        QTest::newRow("0.00 half away from zero") << "0.00" << "0.125" << "0.13" << "0.00";
        QTest::newRow("0.00 negative") << "0.00" << "-3.5" << "-3.50" << "0.00";
        QTest::newRow("0.00 negative rounds to zero") << "0.00" << "-0.004" << "0.00" << "0.00";
        QTest::newRow("0.00 zero") << "0.00" << "0" << "0.00" << "0.00";
        QTest::newRow("0") << "0" << "1234567" << "1234567" << "0";
        QTest::newRow("0 rounds") << "0" << "2.5" << "3" << "0";
        // The footers and panels: grouped.
        QTest::newRow(",0.00") << ",0.00" << "1234567.5" << "1,234,567.50" << "#,##0.00";
        QTest::newRow(",0") << ",0" << "-1234567" << "-1,234,567" << "#,##0";
        QTest::newRow(",0 small") << ",0" << "999" << "999" << "#,##0";
        QTest::newRow("#,##0.00") << "#,##0.00" << "1234567.891" << "1,234,567.89" << "#,##0.00";
        // Negatives in parentheses, a zero section.
        QTest::newRow(",0.00;(,0.00) negative") << ",0.00;(,0.00)" << "-1234.5" << "(1,234.50)" << "#,##0.00;(#,##0.00)";
        QTest::newRow(",0.00;(,0.00) positive") << ",0.00;(,0.00)" << "1234.5" << "1,234.50" << "#,##0.00;(#,##0.00)";
        QTest::newRow(",0;(,0) negative") << ",0;(,0)" << "-7" << "(7)" << "#,##0;(#,##0)";
        QTest::newRow("zero section") << "0.00;-0.00;无" << "0" << "无" << "0.00;-0.00;\\无";
        // Optional decimals, text around the digits.
        QTest::newRow("0.##") << "0.##" << "12.5" << "12.5" << "0.##";
        QTest::newRow("0.## whole") << "0.##" << "12" << "12" << "0.##";
        QTest::newRow("0.0#") << "0.0#" << "12" << "12.0" << "0.0#";
        QTest::newRow("prefix") << "¥0.00" << "12.5" << "¥12.50" << "\\¥0.00";
        QTest::newRow("prefix negative") << "¥0.00" << "-5" << "-¥5.00" << "\\¥0.00";
        QTest::newRow("around") << "共0件" << "3" << "共3件" << "\\共0\\件";
        QTest::newRow("suffix after decimals") << "0.00元" << "7" << "7.00元" << "0.00\\元";
        // At most four decimals, the scale of money.
        QTest::newRow("five decimals") << "0.00000" << "1.23456" << "1.2346" << "0.0000";
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(QString, excel);
        const Currency money = Currency::fromString(value);
        QCOMPARE(numfmt::apply(numfmt::parse(format), money), expected);
        // The list and the template show it the same way.
        QCOMPARE(ui::formatGridValue(QVariant::fromValue(money), format), expected);
        QCOMPARE(report::formatValue(QVariant::fromValue(money), format), expected);
        // The .xls cell's format code.
        QCOMPARE(exporter::excelNumberFormat(format), excel);
    }

    void notNumberFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("empty") << "";
        QTest::newRow("check") << "check";
        QTest::newRow("date") << "yyyy年mm月dd日";
        QTest::newRow("date-time") << "yyyy年mm月dd日hh时nn分ss秒";
        QTest::newRow("month, day, hour") << "mm月dd日hh时";
        QTest::newRow("template date") << "yyyy-MM-dd HH:mm";
    }
    void notNumberFormats()
    {
        QFETCH(QString, format);
        // The lists take these for dates, ticks or plain values: no number
        // format, no Excel code; the templates print money shortest.
        QVERIFY(!ui::isNumberFormat(format));
        QVERIFY(numfmt::parse(format).isEmpty());
        QCOMPARE(exporter::excelNumberFormat(format), QString());
        QCOMPARE(report::formatValue(QVariant::fromValue(Currency::fromString(QStringLiteral("12.50"))), format),
                 QStringLiteral("12.5"));
    }
};

QTEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
