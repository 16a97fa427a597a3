"""Two operators start the program at once on a database of the previous
program. The first start upgrades it (held inside a step by the program's
test latch, so the upgrade is under way however fast the machine is); the
second waits for the database longer than it may, and then says that the
database file, named, is in use by another program or being upgraded, and
ends. The first goes on to the login; a start afterwards goes straight to
the login, the upgrade done once."""
from harness import (ProgramDir, Program, BusyHold, run, login, screenshot, wait_for, find_all, showing,
                     wait_message, by_name, press, all_texts)


def test_two_starts_at_once():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    steps = pdir.query("pragma user_version")[0][0]
    # The previous program's database lacks the last two steps; it holds
    # waybills and cash-book rows for the index and the summary.
    pdir.sql("""
        pragma user_version = %d;
        with recursive c(i) as (select 1 union all select i + 1 from c where i < 2000)
        insert into t_tyd(tydh, sendnet, recnet, hwstatus, ifdel, ifjs, vipmobile, getdatetime, optime)
          select printf('T%%07d', i), '本地网点', '北京', 80, 0, 1, printf('138%%08d', i),
                 datetime(1700000000 + i * 60, 'unixepoch'), datetime(1700000000 + i * 60, 'unixepoch') from c;
        with recursive c(i) as (select 1 union all select i + 1 from c where i < 500)
        insert into t_paymentdetail(paymentid, xgid, xgtype, outgoings, operid, optime, payje, fyname)
          select 0, i, '托运单', 1, 1, datetime(1700000000 + i * 60, 'unixepoch'), i, '收取货物' from c;
    """ % (steps - 2))

    hold = BusyHold(pdir, 1)
    first = Program(pdir, extra_env=hold.env)
    app1 = first.app(timeout=120)
    wait_for(lambda: find_all(app1, lambda n: n.description == "id=SchemaUpgradeProgress" and showing(n)), 120,
             "the first start's upgrade dialog")
    assert pdir.query("pragma user_version")[0][0] < steps

    second = Program(pdir)
    want = "数据库文件“%s”正被另一个程序使用或正在升级，请稍后再试！" % pdir.db_path
    box = wait_message(second.app(timeout=120), want, timeout=120)
    screenshot("second-start-while-upgrading")
    shown = " ".join(all_texts(box))
    assert "数据库连接失败" not in shown and "locked" not in shown, shown
    press(by_name(box, "确定", timeout=5))
    assert second.wait_exit() != 0
    # The second start changed nothing; the first is still at its step.
    assert pdir.query("pragma user_version")[0][0] < steps

    hold.release()
    login(first, "123456")
    screenshot("first-start-after-upgrade")
    assert pdir.query("pragma user_version")[0][0] == steps
    assert pdir.query("select count(*) from t_tyd_find where t_tyd_find match '\"13800000123\"'") == [(1,)]
    assert pdir.query("select sum(nall) from t_paymentsum") == [(500,)]
    first.kill()

    # Started again: nothing left to do, straight to the login.
    again = Program(pdir)
    login(again, "123456")
    again.kill()


run(test_two_starts_at_once)
