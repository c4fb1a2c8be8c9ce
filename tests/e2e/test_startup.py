"""Roles of the executable: start with Windows, single instance, quit; a
start while the settings file is held by another program."""
import json
import os
import shutil
import subprocess

from harness import (RUN_KEY, WINE, VirtakTestCase, drive_c, exe, read_status, reg_query, settings_dir, user_name,
                     wait_until, wine, winprobe, write_config)
from window_facts import ID_AUTOSTART, SHELL, WM_COMMAND

DEFAULT_CONFIG = """{
  "hotkey": {
    "ctrl": true,
    "alt": false,
    "shift": false,
    "win": false,
    "key": "Space"
  },
  "launch_at_startup": false,
  "theme": "System",
  "blur": true,
  "show_preview": true,
  "max_results": 14,
  "web_engine": "Google",
  "online": true,
  "kakao_key": "",
  "datagokr_key": "",
  "categories": {
    "apps": true,
    "system": true,
    "calculator": true,
    "currency": true,
    "stocks": true,
    "places": true,
    "documents": true,
    "pdf": true,
    "spreadsheets": true,
    "presentations": true,
    "images": true,
    "videos": true,
    "music": true,
    "folders": true,
    "other": true,
    "web": true
  },
  "index_drives": true,
  "index_network": true,
  "index_folders": [],
  "excluded_folders": [
    "C:\\\\Windows",
    "C:\\\\Program Files",
    "C:\\\\Program Files (x86)",
    "C:\\\\ProgramData",
    "C:\\\\Recovery",
    "C:\\\\PerfLogs",
    "C:\\\\$WinREAgent",
    "C:\\\\Windows.old",
    "C:\\\\Intel",
    "C:\\\\AMD",
    "C:\\\\NVIDIA",
    "C:\\\\users\\\\USER\\\\AppData"
  ],
  "max_depth": 12,
  "network_depth": 4,
  "reindex_minutes": 60,
  "first_run_done": false,
  "auto_update": true
}"""


class StartupOptionTest(VirtakTestCase):
    def test_startup_on_then_off(self):
        # A key pasted into the file by hand is sealed by the save.
        write_config([], kakao_key="HANDPASTEDKEY77")
        self.assertEqual(self.run_virtak("--startup=1").returncode, 0)
        saved = self.read_settings_file()
        self.assertTrue(json.loads(saved)["launch_at_startup"])
        self.assertNotIn(b"HANDPASTEDKEY77", saved)
        self.assertTrue(json.loads(saved)["kakao_key"].startswith("dpapi:"), saved)
        self.assertEqual(reg_query(RUN_KEY, "Virtak"), '"%s"' % exe())

        self.assertEqual(self.run_virtak("--startup=0").returncode, 0)
        self.assertFalse(json.loads(self.read_settings_file())["launch_at_startup"])
        self.assertIsNone(reg_query(RUN_KEY, "Virtak"))
        # A one-shot role never leaves a main process behind.
        self.assertEqual(winprobe("find", "VirtakShellWnd", "-")[1], {"found": False})


class SingleInstanceTest(VirtakTestCase):
    def test_first_start_runs_second_exits_quit_ends_first(self):
        # With the hot key taken the first-run balloon waits, so the file
        # keeps exactly what the first start wrote.
        self.start_winprobe("hold-hotkey", 2, 0x20, 30)
        first = self.start()
        self.wait_window("VirtakShellWnd", "Virtak Shell")
        # The defaults written at the first start, byte for byte.
        self.assertEqual(self.read_settings_file().decode("utf-8"), DEFAULT_CONFIG.replace("USER", user_name()))

        self.assertEqual(self.run_virtak(timeout=30).returncode, 0)
        self.assertIsNone(first.poll(), "the first instance must keep running")

        self.assertEqual(self.run_virtak("--quit").returncode, 0)
        self.assertEqual(first.wait(timeout=30), 0)
        self.wait_window("VirtakShellWnd", "-", state="gone")

    def test_quit_without_a_running_instance_starts_nothing(self):
        self.assertEqual(self.run_virtak("--quit").returncode, 0)
        self.assertEqual(winprobe("find", "VirtakShellWnd", "-")[1], {"found": False})
        self.assertFalse(os.path.exists(os.path.join(settings_dir(), "config.json")))

    def test_earlier_product_is_asked_to_quit(self):
        host = self.start(["host", "YorrendaileShellWnd", "30000"], program="winprobe.exe", stdout=subprocess.PIPE)
        self.assertIn("hosting", host.stdout.readline().decode())
        main = self.start()
        self.assertEqual(host.stdout.readline().decode().strip(), '{"command":1005}')
        self.assertEqual(host.wait(timeout=30), 0)
        self.wait_window("VirtakShellWnd", "Virtak Shell")
        self.assertIsNone(main.poll())


class HeldSettingsFileTest(VirtakTestCase):
    FOLDER = drive_c("held-settings")

    def setUp(self):
        super().setUp()
        shutil.rmtree(self.FOLDER, ignore_errors=True)
        os.makedirs(self.FOLDER)
        open(os.path.join(self.FOLDER, "note.txt"), "w").close()

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.FOLDER, ignore_errors=True)

    def hold_settings_after_an_earlier_start(self):
        """The user's settings and the Run entry of an earlier start; a scanner
        holds the file without sharing until told to let go. Gives the holder
        and the file's bytes."""
        write_config(["C:\\held-settings"], launch_at_startup=True, first_run_done=True)
        written = self.read_settings_file()
        self.assertEqual(wine(["reg", "add", RUN_KEY, "/v", "Virtak", "/t", "REG_SZ", "/d", run_value(), "/f"])
                         .returncode, 0)
        holder = subprocess.Popen([WINE, exe("hold_file.exe"), settings_dir_win() + "\\config.json", "300000"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._started.append(holder)
        self.assertEqual(json.loads(holder.stdout.readline()), {"held": True})
        return holder, written

    def release(self, holder):
        holder.stdin.close()
        self.assertEqual(json.loads(holder.stdout.readline()), {"released": True})
        # The file's settings apply: only its folder is indexed now.
        self.assertTrue(wait_until(lambda: (read_status() or {}).get("roots") == [["C:\\held-settings", 2]], 120),
                        read_status())

    def test_a_file_held_at_start_keeps_the_run_entry_and_applies_once_released(self):
        holder, written = self.hold_settings_after_an_earlier_start()
        # The main process gave up waiting for the file and runs meanwhile.
        self.start_main()
        self.assertEqual(reg_query(RUN_KEY, "Virtak"), run_value())
        self.release(holder)
        self.assertEqual(reg_query(RUN_KEY, "Virtak"), run_value())
        self.assertEqual(self.read_settings_file(), written)

    def test_a_menu_choice_made_while_the_file_is_held_wins_once_released(self):
        holder, _ = self.hold_settings_after_an_earlier_start()
        self.start_main()
        # Switched off from the menu: the Run entry goes at once, the file waits.
        self.assertEqual(winprobe("post", *SHELL, WM_COMMAND, ID_AUTOSTART, 0), (0, {"posted": True}))
        self.assertTrue(wait_until(lambda: reg_query(RUN_KEY, "Virtak") is None, 30))
        self.release(holder)
        self.assertTrue(wait_until(lambda: not json.loads(self.read_settings_file())["launch_at_startup"], 30))
        self.assertIsNone(reg_query(RUN_KEY, "Virtak"))


def run_value():
    return '"%s"' % exe()


def settings_dir_win():
    return "C:\\users\\%s\\AppData\\Roaming\\Virtak" % user_name()
