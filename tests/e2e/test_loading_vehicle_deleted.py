"""A vehicle deleted after it was picked is not loaded: the operator picks
two waybills for 北京 and, in 货物装车, the vehicle 6002 沪B22222; another
copy (here the sqlite3 shell on the same database file) deletes that
vehicle, as 车辆管理 allows while no loading list names it. "确认装车" and
"是" are refused with a clear message and nothing is written; the operator
picks 6001 instead and the list is saved with it."""
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, type_text, key,
                     screenshot, all_texts, text_of, login_section, login, answer, gone, wait_message, showing)


SETUP = """
insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1) values
  ('0001','本地网点','本','本地物流公司','BDWD',1,0,0),
  ('0002','北京','京','北京物流','BJ',0,1,0);
insert into t_setting(gsshortname,collmonperrate,collmonmin,collmonnoin,Maintenancefeerate,
  Maintenancefeemin,yffs,bitpra1,bitpra2) values('岱禾',2548,2,1,2548,2,95,0,0);
insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,
  hwname,hwbz,hwnum,hwstatus,ifdel,ifjs,getdatetime,optime,opername,overtime,hwclass,getclass) values
  ('0001011201050001','京05-2-001','本地网点','北京','张三','13800000001','李四','13900000002','现付',50,0,0,
   '电脑','纸箱',2,4,0,1,'2024-01-05 09:00:00','2024-01-05 09:00:00','岱禾公司','',0,0),
  ('0001011201050002','京05-3-002','本地网点','北京','王五','13800000003','赵六','13900000004','回付',80,0,0,
   '服装','编织袋',3,4,0,0,'2024-01-05 10:00:00','2024-01-05 10:00:00','岱禾公司','',0,0);
insert into t_carinfo(carno,vin,carhoner,carmobile,status) values
  ('6001','京A12345','张师傅','13800000009',0),
  ('6002','沪B22222','李师傅','13800000010',0);
"""

WAYBILLS = ("0001011201050001", "0001011201050002")


def other_copy(pdir, sql):
    """Runs SQL through the sqlite3 shell on the program's database file."""
    subprocess.run(["sqlite3", pdir.db_path, sql], check=True, timeout=60)


def pick_vehicle(dlg, code, plate):
    box = by_id(dlg, "RzButtonEdit1")
    click(box)
    key("ctrl+a", "BackSpace")
    type_text(code)
    wait_for(lambda: by_id(dlg, "DBGrid1", timeout=5), 10, "the vehicle drop-down")
    key("Return")
    combo = by_id(dlg, "RzComboBox2")
    wait_for(lambda: plate in all_texts(combo) or text_of(combo) == plate, 10, "the plate %s taken from the vehicle" % plate)


def test_loading_vehicle_deleted():
    pdir = ProgramDir()
    pdir.sql(SETUP)
    pdir.write_ini("[database]\ndatabasetype=1\n" + login_section("岱禾公司", "123456"))
    prog = Program(pdir)
    app = login(prog, "123456")

    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup3"))
    click(by_name(main, "货物装车", role="push button"))
    pick = by_id(app, "Frm_hwzc")
    wait_for(lambda: all(t in all_texts(by_id(pick, "DBGridEh1")) for t in WAYBILLS), 10, "the stock list")
    click(by_id(pick, "RzComboBox2"))
    click(by_name(app, "北京", role="list item"))
    press(by_id(pick, "RzBitBtn4"))
    wait_for(lambda: all(t in all_texts(by_id(pick, "DBGridEh2")) for t in WAYBILLS), 10, "both waybills chosen")
    press(by_id(pick, "RzBitBtn2"))

    dlg = by_id(app, "Frm_hwzcover")
    wait_for(lambda: text_of(by_id(dlg, "RzNumericEdit3")) == "2", 10, "two waybills listed")
    pick_vehicle(dlg, "6002", "沪B22222")
    fee = by_id(dlg, "RzNumericEdit1")
    click(fee)
    key("ctrl+a", "BackSpace")
    type_text("120")
    key("Tab")

    # The other copy deletes the picked vehicle: no loading list names it yet.
    other_copy(pdir, "delete from t_carinfo where carno='6002'")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要装车吗？", "是(Y)")
    box = wait_message(app, "所选的车辆已经被删除，请重新选择车辆！")
    screenshot("loading-vehicle-deleted")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), 10, "the refusal to close")
    for table in ("t_zcd", "t_zcdmx", "t_hwstatus", "t_paymentdetail", "t_log"):
        assert pdir.query("select count(*) from %s" % table) == [(0,)], table
    assert pdir.query("select group_concat(hwstatus) from t_tyd") == [("4,4",)]

    # Another vehicle: the list is saved with it, and the vehicle fee owed to it.
    pick_vehicle(dlg, "6001", "京A12345")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要装车吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    gone(app, "Frm_hwzcover")
    rows = pdir.query("select c.carno, z.totelhs, z.zcfff from t_zcd z join t_carinfo c on c.id = z.clid")
    assert rows == [("6001", 2, 120)], rows
    press(by_id(pick, "RzBitBtn1"))
    gone(app, "Frm_hwzc")
    prog.kill()


if __name__ == "__main__":
    run(test_loading_vehicle_deleted)
