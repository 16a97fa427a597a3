#include "platform/text/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace gbk {

QByteArray bytes(const QString &text)
{
    QStringEncoder enc("GBK");
    QByteArray b = enc.encode(text);
    return b;
}

QString fromBytes(const QByteArray &b)
{
    QStringDecoder dec("GBK");
    return dec.decode(b);
}

int length(const QString &text)
{
    return int(bytes(text).size());
}

QString left(const QString &text, int n)
{
    if (n <= 0)
        return {};
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QString ch = text.mid(i, len);
        int b = int(bytes(ch).size());
        if (used + b > n)
            break;
        out += ch;
        used += b;
        i += len;
    }
    return out;
}

bool canEncode(const QString &text)
{
    return firstUnencodable(text).isEmpty();
}

QString firstUnencodable(const QString &text)
{
    // Fast path: the whole text survives the round trip.
    if (fromBytes(bytes(text)) == text)
        return {};
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        if (fromBytes(bytes(ch)) != ch)
            return ch;
        i += len;
    }
    return {};
}

QString unencodableMessage(const QString &caption, const QString &text)
{
    return caption + QStringLiteral("中的字符“") + firstUnencodable(text)
         + QStringLiteral("”无法保存，请改用其他字符！");
}

} // namespace gbk

bool IsControlChar(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:          // C0 (tab, line feed, return ...), DEL and C1
    case QChar::Separator_Line:         // U+2028
    case QChar::Separator_Paragraph:    // U+2029
        return true;
    default:
        return false;
    }
}

bool HasControlChar(const QString &text)
{
    return std::any_of(text.begin(), text.end(), IsControlChar);
}

QString TrimLeftBlank(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).unicode() <= 0x20)
        ++i;
    return s.mid(i);
}

QString TrimRightBlank(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= 0x20)
        --n;
    return s.left(n);
}

QString TrimBlank(const QString &s)
{
    return TrimLeftBlank(TrimRightBlank(s));
}
