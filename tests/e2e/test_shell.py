"""The shell as an operator uses it: log in (设置 with the password box
empty asks for the password), the main window's texts and groups, the
settings dialog, 计算器 without a calculator installed, the quick-code form,
the exit question, and the database compaction."""
import os
import shutil

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click,
                     set_text, type_text, key, screenshot, all_texts, text_of, windows, open_entry)


def login(prog, password):
    app = prog.app()
    field = by_id(app, "RE_userpass")
    screenshot("shell-login")
    # 设置 with nothing typed asks for the password.
    press(by_id(app, "RBB_set"))
    box = wait_message(app, "请先输入登录密码，再进行设置！")
    screenshot("shell-login-set-without-password")
    press(by_name(box, "确定", timeout=5))
    set_text(field, "wrong")
    press(by_id(app, "RBB_ok"))
    box = wait_message(app, "输入用户名或密码错误，请重新输入！")
    press(by_name(box, "确定", timeout=5))
    set_text(field, "  " + password + " ")
    key("Return")                      # Enter moves to 确认
    key("Return")                      # and Enter on 确认 presses it
    return app


def test_shell():
    pdir = ProgramDir()
    pdir.set_up(password="Abc123", operator="张经理")
    prog = Program(pdir)
    app = login(prog, "Abc123")
    main = by_id(app, "Frm_main")
    wait_for(lambda: text_of(by_id(app, "RL_downleft")) == "用户：张经理", what="operator in the status bar")
    assert text_of(by_id(app, "RL_netname")) == "当前网点：本地网点"
    assert text_of(by_id(app, "RL_status")) == "解析程序未启动..."
    # The login opens 基础数据: its entries are showing, others are not.
    by_name(main, "网点管理", role="push button")
    screenshot("shell-main")

    # 系统管理 → 系统设置: untick 现付, confirm; the row follows.
    press(by_id(app, "RzGroup1"))
    by_name(main, "系统设置", role="push button")
    press(by_name(main, "系统设置", role="push button"))
    dlg = by_id(app, "Frm_setting")
    screenshot("shell-settings")
    press(by_id(dlg, "RCB_xf"))
    press(by_id(dlg, "RBB_ok"))
    wait_for(lambda: pdir.query("select yffs from t_setting")[0][0] == 95 - 1, what="yffs written")

    # 系统管理 → 计算器 with none of the calculators installed says so.
    if not any(shutil.which(c) for c in ("gnome-calculator", "kcalc", "galculator", "xcalc")):
        open_entry(app, "RzGroup1", "计算器")
        box = wait_message(app, "没有找到计算器程序！")
        screenshot("shell-no-calculator")
        press(by_name(box, "确定", timeout=5))

    # 基础数据 → 货物名称: type a name for slot 3 and save.
    press(by_id(app, "RzGroup2"))
    press(by_name(main, "货物名称", role="push button"))
    hw = by_id(app, "Frm_hwmng")
    set_text(by_id(hw, "RzEdit4"), "电器")
    screenshot("shell-quickcodes")
    press(by_id(hw, "RzBitBtn1"))
    wait_for(lambda: os.path.exists(pdir.path("dezu.ini")) and "3=电器" in pdir.read_ini("dezu.ini"), what="dezu.ini")

    # Esc asks; No keeps the window and writes nothing; Yes ends the program.
    pdir.sql("select 1")
    key("Escape")
    box = wait_message(app, "确认要退出程序吗？")
    screenshot("shell-exit-question")
    press(by_name(box, "否(N)", timeout=5))
    wait_for(lambda: prog.running(), what="still running")
    assert "zzwd" not in pdir.read_ini()
    press(by_id(app, "Label4"))
    box = wait_message(app, "确认要退出程序吗？")
    press(by_name(box, "是(Y)", timeout=5))
    prog.wait_exit()


def test_compaction():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    pdir.sql("insert into t_vip(vipno,vipname) values('1','张三')")
    # Free pages for the compaction to take out of the file.
    pdir.sql("""
        with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)
        insert into t_log(xgid, logcontent) select i, hex(randomblob(60)) from n;
        delete from t_log;
    """)
    size_before = os.path.getsize(pdir.db_path)
    assert pdir.query("pragma freelist_count")[0][0] > 0
    prog = Program(pdir)
    app = login(prog, "pw")
    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup1"))
    press(by_name(main, "数据压缩", role="push button"))
    box = wait_message(app, "压缩成功！", timeout=30)
    press(by_name(box, "确定", timeout=5))
    assert not os.path.exists(pdir.path("ChangeTemp.mdb"))
    assert pdir.query("select vipname from t_vip") == [("张三",)]
    # It compacted: the file is smaller and keeps no free page.
    assert os.path.getsize(pdir.db_path) < size_before
    assert pdir.query("pragma freelist_count")[0][0] == 0
    prog.kill()


def both():
    test_shell()
    test_compaction()


run(both)
