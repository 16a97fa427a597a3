"""An office's database of the previous program (none of the new indexes,
a good number of waybills) gains them at the first start of the new program:
a progress dialog while that takes more than a second, then the login as
always; the next start does nothing more."""
from harness import ProgramDir, Program, run, login, screenshot, wait_for, find_all, showing


def new_indexes(pdir):
    return {r[0] for r in pdir.query("select name from sqlite_master where type='index' and name in "
                                     "('ix_tyd_getdatetime','ix_tyd_status','ix_tyd_unsettled','ix_zcd_zcwd',"
                                     "'ix_zcd_dhwd','ix_zcd_unsettled')")}


def test_upgrade_at_start():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    steps = pdir.query("pragma user_version")[0][0]
    assert steps >= 4 and len(new_indexes(pdir)) == 6
    # The previous program's database: no step done, 600,000 waybills.
    pdir.sql("""
        drop index ix_tyd_getdatetime; drop index ix_tyd_status; drop index ix_tyd_unsettled;
        drop index ix_zcd_zcwd; drop index ix_zcd_dhwd; drop index ix_zcd_unsettled;
        pragma user_version = 0;
        with recursive c(i) as (select 1 union all select i + 1 from c where i < 600000)
        insert into t_tyd(tydh, sendnet, recnet, hwstatus, ifdel, ifjs, getdatetime, optime)
          select printf('T%07d', i), '本地网点', case i % 2 when 0 then '北京' else '上海' end,
                 case when i % 100 = 0 then 4 else 80 end, 0, 1,
                 datetime(1700000000 + i * 60, 'unixepoch'), datetime(1700000000 + i * 60, 'unixepoch') from c;
        with recursive c(i) as (select 1 union all select i + 1 from c where i < 200000)
        insert into t_zcd(zcdh, zcwd, dhwd, clid, ifjs, optime)
          select printf('Z%07d', i), '本地网点', '北京', 1, 1, datetime(1700000000 + i * 180, 'unixepoch') from c;
    """)
    assert not new_indexes(pdir)

    prog = Program(pdir)
    app = prog.app()

    def dialog():
        return find_all(app, lambda n: n.description == "id=SchemaUpgradeProgress" and showing(n))

    wait_for(dialog, 30, "the upgrade's progress dialog")
    screenshot("upgrade-progress")
    login(prog, "123456")
    screenshot("upgrade-then-main-window")
    assert new_indexes(pdir) == {"ix_tyd_getdatetime", "ix_tyd_status", "ix_tyd_unsettled", "ix_zcd_zcwd",
                                 "ix_zcd_dhwd", "ix_zcd_unsettled"}
    assert pdir.query("pragma user_version")[0][0] == steps
    assert pdir.query("select count(*) from t_tyd")[0][0] == 600000
    prog.kill()

    # The next start finds nothing to do: straight to the login.
    prog = Program(pdir)
    login(prog, "123456")
    prog.kill()


run(test_upgrade_at_start)
