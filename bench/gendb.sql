-- Fills an empty database (db/schema.sql, indexes dropped by bench/gendb)
-- with five years of a busy branch office, ending today:
--   1,000,000 waybills, about 100,000 loading lists with their lines, the
--   goods-status history, about 3,000,000 cash-book rows with the daily
--   hand-in slips, settlement slips, members, branches, vehicles, the phone
--   book and the log.
-- Run by bench/gendb; the sizes are those of the parameters table below.
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
PRAGMA cache_size = -400000;
PRAGMA temp_store = MEMORY;

CREATE TEMP TABLE p AS SELECT
    1000000 AS n,                                      -- waybills
    10 AS per_list,                                    -- waybills per loading list
    strftime('%s', 'now', 'localtime') AS t_end,       -- today, as local seconds
    strftime('%s', 'now', 'localtime', '-5 years') AS t_start,
    '广州白云' AS local;

-- Branches: the local one first, then the destinations. Similar names on
-- purpose (北京 / 北京西, 上海 / 上海浦东) so that substring filters show
-- their difference from exact ones.
CREATE TEMP TABLE dest(k INTEGER PRIMARY KEY, name TEXT, short TEXT, code TEXT, w INTEGER);
INSERT INTO dest(k, name, short, code, w) VALUES
 (0,'北京','京','BJ',14),(1,'北京西','西','BJX',6),(2,'上海','沪','SH',13),(3,'上海浦东','浦','SHPD',5),
 (4,'深圳','深','SZ',9),(5,'成都','蓉','CD',7),(6,'武汉','汉','WH',7),(7,'杭州','杭','HZ',6),
 (8,'南京','宁','NJ',5),(9,'西安','陕','XA',4),(10,'重庆','渝','CQ',5),(11,'天津','津','TJ',4),
 (12,'长沙','湘','CS',3),(13,'郑州','郑','ZZ',3),(14,'济南','鲁','JN',2),(15,'沈阳','沈','SY',2),
 (16,'哈尔滨','哈','HEB',1),(17,'昆明','昆','KM',1),(18,'南宁','邕','NN',2),(19,'福州','榕','FZ',1);
-- Weighted choice: a number 0..99 maps to a destination.
CREATE TEMP TABLE destpick(r INTEGER PRIMARY KEY, k INTEGER);
INSERT INTO destpick
WITH RECURSIVE c(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM c WHERE r < 99)
SELECT r, (SELECT d.k FROM dest d WHERE (SELECT sum(w) FROM dest e WHERE e.k <= d.k) > r ORDER BY d.k LIMIT 1) FROM c;

INSERT INTO t_netinfo(netno, netname, netshotname, netcompanyname, Mnemoniccode, localnet, sfpra1, fcpra1)
SELECT '0001', local, '穗', '广州白云物流专线', 'GZBY', 1, 0, 0 FROM p;
INSERT INTO t_netinfo(netno, netname, netshotname, netcompanyname, Mnemoniccode, localnet, sfpra1, fcpra1)
SELECT printf('%04d', k + 2), name, short, name || '物流专线', code, 0, 0, 0 FROM dest ORDER BY k;

INSERT INTO t_setting(gsshortname, collmonperrate, collmonmin, collmonnoin, Maintenancefeerate, Maintenancefeemin,
                      yffs, bitpra1, bitpra2)
VALUES ('白云', 10, 5, 0, 5, 2, 127, 0, 0);

INSERT INTO t_user(usercode) VALUES ('admin'), ('zhang'), ('li'), ('wang');

-- Names for people.
CREATE TEMP TABLE fam(k INTEGER PRIMARY KEY, s TEXT);
INSERT INTO fam(s) VALUES ('王'),('李'),('张'),('刘'),('陈'),('杨'),('黄'),('赵'),('吴'),('周'),('徐'),('孙'),('马'),
 ('朱'),('胡'),('郭'),('何'),('高'),('林'),('罗'),('郑'),('梁'),('谢'),('宋'),('唐'),('许'),('韩'),('冯'),('邓'),('曹');
CREATE TEMP TABLE given(k INTEGER PRIMARY KEY, s TEXT);
INSERT INTO given(s) VALUES ('伟'),('芳'),('娜'),('秀英'),('敏'),('静'),('丽'),('强'),('磊'),('军'),('洋'),('勇'),('艳'),
 ('杰'),('娟'),('涛'),('明'),('超'),('秀兰'),('霞'),('平'),('刚'),('桂英'),('建华'),('建国'),('志强'),('小红'),('海燕');
