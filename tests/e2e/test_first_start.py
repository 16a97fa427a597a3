"""First start of a branch office in a fresh program directory: the main
program finds no "rarezi.ini" and hands over to the setup program; the
connection test (failing once while the database file is away), the company,
fee and login pages filled in, "确认" starts the main program, which then logs
in with the new password."""
import os
import shutil

from harness import (ProgramDir, Program, run, wait_message, press, by_id, by_name, exists_id, screenshot,
                     wait_for, pids_of, app_of_pid, set_text, type_text, key, click, text_of, windows, all_texts)


def ok_button(box):
    for name in ("确定", "OK"):
        try:
            return by_name(box, name, timeout=2)
        except Exception:
            pass
    raise AssertionError("no OK button in the message box")


def answer(app, text):
    box = wait_message(app, text)
    press(ok_button(box))
    wait_for(lambda: not any(w is not None and w.description == "id=MessageBox" for w in windows(app)), 10,
             "the message box to close")


def enter_text(node, text, tries=3):
    """Types text into an edit and checks that it arrived: xdotool types a
    Chinese character by remapping a spare key, and the program now and then
    misses one of them while the mapping changes."""
    for _ in range(tries):
        set_text(node, text)
        try:
            return wait_for(lambda: text_of(node) == text, 3, "the text %r" % text)
        except Exception:
            print("retyping %r: the box showed %r" % (text, text_of(node)))
    raise AssertionError("typed %r, the box shows %r" % (text, text_of(node)))


def new_pid(name, before, pdir):
    pids = wait_for(lambda: set(pids_of(name, pdir.dir)) - before, 30, "%s to start" % name)
    return pids.pop()


def alive(pid):
    return os.path.exists("/proc/%d" % pid) and "zombie" not in open("/proc/%d/status" % pid).read()


