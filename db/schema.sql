-- The delivered database of a branch office. Every table and column in its
-- stored order. Storage rules: counters are INTEGER PRIMARY KEY AUTOINCREMENT,
-- booleans INTEGER 1/0, date-times TEXT 'yyyy-MM-dd HH:mm:ss', money REAL
-- kept at four decimals by the programs, texts compared without case.
PRAGMA journal_mode = DELETE;
PRAGMA foreign_keys = OFF;
BEGIN;

-- Waybills, one row per consignment taken in at this branch.
CREATE TABLE t_tyd (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    tydh        TEXT COLLATE NOCASE,  -- 50
    huono       TEXT COLLATE NOCASE,  -- 50
    sendnet     TEXT COLLATE NOCASE,  -- 50
    recnet      TEXT COLLATE NOCASE,  -- 50
    vipno       TEXT COLLATE NOCASE,  -- 10
    vipname     TEXT COLLATE NOCASE,  -- 20
    vipmobile   TEXT COLLATE NOCASE,  -- 20
    recname     TEXT COLLATE NOCASE,  -- 20
    recmobile   TEXT COLLATE NOCASE,  -- 20
    fyffs       TEXT COLLATE NOCASE,  -- 10
    sendyf      REAL,
    recyf       REAL,
    dshk        REAL,
    smbz        REAL,
    bzf         REAL,
    bzfl        INTEGER,
    ifsend      INTEGER DEFAULT 0,
    sendfy      REAL,
    getclass    INTEGER,
    sendfytotel REAL,
    hwstatus    INTEGER,
    hwname      TEXT COLLATE NOCASE,  -- 50
    hwbz        TEXT COLLATE NOCASE,  -- 50
    hwnum       INTEGER,
    hwcontent   TEXT COLLATE NOCASE,  -- 255
    hwclass     INTEGER,
    getdatetime TEXT,
    operid      INTEGER,
    optime      TEXT,
    ifdel       INTEGER DEFAULT 0,
    zzwd        TEXT COLLATE NOCASE,  -- 50
    zzfy        REAL,
    gztotel     REAL,
    ifjs        INTEGER DEFAULT 0,
    opername    TEXT COLLATE NOCASE,  -- 50
    send2       REAL,
    ifsel       TEXT COLLATE NOCASE,  -- 1
    jsdate      TEXT COLLATE NOCASE,  -- 50
    overtime    TEXT COLLATE NOCASE,  -- 50
    sxf         REAL
);
CREATE INDEX ix_tyd_tydh ON t_tyd(tydh);
CREATE INDEX ix_tyd_sendnet_getdatetime ON t_tyd(sendnet, getdatetime);
CREATE INDEX ix_tyd_recnet ON t_tyd(recnet);
CREATE INDEX ix_tyd_hwstatus ON t_tyd(hwstatus);
CREATE INDEX ix_tyd_vipno ON t_tyd(vipno);

-- Loading lists.
CREATE TABLE t_zcd (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    zcdh     TEXT COLLATE NOCASE,  -- 20
    zcwd     TEXT COLLATE NOCASE,  -- 20
    dhwd     TEXT COLLATE NOCASE,  -- 20
    vin      TEXT COLLATE NOCASE,  -- 50
    siji     TEXT COLLATE NOCASE,  -- 20
    dhr      TEXT COLLATE NOCASE,  -- 20
    totelnum INTEGER,
    totelhs  INTEGER,
    zcfff    REAL,
    recff    REAL,
    status   INTEGER DEFAULT 0,
    clid     INTEGER,
    ifjs     INTEGER DEFAULT 0,
    jsdate   TEXT COLLATE NOCASE,  -- 20
    operid   INTEGER,
    optime   TEXT,
    opername TEXT COLLATE NOCASE,  -- 50
    ifsel    TEXT COLLATE NOCASE,  -- 1
    ncontent TEXT COLLATE NOCASE   -- 255
);
CREATE INDEX ix_zcd_zcdh ON t_zcd(zcdh);
CREATE INDEX ix_zcd_optime ON t_zcd(optime);
CREATE INDEX ix_zcd_clid ON t_zcd(clid);

CREATE TABLE t_zcdmx (
    id    INTEGER PRIMARY KEY AUTOINCREMENT,
    tydid INTEGER,
    zcdid INTEGER
);
CREATE INDEX ix_zcdmx_zcdid ON t_zcdmx(zcdid);
CREATE INDEX ix_zcdmx_tydid ON t_zcdmx(tydid);

