// The report engine: template files, memo expressions, the band layout
// with page breaks and sums, memo texts set by the caller, prepared-report
// files, PDF output with searchable Chinese text and bar codes.
#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/text/Currency.h"
#include "platform/ui/MessageSink.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace text;

using namespace report;

namespace {

// Runs pdftotext with UTF-8 output to stdout ("-") and waits up to 30 s. A missing tool or a
// timeout gives an empty string, so the callers' contains() checks fail instead of hanging.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Rasterises the PDF at 300 dpi into one PNG named <pdf>-p.png; -singlefile keeps only the first
// page. zbarimg --raw -q then prints each decoded symbol's data alone on a line, and empty lines
// are dropped.
QStringList barcodes(const QString &pdf)
{
    QProcess r;
    r.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral("-p")});
    r.waitForFinished(60000);
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), pdf + QStringLiteral("-p.png")});
    z.waitForFinished(60000);
    return QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The shared list layout is a 100 mm wide custom page with 5 mm margins, with title, page header,
// master data over "ds", footer and page footer bands. pageHeight fills the page's height and
// extraMaster is spliced into the master band's attributes, e.g. " newPage=\"1\"".
QByteArray listTemplate(double pageHeight = 100, const QString &extraMaster = {})
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="清单">
  <page paper="custom" width="100" height="%1" left="5" top="5" right="5" bottom="5">
    <band type="title" name="T" height="10"><memo name="Title" left="0" top="0" width="90" height="8">货物清单</memo></band>
    <band type="pageHeader" name="H" height="6"><memo name="Head" left="0" top="0" width="90" height="6">名称 件数</memo></band>
    <band type="masterData" name="D" height="10" dataset="ds"%2>
      <memo name="Row" left="0" top="0" width="90" height="10">[Line]. [ds."名称"] [ds."件数"] [ds."金额"]</memo>
    </band>
    <band type="footer" name="F" height="8"><memo name="Sum" left="0" top="0" width="90" height="8" format="0.00">合计 [SUM(ds."金额")] 共[COUNT(ds)]行</memo></band>
    <band type="pageFooter" name="PF" height="6"><memo name="PageNo" left="0" top="0" width="90" height="6">第[Page]页/共[TotalPages]页 本页[SUM(ds."件数")]件</memo></band>
  </page>
</report>)").arg(pageHeight).arg(extraMaster).toUtf8();
}

// Row i is named 货物i, counts i pieces and has 1001*i cents. Row 6 prints 60.06, and twelve rows
// sum to 10.01 * 78 = 780.78.
std::unique_ptr<TableDataSet> goods(int rows)
{
    auto ds = std::make_unique<TableDataSet>(QStringLiteral("ds"),
                                             QStringList{QStringLiteral("名称"), QStringLiteral("件数"), QStringLiteral("金额")});
    for (int i = 1; i <= rows; ++i)
        ds->addRow({QStringLiteral("货物%1").arg(i), qint64(i), QVariant::fromValue(Currency::fromCents(1001 * i))});
    return ds;
}

// Collects the texts of a prepared page in object order. Tests can then count headers or look for
// a printed row by its text.
QStringList texts(const PreparedPage &p)
{
    QStringList t;
    for (const ReportObject &o : p.objects)
        t << o.text;
    return t;
}

} // namespace

