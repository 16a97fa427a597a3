#pragma once
// The schema text of db/schema.sql as databases made by earlier programs
// had it, for building such databases in tests.
#include <QString>

namespace fixture {

// The schema without its last `missing` upgrade steps, closed, and with the
// user_version such a database has.
QString SchemaWithoutLastSteps(int missing);

} // namespace fixture
