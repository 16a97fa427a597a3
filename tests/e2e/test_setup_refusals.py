"""The setup program refuses what its files and rows cannot hold, as the
operator sees it: a fee figure past its bound is not taken while typing, a
second short-name character is refused, and an operator name with a
character that the GBK file "rarezi.ini" cannot hold is refused with a
message; nothing is written until the name is mended."""
import os

from harness import (ProgramDir, Program, run, wait_message, press, by_id, by_name, screenshot, wait_for,
                     set_text, type_text, key, click, text_of, windows)


def ok_button(box):
    for name in ("确定", "OK"):
        try:
            return by_name(box, name, timeout=2)
        except Exception:
            pass
    raise AssertionError("no OK button in the message box")


def test_setup_refusals():
    pdir = ProgramDir()
    pdir.write_ini("[database]\ndatabasetype=1\n")
    prog = Program(pdir, name="dhwlset")
    try:
        app = prog.app()
        press(by_id(app, "RBB_test"))
        wait_for(lambda: text_of(by_id(app, "RzLabel54")) == "页号：2/4", 20, "the company page")
        set_text(by_id(app, "RE_companyname"), "岱禾物流有限公司")
        set_text(by_id(app, "RE_netname"), "广州网点")
        shortname = by_id(app, "RE_shortname")
        set_text(shortname, "穗")
        type_text("城")   # one character only
        wait_for(lambda: text_of(shortname) == "穗", 5, "the short name to stay one character")
        set_text(by_id(app, "RE_gsshortname"), "岱禾")

        # The valuation minimum takes 0 to 1000: the fourth digit of 5000 is refused.
        click(by_name(app, "物流参数", role="page tab"))
        minimum = by_id(app, "RNE_bzfmin")
        click(minimum)
        key("ctrl+a")
        type_text("5000")
        wait_for(lambda: text_of(minimum) == "500", 5, "the minimum to stop at 500")

        click(by_name(app, "登录设置", role="page tab"))
        set_text(by_id(app, "RE_opername"), "张😀")
        set_text(by_id(app, "RE_password"), "Gz2001pw")
        set_text(by_id(app, "RE_password2"), "Gz2001pw")
        press(by_id(app, "RBB_ok"))
        box = wait_message(app, "操作员名称中的字符“😀”无法保存，请改用其他字符！")
        screenshot("setup-refusals-operator-name")
        press(ok_button(box))
        wait_for(lambda: not any(w is not None and w.description == "id=MessageBox" for w in windows(app)), 10,
                 "the message box to close")
        assert prog.running()
        ini = pdir.read_ini()
        assert "[login]" not in ini.lower() and "张" not in ini, ini
        assert pdir.query("select count(*) from t_netinfo") == [(0,)]
        assert pdir.query("select count(*) from t_setting") == [(0,)]
    finally:
        prog.kill()


run(test_setup_refusals)
