"""Loading to one of two branches with similar names: 北京 and 北京西 (北京西
created first). The picking dialog offers only the 北京 waybills for 北京;
all of them are loaded to 北京; the list, its lines and its automatic print
hold the 北京 waybills and no 北京西 one. The print is rendered to a PNG to be
looked at. The "打印" button of the loading dialog offers its menu."""
import os
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, type_text, key,
                     screenshot, all_texts, text_of, login_section, popup_item, visible_windows, login,
                     answer, gone)


def grid_texts(dlg, name):
    return all_texts(by_id(dlg, name))


BRANCHES = """
insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1) values
  ('0001','本地网点','本','本地物流公司','BDWD',1,0,0),
  ('0004','北京西','京西','北京西物流','BJX',0,1,0),
  ('0002','北京','京','北京物流','BJ',0,1,0);
insert into t_setting(gsshortname,collmonperrate,collmonmin,collmonnoin,Maintenancefeerate,
  Maintenancefeemin,yffs,bitpra1,bitpra2) values('岱禾',2548,2,1,2548,2,95,0,2);
"""

STOCK = """
insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,
  hwname,hwbz,hwnum,hwstatus,ifdel,ifjs,getdatetime,optime,opername,overtime,hwclass,getclass) values
  ('0001011201050001','京05-2-001','本地网点','北京','张三','13800000001','李四','13900000002','现付',50,0,0,
   '电脑','纸箱',2,4,0,1,'2024-01-05 09:00:00','2024-01-05 09:00:00','岱禾公司','',0,0),
  ('0001011201050002','京05-3-002','本地网点','北京','王五','13800000003','赵六','13900000004','现付',80,0,0,
   '服装','编织袋',3,4,0,1,'2024-01-05 10:00:00','2024-01-05 10:00:00','岱禾公司','',0,0),
  ('0001011201050003','京西05-1-003','本地网点','北京西','孙七','13800000005','周八','13900000006','现付',30,0,0,
   '灯具','木箱',1,4,0,1,'2024-01-05 11:00:00','2024-01-05 11:00:00','岱禾公司','',0,0);
insert into t_carinfo(carno,vin,carhoner,carmobile,status) values('6001','京A12345','张师傅','13800000009',0);
"""

BEIJING = ("0001011201050001", "0001011201050002")
WEST = "0001011201050003"


def test_loading_destination():
    pdir = ProgramDir()
    pdir.sql(BRANCHES)
    pdir.write_ini("[database]\ndatabasetype=1\n" + login_section("岱禾公司", "123456"))
    pdir.sql(STOCK)
    printed_to = pdir.path("printed")
    os.makedirs(printed_to)
    printed = os.path.join(printed_to, "print-1.pdf")
    prog = Program(pdir, extra_env={"FREIGHT_PRINT_TO_FILE": printed_to})
    app = login(prog, "123456")

    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup3"))
    click(by_name(main, "货物装车", role="push button"))
    pick = by_id(app, "Frm_hwzc")
    wait_for(lambda: WEST in grid_texts(pick, "DBGridEh1"), 10, "the stock list")

    combo = by_id(pick, "RzComboBox2")
    click(combo)
    click(by_name(app, "北京", role="list item"))
    wait_for(lambda: WEST not in grid_texts(pick, "DBGridEh1"), 10, "the 北京 waybills only")
    stock = grid_texts(pick, "DBGridEh1")
    assert all(t in stock for t in BEIJING), stock
    press(by_id(pick, "RzBitBtn4"))
    wait_for(lambda: all(t in grid_texts(pick, "DBGridEh2") for t in BEIJING), 10, "both 北京 waybills chosen")
    assert WEST not in grid_texts(pick, "DBGridEh2")
    screenshot("loading-destination-picking")

    press(by_id(pick, "RzBitBtn2"))
    dlg = by_id(app, "Frm_hwzcover")
    wait_for(lambda: text_of(by_id(dlg, "RzButtonEdit2")) == "北京", 10, "the destination handed over")
    wait_for(lambda: text_of(by_id(dlg, "RzNumericEdit3")) == "2", 10, "two waybills listed")
    # The "打印" button's menu (popup menus are not on the accessibility
    # bus: its window is waited for and looked at in the screenshot).
    before = visible_windows()
    popup_item(by_id(dlg, "RzBitBtn3"))
    screenshot("loading-destination-print-menu")
    key("Escape")
    wait_for(lambda: len(visible_windows()) == len(before), 10, "the menu to close")

    click(by_id(dlg, "RzButtonEdit1"))
    type_text("6001")
    wait_for(lambda: by_id(dlg, "DBGrid1", timeout=5), 10, "the vehicle drop-down")
    key("Return")
    wait_for(lambda: "京A12345" in all_texts(by_id(dlg, "RzComboBox2")) or text_of(by_id(dlg, "RzComboBox2")) == "京A12345",
             10, "the plate taken from the vehicle")
    screenshot("loading-destination-confirm")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要装车吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    gone(app, "Frm_hwzcover")

    rows = pdir.query("select id, dhwd, totelhs, zcdh from t_zcd")
    assert len(rows) == 1 and rows[0][1:3] == ("北京", 2), rows
    zcdid, zcdh = rows[0][0], rows[0][3]
    lines = pdir.query("select b.tydh, b.recnet from t_zcdmx a join t_tyd b on b.id=a.tydid where a.zcdid=? "
                       "order by b.tydh", (zcdid,))
    assert lines == [(BEIJING[0], "北京"), (BEIJING[1], "北京")], lines
    assert pdir.query("select hwstatus from t_tyd where tydh=?", (WEST,)) == [(4,)]

    # The automatic print: the saved list, 北京 waybills only.
    wait_for(lambda: os.path.exists(printed) and os.path.getsize(printed) > 0, 20, "the printed loading list")
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", printed, "-"], capture_output=True, text=True).stdout
    flat = "".join(text.split())
    assert "装车单" in flat and zcdh in flat, text
    assert all(t in flat for t in BEIJING), text
    assert WEST not in flat and "北京西" not in flat, text
    subprocess.run(["pdftoppm", "-r", "70", "-png", "-singlefile", printed,
                    os.path.join(os.environ.get("E2E_OUT", pdir.dir), "loading-destination-print")], check=False)

    # The 北京西 waybill is still in stock for its own destination.
    wait_for(lambda: all(t not in grid_texts(pick, "DBGridEh1") for t in BEIJING), 10, "the picking dialog reloaded")
    press(by_id(pick, "RzBitBtn1"))
    gone(app, "Frm_hwzc")
    prog.kill()


if __name__ == "__main__":
    run(test_loading_destination)
