"""The search bar at 300 %: a 3840x2160 screen at 288 dpi, where the bar is
2160x168 pixels, draws its field, its hint and the rows of a Hangul query.

Wine reads the DPI (HKCU\\Control Panel\\Desktop LogPixels) when its server
starts and takes the screen from its X display, so this module runs in a
virtual display and a Wine prefix of its own, made here and ended here (the
display by its PID, the prefix with wineserver -k): the other modules keep
the session's 96 dpi and 1920x1080.
"""
import os
import shutil
import subprocess
import unittest

import harness
from harness import utf16_hex, wait_until, winprobe
from screen import brightest, near, pixel, screenshot_when
from searchbar import ACCENT, BACKGROUND, TITLE, SearchBarTestCase
from window_facts import BAR_HEIGHT, RESULTS_HEIGHT, SEARCH_WIDTH

SCALE = 3
SCREEN = "3840x2160x24"
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
WINESERVER = os.path.join(os.path.dirname(harness.WINE), "wineserver")
HANGUL_NAME = "휴가계획서"


def _start_display():
    """Starts Xvfb on a display number it picks itself; returns the process and the number."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    os.set_blocking(read_end, False)
    number = b""

    def reported():
        nonlocal number
        try:
            number += os.read(read_end, 16)
        except BlockingIOError:
            pass
        return number.endswith(b"\n") or xvfb.poll() is not None

    wait_until(reported, 60)
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        xvfb.wait()
        raise RuntimeError("Xvfb did not start")
    return xvfb, number.strip().decode()


def _end_prefix(prefix):
    subprocess.run([WINESERVER, "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    shutil.rmtree(prefix, ignore_errors=True)


def _end_display(xvfb):
    xvfb.kill()
    xvfb.wait(timeout=30)


def setUpModule():
    if not harness.PREFIX or not harness.BUILD:
        return  # the test class skips itself
    # Cleanups run also when a later step here fails.
    xvfb, number = _start_display()
    unittest.addModuleCleanup(_end_display, xvfb)
    prefix = os.path.join(harness.BUILD, "wineprefix-288dpi")
    os.environ["DISPLAY"] = ":" + number
    os.environ["WINEPREFIX"] = prefix
    harness.PREFIX = prefix
    shutil.rmtree(prefix, ignore_errors=True)
    unittest.addModuleCleanup(_end_prefix, prefix)
    # The session's own preparation (no Z: drive, the stand-in fonts), then
    # the DPI and unmanaged windows, read when the server starts again.
    subprocess.run(["bash", "-c", '. "$1/lib/wine.sh"; prepare_prefix "$2"', "-", SCRIPTS, prefix],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, timeout=300)
    for key, value, kind, data in ((r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(96 * SCALE)),
                                   (r"HKCU\Software\Wine\X11 Driver", "Managed", "REG_SZ", "N")):
        harness.wine(["reg", "add", key, "/v", value, "/t", kind, "/d", data, "/f"], timeout=120)
    subprocess.run([WINESERVER, "-w"], timeout=120)
    subprocess.run([WINESERVER, "-p"], timeout=60)
    subprocess.run([harness.WINE, "wineboot"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=300)


class DisplayScaleTest(SearchBarTestCase):
    FOLDER = "fixture-scale"
    ENTRIES = 2  # the folder and its file

    @classmethod
    def make_fixture(cls, root):
        open(os.path.join(root, HANGUL_NAME + ".txt"), "w").close()

    def test_the_bar_draws_its_text_at_300_percent(self):
        self.start_main()
        winprobe("keys", "ctrl+space")
        self.wait_window(title=TITLE, state="visible")
        code, client = winprobe("client", "-", TITLE)
        self.assertEqual(code, 0, client)
        self.assertEqual(client["dpi"], 96 * SCALE)
        self.assertEqual(client["client"], [SEARCH_WIDTH * SCALE, BAR_HEIGHT * SCALE])
        x, y = client["origin"]

        def at(dx, dy):
            return x + dx * SCALE, y + dy * SCALE

        hint = (*at(52, 14), 100 * SCALE, 28 * SCALE)
        shot = screenshot_when("scale300_bar.png", lambda s: brightest(s, *hint) > 0.45, timeout=60)
        for dx, dy in ((2, 2), (717, 53), (300, 5)):
            self.assertTrue(near(pixel(shot, *at(dx, dy)), BACKGROUND), (dx, dy, pixel(shot, *at(dx, dy))))
        self.assertGreater(brightest(shot, *hint), 0.45, "no hint text")
        self.assertGreater(brightest(shot, *at(16, 14), 22 * SCALE, 24 * SCALE), 0.45, "no magnifier")

        # A Hangul name, whose syllables no text of the program has: they
        # join the atlas when the row first shows.
        self.focus_bar()
        self.assertEqual(winprobe("chars", "-", TITLE, utf16_hex("휴가"))[0], 0)
        self.assertTrue(wait_until(lambda: self.client_height() == RESULTS_HEIGHT * SCALE, 60),
                        self.client_height())
        title = (*at(52, 61 + 27 + 4), 150 * SCALE, 22 * SCALE)
        shot = screenshot_when("scale300_rows.png", lambda s: brightest(s, *title) > 0.9, timeout=60)
        self.assertTrue(near(pixel(shot, *at(20, 61 + 27 + 15)), ACCENT), pixel(shot, *at(20, 61 + 27 + 15)))
        self.assertGreater(brightest(shot, *at(52, 14), 60 * SCALE, 28 * SCALE), 0.9, "no Hangul query text")
        self.assertGreater(brightest(shot, *title), 0.9, "no row title")
