"""Vehicle settlement as an operator does it: unsettled loading lists of two
vehicles are on the database; "装车单结算" lists those of the vehicle typed
into the vehicle box, one list is marked in the column 选择 and settled in the
posting dialog; the rows of the settlement are read back and the vehicle
settlement slip, printed at once after the posting, is read from its PDF.
Then "装车查询" shows the list as settled and "装车单汇总" sums the open
waybills of the lists."""
import datetime
import os
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, xdo,
                     set_text, key, screenshot, all_texts, text_of, find_all, showing, extents)


def login(prog, password):
    app = prog.app()
    set_text(by_id(app, "RE_userpass"), password)
    press(by_id(app, "RBB_ok"))
    by_id(app, "Frm_main")
    return app


def gone(app, name):
    wait_for(lambda: not find_all(app, lambda n: n.description == "id=" + name and showing(n)), 10,
             "%s to close" % name)


def grid_texts(dlg, grid):
    return all_texts(by_id(dlg, grid))


def answer(app, text, button):
    box = wait_message(app, text)
    press(by_name(box, button, role="push button"))
    wait_for(lambda: not showing(box), 10, "the box %r to close" % text)


def click_mark(grid, zcdh):
    """Clicks the 选择 cell of the row that shows the loading-list number."""
    header = by_name(grid, "选择")
    cell = by_name(grid, zcdh)
    hx, _, hw, _ = extents(header)
    _, cy, _, ch = extents(cell)
    xdo("mousemove", "--sync", str(hx + hw // 2), str(cy + ch // 2))
    xdo("click", "1")


def open_entry(app, group, caption):
    main = by_id(app, "Frm_main")
    press(by_id(app, group))
    click(by_name(main, caption, role="push button"))


LIST = ("insert into t_zcd(zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,jsdate,operid,"
        "optime,opername,ifsel) values(?,?,?,?,'赵六','钱七',?,?,?,?,0,?,?,'',1,?,'王五','0')")

WAYBILL = ("insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,"
           "dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,"
           "getdatetime,operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values"
           "(?,'京-1','本地网点','北京','101','张三丰','13800000001','李四海','13900002222',?,?,0,0,0,0,2,0,0,0,0,?,"
           "'五金','纸箱',2,'',0,?,1,?,0,'',0,?,'王五',0,'0','','',0)")


def test_vehicle_settlement():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    # The vehicle settlement slip is printed at once after a posting.
    pdir.sql("update t_setting set bitpra2=1024")
    pdir.sql("insert into t_carinfo(id,carno,vin,carmobile,carhoner,status) values"
             "(1,'001','京A11111','13800000011','刘一',0),(2,'002','京B22222','13800000022','陈二',0)")
    today = datetime.date.today().strftime("%Y-%m-%d")
    lists = [
        # zcdh, zcwd, dhwd, vin, totelnum, totelhs, zcfff, recff, clid, ifjs, time
        ("ZC0001", "本地网点", "北京", "京A11111", 5, 2, 150.5, 20, 1, 0, today + " 08:00:00"),
        ("ZC0002", "本地网点", "上海", "京A11111", 3, 1, 300, 0, 1, 0, today + " 09:00:00"),
        # Never offered: settled, another vehicle's, loaded elsewhere.
        ("ZC0003", "本地网点", "北京", "京A11111", 1, 1, 80, 0, 1, 1, today + " 10:00:00"),
        ("ZC0004", "本地网点", "北京", "京B22222", 1, 1, 90, 0, 2, 0, today + " 11:00:00"),
        ("BJ0001", "北京", "本地网点", "京A11111", 1, 1, 70, 60, 1, 0, today + " 12:00:00"),
    ]
    for row in lists:
        pdir.sql(LIST, row)
    zid = dict(pdir.query("select zcdh, id from t_zcd"))
    # Two waybills on ZC0001: one paid on return and still open, one settled at loading.
    for tydh, fyffs, sendyf, status, ifjs in (("BD0001", "回付", 100, 36, 0), ("BD0002", "现付", 50, 80, 1)):
        pdir.sql(WAYBILL, (tydh, fyffs, sendyf, status, today + " 07:00:00", today + " 07:00:00", ifjs))
    for (tid,) in pdir.query("select id from t_tyd order by id"):
        pdir.sql("insert into t_zcdmx(tydid,zcdid) values(?,?)", (tid, zid["ZC0001"]))

    printed_to = pdir.path("printed")
    os.makedirs(printed_to)
    slip = os.path.join(printed_to, "print-1.pdf")
    prog = Program(pdir, extra_env={"FREIGHT_PRINT_TO_FILE": printed_to})
    app = login(prog, "123456")

    # ---- the list: nothing until a vehicle is chosen.
    open_entry(app, "RzGroup4", "装车单结算")
    lst = by_id(app, "Frm_carjs")
    box = by_id(lst, "RzButtonEdit1")
    set_text(box, "京A")
    wait_for(lambda: "京A11111" in grid_texts(lst, "DBGridEh2"), 10, "the vehicle drop-down")
    assert "京B22222" not in grid_texts(lst, "DBGridEh2")
    screenshot("vehicle-settlement-dropdown")
    key("Return")
    wait_for(lambda: "ZC0002" in grid_texts(lst, "DBGridEh1"), 10, "the vehicle's loading lists")
    assert text_of(box) == "京A11111", text_of(box)
    rows = grid_texts(lst, "DBGridEh1")
    assert "ZC0001" in rows and "150.50" in rows and "300.00" in rows, rows
    for other in ("ZC0003", "ZC0004", "BJ0001"):
        assert other not in rows, rows

    # ---- mark ZC0001 in the column 选择: the mark is stored at once.
    grid = by_id(lst, "DBGridEh1")
    click_mark(grid, "ZC0001")
    wait_for(lambda: pdir.query("select ifsel from t_zcd where zcdh='ZC0001'") == [("1",)], 10, "the mark")
    assert pdir.query("select ifsel from t_zcd where zcdh='ZC0002'") == [("0",)]
    screenshot("vehicle-settlement-list")

    # ---- the posting dialog: the marked list, count and amount, then "结算".
    press(by_id(lst, "RzBitBtn2"))
    dlg = by_id(app, "Frm_carjsover")
    wait_for(lambda: text_of(by_id(dlg, "RzNumericEdit2")) == "150.50", 10, "the amount 150.50")
    assert text_of(by_id(dlg, "RzNumericEdit1")) == "1"
    assert text_of(by_id(dlg, "RzEdit1")) == "京A11111"
    posted = grid_texts(dlg, "DBGridEh1")
    assert "ZC0001" in posted and "ZC0002" not in posted, posted
    screenshot("vehicle-settlement-posting")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要结算吗？", "是(Y)")
    answer(app, "结算完毕！", "确定")
    gone(app, "Frm_carjsover")
    # Back in the list: the settled list is gone, the other stays unmarked.
    wait_for(lambda: "ZC0001" not in grid_texts(lst, "DBGridEh1"), 10, "the settled list to leave")
    assert "ZC0002" in grid_texts(lst, "DBGridEh1")
    screenshot("vehicle-settlement-after")

    # ---- the rows of the settlement.
    head = pdir.query("select id, opername, jsdno, jsdnum, custype, cusid, jsje, jsdtype, jsoutgo, optime "
                      "from t_calculate")
    assert len(head) == 1 and head[0][1:9] == ("岱禾公司", "", 1, 2, 1, 150.5, 2, 1), head
    jsid, optime = head[0][0], head[0][9]
    assert pdir.query("select jsdid, jscusid from t_calculatemx") == [(jsid, zid["ZC0001"])]
    settled = pdir.query("select zcdh, ifjs, jsdate from t_zcd where zcdh in ('ZC0001','ZC0002') order by zcdh")
    t = datetime.datetime.strptime(optime, "%Y-%m-%d %H:%M:%S")
    assert settled == [("ZC0001", 1, t.strftime("%Y年%m月%d日%H时%M分%S秒")), ("ZC0002", 0, "")], settled
    cash = pdir.query("select xgid, xgtype, payje, outgoings, fyname, jkcontent, paymentid from t_paymentdetail")
    assert cash == [(zid["ZC0001"], "装车单", 150.5, -1, "装车单结算", "运输费150", 0)], cash
    assert pdir.query("select xgid, xgtype, logcontent from t_log where logcontent='装车单结算'") == \
        [(jsid, "结算单", "装车单结算")]
    assert pdir.query("select count(*) from t_hwstatus") == [(0,)]

    # ---- the vehicle settlement slip, printed after the posting.
    wait_for(lambda: os.path.exists(slip) and os.path.getsize(slip) > 0, 20, "the printed slip")
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", slip, "-"], capture_output=True, text=True).stdout
    flat = "".join(text.split())
    assert "车辆结算单" in flat and "ZC0001" in flat and "京A11111" in flat, text
    assert "150.50" in flat and "ZC0002" not in flat, text
    subprocess.run(["pdftoppm", "-r", "60", "-png", "-singlefile", slip,
                    os.path.join(os.environ.get("E2E_OUT", pdir.dir), "vehicle-settlement-slip")], check=False)

    press(by_id(lst, "RzBitBtn1"))
    gone(app, "Frm_carjs")

    # ---- the loading-list query: this month's lists, ZC0001 now settled.
    open_entry(app, "RzGroup6", "装车查询")
    q = by_id(app, "Frm_zcdcx")
    wait_for(lambda: "ZC0004" in grid_texts(q, "DBGridEh1"), 10, "the loading lists")
    rows = grid_texts(q, "DBGridEh1")
    assert "已结算" in rows and "未结算" in rows and "BJ0001" in rows, rows
    set_text(by_id(q, "RzEdit1"), "ZC0001")
    wait_for(lambda: "ZC0002" not in grid_texts(q, "DBGridEh1"), 10, "the number filter")
    rows = grid_texts(q, "DBGridEh1")
    assert "ZC0001" in rows and "已结算" in rows and "未结算" not in rows, rows
    screenshot("loading-query")
    press(by_id(q, "RzBitBtn1"))
    gone(app, "Frm_zcdcx")

    # ---- the loading-list summary: one row per list with waybills.
    open_entry(app, "RzGroup7", "装车单汇总")
    s = by_id(app, "Frm_hzzcd")
    wait_for(lambda: "ZC0001" in grid_texts(s, "DBGridEh1"), 10, "the summary")
    rows = grid_texts(s, "DBGridEh1")
    assert "ZC0002" not in rows, rows        # no waybills on it
    assert "100.00" in rows, rows            # the open later-paid freight on this side
    screenshot("loading-summary")
    press(by_id(s, "RzBitBtn1"))
    gone(app, "Frm_hzzcd")
    prog.kill()


if __name__ == "__main__":
    run(test_vehicle_settlement)
