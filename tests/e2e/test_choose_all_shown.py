"""全选 takes the waybills the list shows: "运费结算" lists two loaded waybills;
while it is open another program loads a third one, which makes it a
candidate too. "全选" moves only the two shown into the chosen list, the
refreshed candidate list now offers the third, and "结算" opens the posting
with 总票数 2."""
from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, key, login, gone,
                     screenshot, all_texts, text_of)
from test_freight_settlement import WAYBILL


def test_choose_all_shown():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("insert into t_vip(id,vipno,vipname,vipmobile,pinyin) values(5,'101','张三丰','13800000001','ZSF')")
    pdir.sql("insert into t_zcd(zcdh,zcwd,dhwd,optime) values('ZC1','本地网点','北京','2024-03-01 18:00:00')")
    for tydh, sendyf, status, t in (("BD0301001", 100, 36, "2024-03-01 09:00:00"),
                                    ("BD0301002", 40, 36, "2024-03-01 10:00:00"),
                                    ("BD0301003", 60, 4, "2024-03-01 11:00:00")):
        # tydh, huono, sendnet, recnet, vipno, vipname, fyffs, sendyf, recyf, bzf, ifsend, sendfy, hwstatus,
        # hwclass, getdatetime, optime, ifdel, zzfy, ifjs
        pdir.sql(WAYBILL, (tydh, "京-1", "本地网点", "北京", "101", "张三丰", "回付", sendyf, 0, 0, 0, 0, status, 0,
                           t, t, 0, 0, 0))
    prog = Program(pdir)
    app = login(prog, "123456")

    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup4"))
    click(by_name(main, "运费结算", role="push button"))
    lst = by_id(app, "Frm_vipjs")
    wait_for(lambda: "BD0301002" in all_texts(by_id(lst, "DBGridEh1")), 10, "the candidates")
    assert "BD0301003" not in all_texts(by_id(lst, "DBGridEh1"))

    # Another program loads the third waybill while the list is open.
    pdir.sql("update t_tyd set hwstatus=36 where tydh='BD0301003'")
    press(by_id(lst, "RzBitBtn4"))   # 全选
    wait_for(lambda: "BD0301002" in all_texts(by_id(lst, "DBGridEh3")), 10, "the chosen waybills")
    chosen = all_texts(by_id(lst, "DBGridEh3"))
    assert "BD0301001" in chosen and "BD0301003" not in chosen, chosen
    wait_for(lambda: "BD0301003" in all_texts(by_id(lst, "DBGridEh1")), 10, "the newcomer among the candidates")
    screenshot("choose-all-shown")

    press(by_id(lst, "RzBitBtn2"))   # 结算
    dlg = by_id(app, "Frm_vipjsover")
    wait_for(lambda: text_of(by_id(dlg, "RzNumericEdit1")) == "2", 10, "总票数 2")
    assert text_of(by_id(dlg, "RzNumericEdit2")) == "140.00", text_of(by_id(dlg, "RzNumericEdit2"))
    screenshot("choose-all-shown-posting")
    key("Escape")
    gone(app, "Frm_vipjsover")
    assert pdir.query("select count(*) from t_calculate") == [(0,)]
    prog.kill()


if __name__ == "__main__":
    run(test_choose_all_shown)
