/*
 * Defines the setup program's two run-time globals, empty until set.
 */
#include "dhwlset/Globe.h"

namespace dhwlset {

QString AppDir;
int ShortNameLength = 0;

} // namespace dhwlset
