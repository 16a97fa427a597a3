"""A vehicle that comes into use while its delete question is open stays: the
operator asks to delete a vehicle, and before "是" another copy (here the
sqlite3 shell on the same database file) saves a loading list with that
vehicle. "是" is refused with the in-use message and the vehicle stays; the
same for "全部删除"."""
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, screenshot, all_texts,
                     showing, popup_item, login, open_entry, grid_cell)


def other_copy(pdir, sql):
    """Runs SQL through the sqlite3 shell on the program's database file."""
    subprocess.run(["sqlite3", pdir.db_path, sql], check=True, timeout=60)


def refused(app, pdir, question, refusal, shot):
    box = wait_message(app, question)
    # The other side saves a loading list with the vehicle while the question is open.
    other_copy(pdir, "insert into t_zcd(zcdh,zcwd,dhwd,vin,clid,ifjs,totelnum,totelhs,zcfff,recff,optime) "
                     "select '0001261216001','本地网点','北京',vin,id,0,1,1,100,0,datetime('now','localtime') "
                     "from t_carinfo where carno='6001'")
    press(by_name(box, "是(Y)", timeout=5))
    box = wait_message(app, refusal)
    screenshot(shot)
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the refusal to close")



def test_vehicle_delete_in_use():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("insert into t_carinfo(carno,vin,carhoner,carmobile,status) values"
             "('6001','京A12345','张师傅','13800000001',0),('6002','沪B77777','李师傅','13900000002',0)")
    prog = Program(pdir)
    app = login(prog, "123456")
    open_entry(app, "RzGroup2", "车辆管理")
    lst = by_id(app, "Frm_clmng")
    wait_for(lambda: "京A12345" in all_texts(by_id(lst, "DBGridEh1")), 10, "the vehicles")

    # 删除: the fourth entry of the list's menu.
    popup_item(grid_cell(lst, "京A12345"), "Down", "Down", "Down", "Down", "Return")
    refused(app, pdir, "确认要删除车牌号为京A12345的车辆吗？", "本车辆已经使用过，不能删除！", "vehicle-delete-in-use")
    assert pdir.query("select carno from t_carinfo order by carno") == [("6001",), ("6002",)]
    assert "京A12345" in all_texts(by_id(lst, "DBGridEh1"))

    # 全部删除, the fifth entry: the loading list is taken away again first,
    # so the question is asked, and saved anew while it is open.
    other_copy(pdir, "delete from t_zcd")
    popup_item(grid_cell(lst, "沪B77777"), "Down", "Down", "Down", "Down", "Down", "Return")
    refused(app, pdir, "确认要删除全部车辆信息吗？", "已有车辆被使用过，不能全部删除！", "vehicle-delete-all-in-use")
    assert pdir.query("select carno from t_carinfo order by carno") == [("6001",), ("6002",)]
    assert pdir.query("select count(*) from t_zcd") == [(1,)]
    assert "沪B77777" in all_texts(by_id(lst, "DBGridEh1"))
    prog.kill()


if __name__ == "__main__":
    run(test_vehicle_delete_in_use)