CREATE TEMP TABLE goods(k INTEGER PRIMARY KEY, s TEXT, pack TEXT);
INSERT INTO goods(s, pack) VALUES ('服装','纸箱'),('鞋子','纸箱'),('电子配件','纸箱'),('五金','木箱'),('灯具','纸箱'),
 ('布料','编织袋'),('化妆品','纸箱'),('玩具','纸箱'),('茶叶','纸箱'),('配件','木架'),('皮具','编织袋'),('日用品','纸箱'),
 ('食品','泡沫箱'),('家具','木架'),('陶瓷','木箱'),('文件','袋装');

-- Members: 5,000 customers.
INSERT INTO t_vip(vipno, vipname, vipsfcard, vipmobile, vipphones, vipbankname, vipbankacc, vipcontent, pinyin, vippra)
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000)
SELECT printf('%05d', i),
       (SELECT s FROM fam WHERE k = 1 + i % 30) || (SELECT s FROM given WHERE k = 1 + (i / 30) % 28)
           || CASE WHEN i % 7 = 0 THEN '商行' WHEN i % 11 = 0 THEN '服饰' ELSE '' END,
       printf('4401%014d', i * 7919), printf('139%08d', i * 3571 % 100000000), '', '工商银行',
       printf('6222%015d', i * 104729), '', printf('KH%d', i), 0
FROM c;

-- Vehicles: 200.
INSERT INTO t_carinfo(carno, vin, carmobile, carhoner, status)
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200)
SELECT printf('C%03d', i), printf('粤A%05d', 10000 + i * 37), printf('137%08d', i * 12347),
       (SELECT s FROM fam WHERE k = 1 + (i * 7) % 30) || '师傅', CASE WHEN i % 13 = 0 THEN 2 ELSE 0 END
FROM c;

-- Waybills. Waybill i is taken in at t_start + i * span / n (oldest first).
-- Of each block of `per_list` consecutive waybills, all go to one
-- destination and, once loaded, onto one loading list. 4% are arrivals from
-- another branch; 1% are deleted (they keep status 4). The newest 3,000 are
-- still in stock, the 20,000 before them loaded and on their way (36),
-- everything older closed (80).
CREATE TEMP TABLE w AS
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c, p WHERE i < p.n)
SELECT i,
       (SELECT k FROM destpick WHERE r = ((i - 1) / per_list * 2654435761) % 100) AS dk,
       CAST(t_start + (t_end - 7200 - t_start) * (i * 1.0 / n) AS INTEGER) AS ts,
       (i * 40503) % 100 AS r1,
       (i * 69069 + 12345) % 1000 AS r2,
       n - i AS age,
       CASE WHEN (i * 69069 + 12345) % 100 < 45 THEN '现付' WHEN (i * 69069 + 12345) % 100 < 80 THEN '提付'
            WHEN (i * 69069 + 12345) % 100 < 86 THEN '回付' WHEN (i * 69069 + 12345) % 100 < 91 THEN '扣付'
            WHEN (i * 69069 + 12345) % 100 < 98 THEN '挂账' ELSE '双方付' END AS fyffs,
       (10 + (i * 31) % 290) * 1.0 AS fee
FROM c, p;

INSERT INTO t_tyd(id, tydh, huono, sendnet, recnet, vipno, vipname, vipmobile, recname, recmobile, fyffs,
                  sendyf, recyf, dshk, smbz, bzf, bzfl, ifsend, sendfy, getclass, sendfytotel, hwstatus,
                  hwname, hwbz, hwnum, hwcontent, hwclass, getdatetime, operid, optime, ifdel, zzwd, zzfy,
                  gztotel, ifjs, opername, send2, ifsel, jsdate, overtime, sxf)
