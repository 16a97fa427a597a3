/*
 * Defines the branch code's allowed characters as the digits 0 to 9, the wording that names them,
 * and left zero-padding of a trimmed code.
 */
#include "freight/common/BranchFields.h"

#include "platform/text/Gbk.h"

using namespace text;

namespace common {

bool IsNetCodeChar(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

QString NetCodeCharsText()
{
    return QStringLiteral("数字");
}

QString PadNetCode(const QString &text, int width)
{
    QString s = TrimEntry(text);
    if (s.size() < width)
        s = QString(width - s.size(), u'0') + s;
    return s;
}

} // namespace common