-- Branches; exactly one row has localnet 1.
CREATE TABLE t_netinfo (
    id             INTEGER PRIMARY KEY AUTOINCREMENT,
    netno          TEXT COLLATE NOCASE,  -- 10
    netname        TEXT COLLATE NOCASE,  -- 20
    netshotname    TEXT COLLATE NOCASE,  -- 1
    netcompanyname TEXT COLLATE NOCASE,  -- 50
    Mnemoniccode   TEXT COLLATE NOCASE,  -- 20
    localnet       INTEGER DEFAULT 0,
    sfpra1         INTEGER,
    fcpra1         INTEGER
);

-- Members (customers).
CREATE TABLE t_vip (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    vipno       TEXT COLLATE NOCASE,
    vipname     TEXT COLLATE NOCASE,
    vipsfcard   TEXT COLLATE NOCASE,
    vipmobile   TEXT COLLATE NOCASE,
    vipphones   TEXT COLLATE NOCASE,
    vipbankname TEXT COLLATE NOCASE,
    vipbankacc  TEXT COLLATE NOCASE,
    vipcontent  TEXT COLLATE NOCASE,
    pinyin      TEXT COLLATE NOCASE,
    vippra      INTEGER
);
CREATE INDEX ix_vip_vipno ON t_vip(vipno);

-- Vehicles.
CREATE TABLE t_carinfo (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    carno     TEXT COLLATE NOCASE,  -- 10
    vin       TEXT COLLATE NOCASE,  -- 10
    carmobile TEXT COLLATE NOCASE,  -- 50
    carhoner  TEXT COLLATE NOCASE,  -- 20
    status    INTEGER
);

-- Phone book of senders and receivers; looked up by mobile.
CREATE TABLE t_shrinfo (
    mobile TEXT COLLATE NOCASE,
    name   TEXT COLLATE NOCASE
);
CREATE INDEX ix_shrinfo_mobile ON t_shrinfo(mobile);

-- The cash book.
CREATE TABLE t_paymentdetail (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    paymentid INTEGER,
    xgid      INTEGER,
    xgtype    TEXT COLLATE NOCASE,  -- 20
    outgoings INTEGER,
    operid    INTEGER,
    optime    TEXT,
    jkcontent TEXT COLLATE NOCASE,  -- 255
    payje     REAL,
    fyname    TEXT COLLATE NOCASE,  -- 20
    opername  TEXT COLLATE NOCASE   -- 50
);
CREATE INDEX ix_paymentdetail_optime ON t_paymentdetail(optime);
CREATE INDEX ix_paymentdetail_xgid ON t_paymentdetail(xgid);
CREATE INDEX ix_paymentdetail_paymentid ON t_paymentdetail(paymentid);

-- Payment (hand-in) slips.
CREATE TABLE t_Payment (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    operid      INTEGER,
    optime      TEXT,
    status      INTEGER,
    totel       REAL,
    examineid   TEXT COLLATE NOCASE,  -- 20
    payeeid     TEXT COLLATE NOCASE,  -- 20
    examinetime TEXT COLLATE NOCASE,  -- 20
    payeetime   TEXT COLLATE NOCASE,  -- 20
    jkcontent   TEXT COLLATE NOCASE,  -- 255
    paymentno   TEXT COLLATE NOCASE,  -- 20
    opername    TEXT COLLATE NOCASE,  -- 20
    ifsel       TEXT COLLATE NOCASE   -- 1
);

-- Settlement slips and their lines.
CREATE TABLE t_calculate (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    opername TEXT COLLATE NOCASE,
    operid   INTEGER,
    optime   TEXT,
    jsdno    TEXT COLLATE NOCASE,
    jsdnum   INTEGER,
    custype  INTEGER,
    cusid    INTEGER,
    jsje     REAL,
    jsdtype  INTEGER,
    jsoutgo  INTEGER
);
CREATE TABLE t_calculatemx (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    jsdid   INTEGER,
    jscusid INTEGER
);
CREATE INDEX ix_calculatemx_jsdid ON t_calculatemx(jsdid);
CREATE INDEX ix_calculatemx_jscusid ON t_calculatemx(jscusid);

-- Goods-status history.
CREATE TABLE t_hwstatus (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    tydid     INTEGER,
    operid    INTEGER,
    optime    TEXT,
    status    TEXT COLLATE NOCASE,  -- 50
    xgid      INTEGER,
    xgtype    TEXT COLLATE NOCASE,  -- 20
    hscontent TEXT COLLATE NOCASE,  -- 255
    opername  TEXT COLLATE NOCASE   -- 50
);
CREATE INDEX ix_hwstatus_tydid ON t_hwstatus(tydid);

