#pragma once
// What a screen reader reads of a list grid's footer row: the footer as one
// object whose name joins its cells ("托运单号 合计, 运费 1,234.00"), and one
// text child per column with the text shown under that column.
// (The grid's mark cells carry their checked state and a "✓" text in the
// grid's own model.)

namespace ui {

// Installs the accessibility factory for grid footers (once per program).
void InstallGridAccessibility();

} // namespace ui
