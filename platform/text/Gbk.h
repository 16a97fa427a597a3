#pragma once
// Texts where bytes count: the system's code page is GBK (936), where a
// Chinese character takes two bytes and ASCII one.
#include <QByteArray>
#include <QString>

namespace gbk {

QByteArray bytes(const QString &text);             // the GBK bytes of a text
QString fromBytes(const QByteArray &bytes);        // GBK bytes to text
int length(const QString &text);                   // byte length in GBK
// The longest start of text that fits in n GBK bytes; never cuts a character.
QString left(const QString &text, int n);
// True when every character of text has a GBK code, so writing it as GBK
// and reading it back gives the same text (an emoji or a character of CJK
// Extension B has none and would come back as "?").
bool canEncode(const QString &text);
// The first character of text that GBK cannot hold (a surrogate pair stays
// whole); empty when there is none.
QString firstUnencodable(const QString &text);
// The message for a text that GBK cannot hold, naming the field and the
// character: "操作员姓名中的字符“😀”无法保存，请改用其他字符！".
QString unencodableMessage(const QString &caption, const QString &text);

} // namespace gbk

// True for a character no single-line text may hold: a line break, a
// carriage return, a tab or any other control character (the Unicode line
// and paragraph separators included). Such a character splits a line of an
// INI file and cannot be seen in a box.
bool IsControlChar(QChar c);
// True when text holds such a character.
bool HasControlChar(const QString &text);

// The one trim of every typed text: removes characters up to U+0020 (spaces
// and control characters) at both ends. The full-width space U+3000, which
// QString::trimmed() would strip, is kept: it is a character of the text.
QString TrimBlank(const QString &s);
QString TrimLeftBlank(const QString &s);
QString TrimRightBlank(const QString &s);