-- Operation log.
CREATE TABLE t_log (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    xgid       INTEGER,
    xgtype     TEXT COLLATE NOCASE,
    operid     INTEGER,
    optime     TEXT,
    opername   TEXT COLLATE NOCASE,
    logcontent TEXT COLLATE NOCASE
);
CREATE INDEX ix_log_optime ON t_log(optime);

-- The one settings row.
CREATE TABLE t_setting (
    gsshortname        TEXT COLLATE NOCASE,
    collmonperrate     INTEGER,
    collmonmin         INTEGER,
    collmonnoin        INTEGER DEFAULT 0,
    Maintenancefeerate INTEGER,
    Maintenancefeemin  INTEGER,
    yffs               INTEGER,
    bitpra1            INTEGER,
    bitpra2            INTEGER
);

-- Scratch table of the vehicle trip statistics.
CREATE TABLE t_cchzb (
    netname  TEXT COLLATE NOCASE,
    vin      TEXT COLLATE NOCASE,
    clid     TEXT COLLATE NOCASE,
    itemname TEXT COLLATE NOCASE,
    je1      REAL,
    je2      REAL,
    je3      REAL,
    num1     INTEGER,
    num2     INTEGER,
    num3     INTEGER
);

-- Tables this system only reads; they exist so that the queries over them work.
CREATE TABLE t_user (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    usercode TEXT COLLATE NOCASE
);
CREATE TABLE t_transitcompany (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    companyname TEXT COLLATE NOCASE,
    companyno   TEXT COLLATE NOCASE
);
CREATE TABLE t_tydcllog (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    tydid     INTEGER,
    optime    TEXT,
    opername  TEXT COLLATE NOCASE,
    gscontent TEXT COLLATE NOCASE,
    class     INTEGER
);
CREATE INDEX ix_tydcllog_tydid ON t_tydcllog(tydid);
CREATE TABLE t_fdsk (
    id   INTEGER PRIMARY KEY AUTOINCREMENT,
    fkdh TEXT COLLATE NOCASE
);
CREATE TABLE t_fdshmx (
    tydid INTEGER
);
CREATE TABLE t_tdskmx (
    tydid INTEGER
);

-- The waybill view that the waybill-list report reads.
CREATE VIEW v_tyd AS
SELECT id, tydh, huono, sendnet, recnet, vipno, vipname, vipmobile, recname, recmobile,
       fyffs, sendyf, recyf, dshk, smbz, bzf, bzfl, ifsend, sendfy, getclass, sendfytotel,
       hwstatus, hwname, hwbz, hwnum, hwcontent, hwclass, getdatetime, operid, optime,
       ifdel, zzwd, zzfy, ifjs, opername, send2, ifsel, jsdate, overtime, sxf
FROM t_tyd;

-- Indexes and other additions for large databases. A fresh database runs
-- them here; an existing office's database runs those it lacks at the first
-- start of the main program (freight/common/SchemaUpgrade), in this order, and
-- PRAGMA user_version counts how many a database has. After the steps the
-- program creates every index of this file that a database lacks (one that
-- took early steps of an earlier program may have other indexes). Each step begins with
-- a line "-- step: <what it does>", may hold several statements, must be
-- safe to run again, and keeps its place once released: new steps go at the
-- end, just above COMMIT.
--
-- A step may end with a line "-- rebuild: ...": the statements after it
-- build a derived table (the search index, the cash-book summary) anew from
-- its base table. An upgrade leaves out such a statement from a step when a
-- later step holds the same statement, so that each table is built once, by
-- the last step that builds it; no step may therefore read a derived table
-- that an earlier step's rebuild would have filled.
--
-- Partial indexes serve the lists whose condition names the same literal
-- values (ifdel=0, ifjs=0): they hold only the rows those lists can show.
-- No index begins with ifdel: without statistics SQLite would take it for
-- every ifdel=0 query, which matches nearly every row. The status index
-- leads with hwstatus and carries ifdel, so a stock list (status 4, not
-- deleted) skips the deleted waybills, which keep status 4.

-- step: waybills by receiving date
CREATE INDEX IF NOT EXISTS ix_tyd_getdatetime ON t_tyd(getdatetime);

-- step: waybills by status, deleted or not, and sending branch
CREATE INDEX IF NOT EXISTS ix_tyd_status ON t_tyd(hwstatus, ifdel, sendnet);

-- step: waybills with freight still to settle
CREATE INDEX IF NOT EXISTS ix_tyd_unsettled ON t_tyd(sendnet, optime) WHERE ifdel = 0 AND ifjs = 0;

