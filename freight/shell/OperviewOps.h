#pragma once
// Plain logic of the related documents: the freight settlement a waybill is
// on, and what the two waybill popup submenus are built from.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace db { class Connection; }

// The freight settlement (t_calculate of kind 1) whose lines name the
// waybill: its id when exactly one line does, otherwise none.
std::optional<qint64> FreightSettlementOfWaybill(db::Connection &c, qint64 tydid);

// The columns of a waybill that decide its operations submenu.
struct WaybillMenuRow {
    bool found = false;
    int hwstatus = 0;
    int hwclass = 0;
    QString sendnet;
};
WaybillMenuRow ReadWaybillMenuRow(db::Connection &c, qint64 tydid);

// The documents around a waybill that its queries submenu offers.
struct WaybillRelations {
    bool found = false;             // the waybill exists
    bool onLoadingList = false;     // a t_zcdmx line names it
    qint64 loadingListId = 0;       // zcdid of the first such line (by line id)
    bool trackingRows = false;      // t_tydcllog rows
    bool freightSettlement = false; // a line of a freight settlement (kind 1)
    bool refundRows = false;        // t_fdshmx rows
    bool withdrawalRows = false;    // t_tdskmx rows
};
WaybillRelations ReadWaybillRelations(db::Connection &c, qint64 tydid);
