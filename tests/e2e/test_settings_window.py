"""The settings window as a whole: one window with its title and size, page
changes from the sidebar that write nothing, the start page argument, the
theme combo recolouring the window, a settings file it cannot read, and
pictures of every page in both themes."""
import os
import time

from harness import settings_dir, wait_until, wine_processes, winprobe
from screen import near, pixel_line, region_pixels, runs, screenshot_when
from settingswin import (ABOUT, APPEARANCE_ROWS, CLASS, COLOURS, GENERAL, PAGE_LEFT, PAGE_NAMES,
                         SettingsWindowTestCase)


def settings_processes():
    return wine_processes("Virtak.exe", "--settings")


class SettingsWindowTest(SettingsWindowTestCase):
    def test_one_window_even_for_quick_second_starts(self):
        first = self.start_settings()
        self.assertEqual(self.size, (800, 600))
        pid = winprobe("find", CLASS, "-")[1]["pid"]
        # A second start brings the open window forward and ends.
        self.assertEqual(self.run_virtak("--settings").returncode, 0)
        self.assertEqual(winprobe("find", CLASS, "-")[1]["pid"], pid)
        self.assertEqual(len(settings_processes()), 1)
        self.close_settings(first)

        # Two starts at once: one window, and the other process ends.
        both = [self.start(["--settings"]) for _ in range(2)]
        self.wait_window(CLASS, "-", state="visible", timeout=30)
        self.assertTrue(wait_until(lambda: len(settings_processes()) == 1, 20), settings_processes())
        self.assertEqual(sum(p.poll() is None for p in both), 1)

    def test_sidebar_changes_pages_without_writing_the_settings(self):
        self.start_settings()
        before = self.config_mtime()
        for page in (2, 3, 4, 1, 0, 3):
            self.open_page(page)
            shot = self.shot("settings_sidebar.png")
            self.assertEqual(self.selected_page(shot), page)
        time.sleep(1.5)
        self.assertEqual(self.config_mtime(), before)

    def test_page_argument(self):
        for args, page in ((["--page=about"], ABOUT), (["--page=About"], GENERAL), (["--page=x", "--page=about"],
                                                                                      GENERAL)):
            with self.subTest(args=args):
                process = self.start_settings(*args)
                self.assertEqual(self.selected_page(self.shot("settings_start_page.png")), page)
                self.close_settings(process)

    def test_theme_combo_to_light_writes_it_and_recolours_the_window(self):
        self.start_settings()
        shot = self.shot("settings_theme_before.png")
        dark, light = COLOURS["dark"], COLOURS["light"]
        self.assertTrue(near(self.client_pixel(shot, 5, 580), dark["sidebar"]))
        self.assertTrue(near(self.client_pixel(shot, 790, 10), dark["panel"]))

        theme_row = self.card_rows(self.cards(shot)[1], APPEARANCE_ROWS)[0]
        combos, y = self.buttons_in(shot, theme_row, [dark["button"]])
        left, right = combos[-1]
        self.assertGreater(right - left, 120, combos)  # the 150-point box, arrow included
        self.click_client((left + right) // 2, y)
        # The list opens under the box with the current choice marked; the
        # third item is two items further down. Looked for right of the
        # items' texts.
        x, top = self.at(right - 15, y + 10)
        shot = screenshot_when("settings_theme_list.png", lambda s: runs(
            pixel_line(s, x, top, 120, vertical=True), dark["accent"], min_length=5))
        marked = runs(pixel_line(shot, x, top, 120, vertical=True), dark["accent"], min_length=5)
        self.assertTrue(marked, "no marked item")
        first, end = marked[0]
        self.click_client(left + 40, y + 10 + first + (end - first) * 2.5)

        self.assertEqual(self.wait_config(lambda c: c["theme"] == "Light")["theme"], "Light")
        self.theme = "light"
        shot = screenshot_when("settings_theme_after.png",
                               lambda s: near(self.client_pixel(s, 790, 10), light["panel"]))
        self.assertTrue(near(self.client_pixel(shot, 5, 580), light["sidebar"]), self.client_pixel(shot, 5, 580))
        self.assertTrue(near(self.client_pixel(shot, 790, 10), light["panel"]), self.client_pixel(shot, 790, 10))
        self.assertEqual(self.selected_page(shot), GENERAL)

    def unsaved_warning_shown(self, shot):
        """Whether orange text stands between the page heading and the page."""
        x, y = self.at(PAGE_LEFT, 42)
        rows = region_pixels(shot, x, y, 500, 40)
        # Small text is mostly blended into the panel: orange of any strength.
        return sum(1 for row in rows for p in row if p and p[0] - p[2] > 60 and p[0] > p[1] > p[2]) >= 50

    def test_a_settings_file_it_cannot_read_is_said_and_the_change_saved_once_it_can(self):
        # A folder in the file's place: the window can neither read nor replace it.
        path = os.path.join(settings_dir(), "config.json")
        os.makedirs(path)
        self.start_settings()
        shot = self.shot("settings_unreadable.png")
        self.assertTrue(self.unsaved_warning_shown(shot))
        blur_row = self.card_rows(self.cards(shot)[1], APPEARANCE_ROWS)[1]  # 배경 흐림 효과
        centre, on = self.switch_at(shot, blur_row)
        self.assertTrue(on)
        self.click_client(*centre)
        self.assertTrue(self.unsaved_warning_shown(self.shot("settings_unreadable_changed.png")))
        self.assertTrue(os.path.isdir(path))

        os.rmdir(path)
        self.assertFalse(self.wait_config(lambda c: c["blur"] is False)["blur"])
        self.assertTrue(wait_until(lambda: not self.unsaved_warning_shown(self.shot("settings_readable.png")), 10))

    def test_pictures_of_every_page_in_both_themes(self):
        for theme in ("Dark", "Light"):
            with self.subTest(theme=theme):
                process, _ = self.start_in_theme(theme, self.start_settings)
                for page, name in enumerate(PAGE_NAMES):
                    self.open_page(page)
                    self.assertEqual(self.selected_page(self.shot(f"settings_{name}_{self.theme}.png")), page)
                self.close_settings(process)
