"""The main process's hidden shell window seen from outside: its existence,
the hot key and the first-run record, quitting, re-index requests, and the
windows it must leave alone."""
import base64
import json
import os
import shutil

from harness import VirtakTestCase, drive_c, read_status, winprobe, settings_dir, wait_until, write_config

from window_facts import (ID_OPEN, ID_QUIT, ID_REINDEX, ID_SETTINGS, SHELL, WM_COMMAND, WM_HOTKEY, WM_LBUTTONUP,
                          WM_RELOAD_HOTKEY, WM_REINDEX, WM_SHOW_SEARCH, WM_TRAY)
MOD_CONTROL, VK_SPACE = 2, 0x20
FRAME_AND_VISIBLE = 0x00CB0000 | 0x10000000  # caption, system menu, boxes; WS_VISIBLE
WS_EX_TOPMOST = 0x8
FIXTURE = drive_c("fixture-shell")


def write_small_config(**settings):
    """Indexes one tiny folder so that runs end quickly."""
    shutil.rmtree(FIXTURE, ignore_errors=True)
    os.makedirs(FIXTURE)
    open(os.path.join(FIXTURE, "note.txt"), "w").close()
    write_config(["C:\\fixture-shell"], **settings)


def run_finished():
    s = read_status() or {}
    return bool(s.get("roots")) and s.get("indexing") is False


class ShellWindowTest(VirtakTestCase):
    def post(self, msg, wparam=0, lparam=0):
        self.assertEqual(winprobe("post", *SHELL, msg, wparam, lparam), (0, {"posted": True}))

    def field(self, name, key):
        record = []
        wait_until(lambda: record.append(read_status(name)) or record[-1] is not None, 10)
        self.assertIsNotNone(record[-1], name)
        return record[-1][key]

    def test_plain_start_registers_the_hot_key_and_records_the_first_run(self):
        main = self.start_main()
        self.assertFalse(winprobe("find", *SHELL)[1]["visible"], "the shell window is never shown")
        self.assertTrue(self.field("status.json", "hotkey_ok"))
        self.assertTrue(self.field("config.json", "first_run_done"))
        self.assertIsNone(main.poll())

    def test_the_first_run_record_keeps_keys_sealed_elsewhere(self):
        # Sealed for another Windows user or machine: they cannot be opened here.
        foreign = "dpapi:" + base64.b64encode(b"\x01\x00\x00\x00sealed for someone else").decode()
        write_small_config(kakao_key=foreign, datagokr_key=foreign)
        self.start_main()
        self.assertTrue(self.field("config.json", "first_run_done"))
        self.assertEqual(self.field("config.json", "kakao_key"), foreign)
        self.assertEqual(self.field("config.json", "datagokr_key"), foreign)

    def test_a_taken_hot_key_is_reported_and_first_run_waits_for_a_working_one(self):
        # Held long enough to outlast even a slow start of the main process.
        holder, report = self.start_winprobe("hold-hotkey", MOD_CONTROL, VK_SPACE, 20)
        self.assertEqual(report, {"registered": True, "error": 0})
        self.start_main()
        self.assertFalse(self.field("status.json", "hotkey_ok"))
        self.assertFalse(self.field("config.json", "first_run_done"))

        # Once the other program lets go, a reload registers it; first run is
        # only decided at start.
        self.assertEqual(holder.wait(timeout=30), 0)
        self.post(WM_RELOAD_HOTKEY)
        self.assertTrue(wait_until(lambda: (read_status() or {}).get("hotkey_ok") is True, 15))
        self.assertEqual(winprobe("sync", *SHELL, 20000), (0, {"answered": True}))
        self.assertFalse(self.field("config.json", "first_run_done"))

    def test_quit_ends_the_process_with_code_zero(self):
        for how in ("--quit", "menu command"):
            with self.subTest(how=how):
                main = self.start_main()
                if how == "--quit":
                    self.assertEqual(self.run_virtak("--quit").returncode, 0)
                else:
                    self.post(WM_COMMAND, ID_QUIT)
                self.assertEqual(main.wait(timeout=30), 0)
                self.wait_window(*SHELL, state="gone")

    def test_reindex_requests_start_a_new_run(self):
        write_small_config()
        self.addCleanup(shutil.rmtree, FIXTURE, True)
        main = self.start_main()
        for msg, wparam in ((WM_COMMAND, ID_REINDEX), (WM_REINDEX, 0)):
            with self.subTest(msg=hex(msg)):
                self.assertTrue(wait_until(run_finished, 60))
                # Only a new run writes the file again.
                os.remove(os.path.join(settings_dir(), "status.json"))
                self.post(msg, wparam)
                self.assertTrue(wait_until(lambda: read_status() is not None, 30))
        self.assertIsNone(main.poll())

    def test_windows_of_other_programs_titled_virtak_are_left_alone(self):
        # E.g. Explorer showing the settings folder; the start-up timer and
        # every summon must neither hide, move nor restyle it. It lives long
        # enough to see all of them even on a slow machine.
        other, report = self.start_winprobe("window", "ForeignVirtakWnd", "Virtak", 20000)
        self.assertIn("window", report)
        self.start_main()
        for msg, wparam, lparam in ((WM_SHOW_SEARCH, 0, 0), (WM_COMMAND, ID_OPEN, 0), (WM_TRAY, 0, WM_LBUTTONUP),
                                    (WM_HOTKEY, 1, 0)):
            self.post(msg, wparam, lparam)
        self.assertEqual(other.wait(timeout=30), 0)
        final = json.loads(other.stdout.readline())
        self.assertEqual(final["rect"], [50, 60, 450, 360])
        self.assertTrue(final["visible"])
        self.assertEqual(final["style"] & FRAME_AND_VISIBLE, FRAME_AND_VISIBLE)
        self.assertEqual(final["exstyle"] & WS_EX_TOPMOST, 0)

    def test_settings_command_brings_an_open_settings_window_forward(self):
        self.start_main()
        # A window of the settings window's class and title, opened once the
        # main process is up, so that it is still open when the command arrives.
        settings, report = self.start_winprobe("window", "VirtakSettings", "Virtak 설정", 10000, "minimized")
        self.assertIn("window", report)
        self.post(WM_COMMAND, ID_SETTINGS)
        self.assertEqual(settings.wait(timeout=30), 0)
        final = json.loads(settings.stdout.readline())
        self.assertFalse(final["iconic"], "restored, not left minimised")
        self.assertTrue(final["visible"])
