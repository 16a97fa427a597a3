/*
 * Measures and checks text against the GBK code page by encoding and decoding through Qt's string
 * converters, and provides character tests and trims for entered and stored text. left and
 * firstUnencodable walk the text one code point at a time, keeping a surrogate pair whole and
 * encoding each character alone. unencodableMessage names the first failing character, or its kind
 * and code when describeChar finds it invisible or confusable. TrimBlank strips only characters up
 * to U+0020, while TrimEntry also strips Unicode spaces.
 */
#include "platform/text/Gbk.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace text {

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
        // A high surrogate with no following unit is taken alone as one unit.
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QString ch = text.mid(i, len);
        int b = int(bytes(ch).size());
        // Stops at the first character that does not fit. Example: "中a" with n = 2 keeps "中" (2
        // bytes), because "a" would make 3.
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

QString describeChar(const QString &ch)
{
    if (ch.isEmpty())
        return {};
    // Only the first code point is described; the code is upper-case hex padded to at least four
    // digits, so 0xA0 gives "U+00A0".
    const char32_t c = ch.toUcs4().value(0);
    const QString code = QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    QString kind;
    // These named checks come before the category switch: U+00A0 would otherwise count as a
    // special space, and the direction marks as invisible characters.
    if (c == 0xA0 || c == 0x2007 || c == 0x202F)
        kind = QStringLiteral("不间断空格");
    else if (c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        kind = QStringLiteral("方向标记");
    else {
        switch (QChar::category(c)) {
        case QChar::Separator_Space: kind = QStringLiteral("特殊空格"); break;
        case QChar::Other_Format:
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse: kind = QStringLiteral("不可见字符"); break;
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing: kind = QStringLiteral("组合附加符号"); break;
        // A character that shows as itself gets no description, so the message quotes it instead.
        default: return {};
        }
    }
    return kind + u' ' + code;
}

QString unencodableMessage(const QString &caption, const QString &text)
{
    const QString ch = firstUnencodable(text);
    const QString described = describeChar(ch);
    if (!described.isEmpty())
        return caption + QStringLiteral("中的") + described + QStringLiteral("无法保存，请改用其他字符！");
    return caption + QStringLiteral("中的字符“") + ch + QStringLiteral("”无法保存，请改用其他字符！");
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
    // Up to U+0020 covers every C0 control and the ASCII space, but not U+3000.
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

bool IsBlankChar(QChar c)
{
    // Example: U+3000 is above 0x20 but in Separator_Space, so it counts as blank here, unlike in
    // TrimBlank.
    return c.unicode() <= 0x20 || c.category() == QChar::Separator_Space;
}

QString TrimEntry(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlankChar(s.at(b)))
        ++b;
    while (e > b && IsBlankChar(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

bool IsFullWidthChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF01 && u <= 0xFFEF);
}

QString ToHalfWidth(const QString &s)
{
    QString out = s;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // ＋ ， － ． (U+FF0B to U+FF0E), the digits and the Latin letters.
        if ((u >= 0xFF0B && u <= 0xFF0E) || (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A))
            c = QChar(char16_t(u - 0xFEE0));
    }
    return out;
}

QString DropControlChars(const QString &text)
{
    QString out;
    // The result is never longer than the input, so one reservation suffices.
    out.reserve(text.size());
    for (QChar c : text)
        if (!IsControlChar(c))
            out += c;
    return out;
}

} // namespace text