// Exercises the report engine through the template parser, Report's load/prepare/print calls, the
// fit and shrink helpers, the prepared-file format and the PDF writer.
class TestReport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes the bytes under the test's temporary directory and returns the path. Tests reuse
    // names such as list.fr3, so a later write replaces the earlier file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    // Every template field is set to a non-default value on each object kind. toXml followed by
    // parse must then give an equal template, so any attribute that is not written or not read
    // back fails the comparison.
    void templateRoundTrip()
    {
        Template t;
        t.name = QStringLiteral("样例");
        Page p;
        p.paper = QStringLiteral("custom");
        p.customSize = QSizeF(80, 120.5);
        // A landscape custom page of 80 x 120.5 reports its size swapped as 120.5 x 80, which the
        // last check confirms.
        p.landscape = true;
        p.margins = QMarginsF(1, 2, 3, 4);
        Band b;
        b.kind = BandKind::MasterData;
        b.name = QStringLiteral("D");
        b.height = 12.25;
        b.dataset = QStringLiteral("ds");
        b.startNewPage = true;
        b.stretch = true;
        ReportObject m;
        m.name = QStringLiteral("M1");
        m.rect = QRectF(1.5, 2, 30, 6);
        // The text holds <, &, >, quotes and a newline, so the XML writer must escape them and the
        // parser must restore them exactly.
        m.text = QStringLiteral("托运单号：[ds.\"托运单号\"] <&> \"引号\"\n第二行");
        m.font.size = 12;
        m.font.bold = true;
        m.font.color = QColor(0x12, 0x34, 0x56);
        m.hAlign = Qt::AlignRight;
        m.vAlign = Qt::AlignVCenter;
        m.wordWrap = false;
        m.frame = FrameSide::Left | FrameSide::Bottom;
        m.frameWidth = 0.5;
        m.fill = QColor(0xf0, 0xf0, 0xf0);
        m.format = QStringLiteral("#,##0.00");
        m.shrinkToFit = true;
        ReportObject line;
        line.kind = ObjectKind::Line;
        line.name = QStringLiteral("L1");
        // A line's rect may have a negative height, for a line drawn upwards. The round trip must
        // keep the sign.
        line.rect = QRectF(0, 5, 40, -3);
        line.dashed = true;
        ReportObject rect;
        rect.kind = ObjectKind::Rect;
        rect.name = QStringLiteral("R1");
        rect.rect = QRectF(0, 0, 10, 10);
        ReportObject pic;
        pic.kind = ObjectKind::Picture;
        pic.name = QStringLiteral("P1");
        pic.rect = QRectF(0, 0, 10, 10);
        // A 4x4 red image is encoded as PNG into imageData. The parser must accept and return the
        // same bytes.
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer buf(&pic.imageData);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        pic.keepAspect = false;
        ReportObject bc;
        bc.kind = ObjectKind::Barcode;
        bc.name = QStringLiteral("B1");
        bc.rect = QRectF(0, 0, 50, 15);
        bc.text = QStringLiteral("[ds.\"托运单号\"]");
        bc.barcodeType = QStringLiteral("qr");
        bc.showText = false;
        b.objects = {m, line, rect, pic, bc};
        p.bands = {b};
        t.pages = {p};

        Template back;
        QString error;
        QVERIFY2(Template::parse(t.toXml(), &back, &error), qPrintable(error));
        QVERIFY(back == t);
        QCOMPARE(back.pages[0].size(), QSizeF(120.5, 80));
    }

    void malformedTemplates_data()
    {
        // Each row gives input bytes and a substring the error must contain. For broken XML
        // syntax, including a second root element, that substring is the line reference 第 1 行.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        QTest::newRow("不是XML") << QByteArray("托运单\x01") << QStringLiteral("第 1 行");
        QTest::newRow("未闭合") << QByteArray("<report><page><band type=\"masterData\" height=\"5\">")
                             << QStringLiteral("第 1 行");
        QTest::newRow("根元素") << QByteArray("<foo/>") << QStringLiteral("根元素应为 <report>");
        QTest::newRow("未知元素") << QByteArray("<report><page><band type=\"title\" height=\"5\"><script>x</script></band></page></report>")
                              << QStringLiteral("未知的元素 <script>");
        QTest::newRow("未知属性") << QByteArray("<report><page><band type=\"title\" height=\"5\"><memo left=\"0\" top=\"0\" width=\"1\" height=\"1\" onclick=\"x\"/></band></page></report>")
                              << QStringLiteral("没有属性 onclick");
        QTest::newRow("缺少高度") << QByteArray("<report><page><band type=\"title\"/></page></report>")
                              << QStringLiteral("缺少属性 height");
        QTest::newRow("坏数字") << QByteArray("<report><page><band type=\"title\" height=\"abc\"/></page></report>")
                             << QStringLiteral("属性 height 的值“abc”无效");
        QTest::newRow("负宽度") << QByteArray("<report><page><band type=\"title\" height=\"5\"><memo left=\"0\" top=\"0\" width=\"-1\" height=\"1\"/></band></page></report>")
                             << QStringLiteral("属性 width 的值“-1”无效");
        QTest::newRow("坏颜色") << QByteArray("<report><page><band type=\"title\" height=\"5\"><memo left=\"0\" top=\"0\" width=\"1\" height=\"1\" fill=\"red\"/></band></page></report>")
                             << QStringLiteral("颜色“red”无效");
        QTest::newRow("重名") << QByteArray("<report><page><band type=\"title\" height=\"5\"><memo name=\"A\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/><memo name=\"a\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/></band></page></report>")
                            << QStringLiteral("对象名 a 重复");
        QTest::newRow("坏纸张") << QByteArray("<report><page paper=\"A9\"/></report>") << QStringLiteral("paper");
        QTest::newRow("边距过大") << QByteArray("<report><page paper=\"custom\" width=\"50\" height=\"50\" left=\"30\" right=\"30\"/></report>")
                              << QStringLiteral("页边距大于纸张");
        QTest::newRow("坏图片") << QByteArray("<report><page><band type=\"title\" height=\"5\"><picture name=\"P\" left=\"0\" top=\"0\" width=\"1\" height=\"1\">aGVsbG8=</picture></band></page></report>")
                             << QStringLiteral("不是 PNG 或 JPEG");
        QTest::newRow("文字在元素间") << QByteArray("<report>杂文<page/></report>") << QStringLiteral("元素之间不能有文字");
        QTest::newRow("页眉伸展") << QByteArray("<report><page><band type=\"pageHeader\" height=\"5\" stretch=\"1\"/></page></report>")
                              << QStringLiteral("页眉和页脚区域不能有 stretch");
        QTest::newRow("结尾多余") << QByteArray("<report/><report/>") << QStringLiteral("第 1 行");
    }

    void malformedTemplates()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        Template t;
        QString error;
        // A failed parse must also leave the output template empty, not half filled.
        QVERIFY(!Template::parse(xml, &t, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(t.isEmpty());

        // Through the engine: a clear message, then nothing is prepared or printed.
        ui::MessageRecorder rec;
        Report r;
        QVERIFY(!r.LoadFromFile(write(QStringLiteral("坏报表.fr3"), xml)));
        // Loading through Report shows exactly one message box, naming the file and giving the
        // parser's reason.
        QCOMPARE(rec.boxes.size(), size_t(1));
        QVERIFY2(rec.lastText().contains(QStringLiteral("“坏报表.fr3”的格式有错误")) && rec.lastText().contains(reason),
                 qPrintable(rec.lastText()));
        QVERIFY(!r.PrepareReport());
        QVERIFY(!r.Print());
        r.ShowReport();
        r.DesignReport();
        // Prepare, print, show and design after a failed load must all do nothing visible. The box
        // count is still one.
        QCOMPARE(rec.boxes.size(), size_t(1));
    }

    void missingFileLeavesAnEmptyReport()
    {
        ui::MessageRecorder rec;
        Report r;
        r.LoadFromFile(write(QStringLiteral("a.fr3"), listTemplate()));
        QVERIFY(!r.templ().isEmpty());
        // Loading a file that does not exist fails without any message. It also clears the
        // template loaded before, so FindObject finds nothing.
        QVERIFY(!r.LoadFromFile(m_dir.filePath(QStringLiteral("没有.fr3"))));
        QVERIFY(rec.boxes.empty());
        QVERIFY(r.templ().isEmpty());
        QVERIFY(!r.FindObject(QStringLiteral("Row")));
        // Preparing an empty template succeeds and yields an empty prepared report.
        QVERIFY(r.PrepareReport());
        QVERIFY(r.prepared().isEmpty());
    }

    void expressions_data()
    {
        // Currency defaults to its shortest form (12.5), and a format pads it (12.50). "[[" before
        // a field whose value is null must leave one literal bracket, so the row prints "[]".
        // Alias and field names match regardless of case.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("字段") << "单号：[ds.\"单号\"]。" << "" << "单号：TY001。";
        QTest::newRow("金额默认最短") << "[ds.\"金额\"]" << "" << "12.5";
        QTest::newRow("金额两位") << "[ds.\"金额\"]元" << "0.00" << "12.50元";
        QTest::newRow("千分位") << "[ds.\"大额\"]" << "#,##0.00" << "1,234,567.89";
        QTest::newRow("格式带前缀") << "[ds.\"金额\"]" << "¥0.00" << "¥12.50";
        QTest::newRow("可选小数") << "[ds.\"金额\"]" << "0.##" << "12.5";
        QTest::newRow("日期格式") << "[ds.\"时间\"]" << "yyyy-MM-dd" << "2024-01-05";
        QTest::newRow("日期默认") << "[ds.\"时间\"]" << "" << "2024-01-05 09:30:00";
        QTest::newRow("空值") << "[[[ds.\"空\"]]" << "" << "[]";
        QTest::newRow("别名大小写") << "[DS.\"Code\"]" << "" << "abc";
        QTest::newRow("页码") << "[Page]/[TotalPages#]" << "" << "1/1";
    }

    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // One row holds every value kind the rows test: text, a currency amount of 1250 cents, a
        // larger amount with a third decimal, a date-time, a null and a lower-case field name.
        TableDataSet ds(QStringLiteral("ds"), {QStringLiteral("单号"), QStringLiteral("金额"), QStringLiteral("大额"),
                                               QStringLiteral("时间"), QStringLiteral("空"), QStringLiteral("code")});
        ds.addRow({QStringLiteral("TY001"), QVariant::fromValue(Currency::fromCents(1250)),
                   QVariant::fromValue(Currency::fromString(QStringLiteral("1234567.891"))),
                   QDateTime(QDate(2024, 1, 5), QTime(9, 30)), QVariant(), QStringLiteral("abc")});
        // The template is built in code with a single memo in a master band over "ds". The static
        // prepareTemplate then lays it out with no file or Report object, and the one row gives
        // one memo on the first page.
        Template t;
        Page p;
        Band b;
        b.kind = BandKind::MasterData;
        b.dataset = QStringLiteral("ds");
        ReportObject m;
        m.name = QStringLiteral("M");
        m.rect = QRectF(0, 0, 50, 5);
        m.text = text;
        m.format = format;
        b.objects = {m};
        p.bands = {b};
        t.pages = {p};
        DataSetList list;
        list.Add(&ds);
        PreparedReport out;
        QString error;
        QVERIFY2(Report::prepareTemplate(t, list, {}, &out, &error), qPrintable(error));
        QCOMPARE(out.pages.at(0).objects.at(0).text, expected);
    }

    void badExpressions_data()
    {
        // Each bad memo text must fail preparation with a message containing the reason. Unknown
        // functions and bare words are rejected rather than evaluated.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("未知字段") << "[ds.\"没有\"]" << "数据集“ds”没有字段“没有”";
        QTest::newRow("隐藏字段") << "[ds.\"id\"]" << "没有字段“id”";
        QTest::newRow("未知数据集") << "[xx.\"名称\"]" << "数据集“xx”不存在";
        QTest::newRow("缺右括号") << "合计 [SUM(ds.\"金额\")" << "缺少“]”";
        QTest::newRow("函数") << "[Format(ds.\"金额\")]" << "不认识的函数 Format";
        QTest::newRow("脚本") << "[ShowMessage('x')]" << "不认识的函数";
        QTest::newRow("裸词") << "[abc]" << "不认识的表达式 [abc]";
    }

    void badExpressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        ui::MessageRecorder rec;
        Report r;
        QVERIFY(r.LoadFromFile(write(QStringLiteral("list.fr3"), listTemplate())));
        // The Row memo's design text is replaced through FindObject before preparing, so the bad
        // expression is what gets evaluated.
        r.FindObject(QStringLiteral("Row"))->text = text;
        auto ds = goods(2);
        // "id" is a hidden field of this dataset.
        CalcQuery none;
        // The "-id=id" field spec leaves id out of the dataset's aliases while name is exposed as
        // 名称. This dataset is checked on its own and is not added to the report's list.
        DBDataset hidden(&none, QStringLiteral("hid"), {QStringLiteral("-id=id"), QStringLiteral("name=名称")});
        QVERIFY(!hidden.hasAlias(QStringLiteral("id")));
        QVERIFY(hidden.hasAlias(QStringLiteral("名称")));
        r.DataSets().Add(ds.get());
        // Preparation fails with one box naming the memo Row and the reason. Print then also
        // refuses, since nothing was prepared.
        QVERIFY(!r.PrepareReport());
        QCOMPARE(rec.boxes.size(), size_t(1));
        QVERIFY2(rec.lastText().contains(QStringLiteral("Row")) && rec.lastText().contains(reason), qPrintable(rec.lastText()));
        QVERIFY(!r.Print());
    }

    void layoutWithPageBreaksAndSums()
    {
        ui::MessageRecorder rec;
        Report r;
        QVERIFY(r.LoadFromFile(write(QStringLiteral("list.fr3"), listTemplate(100))));
        auto ds = goods(12);
        r.DataSets().Add(ds.get());
        QVERIFY(r.PrepareReport());
        // Body: 100 - 5 - 5 - 6 (page footer) = 84 mm from y 5. First page: title 10, header 6,
        // then 6 rows (21 .. 81); later pages: header 6, then 7 rows; the footer follows the last row.
        const auto &pages = r.prepared().pages;
        // Page 1 holds rows 1 to 6. Page 2 holds rows 7 to 12 and then the 8 mm footer, which ends
        // at y 79, inside the 89 mm limit.
        QCOMPARE(int(pages.size()), 2);
        QStringList p1 = texts(pages[0]);
        QStringList p2 = texts(pages[1]);
        QCOMPARE(p1.first(), QStringLiteral("货物清单"));
        QCOMPARE(p1.count(QStringLiteral("名称 件数")), 1);
        QCOMPARE(p2.count(QStringLiteral("名称 件数")), 1);
        QVERIFY(p1.contains(QStringLiteral("1. 货物1 1 10.01")));
        QVERIFY(p1.contains(QStringLiteral("6. 货物6 6 60.06")));
        QVERIFY(p2.contains(QStringLiteral("7. 货物7 7 70.07")));
        QVERIFY(!p2.contains(QStringLiteral("货物清单")));
        // Page footers sum their own page; the footer all rows, exactly.
        QVERIFY(p1.contains(QStringLiteral("第1页/共2页 本页21件")));
        QVERIFY(p2.contains(QStringLiteral("第2页/共2页 本页57件")));
        QVERIFY(p2.contains(QStringLiteral("合计 780.78 共12行")));
        // The page footer sits at the bottom of the paper.
        for (const ReportObject &o : pages[1].objects)
            if (o.name == u"PageNo")
                QCOMPARE(o.rect.top(), 100.0 - 5 - 6);
        QVERIFY(rec.boxes.empty());
    }

    void newPagePerRowAndEmptyData()
    {
        ui::MessageRecorder rec;
        Report r;
        // With newPage="1" each data row starts its own page. The 200 mm page leaves room for all
        // three rows, so only the flag gives three pages.
        QVERIFY(r.LoadFromFile(write(QStringLiteral("np.fr3"), listTemplate(200, QStringLiteral(" newPage=\"1\"")))));
        auto ds = goods(3);
        r.DataSets().Add(ds.get());
        QVERIFY(r.PrepareReport());
        QCOMPARE(int(r.prepared().pages.size()), 3);
        auto empty = goods(0);
        // Clear empties the dataset list, so the empty dataset replaces the three-row one rather
        // than joining it.
        r.DataSets().Clear();
        r.DataSets().Add(empty.get());
        QVERIFY(r.PrepareReport());
        QCOMPARE(int(r.prepared().pages.size()), 1);
        // With no rows the report still has one page. SUM formats to 0.00 and COUNT gives 0.
        QVERIFY(texts(r.prepared().pages[0]).contains(QStringLiteral("合计 0.00 共0行")));
    }

    void memoTextsReplaceTheDesignText()
    {
        ui::MessageRecorder rec;
        Report r;
        QVERIFY(r.LoadFromFile(write(QStringLiteral("list.fr3"), listTemplate())));
        auto ds = goods(1);
        r.DataSets().Add(ds.get());
        // "title" finds the memo Title, so names match regardless of case. Text set this way
        // prints literally, and its brackets are not read as expressions.
        QVERIFY(r.SetMemoText(QStringLiteral("title"), QStringLiteral("装车单 [不是表达式]")));
        QVERIFY(!r.SetMemoText(QStringLiteral("NoSuchMemo"), QStringLiteral("x")));
        QVERIFY(r.PrepareReport());
        QVERIFY(texts(r.prepared().pages[0]).contains(QStringLiteral("装车单 [不是表达式]")));
        // The design text stays for the designer.
        QCOMPARE(r.FindObject(QStringLiteral("Title"))->text, QStringLiteral("货物清单"));
        // The override is kept apart from the design text: memoText returns it, FindObject still
        // shows 货物清单, and Clear drops the override.
        QCOMPARE(r.memoText(QStringLiteral("Title")), QStringLiteral("装车单 [不是表达式]"));
        r.Clear();
        QCOMPARE(r.memoText(QStringLiteral("Title")), QString());
    }

    // The fit check measures a memo's text as the renderer lays it out.
    void fitCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("fits");
        // At 9 pt the 18 digits fit in 45 mm but not in 28 mm. Wrapping does not help a number,
        // which has no break point. A 2 mm high box is lower than one 9 pt line.
        const QString number = QStringLiteral("200112261216000001");   // 18 digits
        QTest::newRow("empty") << QString() << 1.0 << 1.0 << false << true;
        QTest::newRow("number in a wide box") << number << 45.0 << 6.0 << false << true;
        QTest::newRow("number cut by a narrow box") << number << 28.0 << 6.0 << false << false;
        QTest::newRow("number wraps nowhere") << number << 28.0 << 30.0 << true << false;
        QTest::newRow("a line too low for its font") << QStringLiteral("备注") << 20.0 << 2.0 << false << false;
        QTest::newRow("two lines in a one-line box") << QStringLiteral("第一行\n第二行") << 30.0 << 6.0 << false << false;
        QTest::newRow("two lines in a two-line box") << QStringLiteral("第一行\n第二行") << 30.0 << 12.0 << false << true;
        QTest::newRow("remark wraps into its box") << QStringLiteral("托运费200.00+保值费15.00+中转费30.00") << 30.0 << 16.0 << true << true;
        QTest::newRow("remark wraps beyond its box") << QStringLiteral("托运费200.00+保值费15.00+中转费30.00") << 30.0 << 6.0 << true << false;
    }

    void fitCheck()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, wrap);
        QFETCH(bool, fits);
        ReportObject o;
        o.name = QStringLiteral("M");
        o.rect = QRectF(10, 20, width, height);
        o.text = text;
        o.font.size = 9;
        o.wordWrap = wrap;
        // memoTextFits and overflowingMemos must agree. The memo sits on pages[1] and is reported
        // as page 2, so reported page numbers count from 1.
        QCOMPARE(memoTextFits(o), fits);
        PreparedReport r;
        r.pages.resize(2);
        r.pages[1].objects = {o};
        const std::vector<Overflow> over = overflowingMemos(r);
        QCOMPARE(over.size(), size_t(fits ? 0 : 1));
        if (!fits) {
            QCOMPARE(over[0].page, 2);
            QCOMPARE(over[0].name, QStringLiteral("M"));
            QCOMPARE(over[0].text, text);
            // needed is the size the text would take, larger than the box by more than 0.01 mm in
            // width or height.
            QVERIFY(over[0].needed.width() > width + 0.01 || over[0].needed.height() > height + 0.01);
        }
    }

    // A shrinking memo keeps its size for a text that fits and goes down
    // for one that does not; a stretching row grows for a long remark and
    // its cells grow with it, while rows that fit keep the design height.
    void shrinkAndStretch()
    {
        ui::MessageRecorder rec;
        // The page is 120 mm high, so rows must end by 120 - 5 - 6 = 109, above the page footer.
        // The stretching band is 6 mm at design height, and No shrinks instead of wrapping.
        const QByteArray xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="伸缩">
  <page paper="custom" width="100" height="%1" left="5" top="5" right="5" bottom="5">
    <band type="masterData" name="D" height="6" dataset="ds" stretch="1">
      <memo name="No" left="0" top="0" width="30" height="6" size="9" wrap="0" shrink="1" frame="ltrb">[ds."单号"]</memo>
      <memo name="Remark" left="30" top="0" width="55" height="6" size="9" frame="ltrb">[ds."备注"]</memo>
      <memo name="Mark" left="85" top="0.5" width="5" height="5" size="9" wrap="0">√</memo>
      <line name="Rule" left="0" top="6" width="90" height="0"/>
    </band>
    <band type="pageFooter" name="PF" height="6"><memo name="PageNo" left="0" top="0" width="90" height="6">第[Page]页</memo></band>
  </page>
</report>)").arg(120).toUtf8();
        // The long remark wraps onto several lines at 55 mm. Its six further copies push rows onto
        // later pages.
        const QString longRemark = QStringLiteral("原单据已经交费，补差值。托运费-9999999999999.00+中转费9999999999999.00"
                                                  "+保值费9999999999999.00+现付送货费9999999999999.00+综合差值-9999999999999.00");
        TableDataSet ds(QStringLiteral("ds"), {QStringLiteral("单号"), QStringLiteral("备注")});
        ds.addRow({QStringLiteral("12345"), QStringLiteral("轻放")});
        ds.addRow({QStringLiteral("200112261216000001"), longRemark});
        for (int i = 0; i < 6; ++i)
            ds.addRow({QStringLiteral("1"), longRemark});
        Report r;
        QVERIFY(r.LoadFromFile(write(QStringLiteral("stretch.fr3"), xml)));
        r.DataSets().Add(&ds);
        QVERIFY(r.PrepareReport());
        const auto &pages = r.prepared().pages;
        QVERIFY(pages.size() > 1);
        auto named = [](const PreparedPage &p, const QString &n) {
            std::vector<ReportObject> v;
            for (const ReportObject &o : p.objects)
                if (o.name == n)
                    v.push_back(o);
            return v;
        };
        const auto nos = named(pages[0], QStringLiteral("No"));
        const auto remarks = named(pages[0], QStringLiteral("Remark"));
        const auto marks = named(pages[0], QStringLiteral("Mark"));
        const auto rules = named(pages[0], QStringLiteral("Rule"));
        QVERIFY(nos.size() >= 2);
        // The short row as designed.
        QCOMPARE(nos[0].rect, QRectF(5, 5, 30, 6));
        QCOMPARE(nos[0].font.size, 9.0);
        QCOMPARE(remarks[0].rect.height(), 6.0);
        QCOMPARE(rules[0].rect.top(), 11.0);
        // The long row: the number smaller but whole, the remark wrapped in a
        // taller row, the number's cell as tall, the rule at the new bottom,
        // the mark that does not reach the bottom unchanged.
        QVERIFY(nos[1].font.size < 9.0 && nos[1].font.size >= kMinShrinkFontSize);
        QVERIFY(remarks[1].rect.height() > 12);
        // The second row starts where the first ended, at y 11.
        QCOMPARE(nos[1].rect.top(), 11.0);
        QCOMPARE(nos[1].rect.height(), remarks[1].rect.height());
        QCOMPARE(rules[1].rect.top(), remarks[1].rect.bottom());
        // Mark spans 0.5 to 5.5 in a 6 mm band, so it does not reach the band's bottom and keeps
        // its 5 mm height when the row stretches.
        QCOMPARE(marks[1].rect.height(), 5.0);
        if (nos.size() > 2)
            QCOMPARE(nos[2].rect.top(), nos[1].rect.bottom());
        // No row runs into the page footer; nothing is cut.
        for (const PreparedPage &p : pages)
            for (const ReportObject &o : named(p, QStringLiteral("Remark")))
                QVERIFY2(o.rect.bottom() <= 120 - 5 - 6 + 1e-6, qPrintable(QString::number(o.rect.bottom())));
        // Nothing overflows once shrinking and stretching are done. The number fits at its smaller
        // size and each remark fits its taller cell.
        const std::vector<Overflow> over = overflowingMemos(r.prepared());
        QVERIFY2(over.empty(), qPrintable(over.empty() ? QString() : over[0].name + u' ' + over[0].text));
        QVERIFY(rec.boxes.empty());
    }

    // A row taller than the page runs off the paper: its text fits its box,
    // but the paper's edge cuts it.
    void fitCheckFindsBoxesOffThePaper()
    {
        ReportObject o;
        o.name = QStringLiteral("Remark");
        // The box ends at 310 mm, below the default page's bottom, although "备注" fits inside it.
        o.rect = QRectF(10, 250, 40, 60);
        o.font.size = 9;
        o.text = QStringLiteral("备注");
        QVERIFY(memoTextFits(o));
        PreparedReport r;
        r.pages.resize(1);
        r.pages[0].objects = {o};
        QCOMPARE(overflowingMemos(r).size(), size_t(1));
        // Moving the top to 237 puts the bottom at 297, the default page's height, which counts as
        // on the paper.
        r.pages[0].objects[0].rect.moveTop(237);   // its bottom on the paper's edge
        QVERIFY(overflowingMemos(r).empty());
        // A landscape page is 210 mm high, so the same 297 mm bottom runs off it again.
        r.pages[0].landscape = true;                // 210 mm high
        QCOMPARE(overflowingMemos(r).size(), size_t(1));
    }

    // A shrinking memo stops at the smallest size; the fit check then
    // reports it.
    void shrinkStopsAtTheSmallestSize()
    {
        ReportObject o;
        o.name = QStringLiteral("M");
        // At 5 mm wide no allowed size fits 18 digits. Shrinking stops at kMinShrinkFontSize, and
        // the fit check still fails.
        o.rect = QRectF(0, 0, 5, 6);
        o.font.size = 9;
        o.wordWrap = false;
        o.shrinkToFit = true;
        o.text = QStringLiteral("200112261216000001");
        shrinkMemoToFit(o);
        QCOMPARE(o.font.size, kMinShrinkFontSize);
        QVERIFY(!memoTextFits(o));
        // Without shrinkToFit, shrinkMemoToFit leaves the font size unchanged.
        o.shrinkToFit = false;
        o.font.size = 9;
        shrinkMemoToFit(o);
        QCOMPARE(o.font.size, 9.0);
    }

    void preparedFileRoundTrip()
    {
        ui::MessageRecorder rec;
        Report r;
        QVERIFY(r.LoadFromFile(write(QStringLiteral("list.fr3"), listTemplate(100))));
        auto ds = goods(9);
        r.DataSets().Add(ds.get());
        QVERIFY(r.PrepareReport());
        const QString path = m_dir.filePath(QStringLiteral("x.frp"));
        QString error;
        // A prepared report saved as .frp must load back equal to the one in memory. A template
        // document with a <report/> root is refused as not a prepared file.
        QVERIFY(r.prepared().saveToFile(path, &error));
        PreparedReport back;
        QVERIFY2(back.loadFromFile(path, &error), qPrintable(error));
        QVERIFY(back == r.prepared());
        QVERIFY(!back.loadFromFile(write(QStringLiteral("bad.frp"), "<report/>"), &error));
        QVERIFY(error.contains(QStringLiteral("不是预览文件")));
    }

    // Chinese text stays searchable in the PDF (no radical look-alikes such
    // as ⼈ for 人, digits kept), pages keep their own paper size.
    void pdfTextAndPaper()
    {
        ui::MessageRecorder rec;
        Report r;
        QVERIFY(r.LoadFromFile(write(QStringLiteral("list.fr3"), listTemplate(150))));
        auto ds = std::make_unique<TableDataSet>(QStringLiteral("ds"),
                                                 QStringList{QStringLiteral("名称"), QStringLiteral("件数"), QStringLiteral("金额")});
        // The first row's characters must come out of the PDF as written. The second row checks
        // that letters, spaces and a leading-zero digit run stay intact.
        ds->addRow({QStringLiteral("收货人金额页面车门长见马风鱼"), qint64(7), QVariant::fromValue(Currency::fromCents(123456))});
        ds->addRow({QStringLiteral("TY0001 0123456789"), qint64(3), QVariant::fromValue(Currency::fromCents(1))});
        r.DataSets().Add(ds.get());
        QVERIFY(r.PrepareReport());
        const QString pdf = m_dir.filePath(QStringLiteral("t.pdf"));
        QString error;
        QVERIFY2(r.ExportToPdf(pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("收货人金额页面车门长见马风鱼")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("TY0001 0123456789")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("合计 1234.57 共2行")), qPrintable(text));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // 100 x 150 mm at 72/25.4 pt per mm gives 283.46 x 425.20 pt. The sum 1234.56 + 0.01
        // prints as 1234.57.
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Page size:\\s+283(\\.\\d+)? x 425(\\.\\d+)? pts"))), qPrintable(infoText));
    }

    void barcodesInPdf_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("code128") << "code128" << "BD240105001";
        QTest::newRow("code39") << "code39" << "TY-0001";
        QTest::newRow("ean13") << "ean13" << "6901234567892";
        QTest::newRow("qr") << "qr" << "托运单BD240105001";
    }

    void barcodesInPdf()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        // A prepared page is built directly, bypassing templates, so only the PDF writer's barcode
        // drawing is tested.
        PreparedReport rep;
        PreparedPage page;
        page.paper = QSizeF(100, 70);
        ReportObject bc;
        bc.kind = ObjectKind::Barcode;
        // QR codes get a 30 mm square box. Linear codes get 70 mm, wide enough for their bars at
        // 300 dpi.
        bc.rect = QRectF(10, 10, type == u"qr" ? 30 : 70, 30);
        bc.barcodeType = type;
        bc.text = text;
        page.objects = {bc};
        rep.pages = {page};
        const QString pdf = m_dir.filePath(type + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(exportPdf(rep, pdf, &error), qPrintable(error));
        // The decoded list must be exactly the one encoded text, with no misreads or extra
        // symbols.
        QCOMPARE(barcodes(pdf), QStringList{text});
        // ean13 takes digits only, so Chinese text is reported as not encodable.
        QVERIFY(!barcodeEncodable(QStringLiteral("ean13"), QStringLiteral("不是数字")));
    }

    void picturesInPdf_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("PNG");
        QTest::newRow("jpeg") << QByteArray("JPEG");
    }

    void picturesInPdf()
    {
        QFETCH(QByteArray, format);
        // A 40x20 image in a 40x40 mm box: pdfimages must list one image on page 1 at 40x20
        // pixels. This shows the PDF writer keeps the picture's own pixel size.
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(QColor(0x20, 0x60, 0xd0));
        ReportObject pic;
        pic.kind = ObjectKind::Picture;
        pic.name = QStringLiteral("Logo");
        pic.rect = QRectF(5, 5, 40, 40);
        QBuffer buf(&pic.imageData);
        buf.open(QIODevice::WriteOnly);
        QVERIFY(img.save(&buf, format.constData()));
        // Through the template file, then into a PDF page.
        Template t;
        Page p;
        Band b;
        b.kind = BandKind::ReportTitle;
        b.height = 50;
        b.objects = {pic};
        p.bands = {b};
        t.pages = {p};
        Template back;
        QString error;
        QVERIFY2(Template::parse(t.toXml(), &back, &error), qPrintable(error));
        // The picture bytes survive the template's XML unchanged for both PNG and JPEG.
        QCOMPARE(back.pages[0].bands[0].objects[0].imageData, pic.imageData);
        PreparedReport out;
        QVERIFY(Report::prepareTemplate(back, DataSetList(), {}, &out, &error));
        const QString pdf = m_dir.filePath(QString::fromLatin1(format) + QStringLiteral("-pic.pdf"));
        QVERIFY(exportPdf(out, pdf, &error));
        QProcess list;
        list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        list.waitForFinished(30000);
        const QString images = QString::fromUtf8(list.readAllStandardOutput());
        QVERIFY2(images.contains(QRegularExpression(QStringLiteral("\\n\\s+1\\s+0\\s+image\\s+40\\s+20"))), qPrintable(images));
    }

    void fixPdfTextMapsKeepsLengths()
    {
        // A bfrange maps codes 1 to 3 to a three-value array. After fixing, the first entry equals
        // the third and the second becomes <0020>.
        QByteArray cmap("stream\n/CIDInit\nbegincmap\n2 beginbfrange\n<0000> <0000> <0000>\n"
                        "<0001> <0003> [<2F08> <0009> <4EBA> ]\nendbfrange\nendcmap\n");
        const QByteArray before = cmap;
        fixPdfTextMaps(cmap, {defaultFontFamily()});
        // Each replacement has the same byte length, so the stream keeps its size and offsets
        // after it stay valid.
        QCOMPARE(cmap.size(), before.size());
        QVERIFY2(cmap.contains("[<4EBA> <0020> <4EBA> ]"), cmap.constData());
        QVERIFY(cmap.contains("<0001> <0003>"));
    }
};

// QTEST_MAIN supplies main(), which runs every private slot of TestReport in declaration order.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
