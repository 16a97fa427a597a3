/*
 * Cuts the schema text before its final COMMIT, then before each of the last `missing` step
 * markers, and closes it again.
 */
#include "tests/support/SchemaText.h"

#include "freight/common/SchemaUpgrade.h"

#include <QFile>

using namespace common;

namespace fixture {

QString SchemaWithoutLastSteps(int missing)
{
    QFile f(QStringLiteral(SCHEMA_SQL));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text = text.left(text.lastIndexOf(QStringLiteral("\nCOMMIT;")));
    for (int i = 0; i < missing; ++i)
        text = text.left(text.lastIndexOf(QStringLiteral("\n-- step:")));
    // With 5 upgrade steps and missing=2, user_version becomes 3.
    return text + QStringLiteral("\nCOMMIT;\npragma user_version=%1;\n").arg(int(common::UpgradeSteps().size()) - missing);
}

} // namespace fixture
