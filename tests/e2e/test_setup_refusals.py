"""The setup program refuses what its files and rows cannot hold, as the
operator sees it, each refusal with its message and the box keeping its
text: a 21-character branch name and an emoji pasted (from another program,
over the X clipboard), a letter in the branch code, a second short-name
character, "1001" in a fee box, and an operator name pasted as
"管理员⏎rounds=1", which would lock the branch out of the main program.
"rarezi.ini" keeps its bytes; nothing is written to the database. And a
local branch name that another branch already has is refused."""
from harness import (ProgramDir, Program, run, wait_message, press, by_id, by_name, screenshot, wait_for,
                     set_text, type_text, key, click, text_of, windows, showing, put_clipboard)


def ok_button(box):
    for name in ("确定", "OK"):
        try:
            return by_name(box, name, timeout=2)
        except Exception:
            pass
    raise AssertionError("no OK button in the message box")


def refused(app, text, shot):
    box = wait_message(app, text)
    screenshot(shot)
    press(ok_button(box))
    wait_for(lambda: not any(w is not None and w.description == "id=MessageBox" and showing(w)
                             for w in windows(app)), 10, "the message box to close")


def paste(app, node, text):
    put_clipboard(text)
    click(node)
    key("End", "ctrl+v")


def test_setup_refusals():
    pdir = ProgramDir()
    pdir.write_ini("[database]\ndatabasetype=1\n")
    with open(pdir.path("rarezi.ini"), "rb") as f:
        before = f.read()
    prog = Program(pdir, name="dhwlset")
    try:
        app = prog.app()
        press(by_id(app, "RBB_test"))
        wait_for(lambda: text_of(by_id(app, "RzLabel54")) == "页号：2/4", 20, "the company page")
        set_text(by_id(app, "RE_companyname"), "岱禾物流有限公司")

        netname = by_id(app, "RE_netname")
        set_text(netname, "广州网点")
        paste(app, netname, "a" * 21)
        refused(app, "网点名称最多只能输入 20 个字节（一个汉字占 2 个字节）！", "setup-refusals-name-too-long")
        paste(app, netname, "😀")
        refused(app, "网点名称中的字符“😀”无法保存，请改用其他字符！", "setup-refusals-emoji")
        assert text_of(netname) == "广州网点", text_of(netname)

        shortname = by_id(app, "RE_shortname")
        set_text(shortname, "穗")
        type_text("城")   # one character only
        refused(app, "网点简称最多只能输入 1 个字符！", "setup-refusals-short-name")
        assert text_of(shortname) == "穗", text_of(shortname)

        netcode = by_id(app, "RE_netcode")
        click(netcode)
        key("End")
        type_text("a")
        refused(app, "网点代码只能输入数字！", "setup-refusals-code")
        assert text_of(netcode) == "2001", text_of(netcode)
        set_text(by_id(app, "RE_gsshortname"), "岱禾")

        # The valuation minimum takes 0 to 1000: "1001" pasted is refused whole.
        click(by_name(app, "物流参数", role="page tab"))
        minimum = by_id(app, "RNE_bzfmin")
        put_clipboard("1001")
        click(minimum)
        key("ctrl+a", "ctrl+v")
        refused(app, "保值费最小值必须在 0 到 1,000 之间！", "setup-refusals-fee")
        wait_for(lambda: text_of(minimum) in ("2", "2.00"), 5, "the minimum kept at 2")

        click(by_name(app, "登录设置", role="page tab"))
        opername = by_id(app, "RE_opername")
        put_clipboard("管理员\nrounds=1")
        click(opername)
        key("ctrl+a", "ctrl+v")
        refused(app, "操作员名称不能含有换行符、制表符等控制字符！", "setup-refusals-operator-line-break")
        assert text_of(opername) == "岱禾公司", text_of(opername)
        assert prog.running()
        with open(pdir.path("rarezi.ini"), "rb") as f:
            assert f.read() == before
        assert pdir.query("select count(*) from t_netinfo") == [(0,)]
        assert pdir.query("select count(*) from t_setting") == [(0,)]
    finally:
        prog.kill()
    local_name_of_another_branch()


def local_name_of_another_branch():
    """The local branch may not take the name of another branch already in
    the database (old or imported data): "确认" refuses with the name, the
    company page comes back, nothing is written and the main program is not
    started."""
    pdir = ProgramDir()
    pdir.write_ini("[database]\ndatabasetype=1\n")
    pdir.sql("insert into t_netinfo(netno,netname,netshotname,localnet) values('0002','广州网点','穗',0)")
    prog = Program(pdir, name="dhwlset")
    try:
        app = prog.app()
        press(by_id(app, "RBB_test"))
        wait_for(lambda: text_of(by_id(app, "RzLabel54")) == "页号：2/4", 20, "the company page")
        set_text(by_id(app, "RE_companyname"), "岱禾物流有限公司")
        set_text(by_id(app, "RE_netname"), "广州网点")
        set_text(by_id(app, "RE_shortname"), "广")
        set_text(by_id(app, "RE_gsshortname"), "岱禾")
        click(by_name(app, "登录设置", role="page tab"))
        set_text(by_id(app, "RE_password"), "Gz2001pw")
        set_text(by_id(app, "RE_password2"), "Gz2001pw")
        press(by_id(app, "RBB_ok"))
        refused(app, "网点名称“广州网点”已经是另一个网点的名称，请换一个名称！", "setup-refusals-name-of-another-branch")
        wait_for(lambda: text_of(by_id(app, "RzLabel54")).startswith("页号：2/"), 10, "the company page again")
        assert prog.running()
        assert pdir.query("select netname, localnet from t_netinfo") == [("广州网点", 0)]
        assert pdir.query("select count(*) from t_setting") == [(0,)]
        assert "[login]" not in pdir.read_ini()
    finally:
        prog.kill()


run(test_setup_refusals)