def test_first_start():
    pdir = ProgramDir()
    assert not os.path.exists(pdir.path("rarezi.ini"))
    started = []
    try:
        # The main program hands over without a message.
        setup_before = set(pids_of("dhwlset", pdir.dir))
        main = Program(pdir)
        assert main.wait_exit() == 0
        setup_pid = new_pid("dhwlset", setup_before, pdir)
        started.append(setup_pid)
        assert os.readlink("/proc/%d/exe" % setup_pid) == pdir.path("dhwlset")
        app = app_of_pid(setup_pid)

        # The connection page; the database file is away for the first test.
        by_id(app, "RBB_test")
        shutil.move(pdir.db_path, pdir.db_path + ".away")
        press(by_id(app, "RBB_test"))
        pane = by_id(app, "RSP_message")
        wait_for(lambda: text_of(pane) == "请确认数据库是否存在！", 10, "the pane message")
        assert not os.path.exists(pdir.db_path)
        assert text_of(by_id(app, "RzLabel54")) == "页号：1/1"
        screenshot("first-start-1-connection-failed")
        shutil.move(pdir.db_path + ".away", pdir.db_path)
        wait_for(lambda: by_id(app, "RBB_test").getState().contains(__import__("pyatspi").STATE_ENABLED), 10,
                 "测试 to be enabled again")
        press(by_id(app, "RBB_test"))

        # The company page comes up with the focus on the company name.
        company = by_id(app, "RE_companyname")
        wait_for(lambda: text_of(by_id(app, "RzLabel54")) == "页号：2/4", 10, "the page label 2/4")
        assert text_of(by_id(app, "RE_netcode")) == "2001"
        enter_text(company, "岱禾物流有限公司")
        enter_text(by_id(app, "RE_netname"), "广州网点")
        wait_for(lambda: text_of(by_id(app, "RE_Mnemoniccode")) == "GZWD", 10, "the mnemonic code GZWD")
        shortname = by_id(app, "RE_shortname")
        enter_text(shortname, "穗")
        type_text("城")   # a second character is refused, saying why
        answer(app, "网点简称最多只能输入 1 个字符！")
        enter_text(by_id(app, "RE_gsshortname"), "岱禾")
        assert text_of(shortname) == "穗", text_of(shortname)
        screenshot("first-start-2-company")
        # Enter in the company short name goes to the fee page.
        key("Return")
        mode = by_id(app, "RzComboBox1")
        wait_for(lambda: text_of(by_id(app, "RzLabel54")) == "页号：3/4", 10, "the fee page")
        assert not exists_id(app, "RzNumericEdit1")   # "见数涨" hides the threshold
        click(mode)
        key("Down", "Return")
        threshold = by_id(app, "RzNumericEdit1")
        set_text(threshold, "800")
        key("Tab")
        wait_for(lambda: text_of(by_id(app, "RzLabel62")).startswith("整千元按费率计费"), 10, "the note of 值判断")
        screenshot("first-start-3-fees")

        # The login page: two different passwords are refused first.
        click(by_name(app, "登录设置", role="page tab"))
        assert text_of(by_id(app, "RE_opername")) == "岱禾公司"
        set_text(by_id(app, "RE_password"), "Gz2001pw")
        set_text(by_id(app, "RE_password2"), "Gz2001px")
        assert text_of(by_id(app, "RE_password")) != "Gz2001pw"   # shown as "*"
        screenshot("first-start-4-login")
        press(by_id(app, "RBB_ok"))
        answer(app, "两次输入的登录密码不一致，请重新输入！")
        assert alive(setup_pid)
        set_text(by_id(app, "RE_password2"), "Gz2001pw")

        # "确认": rows written, the main program started, the setup program ends.
        main_before = set(pids_of("freight", pdir.dir))
        press(by_id(app, "RBB_ok"))
        main_pid = new_pid("freight", main_before, pdir)
        started.append(main_pid)
        wait_for(lambda: not alive(setup_pid), 20, "the setup program to end")
        assert os.readlink("/proc/%d/exe" % main_pid) == pdir.path("freight")

        rows = pdir.query("select netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet from t_netinfo")
        assert rows == [("2001", "广州网点", "穗", "岱禾物流有限公司", "GZWD", 1)], rows
        rows = pdir.query("select gsshortname,collmonperrate,collmonmin,collmonnoin,Maintenancefeerate,Maintenancefeemin,"
                          "yffs from t_setting")
        assert rows == [("岱禾", 2848, 1026, 1, 2548, 2, None)], rows
        ini = pdir.read_ini()
        assert "databasetype=1" in ini and "[login]" in ini and "operator=岱禾公司" in ini, ini
        assert "Gz2001pw" not in ini

        # The main program starts: no other branch yet, then the login.
        mapp = app_of_pid(main_pid)
        answer(mapp, "系统至少有一个网点，请设置！")
        # Set up now: the setup program's file is gone.
        wait_for(lambda: not os.path.exists(pdir.path("dhwlset")), 10, "the setup program's file to be deleted")
        # Until the main program has its login dialog, its window is all there is to see.
        with open(pdir.path("freight"), "rb") as f:
            has_login = b"TFrm_login" in f.read()
        if has_login:
            password = by_id(mapp, "RE_userpass")
            set_text(password, "Gz2001pw")
            press(by_id(mapp, "RBB_ok"))
            wait_for(lambda: not exists_id(mapp, "RE_userpass"), 20, "the login dialog to close")
            wait_for(lambda: any("岱禾公司" in t for t in all_texts(mapp)), 20, "the operator name in the main window")
        wait_for(lambda: any(w is not None and w.description == "id=Frm_main" and
                             w.getState().contains(__import__("pyatspi").STATE_SHOWING) for w in windows(mapp)),
                 20, "the main window")
        screenshot("first-start-5-main")
    finally:
        for pid in started:
            try:
                if alive(pid):
                    os.kill(pid, 15)
            except ProcessLookupError:
                pass


run(test_first_start)