-- step: loading lists by branches and unsettled loading lists
CREATE INDEX IF NOT EXISTS ix_zcd_zcwd ON t_zcd(zcwd);
CREATE INDEX IF NOT EXISTS ix_zcd_dhwd ON t_zcd(dhwd);
CREATE INDEX IF NOT EXISTS ix_zcd_unsettled ON t_zcd(optime) WHERE ifjs = 0;

-- step: waybills by transfer destination
-- Listing the transfer destinations steps through this index value by value.
CREATE INDEX IF NOT EXISTS ix_tyd_zzwd ON t_tyd(zzwd);

-- step: the substring index of the goods-status search, filled from the waybills
-- Substring index of the numbers the goods-status search looks in (waybill
-- number, goods number, both phones). It only narrows the candidates: the
-- search still applies its LIKE condition to the rows, so the rows listed
-- are exactly those the condition selects. Kept by the triggers below in the
-- same transaction as every change of a waybill.
CREATE VIRTUAL TABLE IF NOT EXISTS t_tyd_find USING fts5(tydh, huono, vipmobile, recmobile,
    content='t_tyd', content_rowid='id', tokenize='trigram');
CREATE TRIGGER IF NOT EXISTS tr_tyd_find_ai AFTER INSERT ON t_tyd BEGIN
    INSERT INTO t_tyd_find(rowid, tydh, huono, vipmobile, recmobile)
    VALUES (new.id, new.tydh, new.huono, new.vipmobile, new.recmobile);
END;
CREATE TRIGGER IF NOT EXISTS tr_tyd_find_ad AFTER DELETE ON t_tyd BEGIN
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    VALUES ('delete', old.id, old.tydh, old.huono, old.vipmobile, old.recmobile);
END;
CREATE TRIGGER IF NOT EXISTS tr_tyd_find_au AFTER UPDATE OF id, tydh, huono, vipmobile, recmobile ON t_tyd BEGIN
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    VALUES ('delete', old.id, old.tydh, old.huono, old.vipmobile, old.recmobile);
    INSERT INTO t_tyd_find(rowid, tydh, huono, vipmobile, recmobile)
    VALUES (new.id, new.tydh, new.huono, new.vipmobile, new.recmobile);
END;
-- rebuild: the search index, from the waybills
INSERT INTO t_tyd_find(t_tyd_find) VALUES ('rebuild');

