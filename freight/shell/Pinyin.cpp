#include "freight/shell/Pinyin.h"

// Filled in with the code tables.
QString PinyinInitialOfChar(const QByteArray &) { return {}; }
QString PinyinOfChar(const QByteArray &) { return QStringLiteral(" "); }
QString PinyinInitials(const QString &) { return {}; }
QString PinyinFull(const QString &) { return {}; }
