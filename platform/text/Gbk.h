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

} // namespace gbk

// The trim of the original: removes characters up to U+0020 at both ends
// (not the full-width space U+3000, which QString::trimmed() would strip).
QString TrimBlank(const QString &s);
QString TrimLeftBlank(const QString &s);
QString TrimRightBlank(const QString &s);
