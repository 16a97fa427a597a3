#pragma once
// Every message box of both programs goes through one replaceable sink:
// real QMessageBox dialogs in the programs, a recorder with scripted answers
// in the tests.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

enum class BoxKind { Plain, Error, Information, Warning, Question };

// The answers a box returns, as numbers: callers compare them (IdYes is 6).
constexpr int IdOk = 1;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows a box and returns IdOk, or IdYes / IdNo for a question.
    virtual int show(BoxKind kind, const QString &text, const QString &title) = 0;
};

// The sink in use; the default shows real dialogs.
MessageSink &messageSink();
// Replaces the sink (nullptr restores the real dialogs). Not owned.
void setMessageSink(MessageSink *sink);

// Convenience: the boxes through the sink.
int showMessage(BoxKind kind, const QString &text, const QString &title = {});

// A sink for tests: records every box and answers questions from a queue
// (Yes when the queue is empty unless defaultAnswer says otherwise).
class MessageRecorder : public MessageSink {
public:
    struct Box { BoxKind kind; QString text; QString title; };
    MessageRecorder() { setMessageSink(this); }
    ~MessageRecorder() override { setMessageSink(nullptr); }
    int show(BoxKind kind, const QString &text, const QString &title) override;

    std::vector<Box> boxes;
    std::vector<int> answers;          // consumed from the front for questions
    int defaultAnswer = IdYes;
    std::function<void(const Box &)> onShow;   // called before answering

    QStringList texts() const;
    QString lastText() const { return boxes.empty() ? QString() : boxes.back().text; }
    void clear() { boxes.clear(); }
};

} // namespace ui
