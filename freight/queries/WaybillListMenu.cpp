/*
 * Builds the shared popup menu for waybill list grids and guards the print of the listed waybills.
 * The two submenus are rebuilt from the grid's current waybill each time the menu is about to
 * open. The three plain actions are handed back unconnected.
 */
#include "freight/queries/WaybillListMenu.h"

#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/WaybillRows.h"
#include "freight/common/Print.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QMenu>

using namespace common;

WaybillListMenu AddWaybillListMenu(QWidget *owner, ui::ListGrid *grid)
{
    WaybillListMenu m;
    m.menu = new QMenu(owner);
    m.menu->setObjectName(QStringLiteral("PopupMenu1"));
    m.operations = m.menu->addMenu(QStringLiteral("托运单操作"));
    m.operations->setObjectName(QStringLiteral("N1"));
    m.related = m.menu->addMenu(QStringLiteral("查询相关单据"));
    m.related->setObjectName(QStringLiteral("N2"));
    m.menu->addSeparator();
    m.exportAction = m.menu->addAction(QStringLiteral("导出..."));
    m.exportAction->setObjectName(QStringLiteral("N4"));
    m.menu->addSeparator();
    m.printAction = m.menu->addAction(QStringLiteral("打印列表"));
    m.printAction->setObjectName(QStringLiteral("N6"));
    m.designAction = m.menu->addAction(QStringLiteral("设计列表"));
    m.designAction->setObjectName(QStringLiteral("N7"));
    grid->setPopupMenu(m.menu);
    // Plain copies of the submenu pointers are captured because m is a local that is returned by
    // value. With grid as the context object, the connection is dropped when the grid is
    // destroyed.
    QMenu *operations = m.operations, *related = m.related;
    QObject::connect(m.menu, &QMenu::aboutToShow, grid, [grid, operations, related] {
        // Both checks are needed before currentId is read: a closed grid and an open but empty one
        // both leave the submenus cleared.
        if (grid->isOpen() && !grid->isEmpty()) {
            const qint64 id = grid->currentId();
            BuildWaybillOperationsMenu(operations, id);
            BuildWaybillQueriesMenu(related, id);
        } else {
            operations->clear();
            related->clear();
        }
    });
    return m;
}

void PrintListedWaybills(const ui::ListGrid *grid, int action, const QString &orderTail)
{
    // A closed grid returns silently, while an open but empty one shows the error box.
    if (!grid->isOpen())
        return;
    if (grid->isEmpty()) {
        ErrorBox(QStringLiteral("没有选择托运单！"));
        return;
    }
    PrintWaybillList(*grid, action, orderTail);
}
