#pragma once
// The run-time globals of the setup program.
#include <QString>

namespace dhwlset {

// The program's folder, ending with "/"; set when the window is shown.
extern QString AppDir;
// Characters of a branch short name: 0 until a connection succeeds, then 1.
extern int ShortNameLength;

} // namespace dhwlset
