#pragma once
// Plain logic of the operation-log list: its query for the filters.
#include "platform/db/GridQuery.h"

#include <QDate>
#include <QString>

namespace shell {

// The list's query for the filters: operator text (name or user code,
// contained), the days from..to (up to the next day's 00:00), and a type
// (index 0 = every type); newest first.
ui::GridQuery LogListQuery(const QString &operatorText, const QDate &from, const QDate &to, int typeIndex,
                           const QString &typeText);

} // namespace shell
