"""The search bar of the running program: hidden at start, summoned by a
second start, the notification icon and the hot key at its placement, rows
for typed names (Hangul included), Escape, focus loss and quitting."""
import json
import os
import shutil
import struct
import subprocess
import time

from harness import VirtakTestCase, artifacts_dir, drive_c, inspector, settings_dir, wait_until

TITLE = "Virtak"
SHELL = ("VirtakShellWnd", "Virtak Shell")
WM_COMMAND, WM_TRAY, WM_LBUTTONUP, ID_QUIT = 0x0111, 0x8001, 0x0202, 1005
FIXTURE = drive_c("fixture-search")
HANGUL_NAME = "한글문서"
ASCII_NAME = "virtakfixture"
BACKGROUND = (24, 24, 25)  # (30, 30, 32) at alpha 200, as stored
ACCENT = (10, 95, 214)


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True, timeout=30)


def screenshot(name):
    path = os.path.join(artifacts_dir(), name)
    subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
    return path


def pixel(shot, x, y):
    out = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, timeout=30).stdout
    rgb = out.splitlines()[-1].split("(")[1].split(")")[0].split(",")
    return tuple(int(float(v)) for v in rgb[:3])


def brightest(shot, x, y, w, h):
    out = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray",
                          "-format", "%[fx:maxima]", "info:"], capture_output=True, text=True, timeout=30).stdout
    return float(out)


