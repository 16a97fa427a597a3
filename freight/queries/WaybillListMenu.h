#pragma once
// The popup menu of the waybill query lists (the waybill search, the
// unfinished waybills and the goods in stock): "托运单操作" and
// "查询相关单据" for the current waybill, "导出...", "打印列表" and
// "设计列表"; and the print of the waybills a list shows.
#include <QString>

class QAction;
class QMenu;
class QWidget;
namespace ui { class ListGrid; }

struct WaybillListMenu {
    QMenu *menu = nullptr;                  // PopupMenu1
    QMenu *operations = nullptr;            // N1 托运单操作
    QMenu *related = nullptr;               // N2 查询相关单据
    QAction *exportAction = nullptr;        // N4 导出...
    QAction *printAction = nullptr;         // N6 打印列表
    QAction *designAction = nullptr;        // N7 设计列表
};

// Makes the menu and sets it as the grid's popup menu. As it opens, the two
// submenus are filled for the grid's current waybill, and emptied on an
// empty list (items of a waybill no longer listed would act on it). The
// caller connects the three actions.
WaybillListMenu AddWaybillListMenu(QWidget *owner, ui::ListGrid *grid);

// Prints (2) or designs (3) the list of every waybill the grid shows, in
// the given fixed order; an empty list gives "没有选择托运单！", a closed
// one nothing.
void PrintListedWaybills(const ui::ListGrid *grid, int action, const QString &orderTail);
