/*
 * Checks one vehicle entry and writes it as a t_carinfo row, either inserting a new row or
 * updating the row with in.id.
 */
#include "freight/masterdata/CarinfoOps.h"

#include "platform/text/Gbk.h"

using namespace text;


namespace masterdata {

CarSaveResult SaveVehicle(db::Connection &c, const CarInput &in)
{
    // The trimmed texts, not the raw entries, are the ones checked for emptiness and for
    // duplicates, and also the ones stored.
    const QString carno = TrimEntry(in.carno);
    const QString vin = TrimEntry(in.vin);
    if (carno.isEmpty() || vin.isEmpty())
        return CarSaveResult::Empty;

    {
        // When editing, the vehicle's own row is left out of the duplicate check. Saving row 7
        // unchanged with code 6002 finds nothing, while another row that holds 6002 gives
        // DuplicateEdit.
        db::Query dup(c, in.id != 0 ? QStringLiteral("select id from t_carinfo where carno=:carno and id<>:id limit 1")
                                    : QStringLiteral("select id from t_carinfo where carno=:carno limit 1"));
        dup.bind(QStringLiteral("carno"), carno);
        if (in.id != 0)
            dup.bind(QStringLiteral("id"), in.id);
        dup.open();
        if (!dup.isEmpty())
            return in.id != 0 ? CarSaveResult::DuplicateEdit : CarSaveResult::DuplicateAdd;
    }

    db::Query q(c);
    if (in.id != 0) {
        q.setSql(QStringLiteral("update t_carinfo set carno=:carno, status=:status, vin=:vin, carmobile=:carmobile, "
                                "carhoner=:carhoner where id=:id"));
        q.bind(QStringLiteral("id"), in.id);
    } else {
        q.setSql(QStringLiteral("insert into t_carinfo (carno, status, vin, carmobile, carhoner) "
                                "values (:carno, :status, :vin, :carmobile, :carhoner)"));
    }
    q.bind(QStringLiteral("carno"), carno);
    q.bind(QStringLiteral("status"), in.status);
    q.bind(QStringLiteral("vin"), vin);
    q.bind(QStringLiteral("carmobile"), TrimEntry(in.carmobile));
    q.bind(QStringLiteral("carhoner"), TrimEntry(in.carhoner));
    // exec counts the rows changed. An insert, or an update of a row that still exists, changes 1
    // row; 0 means the edited id has disappeared.
    if (q.exec() != 1)
        return CarSaveResult::Gone;   // only an update changes no row
    return CarSaveResult::Saved;
}

} // namespace masterdata
