#pragma once
// A small writer of Excel 97-2003 workbooks: the BIFF8 "Workbook" stream in a
// compound file (OLE2 structured storage). Texts go into the shared string
// table as UTF-16, numbers into NUMBER cells with their number format. A
// worksheet holds at most 65,536 rows: longer tables continue on further
// sheets, each starting with the title row.
#include "platform/export/Export.h"

#include <QByteArray>

namespace exporter {

// The Workbook stream of a table.
QByteArray biff8Workbook(const Table &table);

// A compound file holding one stream named name (512-byte sectors; the
// stream padded to 4,096 bytes so that it needs no mini stream).
QByteArray compoundFile(const QString &name, QByteArray stream);

} // namespace exporter