def near(a, b, tolerance=3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def read_status():
    try:
        with open(os.path.join(settings_dir(), "status.json"), "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return None


def utf16_hex(text):
    data = text.encode("utf-16-le")
    return ",".join(f"{u:x}" for u in struct.unpack(f"<{len(data) // 2}H", data))


class SearchWindowTest(VirtakTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        shutil.rmtree(FIXTURE, ignore_errors=True)
        os.makedirs(FIXTURE)
        for name in (HANGUL_NAME, ASCII_NAME):
            open(os.path.join(FIXTURE, name + ".txt"), "w").close()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(FIXTURE, ignore_errors=True)

    def setUp(self):
        super().setUp()
        os.makedirs(settings_dir(), exist_ok=True)
        config = {"index_drives": False, "index_network": False, "index_folders": ["C:\\fixture-search"],
                  "excluded_folders": [], "online": False}
        with open(os.path.join(settings_dir(), "config.json"), "w", encoding="utf-8") as f:
            json.dump(config, f, ensure_ascii=False)

    def start_main(self):
        main = self.start()
        self.wait_window(*SHELL)
        self.assertEqual(inspector("sync", *SHELL, 20000, timeout=60), (0, {"answered": True}))
        self.assertTrue(wait_until(lambda: (read_status() or {}).get("roots") == [["C:\\fixture-search", 3]]
                                   and not read_status()["indexing"], 60), read_status())
        return main

    def placement(self):
        code, info = inspector("workarea")
        self.assertEqual(code, 0, info)
        left, top, right, bottom = info["work"]
        factor = struct.unpack("f", struct.pack("f", 0.22))[0]
        x = left + int((right - left - 720) / 2)
        y = top + int(struct.unpack("f", struct.pack("f", (bottom - top) * factor))[0])
        return x, y

    def window(self):
        return inspector("find", "-", TITLE)[1]

    def client_height(self):
        return inspector("client", "-", TITLE)[1]["client"][1]

    def assert_shown_at(self, how, at):
        info = self.wait_window(title=TITLE, state="visible")
        x, y = at
        self.assertEqual(info["rect"], [x, y, x + 720, y + 56], how)

    def focus_bar(self):
        ids = xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$").stdout.split()
        self.assertTrue(ids, "no X window for the bar")
        xdotool("windowfocus", "--sync", ids[0])

    def wait_height(self, height):
        self.assertTrue(wait_until(lambda: self.client_height() == height, 15), self.client_height())

    def test_summons_place_the_bar_and_focus_loss_hides_it(self):
        main = self.start_main()
        info = self.wait_window(title=TITLE)
        self.assertFalse(info["visible"])
        self.assertEqual(info["rect"][:2], [-32000, -32000])
        self.assertEqual(inspector("client", "-", TITLE)[1]["client"], [720, 56])
        at = self.placement()

        self.assertEqual(self.run_virtak().returncode, 0)
        self.assert_shown_at("second start", at)
        time.sleep(0.5)
        shot = screenshot("search_bar_empty.png")
        x, y = at
        for dx, dy in ((2, 2), (717, 53), (300, 5)):
            self.assertTrue(near(pixel(shot, x + dx, y + dy), BACKGROUND), (dx, dy, pixel(shot, x + dx, y + dy)))
        self.assertGreater(brightest(shot, x + 52, y + 14, 100, 28), 0.45, "no hint text")
        self.assertGreater(brightest(shot, x + 16, y + 14, 22, 24), 0.45, "no magnifier")

        for how, toggle in (("hot key", lambda: inspector("keys", "ctrl+space")),
                            ("icon", lambda: inspector("post", *SHELL, WM_TRAY, 0, WM_LBUTTONUP))):
            with self.subTest(how=how):
                toggle()
                self.wait_window(title=TITLE, state="hidden")
                toggle()
                self.assert_shown_at(how, at)

        # Another window takes the focus: the bar goes.
        self.focus_bar()
        other, report = self.start_inspector("window", "VirtakTestOther", "Other Window", 30000)
        self.assertIn("window", report)
        ids = xdotool("search", "--onlyvisible", "--name", "^Other Window$").stdout.split()
        self.assertTrue(ids)
        xdotool("windowfocus", "--sync", ids[0])
        self.wait_window(title=TITLE, state="hidden")

        self.assertEqual(inspector("post", *SHELL, WM_COMMAND, ID_QUIT, 0), (0, {"posted": True}))
        self.assertEqual(main.wait(timeout=30), 0)

    def test_typing_shows_rows_escape_clears_then_hides(self):
        self.start_main()
        at = self.placement()
        inspector("keys", "ctrl+space")
        self.assert_shown_at("hot key", at)
        self.focus_bar()

        xdotool("type", "--delay", "40", ASCII_NAME)
        self.wait_height(457)
        time.sleep(0.5)
        shot = screenshot("search_results_ascii.png")
        x, y = at
        # The first row (under the top-hit label) is selected.
        self.assertTrue(near(pixel(shot, x + 20, y + 61 + 27 + 15), ACCENT), pixel(shot, x + 20, y + 61 + 27 + 15))
        self.assertGreater(brightest(shot, x + 52, y + 14, 150, 28), 0.9, "no query text")
        self.assertLess(brightest(shot, x + 169, y + 14, 10, 28), 0.5, "the query runs on further than expected")

        # A click on a row takes ImGui's focus off the field for a moment;
        # typing then goes on at the end of the query, replacing nothing.
        xdotool("mousemove", str(x + 150), str(y + 61 + 27 + 15))
        xdotool("mousedown", "1")
        time.sleep(0.1)
        xdotool("mouseup", "1")
        time.sleep(0.3)
        xdotool("type", "--delay", "40", "x")
        time.sleep(0.5)
        shot = screenshot("search_after_click.png")
        self.assertTrue(self.window()["visible"])
        self.assertGreater(brightest(shot, x + 52, y + 14, 100, 28), 0.9, "the query was replaced")
        self.assertGreater(brightest(shot, x + 169, y + 14, 10, 28), 0.9, "the x did not join the query")

        xdotool("key", "Escape")
        self.wait_height(56)
        self.assertTrue(self.window()["visible"])
        time.sleep(0.5)
        # The field is empty again: only the grey hint is left.
        self.assertLess(brightest(screenshot("search_bar_cleared.png"), x + 52, y + 14, 150, 28), 0.8)
        xdotool("key", "Escape")
        self.wait_window(title=TITLE, state="hidden")

        # Hangul arrives as characters, the way an input method delivers it.
        inspector("keys", "ctrl+space")
        self.assert_shown_at("hot key", at)
        self.focus_bar()
        self.assertEqual(inspector("chars", "-", TITLE, utf16_hex(HANGUL_NAME))[0], 0)
        self.wait_height(457)
        time.sleep(0.5)
        shot = screenshot("search_results_hangul.png")
        self.assertTrue(near(pixel(shot, x + 20, y + 61 + 27 + 15), ACCENT))
        self.assertGreater(brightest(shot, x + 52, y + 14, 100, 28), 0.9, "no Hangul query text")
        self.assertGreater(brightest(shot, x + 52, y + 61 + 27 + 4, 150, 22), 0.9, "no row title")

        # A summon while results show brings back the empty bar.
        self.assertEqual(self.run_virtak().returncode, 0)
        self.wait_height(56)
        self.assertTrue(self.window()["visible"])
