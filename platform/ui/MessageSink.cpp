/*
 * Sends every message box through one replaceable sink. messageSink() returns the sink installed
 * with setMessageSink, or a file-local DialogSink that shows a modal QMessageBox when none is
 * installed. showMessage is the entry point for callers. MessageRecorder is the test sink: it
 * appends each box, calls onShow, then answers questions from its queue. The installed pointer is
 * a plain global, so a sink must be removed before it is destroyed; the recorder does this in its
 * destructor.
 */
#include "platform/ui/MessageSink.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

namespace {

class DialogSink : public MessageSink {
public:
    int show(BoxKind kind, const QString &text, const QString &title) override
    {
        // NoIcon stays as the fallback for a kind value that the switch does not name.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (kind) {
        case BoxKind::Plain: icon = QMessageBox::NoIcon; break;
        case BoxKind::Error: icon = QMessageBox::Critical; break;
        case BoxKind::Information: icon = QMessageBox::Information; break;
        case BoxKind::Warning: icon = QMessageBox::Warning; break;
        case BoxKind::Question: icon = QMessageBox::Question; break;
        }
        // An empty title falls back to the application's display name, so a box always has a
        // caption.
        const QString caption = title.isEmpty() ? QApplication::applicationDisplayName() : title;
        // Released through the event loop, not at once: the accessibility
        // bridge may still be answering questions about the box.
        auto *box = new QMessageBox(icon, caption, text,
                                    kind == BoxKind::Question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                                    QApplication::activeWindow());
        box->setObjectName(QStringLiteral("MessageBox"));
        // Texts may hold what an operator typed: never read them as markup,
        // so a typed link stays text and opens nothing.
        box->setTextFormat(Qt::PlainText);
        // Yes is the default button, so pressing Enter on a question answers Yes.
        if (kind == BoxKind::Question)
            box->setDefaultButton(QMessageBox::Yes);
        const int r = box->exec();
        box->deleteLater();
        // Only an explicit Yes gives IdYes; any other result of a question, including closing the
        // box, gives IdNo.
        if (kind == BoxKind::Question)
            return r == QMessageBox::Yes ? IdYes : IdNo;
        return IdOk;
    }
};

DialogSink g_dialogSink;
// A null pointer here means messageSink() falls back to g_dialogSink.
MessageSink *g_sink = nullptr;

} // namespace

MessageSink &messageSink()
{
    return g_sink ? *g_sink : g_dialogSink;
}

void setMessageSink(MessageSink *sink)
{
    g_sink = sink;
}

int showMessage(BoxKind kind, const QString &text, const QString &title)
{
    return messageSink().show(kind, text, title);
}

int MessageRecorder::show(BoxKind kind, const QString &text, const QString &title)
{
    // The box is recorded before onShow runs, so the callback sees it as boxes.back().
    boxes.push_back({kind, text, title});
    if (onShow)
        onShow(boxes.back());
    if (kind != BoxKind::Question)
        return IdOk;
    // Questions consume answers in order. With answers {IdNo, IdYes}, the first question gets
    // IdNo, the second IdYes, and every later one defaultAnswer.
    if (!answers.empty()) {
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return defaultAnswer;
}

QStringList MessageRecorder::texts() const
{
    QStringList r;
    for (const auto &b : boxes)
        r << b.text;
    return r;
}

} // namespace ui
