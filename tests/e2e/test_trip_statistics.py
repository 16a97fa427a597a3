"""The vehicle trip statistics as the office runs them: two vehicles and
loading lists of this year put into the database (sent to 北京 in March,
received from 北京 at the last second of the year, sent to 上海, and one of
next year that counts nowhere), then "出车统计" opened from "报表统计",
"汇总" pressed, the year's totals of 北京 picked, the figures read from the
grid and the footer from an export of the grid, and the screen shown."""
import datetime
import os

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, set_text, key,
                     screenshot, find_all, showing, text_of, all_texts, chosen, choose, login,
                     open_entry, gone, grid_cells, wait_cells, popup_item, htm_rows)


def export_htm(app, dlg, path):
    """Exports the grid through its popup menu "导出..." as .htm; returns the
    file name the dialog proposed."""
    grid = by_id(dlg, "DBGridEh1")
    first_cell = wait_for(lambda: next(iter(find_all(grid, lambda n: n.getRoleName() == "table cell"
                                                     and showing(n))), None), 10, "a cell")
    popup_item(first_cell)
    screenshot("trip-statistics-popup")
    key("Down", "Return")
    fd = by_id(app, "ExportDialog")
    name_edit = by_id(fd, "fileNameEdit")
    proposed = wait_for(lambda: text_of(name_edit), 5, "the proposed name")
    combo = by_id(fd, "fileTypeCombo")
    click(combo)
    click(by_name(app, "Html files (*.htm)", role="list item"))
    wait_for(lambda: "Html files (*.htm)" in (combo.name or "") or "Html files (*.htm)" in all_texts(combo), 5,
             "the type .htm")
    set_text(name_edit, path)
    key("Return")
    gone(app, "ExportDialog")
    return proposed


def test_trip_statistics():
    year = datetime.date.today().year
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        insert into t_carinfo(id,carno,vin,carmobile,carhoner,status) values
          (1,'6001','京A11111','13800000011','刘一',0),(2,'6002','沪B22222','13800000022','陈二',1);
    """)
    lists = [
        # (zcdh, zcwd, dhwd, clid, vin, optime, zcfff, recff)
        ("ZC1", "本地网点", "北京", 1, "京A11111", "%d-03-10 08:00:00" % year, 300, 200),
        ("JZ1", "北京", "本地网点", 1, "京A11111", "%d-12-31 23:59:59" % year, 999, 80),
        ("ZC2", "本地网点", "上海", 2, "沪B22222", "%d-03-11 09:00:00" % year, 150, 60),
        ("ZC3", "本地网点", "北京", 1, "京A11111", "%d-01-01 00:00:00" % (year + 1), 500, 500),
    ]
    for zcdh, zcwd, dhwd, clid, vin, optime, zcfff, recff in lists:
        pdir.sql("insert into t_zcd(zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,"
                 "jsdate,operid,optime,opername,ifsel) values(?,?,?,?,'刘一','钱七',5,1,?,?,0,?,0,'',1,?,'岱禾公司','0')",
                 (zcdh, zcwd, dhwd, vin, zcfff, recff, clid, optime))
    prog = Program(pdir)
    app = login(prog, "123456")

    open_entry(app, "RzGroup7", "出车统计")
    dlg = by_id(app, "Frm_hzcctj")
    assert dlg.name == "出车统计汇总", dlg.name
    # The grid starts empty; the boxes show no choice.
    assert not grid_cells(dlg), grid_cells(dlg)
    for box in ("RzComboBox1", "RzComboBox2", "RzComboBox3"):
        assert chosen(by_id(dlg, box)) is None, (box, chosen(by_id(dlg, box)))

    # 汇总: 2 branches x 2 vehicles x 13 periods.
    press(by_id(dlg, "RzBitBtn2"))
    wait_cells(dlg, ["京A11111", "北京", "1月"])
    assert pdir.query("select count(*) from t_cchzb") == [(52,)]
    screenshot("trip-statistics-all")

    # The year of 北京: the list sent in March and the one received on 31 December.
    choose(app, by_id(dlg, "RzComboBox2"), "合计")
    choose(app, by_id(dlg, "RzComboBox1"), "北京")
    wait_cells(dlg, ["京A11111", "沪B22222", "北京", "合计", "300.00", "80.00", "380.00"],
               absent=["上海", "1月", "3月", "500.00", "150.00"])
    screenshot("trip-statistics-beijing-year")

    # December alone holds the received list.
    choose(app, by_id(dlg, "RzComboBox2"), "12月")
    wait_cells(dlg, ["12月", "80.00"], absent=["300.00", "合计"])
    choose(app, by_id(dlg, "RzComboBox2"), "合计")
    wait_cells(dlg, ["300.00", "380.00"])

    # The footer, read from an export of the grid.
    out = pdir.path("out")
    os.mkdir(out)
    proposed = export_htm(app, dlg, os.path.join(out, "trips"))
    assert "出车汇总统计" in proposed, proposed
    htm = os.path.join(out, "trips.htm")
    wait_for(lambda: os.path.exists(htm), 10, "the .htm file")
    rows = htm_rows(htm)
    print("export:", rows)
    assert len(rows) == 1 + 2 + 1, rows
    assert rows[1][:9] == ["京A11111", "北京", "合计", "300.00", "1", "80.00", "1", "380.00", "2"], rows[1]
    assert rows[2][:9] == ["沪B22222", "北京", "合计", "0.00", "0", "0.00", "0", "0.00", "0"], rows[2]
    assert rows[-1][:9] == ["合计", "2", "", "300.00", "1", "80.00", "1", "380.00", "2"], rows[-1]

    # Every period of 北京: the months and the year's rows are both shown,
    # the footer counts each list once.
    choose(app, by_id(dlg, "RzComboBox2"), "全部")
    wait_cells(dlg, ["1月", "3月", "12月", "合计"])
    screenshot("trip-statistics-beijing-all-periods")
    export_htm(app, dlg, os.path.join(out, "trips-all"))
    htm = os.path.join(out, "trips-all.htm")
    wait_for(lambda: os.path.exists(htm), 10, "the second .htm file")
    rows = htm_rows(htm)
    assert len(rows) == 1 + 2 * 13 + 1, rows
    assert rows[-1][:9] == ["合计", "26", "", "300.00", "1", "80.00", "1", "380.00", "2"], rows[-1]

    key("Escape")
    gone(app, "Frm_hzcctj")
    prog.kill()


if __name__ == "__main__":
    run(test_trip_statistics)
