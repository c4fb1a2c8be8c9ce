"""The search bar of the running program: hidden at start, summoned by a
second start, the notification icon and the hot key at its placement, rows
for typed names (Hangul included), Escape, focus loss and quitting."""
import os
import time

from harness import winprobe, utf16_hex
from screen import brightest, focus_window, near, pixel, screenshot_when, xdotool
from searchbar import ACCENT, BACKGROUND, TITLE, SearchBarTestCase
from window_facts import (BAR_HEIGHT, ID_QUIT, RESULTS_HEIGHT, SEARCH_WIDTH, SHELL, WM_COMMAND, WM_LBUTTONUP,
                          WM_TRAY)

HANGUL_NAME = "한글문서"
ASCII_NAME = "virtakfixture"


class SearchWindowTest(SearchBarTestCase):
    FOLDER = "fixture-search"
    ENTRIES = 3

    @classmethod
    def make_fixture(cls, root):
        for name in (HANGUL_NAME, ASCII_NAME):
            open(os.path.join(root, name + ".txt"), "w").close()

    def test_summons_place_the_bar_and_focus_loss_hides_it(self):
        main = self.start_main()
        info = self.wait_window(title=TITLE)
        self.assertFalse(info["visible"])
        self.assertEqual(info["rect"][:2], [-32000, -32000])
        self.assertEqual(winprobe("client", "-", TITLE)[1]["client"], [SEARCH_WIDTH, BAR_HEIGHT])
        at = self.placement()

        self.assertEqual(self.run_virtak().returncode, 0)
        self.assert_shown_at("second start", at)
        x, y = at
        shot = screenshot_when("search_bar_empty.png", lambda s: brightest(s, x + 52, y + 14, 100, 28) > 0.45)
        for dx, dy in ((2, 2), (717, 53), (300, 5)):
            self.assertTrue(near(pixel(shot, x + dx, y + dy), BACKGROUND), (dx, dy, pixel(shot, x + dx, y + dy)))
        self.assertGreater(brightest(shot, x + 52, y + 14, 100, 28), 0.45, "no hint text")
        self.assertGreater(brightest(shot, x + 16, y + 14, 22, 24), 0.45, "no magnifier")

        for how, toggle in (("hot key", lambda: winprobe("keys", "ctrl+space")),
                            ("icon", lambda: winprobe("post", *SHELL, WM_TRAY, 0, WM_LBUTTONUP))):
            with self.subTest(how=how):
                toggle()
                self.wait_window(title=TITLE, state="hidden")
                toggle()
                self.assert_shown_at(how, at)

        # Another window takes the focus: the bar goes.
        self.focus_bar()
        other, report = self.start_winprobe("window", "VirtakTestOther", "Other Window", 30000)
        self.assertIn("window", report)
        self.assertTrue(focus_window("Other Window"))
        self.wait_window(title=TITLE, state="hidden")

        self.assertEqual(winprobe("post", *SHELL, WM_COMMAND, ID_QUIT, 0), (0, {"posted": True}))
        self.assertEqual(main.wait(timeout=30), 0)

    def test_typing_shows_rows_escape_clears_then_hides(self):
        self.start_main()
        at = self.placement()
        winprobe("keys", "ctrl+space")
        self.assert_shown_at("hot key", at)
        self.focus_bar()

        x, y = at
        self.type_query(ASCII_NAME)
        shot = screenshot_when("search_results_ascii.png",
                               lambda s: near(pixel(s, x + 20, y + 61 + 27 + 15), ACCENT))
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
        shot = screenshot_when("search_after_click.png", lambda s: brightest(s, x + 169, y + 14, 10, 28) > 0.9)
        self.assertTrue(self.window()["visible"])
        self.assertGreater(brightest(shot, x + 52, y + 14, 100, 28), 0.9, "the query was replaced")
        self.assertGreater(brightest(shot, x + 169, y + 14, 10, 28), 0.9, "the x did not join the query")

        xdotool("key", "Escape")
        self.wait_height(BAR_HEIGHT)
        self.assertTrue(self.window()["visible"])
        # The field is empty again: only the grey hint is left.
        cleared = screenshot_when("search_bar_cleared.png", lambda s: brightest(s, x + 52, y + 14, 150, 28) < 0.8)
        self.assertLess(brightest(cleared, x + 52, y + 14, 150, 28), 0.8)
        xdotool("key", "Escape")
        self.wait_window(title=TITLE, state="hidden")

        # Hangul arrives as characters, the way an input method delivers it.
        winprobe("keys", "ctrl+space")
        self.assert_shown_at("hot key", at)
        self.focus_bar()
        self.assertEqual(winprobe("chars", "-", TITLE, utf16_hex(HANGUL_NAME))[0], 0)
        self.wait_height(RESULTS_HEIGHT)
        shot = screenshot_when("search_results_hangul.png",
                               lambda s: brightest(s, x + 52, y + 61 + 27 + 4, 150, 22) > 0.9)
        self.assertTrue(near(pixel(shot, x + 20, y + 61 + 27 + 15), ACCENT))
        self.assertGreater(brightest(shot, x + 52, y + 14, 100, 28), 0.9, "no Hangul query text")
        self.assertGreater(brightest(shot, x + 52, y + 61 + 27 + 4, 150, 22), 0.9, "no row title")

        # A summon while results show brings back the empty bar.
        self.assertEqual(self.run_virtak().returncode, 0)
        self.wait_height(BAR_HEIGHT)
        self.assertTrue(self.window()["visible"])
