// The real message boxes show their text as plain text: a link or markup
// that an operator typed (a find text, a waybill number) is shown as typed
// and opens nothing.
#include "platform/ui/MessageSink.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestMessageSink : public QObject {
    Q_OBJECT
private slots:
    // The rows cover four box kinds. Three carry a link, tags and entities, or a whole HTML page,
    // so any rendering would change what the label shows.
    void textIsPlain_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("link") << int(ui::BoxKind::Error) << "没有找到 <a href=\"file:///etc/passwd\">点这里</a>";
        QTest::newRow("markup") << int(ui::BoxKind::Information) << "<b>粗体</b> &amp; <img src=x>";
        QTest::newRow("question") << int(ui::BoxKind::Question) << "<html><body>删除 <i>T0001</i>？</body></html>";
        QTest::newRow("plain") << int(ui::BoxKind::Plain) << "数据库连接失败，程序不能运行！";
    }
    void textIsPlain()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        ui::setMessageSink(nullptr);   // the real dialogs
        QString shown;
        Qt::TextFormat format = Qt::AutoText, labelFormat = Qt::AutoText;
        bool found = false;
        // The single-shot fires once showMessage's modal loop runs, and it finds the box as the
        // active modal widget. done(No) closes the box so showMessage returns. With no box found,
        // found stays false and QVERIFY fails.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            found = true;
            format = box->textFormat();
            // Reading the label's own format and text checks what is actually displayed, not only
            // the box setting.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            shown = label ? label->text() : QString();
            labelFormat = label ? label->textFormat() : Qt::AutoText;
            box->done(QMessageBox::No);
        });
        ui::showMessage(ui::BoxKind(kind), text, QStringLiteral("测试"));
        QVERIFY(found);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(labelFormat, Qt::PlainText);
        // An exact match means "&amp;" stays five characters and no tag was removed.
        QCOMPARE(shown, text);
    }
};

QTEST_MAIN(TestMessageSink)
#include "tst_messagesink.moc"
