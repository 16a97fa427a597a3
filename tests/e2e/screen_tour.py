"""The screens an operator works in, opened one after the other on the screen
the test asked for (run.sh starts Xvfb at that size): the main window with
its centre picture, 综合查询 with its 更多 panel, the waybill form with
its stock list, the loading picker and the loading dialog, both settlement
lists, the payment confirmation and the three business reports after a
style change. Each form must lie inside the screen with all its buttons
inside the form; the grid footers and the mark cells are read over
accessibility; a screenshot of each is kept to be looked at."""
import datetime
import os

import pyatspi

from harness import (ProgramDir, Program, by_id, by_name, wait_for, press, click, key, xdo, screenshot, choose,
                     login, open_entry, gone, find_all, showing, extents, set_text, all_texts, wait_message)

# 18-character waybill numbers, as the numbering makes them.
STOCK = """
insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,
  hwname,hwbz,hwnum,hwstatus,ifdel,ifjs,getdatetime,optime,opername,overtime,hwclass,getclass) values
  ('200110010000000001','京05-2-001','本地网点','北京','张三','13800000001','李四','13900000002','现付',50,0,100,
   '电脑','纸箱',2,4,0,1,'%(t)s 09:00:00','%(t)s 09:00:00','岱禾公司','',0,0),
  ('200110010000000002','京05-3-002','本地网点','北京','王五','13800000003','赵六','13900000004','回付',80,20,0,
   '服装','编织袋',3,4,0,0,'%(t)s 10:00:00','%(t)s 10:00:00','岱禾公司','',0,0),
  ('200110010000000003','沪05-1-003','本地网点','上海','孙七','13800000005','周八','13900000006','提付',0,30,0,
   '灯具','木箱',1,4,0,1,'%(t)s 11:00:00','%(t)s 11:00:00','岱禾公司','',0,0);
insert into t_carinfo(id,carno,vin,carhoner,carmobile,status) values(1,'6001','京A12345','张师傅','13800000009',0);
insert into t_zcd(zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,jsdate,operid,
  optime,opername,ifsel) values
  ('000101120105001','本地网点','北京','京A12345','张师傅','钱七',5,2,1234567.5,20,0,1,0,'',1,'%(t)s 08:00:00','岱禾公司','1'),
  ('000101120105002','本地网点','上海','京A12345','张师傅','钱七',3,1,300,0,0,1,0,'',1,'%(t)s 09:00:00','岱禾公司','0');
insert into t_Payment(operid,optime,status,totel,examineid,payeeid,examinetime,payeetime,jkcontent,paymentno,
  opername,ifsel) values
  (1,'%(t)s 12:00:00',2,1234567.5,'','','','%(cn)s','','0001100112010101','岱禾公司','1'),
  (1,'%(t)s 13:00:00',2,22,'','','','%(cn)s','','0001100112010102','岱禾公司','0');
insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values
  (0,1,'托运单',1,1,'%(t)s 09:00:00','现付运费',80000.5,'收取货物','岱禾公司'),
  (0,1,'装车单',-1,1,'%(t)s 09:30:00','付司机',800.25,'货物装车','岱禾公司'),
  (0,1,'装车单',-1,1,'%(t)s 10:00:00','运输费',8000.75,'装车单结算','岱禾公司'),
  (0,2,'托运单',1,1,'%(t)s 10:30:00','运费',1200,'运费结算','岱禾公司');
"""


def screen_size():
    w, h = os.environ.get("E2E_SCREEN", "1280x1024").split("x")
    return int(w), int(h)