-- step: the daily cash-book summary of the reports, filled from the cash book
-- Cash-book totals per day, item and handed-in state, for the monthly and
-- yearly reports and the list of their years. Kept by the triggers below in
-- the same transaction as every insert, update and delete of a cash-book row.
--   day    "yyyy-MM-dd" of optime when optime is "yyyy-MM-dd HH:mm:ss" with a
--          time up to 23:59:59, else '' (such rows make the reports read the
--          cash book itself)
--   yr     the first four characters of optime ('' when none)
--   fyname the item ('' for none); handed: paymentid > 0
--   nall   rows; n rows with payje > 0; total: the sum over those of
--          round(payje * 10000) * outgoings, in 1/10,000 yuan
CREATE TABLE IF NOT EXISTS t_paymentsum (
    day    TEXT NOT NULL,
    yr     TEXT NOT NULL,
    fyname TEXT COLLATE NOCASE NOT NULL,
    handed INTEGER NOT NULL,
    nall   INTEGER NOT NULL,
    n      INTEGER NOT NULL,
    total  INTEGER NOT NULL,
    PRIMARY KEY (day, yr, fyname, handed)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS ix_paymentsum_yr ON t_paymentsum(yr);
CREATE TRIGGER IF NOT EXISTS tr_paymentsum_ai AFTER INSERT ON t_paymentdetail BEGIN
    INSERT INTO t_paymentsum(day, yr, fyname, handed, nall, n, total)
    VALUES (CASE WHEN new.optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                  AND substr(new.optime, 12) <= '23:59:59' THEN substr(new.optime, 1, 10) ELSE '' END,
            coalesce(substr(new.optime, 1, 4), ''), coalesce(new.fyname, ''), coalesce(new.paymentid > 0, 0),
            1, coalesce(new.payje > 0, 0),
            CASE WHEN new.payje > 0 THEN coalesce(cast(round(new.payje * 10000) AS INTEGER) * new.outgoings, 0) ELSE 0 END)
    ON CONFLICT(day, yr, fyname, handed) DO UPDATE
    SET nall = nall + excluded.nall, n = n + excluded.n, total = total + excluded.total;
END;
CREATE TRIGGER IF NOT EXISTS tr_paymentsum_ad AFTER DELETE ON t_paymentdetail BEGIN
    UPDATE t_paymentsum
    SET nall = nall - 1, n = n - coalesce(old.payje > 0, 0),
        total = total - CASE WHEN old.payje > 0 THEN coalesce(cast(round(old.payje * 10000) AS INTEGER) * old.outgoings, 0) ELSE 0 END
    WHERE day = CASE WHEN old.optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                      AND substr(old.optime, 12) <= '23:59:59' THEN substr(old.optime, 1, 10) ELSE '' END
      AND yr = coalesce(substr(old.optime, 1, 4), '') AND fyname = coalesce(old.fyname, '')
      AND handed = coalesce(old.paymentid > 0, 0);
END;
CREATE TRIGGER IF NOT EXISTS tr_paymentsum_au AFTER UPDATE OF optime, fyname, paymentid, payje, outgoings ON t_paymentdetail BEGIN
    UPDATE t_paymentsum
    SET nall = nall - 1, n = n - coalesce(old.payje > 0, 0),
        total = total - CASE WHEN old.payje > 0 THEN coalesce(cast(round(old.payje * 10000) AS INTEGER) * old.outgoings, 0) ELSE 0 END
    WHERE day = CASE WHEN old.optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                      AND substr(old.optime, 12) <= '23:59:59' THEN substr(old.optime, 1, 10) ELSE '' END
      AND yr = coalesce(substr(old.optime, 1, 4), '') AND fyname = coalesce(old.fyname, '')
      AND handed = coalesce(old.paymentid > 0, 0);
    INSERT INTO t_paymentsum(day, yr, fyname, handed, nall, n, total)
    VALUES (CASE WHEN new.optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                  AND substr(new.optime, 12) <= '23:59:59' THEN substr(new.optime, 1, 10) ELSE '' END,
            coalesce(substr(new.optime, 1, 4), ''), coalesce(new.fyname, ''), coalesce(new.paymentid > 0, 0),
            1, coalesce(new.payje > 0, 0),
            CASE WHEN new.payje > 0 THEN coalesce(cast(round(new.payje * 10000) AS INTEGER) * new.outgoings, 0) ELSE 0 END)
    ON CONFLICT(day, yr, fyname, handed) DO UPDATE
    SET nall = nall + excluded.nall, n = n + excluded.n, total = total + excluded.total;
END;
-- rebuild: the summary, from the cash book
INSERT INTO t_paymentsum(day, yr, fyname, handed, nall, n, total)
SELECT day, yr, fy, handed, count(*), sum(pos), sum(amount) FROM (
    SELECT CASE WHEN optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                 AND substr(optime, 12) <= '23:59:59' THEN substr(optime, 1, 10) ELSE '' END AS day,
           coalesce(substr(optime, 1, 4), '') AS yr, coalesce(fyname, '') AS fy, coalesce(paymentid > 0, 0) AS handed,
           coalesce(payje > 0, 0) AS pos,
           CASE WHEN payje > 0 THEN coalesce(cast(round(payje * 10000) AS INTEGER) * outgoings, 0) ELSE 0 END AS amount
    FROM t_paymentdetail)
WHERE NOT EXISTS (SELECT 1 FROM t_paymentsum)
GROUP BY day, yr, fy COLLATE NOCASE, handed;

-- step: the cash-book summary and the search index follow rows replaced by REPLACE; cash-book times are text
-- INSERT OR REPLACE, REPLACE and UPDATE OR REPLACE remove the row they
-- replace (the one holding the new id) without its delete trigger, as long
-- as recursive_triggers is off, SQLite's default. So a trigger before each
-- insert, and before each update of an id, notes that row in a small table
-- (t_paymentsum_replaced, t_tyd_replaced), and the trigger after the change
-- takes the noted row out of the summary or the index. A change that is not
-- made after all (OR IGNORE, an upsert) leaves its note behind: every new
-- note clears the old ones first, and a delete trigger that runs for the
-- replaced row (recursive_triggers on) clears its note, so a note only ever
-- serves the change that made it.
-- A cash-book time stored as a BLOB would count as a year of its own in the
-- report's year list: such times are refused, those already stored become
-- the text they hold. Numbers cannot arrive: optime is a TEXT column.
-- The summary and the index are then built anew from the tables, which
-- mends what such writes may already have left wrong.
CREATE TABLE IF NOT EXISTS t_paymentsum_replaced (
    id     INTEGER PRIMARY KEY,
    day    TEXT NOT NULL,
    yr     TEXT NOT NULL,
    fyname TEXT COLLATE NOCASE NOT NULL,
    handed INTEGER NOT NULL,
    n      INTEGER NOT NULL,
    total  INTEGER NOT NULL
);
-- The columns of t_tyd_replaced have no type, so the noted values stay
-- exactly what the index holds.
CREATE TABLE IF NOT EXISTS t_tyd_replaced (
    id INTEGER PRIMARY KEY,
    tydh,
    huono,
    vipmobile,
    recmobile
);
UPDATE t_paymentdetail SET optime = CAST(optime AS TEXT) WHERE typeof(optime) = 'blob';
DROP TRIGGER IF EXISTS tr_paymentsum_bi;
CREATE TRIGGER tr_paymentsum_bi BEFORE INSERT ON t_paymentdetail BEGIN
    SELECT RAISE(ABORT, 't_paymentdetail.optime 必须是文本') WHERE typeof(new.optime) = 'blob';
    DELETE FROM t_paymentsum_replaced;
    INSERT INTO t_paymentsum_replaced(id, day, yr, fyname, handed, n, total)
    SELECT id, CASE WHEN optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                     AND substr(optime, 12) <= '23:59:59' THEN substr(optime, 1, 10) ELSE '' END,
           coalesce(substr(optime, 1, 4), ''), coalesce(fyname, ''), coalesce(paymentid > 0, 0), coalesce(payje > 0, 0),
           CASE WHEN payje > 0 THEN coalesce(cast(round(payje * 10000) AS INTEGER) * outgoings, 0) ELSE 0 END
    FROM t_paymentdetail WHERE id = new.id;
END;
DROP TRIGGER IF EXISTS tr_paymentsum_bu;
CREATE TRIGGER tr_paymentsum_bu BEFORE UPDATE OF id, optime ON t_paymentdetail BEGIN
    SELECT RAISE(ABORT, 't_paymentdetail.optime 必须是文本') WHERE typeof(new.optime) = 'blob';
    DELETE FROM t_paymentsum_replaced WHERE new.id IS NOT old.id;
    INSERT INTO t_paymentsum_replaced(id, day, yr, fyname, handed, n, total)
    SELECT id, CASE WHEN optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                     AND substr(optime, 12) <= '23:59:59' THEN substr(optime, 1, 10) ELSE '' END,
           coalesce(substr(optime, 1, 4), ''), coalesce(fyname, ''), coalesce(paymentid > 0, 0), coalesce(payje > 0, 0),
           CASE WHEN payje > 0 THEN coalesce(cast(round(payje * 10000) AS INTEGER) * outgoings, 0) ELSE 0 END
    FROM t_paymentdetail WHERE id = new.id AND new.id IS NOT old.id;
END;
DROP TRIGGER IF EXISTS tr_paymentsum_replaced;
CREATE TRIGGER tr_paymentsum_replaced AFTER INSERT ON t_paymentdetail BEGIN
    UPDATE t_paymentsum SET nall = nall - 1, n = t_paymentsum.n - r.n, total = t_paymentsum.total - r.total
    FROM t_paymentsum_replaced AS r
    WHERE r.id = new.id AND t_paymentsum.day = r.day AND t_paymentsum.yr = r.yr AND t_paymentsum.fyname = r.fyname
      AND t_paymentsum.handed = r.handed;
    DELETE FROM t_paymentsum_replaced;
END;
DROP TRIGGER IF EXISTS tr_paymentsum_au_id;
CREATE TRIGGER tr_paymentsum_au_id AFTER UPDATE OF id ON t_paymentdetail WHEN new.id IS NOT old.id BEGIN
    UPDATE t_paymentsum SET nall = nall - 1, n = t_paymentsum.n - r.n, total = t_paymentsum.total - r.total
    FROM t_paymentsum_replaced AS r
    WHERE r.id = new.id AND t_paymentsum.day = r.day AND t_paymentsum.yr = r.yr AND t_paymentsum.fyname = r.fyname
      AND t_paymentsum.handed = r.handed;
    DELETE FROM t_paymentsum_replaced;
END;
DROP TRIGGER IF EXISTS tr_paymentsum_ad_replaced;
CREATE TRIGGER tr_paymentsum_ad_replaced AFTER DELETE ON t_paymentdetail BEGIN
    DELETE FROM t_paymentsum_replaced WHERE id = old.id;
END;
DROP TRIGGER IF EXISTS tr_tyd_find_bi;
CREATE TRIGGER tr_tyd_find_bi BEFORE INSERT ON t_tyd BEGIN
    DELETE FROM t_tyd_replaced;
    INSERT INTO t_tyd_replaced(id, tydh, huono, vipmobile, recmobile)
    SELECT id, tydh, huono, vipmobile, recmobile FROM t_tyd WHERE id = new.id;
END;
DROP TRIGGER IF EXISTS tr_tyd_find_bu;
CREATE TRIGGER tr_tyd_find_bu BEFORE UPDATE OF id ON t_tyd WHEN new.id IS NOT old.id BEGIN
    DELETE FROM t_tyd_replaced;
    INSERT INTO t_tyd_replaced(id, tydh, huono, vipmobile, recmobile)
    SELECT id, tydh, huono, vipmobile, recmobile FROM t_tyd WHERE id = new.id;
END;
DROP TRIGGER IF EXISTS tr_tyd_find_ai;
CREATE TRIGGER tr_tyd_find_ai AFTER INSERT ON t_tyd BEGIN
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    SELECT 'delete', id, tydh, huono, vipmobile, recmobile FROM t_tyd_replaced WHERE id = new.id;
    DELETE FROM t_tyd_replaced;
    INSERT INTO t_tyd_find(rowid, tydh, huono, vipmobile, recmobile)
    VALUES (new.id, new.tydh, new.huono, new.vipmobile, new.recmobile);
END;
DROP TRIGGER IF EXISTS tr_tyd_find_ad;
CREATE TRIGGER tr_tyd_find_ad AFTER DELETE ON t_tyd BEGIN
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    VALUES ('delete', old.id, old.tydh, old.huono, old.vipmobile, old.recmobile);
    DELETE FROM t_tyd_replaced WHERE id = old.id;
END;
DROP TRIGGER IF EXISTS tr_tyd_find_au;
CREATE TRIGGER tr_tyd_find_au AFTER UPDATE OF id, tydh, huono, vipmobile, recmobile ON t_tyd BEGIN
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    SELECT 'delete', id, tydh, huono, vipmobile, recmobile FROM t_tyd_replaced WHERE id = new.id AND new.id IS NOT old.id;
    DELETE FROM t_tyd_replaced WHERE new.id IS NOT old.id;
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    VALUES ('delete', old.id, old.tydh, old.huono, old.vipmobile, old.recmobile);
    INSERT INTO t_tyd_find(rowid, tydh, huono, vipmobile, recmobile)
    VALUES (new.id, new.tydh, new.huono, new.vipmobile, new.recmobile);
END;
-- rebuild: the search index and the summary, from the waybills and the cash book
INSERT INTO t_tyd_find(t_tyd_find) VALUES ('rebuild');
DELETE FROM t_paymentsum;
INSERT INTO t_paymentsum(day, yr, fyname, handed, nall, n, total)
SELECT day, yr, fy, handed, count(*), sum(pos), sum(amount) FROM (
    SELECT CASE WHEN optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                 AND substr(optime, 12) <= '23:59:59' THEN substr(optime, 1, 10) ELSE '' END AS day,
           coalesce(substr(optime, 1, 4), '') AS yr, coalesce(fyname, '') AS fy, coalesce(paymentid > 0, 0) AS handed,
           coalesce(payje > 0, 0) AS pos,
           CASE WHEN payje > 0 THEN coalesce(cast(round(payje * 10000) AS INTEGER) * outgoings, 0) ELSE 0 END AS amount
    FROM t_paymentdetail)
WHERE NOT EXISTS (SELECT 1 FROM t_paymentsum)
GROUP BY day, yr, fy COLLATE NOCASE, handed;


-- step: the search index and the cash-book summary follow ids changed under rowid, oid or _rowid_
-- SQLite fires a trigger "UPDATE OF id" only when the statement names id:
-- a change of the key under one of its other names (rowid, oid, _rowid_)
-- went past the index and, with OR REPLACE, left the replaced row in the
-- summary. The triggers that follow a changed id therefore fire on every
-- update and act only when the id is different. The blob check stays with
-- the updates of optime, the index's own update with those of its columns
-- that keep the id.
DROP TRIGGER IF EXISTS tr_paymentsum_bu;
CREATE TRIGGER tr_paymentsum_bu BEFORE UPDATE OF optime ON t_paymentdetail BEGIN
    SELECT RAISE(ABORT, 't_paymentdetail.optime 必须是文本') WHERE typeof(new.optime) = 'blob';
END;
DROP TRIGGER IF EXISTS tr_paymentsum_bu_id;
CREATE TRIGGER tr_paymentsum_bu_id BEFORE UPDATE ON t_paymentdetail WHEN new.id IS NOT old.id BEGIN
    DELETE FROM t_paymentsum_replaced;
    INSERT INTO t_paymentsum_replaced(id, day, yr, fyname, handed, n, total)
    SELECT id, CASE WHEN optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                     AND substr(optime, 12) <= '23:59:59' THEN substr(optime, 1, 10) ELSE '' END,
           coalesce(substr(optime, 1, 4), ''), coalesce(fyname, ''), coalesce(paymentid > 0, 0), coalesce(payje > 0, 0),
           CASE WHEN payje > 0 THEN coalesce(cast(round(payje * 10000) AS INTEGER) * outgoings, 0) ELSE 0 END
    FROM t_paymentdetail WHERE id = new.id;
END;
DROP TRIGGER IF EXISTS tr_paymentsum_au_id;
CREATE TRIGGER tr_paymentsum_au_id AFTER UPDATE ON t_paymentdetail WHEN new.id IS NOT old.id BEGIN
    UPDATE t_paymentsum SET nall = nall - 1, n = t_paymentsum.n - r.n, total = t_paymentsum.total - r.total
    FROM t_paymentsum_replaced AS r
    WHERE r.id = new.id AND t_paymentsum.day = r.day AND t_paymentsum.yr = r.yr AND t_paymentsum.fyname = r.fyname
      AND t_paymentsum.handed = r.handed;
    DELETE FROM t_paymentsum_replaced;
END;
DROP TRIGGER IF EXISTS tr_tyd_find_bu;
CREATE TRIGGER tr_tyd_find_bu BEFORE UPDATE ON t_tyd WHEN new.id IS NOT old.id BEGIN
    DELETE FROM t_tyd_replaced;
    INSERT INTO t_tyd_replaced(id, tydh, huono, vipmobile, recmobile)
    SELECT id, tydh, huono, vipmobile, recmobile FROM t_tyd WHERE id = new.id;
END;
DROP TRIGGER IF EXISTS tr_tyd_find_au;
CREATE TRIGGER tr_tyd_find_au AFTER UPDATE OF tydh, huono, vipmobile, recmobile ON t_tyd WHEN new.id IS old.id BEGIN
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    VALUES ('delete', old.id, old.tydh, old.huono, old.vipmobile, old.recmobile);
    INSERT INTO t_tyd_find(rowid, tydh, huono, vipmobile, recmobile)
    VALUES (new.id, new.tydh, new.huono, new.vipmobile, new.recmobile);
END;
DROP TRIGGER IF EXISTS tr_tyd_find_au_id;
CREATE TRIGGER tr_tyd_find_au_id AFTER UPDATE ON t_tyd WHEN new.id IS NOT old.id BEGIN
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    SELECT 'delete', id, tydh, huono, vipmobile, recmobile FROM t_tyd_replaced WHERE id = new.id;
    DELETE FROM t_tyd_replaced;
    INSERT INTO t_tyd_find(t_tyd_find, rowid, tydh, huono, vipmobile, recmobile)
    VALUES ('delete', old.id, old.tydh, old.huono, old.vipmobile, old.recmobile);
    INSERT INTO t_tyd_find(rowid, tydh, huono, vipmobile, recmobile)
    VALUES (new.id, new.tydh, new.huono, new.vipmobile, new.recmobile);
END;
-- The index and the summary are built anew, which mends what such changes
-- of ids may already have left wrong.
-- rebuild: the search index and the summary, from the waybills and the cash book
INSERT INTO t_tyd_find(t_tyd_find) VALUES ('rebuild');
DELETE FROM t_paymentsum;
INSERT INTO t_paymentsum(day, yr, fyname, handed, nall, n, total)
SELECT day, yr, fy, handed, count(*), sum(pos), sum(amount) FROM (
    SELECT CASE WHEN optime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                 AND substr(optime, 12) <= '23:59:59' THEN substr(optime, 1, 10) ELSE '' END AS day,
           coalesce(substr(optime, 1, 4), '') AS yr, coalesce(fyname, '') AS fy, coalesce(paymentid > 0, 0) AS handed,
           coalesce(payje > 0, 0) AS pos,
           CASE WHEN payje > 0 THEN coalesce(cast(round(payje * 10000) AS INTEGER) * outgoings, 0) ELSE 0 END AS amount
    FROM t_paymentdetail)
WHERE NOT EXISTS (SELECT 1 FROM t_paymentsum)
GROUP BY day, yr, fy COLLATE NOCASE, handed;

COMMIT;