SELECT w.i,
       substr(strftime('%Y%m%d', w.ts, 'unixepoch'), 3) || printf('%06d', w.i % 1000000),
       d.short || '-' || (w.i % 9000 + 1) || '-' || (1 + w.r2 % 8),
       CASE WHEN w.r1 < 4 THEN d.name ELSE p.local END,
       CASE WHEN w.r1 < 4 THEN p.local ELSE d.name END,
       CASE WHEN w.r2 % 10 < 3 THEN printf('%05d', 1 + w.i % 5000) ELSE '' END,
       (SELECT s FROM fam WHERE k = 1 + w.i % 30) || (SELECT s FROM given WHERE k = 1 + (w.i / 7) % 28),
       printf('13%09d', (w.i * 7919) % 1000000000),
       (SELECT s FROM fam WHERE k = 1 + (w.i / 3) % 30) || (SELECT s FROM given WHERE k = 1 + (w.i / 11) % 28),
       printf('15%09d', (w.i * 104729) % 1000000000),
       m.fyffs,
       CASE WHEN m.fyffs IN ('现付', '扣付') THEN m.fee WHEN m.fyffs = '双方付' THEN m.fee / 2 ELSE 0 END,
       CASE WHEN m.fyffs = '提付' THEN m.fee WHEN m.fyffs = '双方付' THEN m.fee - m.fee / 2 ELSE 0 END,
       CASE WHEN w.r2 < 300 THEN (1 + w.r2 % 50) * 100.0 ELSE 0 END,
       0, CASE WHEN w.r2 % 9 = 0 THEN 5.0 ELSE 0 END, 0,
       CASE WHEN w.r2 % 17 = 0 THEN 1 ELSE 0 END, CASE WHEN w.r2 % 17 = 0 THEN 20.0 ELSE 0 END,
       0, m.fee,
       CASE WHEN w.r1 >= 99 THEN 4 WHEN w.age < 3000 THEN 4 WHEN w.age < 23000 THEN 36 ELSE 80 END,
       g.s, g.pack, 1 + w.r2 % 8, '', CASE WHEN w.r1 < 4 THEN 1 ELSE 0 END,
       datetime(w.ts, 'unixepoch'), 1 + w.i % 3, datetime(w.ts, 'unixepoch'),
       CASE WHEN w.r1 >= 99 THEN 1 ELSE 0 END,
       '', 0, 0,
       -- Freight paid on return or on account is settled later; of the last
       -- 60,000 waybills a fifth of those is still open.
       CASE WHEN m.fyffs IN ('回付', '挂账') AND (w.age < 60000 AND w.r2 % 5 = 0 OR w.age < 3000) THEN 0 ELSE 1 END,
       (SELECT usercode FROM t_user WHERE id = 2 + w.i % 3), 0, '0',
       CASE WHEN m.fyffs IN ('回付', '挂账') THEN '' ELSE datetime(w.ts, 'unixepoch') END,
       CASE WHEN w.age >= 23000 AND w.r1 < 99 THEN datetime(w.ts + 86400 * 4, 'unixepoch') ELSE '' END,
       CASE WHEN w.r2 < 300 THEN 2.0 ELSE 0 END
FROM w
JOIN p
JOIN dest d ON d.k = w.dk
JOIN goods g ON g.k = 1 + w.r2 % 16
JOIN w m ON m.rowid = w.rowid;

-- Loading lists: one per block of waybills sent from here that has left
-- stock; the lines are the undeleted waybills of the block.
INSERT INTO t_zcd(id, zcdh, zcwd, dhwd, vin, siji, dhr, totelnum, totelhs, zcfff, recff, status, clid, ifjs, jsdate,
                  operid, optime, opername, ifsel, ncontent)
SELECT b.blk, 'ZC' || substr(strftime('%Y%m%d', b.ts, 'unixepoch'), 3) || printf('%06d', b.blk % 1000000),
       p.local, b.recnet, car.vin, car.carhoner, '', b.pieces, b.cnt,
       100.0 + (b.blk * 37) % 900, 0,
       CASE WHEN b.newest >= 23000 THEN 2 WHEN b.newest >= 3000 THEN 0 ELSE 0 END,
       car.id,
       CASE WHEN b.oldest_age >= 30000 THEN 1 ELSE 0 END,
       CASE WHEN b.oldest_age >= 30000 THEN datetime(b.ts + 86400 * 20, 'unixepoch') ELSE '' END,
       1 + b.blk % 3, datetime(b.ts, 'unixepoch'), (SELECT usercode FROM t_user WHERE id = 2 + b.blk % 3), '0', ''
