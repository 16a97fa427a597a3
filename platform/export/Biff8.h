#pragma once
// A small writer of Excel 97-2003 workbooks: the BIFF8 "Workbook" stream in a
// compound file (OLE2 structured storage). Texts up to 255 characters are
// written in their cells (LABEL), longer ones into the shared string table;
// numbers go into NUMBER cells with their number format. A
// worksheet holds at most 65,536 rows: longer tables continue on further
// sheets, each starting with the title row.
#include "platform/export/Export.h"

#include <QByteArray>

namespace text { class SafeFile; }

namespace exporter {

// Writes the workbook of a table as a compound file into file, streaming:
// the rows go through a private scratch file beside the target instead of
// memory. Raises std::runtime_error when a write fails.
void writeWorkbook(text::SafeFile &file, const Table &table);

} // namespace exporter
