#pragma once
// Pinyin codes of Chinese texts, worked out on their GBK bytes.
#include <QByteArray>
#include <QString>

namespace common {

QString PinyinInitialOfChar(const QByteArray &twoBytes);   // one upper-case letter, or empty
QString PinyinOfChar(const QByteArray &twoBytes);          // one lower-case syllable, or " "
QString PinyinInitials(const QString &text);
QString PinyinFull(const QString &text);

} // namespace common