FROM (SELECT (w.i - 1) / p.per_list + 1 AS blk, max(w.ts) + 3600 AS ts, t.recnet AS recnet, sum(t.hwnum) AS pieces,
             count(*) AS cnt, min(w.age) AS newest, min(w.age) AS oldest_age
      FROM w JOIN p JOIN t_tyd t ON t.id = w.i
      WHERE t.ifdel = 0 AND t.sendnet = p.local AND t.hwstatus >= 6
      GROUP BY 1) b
JOIN p
JOIN t_carinfo car ON car.id = 1 + (b.blk * 7) % 200;

INSERT INTO t_zcdmx(tydid, zcdid)
SELECT t.id, (t.id - 1) / p.per_list + 1
FROM t_tyd t JOIN p
WHERE t.ifdel = 0 AND t.sendnet = p.local AND t.hwstatus >= 6
ORDER BY t.id;

-- The goods-status history: taken in; loaded; closed.
INSERT INTO t_hwstatus(tydid, operid, optime, status, xgid, xgtype, hscontent, opername)
SELECT id, operid, optime, '新开托运单', id, '托运单', '', opername FROM t_tyd ORDER BY id;
INSERT INTO t_hwstatus(tydid, operid, optime, status, xgid, xgtype, hscontent, opername)
SELECT m.tydid, z.operid, z.optime, '货物装车', z.id, '装车单', '', z.opername
FROM t_zcdmx m JOIN t_zcd z ON z.id = m.zcdid ORDER BY m.id;
INSERT INTO t_hwstatus(tydid, operid, optime, status, xgid, xgtype, hscontent, opername)
SELECT id, operid, overtime, '客户提货', id, '提货单', '', opername FROM t_tyd WHERE hwstatus = 80 ORDER BY id;

-- Settlement slips for the freight settled later: one slip per customer
-- per 20 waybills, in the order they were taken in.
CREATE TEMP TABLE js AS
SELECT id AS tydid, (row_number() OVER (ORDER BY id) - 1) / 20 + 1 AS slip, optime, sendfytotel
FROM t_tyd WHERE fyffs IN ('回付', '挂账') AND ifjs = 1;
CREATE INDEX temp.ix_js_tydid ON js(tydid);
INSERT INTO t_calculate(id, opername, operid, optime, jsdno, jsdnum, custype, cusid, jsje, jsdtype, jsoutgo)
SELECT slip, 'zhang', 2, datetime(max(optime), '+3 days'), printf('JS%08d', slip), count(*),
       CASE WHEN slip % 3 = 0 THEN 1 ELSE 0 END, CASE WHEN slip % 3 = 0 THEN 1 + slip % 5000 ELSE 0 END,
       sum(sendfytotel), 1, 1
FROM js GROUP BY slip;
INSERT INTO t_calculatemx(jsdid, jscusid) SELECT slip, tydid FROM js ORDER BY tydid;
UPDATE t_tyd SET jsdate = (SELECT c.optime FROM js JOIN t_calculate c ON c.id = js.slip WHERE js.tydid = t_tyd.id)
WHERE fyffs IN ('回付', '挂账') AND ifjs = 1;
-- Vehicle settlement slips for the settled loading lists, 10 per slip.
INSERT INTO t_calculate(opername, operid, optime, jsdno, jsdnum, custype, cusid, jsje, jsdtype, jsoutgo)
SELECT 'li', 3, max(jsdate), printf('CJ%08d', (id - 1) / 10), count(*), 2, min(clid), sum(zcfff), 2, -1
FROM t_zcd WHERE ifjs = 1 GROUP BY (id - 1) / 10;

-- The cash book, in time order. Items: freight taken in (every waybill sent
-- from here), freight paid on pickup, cash on delivery taken and paid out,
-- the vehicle freight of every loading list, settled freight, delivery fees.
CREATE TEMP TABLE cb(xgid INTEGER, xgtype TEXT, outgoings INTEGER, operid INTEGER, optime TEXT, jkcontent TEXT,
                     payje REAL, fyname TEXT, opername TEXT);
