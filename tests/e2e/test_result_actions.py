"""What the result rows do: Enter copies a calculation, the built-in quit
entry ends the program, Ctrl+Enter shows a file in its folder, Enter right
behind a burst of keys opens the search for the whole word; and how the list
looks with file icons, section labels and a scrolled selection."""
import os
import signal

from browser import RecordingBrowser
from harness import build_setting, winprobe, wait_until, wine_processes
from screen import brightest, near, pixel, screenshot_when, settled_screenshot, xdotool
from searchbar import ACCENT, BACKGROUND, TITLE, SearchBarTestCase
from window_facts import BAR_HEIGHT, RESULTS_HEIGHT, SEARCH_WIDTH

REVEAL_DIR = "sub dir"
REVEAL_NAME = "virtakreveal target.txt"
LIST_FILES = ["virtakfix notes.txt", "virtakfix plan.txt", "virtakfix memo.txt", "virtakfix report.pdf",
              "virtakfix manual.pdf", "virtakfix budget.xlsx", "virtakfix totals.xlsx", "virtakfix photo.png"]
LIST_FOLDER = "virtakfix folder"


class ResultActionsTest(SearchBarTestCase):
    FOLDER = "fixture-actions"
    SETTINGS = {"show_preview": False}  # without the preview every row shows its badge

    @classmethod
    def make_fixture(cls, root):
        os.makedirs(os.path.join(root, REVEAL_DIR))
        os.makedirs(os.path.join(root, LIST_FOLDER))
        open(os.path.join(root, REVEAL_DIR, REVEAL_NAME), "w").close()
        for name in LIST_FILES:
            open(os.path.join(root, name), "w").close()

    def test_enter_copies_a_calculation_and_hides(self):
        self.start_main()
        self.summon(focus=True)
        self.type_query("12*3")
        xdotool("key", "Return")
        self.wait_window(title=TITLE, state="hidden")
        self.assertEqual(winprobe("clipboard"), (0, {"text": "36"}))
        # The search was reset: the next summon shows the empty bar.
        self.summon(focus=True)
        self.assertEqual(winprobe("client", "-", TITLE)[1]["client"], [SEARCH_WIDTH, BAR_HEIGHT])

    def test_enter_in_a_burst_opens_the_search_for_the_whole_word(self):
        opened = RecordingBrowser()
        self.addCleanup(opened.stop)
        search = build_setting("VIRTAK_SEARCH_GOOGLE") + "/search?q="
        self.start_main()
        self.summon(focus=True)
        # A fast typist: the word, Enter and the start of the next word
        # reach the window at once.
        self.assertEqual(winprobe("presses", ",".join("wqpzjxkd") + ",enter,z,j,x")[0], 0)
        self.wait_window(title=TITLE, state="hidden")
        self.assertEqual(opened.wait_for_address(), search + "wqpzjxkd")
        # What came after Enter does not start the next search.
        self.summon(focus=True)
        self.assertEqual(winprobe("presses", ",".join("kzqjxwvp") + ",enter")[0], 0)
        self.assertEqual(opened.wait_for_address(2), search + "kzqjxwvp")
        self.assertEqual(opened.addresses(), [search + "wqpzjxkd", search + "kzqjxwvp"])

    def test_quit_entry_ends_the_program(self):
        main = self.start_main()
        self.summon(focus=True)
        self.type_query("virtak quit")
        xdotool("key", "Return")
        self.assertEqual(main.wait(timeout=30), 0)

    def test_ctrl_enter_shows_the_file_in_its_folder(self):
        self.start_main()
        self.summon(focus=True)
        self.type_query("virtakreveal")
        path = f"{self.root_win()}\\{REVEAL_DIR}\\{REVEAL_NAME}"
        xdotool("key", "ctrl+Return")
        self.wait_window(title=TITLE, state="hidden")
        # Wine shows the parsed command line, without the quotes.
        found = []
        self.assertTrue(wait_until(lambda: found.extend(wine_processes("explorer.exe", "/select," + path)) or found,
                                   20), wine_processes("explorer"))
        # A folder window on the file's folder: the quotes kept the path with
        # its blanks together (split, Explorer opens nothing).
        shown = wait_until(lambda: xdotool("search", "--name", f"^{REVEAL_DIR}$").stdout.strip(), 20)
        # Only the folder window this test caused is ended.
        for pid, _ in found:
            os.kill(pid, signal.SIGKILL)
        self.assertTrue(shown, "no folder window")

    def test_list_shows_icons_labels_and_scrolls_to_the_selection(self):
        self.start_main()
        x, y = self.summon(focus=True)
        self.type_query("virtakfix")
        list_top = y + 61
        row2 = list_top + 27 + 30 + 27
        # The icons arrive from their own thread.
        shot = screenshot_when("result_list_icons.png", lambda s: brightest(s, x + 19, row2 + 4, 22, 22) > 0.6)
        # Top-hit label, then the first row: selected, with its file icon.
        self.assertGreater(brightest(shot, x + 18, list_top + 6, 150, 18), 0.4, "no section label")
        self.assertTrue(near(pixel(shot, x + 12, list_top + 27 + 15), ACCENT))
        # The second section's first row: its icon is a picture, not a placeholder.
        # (A placeholder is a faint square, barely lighter than the background.)
        self.assertGreater(brightest(shot, x + 19, row2 + 4, 22, 22), 0.6, "no file icon")
        self.assertGreater(brightest(shot, x + 52, row2 + 6, 150, 18), 0.9, "no row title")
        self.assertGreater(brightest(shot, x + 560, row2 + 6, 140, 18), 0.4, "no badge")

        # Down to the last row: the list scrolls just enough to show it.
        for _ in range(20):
            xdotool("key", "Down")
        bottom = y + RESULTS_HEIGHT - 4
        screenshot_when("result_list_scrolled.png", lambda s: near(pixel(s, x + 40, bottom - 2), ACCENT))
        shot = settled_screenshot("result_list_scrolled.png")  # past the rows on the way down
        # The band (inset by 1) ends one pixel above the list's bottom edge.
        self.assertTrue(near(pixel(shot, x + 40, bottom - 2), ACCENT), pixel(shot, x + 40, bottom - 2))
        self.assertTrue(near(pixel(shot, x + 40, bottom - 1), BACKGROUND), pixel(shot, x + 40, bottom - 1))
        self.assertTrue(near(pixel(shot, x + 40, bottom - 29), ACCENT), pixel(shot, x + 40, bottom - 29))
        self.assertFalse(near(pixel(shot, x + 40, bottom - 31), ACCENT))
