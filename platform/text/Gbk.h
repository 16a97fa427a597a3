#pragma once
// Texts where bytes count: the system's code page is GBK (936), where a
// Chinese character takes two bytes and ASCII one.
#include <QByteArray>
#include <QString>

namespace text {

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
// character: "操作员姓名中的字符“😀”无法保存，请改用其他字符！". A character
// the operator cannot see or tell from another (describeChar) is named by
// its kind and code instead: "会员名称中的不可见字符 U+200B无法保存……".
QString unencodableMessage(const QString &caption, const QString &text);
// The kind and code of a character that shows as nothing or as another
// character ("不可见字符 U+200B", "不间断空格 U+00A0", "方向标记 U+200F",
// "组合附加符号 U+0301"); empty for a character that shows as itself.
QString describeChar(const QString &ch);

} // namespace gbk

// True for a character no single-line text may hold: a line break, a
// carriage return, a tab or any other control character (the Unicode line
// and paragraph separators included). Such a character splits a line of an
// INI file and cannot be seen in a box.
bool IsControlChar(QChar c);
// True when text holds such a character.
bool HasControlChar(const QString &text);

// The trim of stored codes and coded values: removes characters up to U+0020
// at both ends (not the full-width space U+3000, which QString::trimmed()
// would strip). Byte counts and the SQL trim of coded columns follow it.
QString TrimBlank(const QString &s);
QString TrimLeftBlank(const QString &s);
QString TrimRightBlank(const QString &s);

// A blank of an entry: a character up to U+0020, or a Unicode space (the
// full-width space U+3000, the non-breaking space U+00A0, U+2000 to U+200A …).
bool IsBlankChar(QChar c);
// The trim of what the operator enters: removes blanks (IsBlankChar) at both
// ends, so a name of full-width spaces counts as empty and "广州　" is "广州".
QString TrimEntry(const QString &s);
// A full-width character (U+3000 to U+303F, U+FF01 to U+FFEF).
bool IsFullWidthChar(QChar c);
// Full-width digits, Latin letters and the signs of numbers and phone
// numbers (＋ ， － ．) as their half-width forms: "１３８" gives "138",
// "粤Ａ１２３" gives "粤A123", "１，２５０．５" gives "1,250.5", "＋８６"
// gives "+86". Other punctuation stays ("；" separates the numbers of a
// member's phone list, which the member dialog turns into ";" itself).
QString ToHalfWidth(const QString &s);
// text without its control characters (IsControlChar).
QString DropControlChars(const QString &text);

} // namespace text