INSERT INTO cb SELECT id, '托运单', 1, operid, optime, '托运费', sendyf + bzf, '收取货物', opername
FROM t_tyd WHERE ifdel = 0;
INSERT INTO cb SELECT id, '提货单', 1, operid, overtime, '提付运费', recyf, '客户提货', opername
FROM t_tyd WHERE recyf > 0 AND hwstatus = 80;
INSERT INTO cb SELECT id, '提货单', 1, operid, overtime, '代收货款', dshk, '提代收款', opername
FROM t_tyd WHERE dshk > 0 AND hwstatus = 80;
INSERT INTO cb SELECT id, '返款单', -1, operid, datetime(overtime, '+2 days'), '代收货款', dshk - sxf, '发代收款', opername
FROM t_tyd WHERE dshk > 0 AND hwstatus = 80;
INSERT INTO cb SELECT id, '装车单', -1, operid, optime, '运费', zcfff, '货物装车', opername FROM t_zcd;
INSERT INTO cb SELECT id, '结算单', 1, operid, optime, '运费结算', jsje, '运费结算', opername
FROM t_calculate WHERE jsdtype = 1;
INSERT INTO cb SELECT id, '结算单', -1, operid, optime, '装车单结算', jsje, '装车单结算', opername
FROM t_calculate WHERE jsdtype = 2;
INSERT INTO cb SELECT id, '送货单', 1, operid, datetime(optime, '+1 days'), '送货费', sendfy, '送货上门', opername
FROM t_tyd WHERE ifsend = 1 AND hwstatus = 80;
-- The rest of the day's small takings and costs, to reach a busy office's size.
INSERT INTO cb
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1400000)
SELECT 1 + (i * 13) % 1000000, '托运单', CASE WHEN i % 4 = 0 THEN -1 ELSE 1 END, 1 + i % 3,
       datetime(t_start + (t_end - 7200 - t_start) * (i * 1.0 / 1400000), 'unixepoch'), '',
       5.0 + i % 40, CASE i % 4 WHEN 0 THEN '货物转出' WHEN 1 THEN '到货签收' WHEN 2 THEN '送货上门' ELSE '确认返款' END,
       (SELECT usercode FROM t_user WHERE id = 2 + i % 3)
FROM c, p;

-- Daily hand-in slips: one per operator and day, except today's, which are
-- still to be handed in (paymentid 0).
INSERT INTO t_paymentdetail(paymentid, xgid, xgtype, outgoings, operid, optime, jkcontent, payje, fyname, opername)
SELECT 0, xgid, xgtype, outgoings, operid, optime, jkcontent, payje, fyname, opername
FROM cb WHERE optime IS NOT NULL AND optime <> '' ORDER BY optime;
-- The newest 1,500 rows of operator 2 stay open for the hand-in.
CREATE TEMP TABLE keep_open AS
SELECT id FROM t_paymentdetail WHERE operid = 2 ORDER BY optime DESC LIMIT 1500;
INSERT INTO t_Payment(operid, optime, status, totel, examineid, payeeid, examinetime, payeetime, jkcontent, paymentno,
                      opername, ifsel)
SELECT operid, substr(optime, 1, 10) || ' 20:00:00', 3,
       round(sum(payje * outgoings), 4), 'admin', 'admin', substr(optime, 1, 10) || ' 21:00:00',
       substr(optime, 1, 10) || ' 21:00:00', '', 'JK' || replace(substr(optime, 1, 10), '-', '') || operid,
       min(opername), '0'
FROM t_paymentdetail
WHERE id NOT IN (SELECT id FROM keep_open) AND substr(optime, 1, 10) < date('now', 'localtime')
GROUP BY substr(optime, 1, 10), operid
ORDER BY 2, 1;
CREATE TEMP TABLE slipkey(k TEXT PRIMARY KEY, id INTEGER);
INSERT INTO slipkey SELECT substr(optime, 1, 10) || '/' || operid, id FROM t_Payment;
UPDATE t_paymentdetail SET paymentid = coalesce((SELECT id FROM slipkey WHERE k = substr(optime, 1, 10) || '/' || operid), 0)
WHERE id NOT IN (SELECT id FROM keep_open);

-- Phone book and log.
INSERT INTO t_shrinfo(mobile, name)
SELECT recmobile, min(recname) FROM t_tyd WHERE id % 20 = 0 GROUP BY recmobile;
INSERT INTO t_log(xgid, xgtype, operid, optime, opername, logcontent)
SELECT id, '托运单', operid, optime, opername, '修改托运单' FROM t_tyd WHERE id % 10 = 3;