def check_fits(dlg, what):
    """The form lies inside the screen and every button it shows lies inside the form."""
    sw, sh = screen_size()
    x, y, w, h = extents(dlg)
    assert x >= 0 and y >= 0 and x + w <= sw and y + h <= sh, (what, "form", (x, y, w, h), (sw, sh))
    for b in find_all(dlg, lambda n: n.getRoleName() == "push button" and showing(n)):
        bx, by_, bw, bh = extents(b)
        if bw <= 0 or bh <= 0:
            continue
        assert bx >= x and by_ >= y and bx + bw <= x + w and by_ + bh <= y + h, \
            (what, "button", b.name, (bx, by_, bw, bh), (x, y, w, h))
    return w, h


def inside(inner, outer):
    """Whether the rectangle (x, y, w, h) inner lies wholly inside outer."""
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def footer_of(dlg, grid):
    return by_id(by_id(dlg, grid), "GridFooter")


def checked_cells(grid):
    """The mark cells a screen reader hears as checked."""
    return [n for n in find_all(grid, lambda n: n.getRoleName() == "table cell" and showing(n)
                                and n.getState().contains(pyatspi.STATE_CHECKED))]


def click_mark(grid, number):
    """Clicks the 选择 cell of the row that shows the number."""
    hx, _, hw, _ = extents(by_name(grid, "选择"))
    _, cy, _, ch = extents(by_name(grid, number))
    xdo("mousemove", "--sync", str(hx + hw // 2), str(cy + ch // 2))
    xdo("click", "1")


def tour(tag):
    sw, sh = screen_size()
    today = datetime.date.today()
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql(STOCK % {"t": today.strftime("%Y-%m-%d"), "cn": today.strftime("%Y年%m月%d日") + "12时00分00秒"})
    prog = Program(pdir)
    app = login(prog, "123456")
    shots = []

    def shot(name):
        shots.append(screenshot("%s-%s" % (tag, name)))

    # ---- The main window: the centre picture and its three ways in lie
    # inside the centre panel and the screen.
    main = by_id(app, "Frm_main")
    panel = extents(by_id(main, "RzPanel2"))
    for name in ("Image1", "RzLabel1", "RzLabel6", "RzLabel18"):
        assert inside(extents(by_id(main, name)), panel) and inside(extents(by_id(main, name)), (0, 0, sw, sh)), \
            (name, extents(by_id(main, name)), panel, (sw, sh))
    shot("main-window")

    # ---- 综合查询 → 更多: the extra panel inside the form, each check box
    # inside its group.
    press(by_id(app, "Label3"))
    find = by_id(app, "Frm_findtyd")
    check_fits(find, "综合查询")
    press(by_id(find, "RzBitBtn3"))
    by_id(find, "RzPanel3")
    check_fits(find, "综合查询 更多")
    fx, fy, fw, fh = extents(find)
    for group in ("RzGroupBox1", "RzGroupBox2", "RzGroupBox3", "RzGroupBox4"):
        g = by_id(find, group)
        assert inside(extents(g), (fx, fy, fw, fh)), (group, extents(g), (fx, fy, fw, fh))
        for box in find_all(g, lambda n: n.getRoleName() == "check box" and showing(n)):
            assert inside(extents(box), extents(g)), (group, box.name, extents(box), extents(g))
    by_name(by_id(find, "RzGroupBox2"), "送货时挂账至客户", role="check box")
    shot("waybill-search-more")
    key("Escape")
    gone(app, "Frm_findtyd")

    # ---- 网点收货: the form and its stock list with the whole waybill numbers.
    open_entry(app, "RzGroup3", "网点收货")
    form = by_id(app, "Frm_tydinput")
    wait_for(lambda: "200110010000000003" in all_texts(by_id(form, "DBGridEh1")), 10, "the stock list")
    check_fits(form, "网点收货")
    footer = footer_of(form, "DBGridEh1")
    assert "合计" in footer.name, footer.name
    shot("waybill-form")
    key("Escape")
    gone(app, "Frm_tydinput")

    # ---- 货物装车: the picker, all of 北京 picked, then the loading dialog.
    open_entry(app, "RzGroup3", "货物装车")
    pick = by_id(app, "Frm_hwzc")
    wait_for(lambda: "200110010000000003" in all_texts(by_id(pick, "DBGridEh1")), 10, "the stock waybills")
    check_fits(pick, "货物装车")
    choose(app, by_id(pick, "RzComboBox2"), "北京")
    wait_for(lambda: "200110010000000003" not in all_texts(by_id(pick, "DBGridEh1")), 10, "the 北京 waybills")
    press(by_id(pick, "RzBitBtn4"))
    wait_for(lambda: "200110010000000002" in all_texts(by_id(pick, "DBGridEh2")), 10, "the picked waybills")
    shot("loading-picker")
    press(by_id(pick, "RzBitBtn2"))
    load = by_id(app, "Frm_hwzcover")
    wait_for(lambda: "200110010000000002" in all_texts(load), 10, "the loading dialog's list")
    check_fits(load, "装车")
    shot("loading-dialog")
    key("Escape")
    gone(app, "Frm_hwzcover")
    key("Escape")
    gone(app, "Frm_hwzc")

    # ---- 运费结算: the freight settlement list.
    open_entry(app, "RzGroup4", "运费结算")
    vip = by_id(app, "Frm_vipjs")
    check_fits(vip, "运费结算")
    shot("freight-settlement")
    key("Escape")
    gone(app, "Frm_vipjs")

    # ---- 装车单结算: the vehicle's lists, one marked; footer and marks read aloud.
    open_entry(app, "RzGroup4", "装车单结算")
    car = by_id(app, "Frm_carjs")
    set_text(by_id(car, "RzButtonEdit1"), "京A")
    wait_for(lambda: "京A12345" in all_texts(by_id(car, "DBGridEh2")), 10, "the vehicle drop-down")
    key("Return")
    grid = by_id(car, "DBGridEh1")
    wait_for(lambda: "000101120105002" in all_texts(grid), 10, "the vehicle's loading lists")
    check_fits(car, "装车单结算")
    click_mark(grid, "000101120105001")
    marked = wait_for(lambda: checked_cells(grid), 10, "the marked list's check mark")
    assert [m.name for m in marked] == ["✓"], [m.name for m in marked]
    footer = footer_of(car, "DBGridEh1")
    assert "1,234,867.50" in footer.name or "1234867.50" in footer.name, footer.name
    shot("vehicle-settlement")
    key("Escape")
    gone(app, "Frm_carjs")

    # ---- 交款确认: the slips, one marked.
    open_entry(app, "RzGroup4", "交款确认")
    jk = by_id(app, "Frm_jkqr")
    grid = by_id(jk, "DBGridEh1")
    wait_for(lambda: "0001100112010102" in all_texts(grid), 10, "the payment slips")
    check_fits(jk, "交款确认")
    if not checked_cells(grid):
        click_mark(grid, "0001100112010101")
    marked = wait_for(lambda: checked_cells(grid), 10, "the marked slip's check mark")
    assert [m.name for m in marked] == ["✓"], [m.name for m in marked]
    shot("payment-confirmation")
    key("Escape")
    gone(app, "Frm_jkqr")

    # ---- the three business reports after a change of style.
    for entry, name, style in (("营业日报", "Frm_rptday", "横向柱状图"), ("营业月报", "Frm_rptmonth", "柱状图"),
                               ("营业年报", "Frm_rptyear", "曲线图")):
        open_entry(app, "RzGroup7", entry)
        rpt = by_id(app, name)
        wait_for(lambda: "合计" in footer_of(rpt, "DBGridEh1").name, 10, "the report's footer")
        check_fits(rpt, entry)
        choose(app, by_id(rpt, "RzComboBox1"), "竖向柱状图" if name == "Frm_rptday" else "曲线图")
        choose(app, by_id(rpt, "RzComboBox1"), style)
        shot("report-" + name[4:])
        key("Escape")
        gone(app, name)

    prog.kill()
    return shots
