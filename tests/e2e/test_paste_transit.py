"""A line break pasted into a box cannot reach the INI files: a quick-code
name pasted as "灯具⏎5=注入⏎[bzname]⏎0=假" is refused with its message and
"保存" writes the names the screen shows; "宁波⏎wd2=伪造" pasted into 转 of
the waybill entry is refused whole with a message naming the field, the box
keeps its text and the focus, and after an orderly exit "rarezi.ini" [zzwd]
holds the destinations it held, byte for byte, and no "伪造". The texts are
put on the X clipboard by another program and pasted with ctrl+v."""
import os

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, key,
                     screenshot, text_of, showing, find_all, focused_id, login, open_entry, put_clipboard)


def test_paste_transit():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    pdir.write_ini(pdir.read_ini().replace("\r\n", "\n") + "[zzwd]\nwd1=广州\n")
    with open(pdir.path("rarezi.ini"), "rb") as f:
        before = f.read()
    prog = Program(pdir)
    app = login(prog, "pw")
    by_id(app, "Frm_main")

    # 基础数据 → 货物名称: slot 3 pasted with lines that would split dezu.ini.
    open_entry(app, "RzGroup2", "货物名称")
    hw = by_id(app, "Frm_hwmng")
    slot3 = by_id(hw, "RzEdit4")
    put_clipboard("灯具\n5=注入\n[bzname]\n0=假")
    click(slot3)
    wait_for(lambda: focused_id(app) == "RzEdit4", 10, "the focus in slot 3")
    key("ctrl+v")
    box = wait_message(app, "数字键3的名称不能含有换行符、制表符等控制字符！")
    screenshot("paste-quickcode-refused")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    assert (text_of(slot3) or "") == "", text_of(slot3)
    press(by_id(hw, "RzBitBtn1"))
    wait_for(lambda: os.path.exists(pdir.path("dezu.ini")), 10, "dezu.ini")
    dezu = pdir.read_ini("dezu.ini")
    assert "注入" not in dezu and "假" not in dezu and dezu.count("[bzname]") == 0, dezu
    assert "\r\n3=\r\n" in dezu, dezu

    open_entry(app, "RzGroup3", "网点收货")
    form = by_id(app, "Frm_tydinput")

    transit = by_id(form, "RzEdit4")
    put_clipboard("宁波\nwd2=伪造")
    click(transit)
    wait_for(lambda: focused_id(app) == "RzEdit4", 10, "the focus in 转")
    key("ctrl+v")
    box = wait_message(app, "转不能含有换行符、制表符等控制字符！")
    screenshot("paste-transit-refused")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    wait_for(lambda: focused_id(app) == "RzEdit4", 10, "the focus back in 转")
    assert "宁波" not in (text_of(transit) or ""), text_of(transit)

    # Closed in order: the exit question, then [zzwd] is written back.
    press(by_id(form, "RBBtn_close"))
    wait_for(lambda: not showing(form), 10, "the entry form to close")
    press(by_id(app, "Label4"))
    box = wait_message(app, "确认要退出程序吗？")
    press(by_name(box, "是(Y)", timeout=5))
    prog.wait_exit()
    with open(pdir.path("rarezi.ini"), "rb") as f:
        after = f.read()
    assert after == before, after.decode("gbk")
    assert "伪造" not in after.decode("gbk")


run(test_paste_transit)
