"""The search bar's theme and backdrop as the screen shows them, and the
preview pane of a file row. Wine's window manager blends nothing behind the
transparent window, so the stored (premultiplied) background colours appear
on screen exactly."""
import os

from harness import reg_delete, winprobe, utf16_hex, wine
from screen import brightest, near, pixel, screenshot_when
from searchbar import TITLE, SearchBarTestCase
from window_facts import RESULTS_HEIGHT

FILE_NAME = "휴가 계획표"  # 획 is not among the interface's own syllables
FILE_BYTES = 2048
PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"

BACKGROUNDS = {
    ("Dark", True): (24, 24, 25),
    ("Light", True): (207, 207, 207),
    ("Dark", False): (30, 30, 32),
    ("Light", False): (246, 246, 246),
}


class ThemePreviewTest(SearchBarTestCase):
    FOLDER = "fixture-preview"
    ENTRIES = 2

    @classmethod
    def make_fixture(cls, root):
        with open(os.path.join(root, FILE_NAME + ".txt"), "wb") as f:
            f.write(b"x" * FILE_BYTES)

    def tearDown(self):
        reg_delete(PERSONALIZE, "AppsUseLightTheme")
        super().tearDown()

    def assert_background(self, want, what):
        """The shown bar takes the colour: at once for a summon, and within the
        watcher's poll for a changed config.json (it recolours the bar shown)."""
        x, y = self.placement()
        points = ((2, 2), (717, 53), (300, 5))
        shot = screenshot_when("theme_" + what.replace(" ", "_").replace(",", "") + ".png",
                               lambda s: all(near(pixel(s, x + dx, y + dy), want, 1) for dx, dy in points))
        for dx, dy in points:
            got = pixel(shot, x + dx, y + dy)
            self.assertTrue(near(got, want, 1), f"{what} at {(dx, dy)}: {got}, want {want}")

    def test_background_by_theme_and_blur(self):
        self.write_config(theme="Dark", blur=True)
        self.start_main()
        self.summon()
        self.assert_background(BACKGROUNDS[("Dark", True)], "Dark, blur, at start")
        self.dismiss()

        # Changed while the bar is hidden: the watcher applies it, and the
        # bar shows it from then on.
        for theme, blur in (("Light", True), ("Light", False), ("Dark", False)):
            self.write_config(theme=theme, blur=blur)
            self.summon()
            self.assert_background(BACKGROUNDS[(theme, blur)], f"{theme}, blur {blur}")
            self.dismiss()

        # System follows the app theme in the registry, read at each summon.
        self.write_config(theme="System", blur=True)
        for value, theme in (("1", "Light"), ("0", "Dark")):
            wine(["reg", "add", PERSONALIZE, "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d", value, "/f"])
            self.summon()
            self.assert_background(BACKGROUNDS[(theme, True)], f"System, AppsUseLightTheme {value}")
            self.dismiss()
        wine(["reg", "add", PERSONALIZE, "/v", "AppsUseLightTheme", "/t", "REG_SZ", "/d", "1", "/f"])
        self.summon()
        self.assert_background(BACKGROUNDS[("Dark", True)], "System, AppsUseLightTheme as text")

    def test_preview_of_a_file(self):
        self.write_config(theme="Dark", blur=True, show_preview=True)
        self.start_main()
        x, y = self.placement()
        self.summon()
        self.focus_bar()
        self.assertEqual(winprobe("chars", "-", TITLE, utf16_hex("휴가"))[0], 0)
        self.wait_height(RESULTS_HEIGHT)
        left, top = x + 304, y + 57  # the pane: right of the list, under the bar
        # The file's details come from a reader thread.
        shot = screenshot_when("preview_file.png", lambda s: brightest(s, left + 106, top + 244, 286, 14) > 0.9)

        # The name, the rows and the footer (the pane is 400 high).
        self.assertGreater(brightest(shot, left + 40, top + 124, 336, 18), 0.9, "no file name")
        self.assertGreater(brightest(shot, left + 106, top + 187, 286, 14), 0.9, "no first row value")
        # Four rows (kind, size, modified, folder): the details arrived.
        self.assertGreater(brightest(shot, left + 106, top + 244, 286, 14), 0.9, "no fourth row")
        self.assertGreater(brightest(shot, left + 60, top + 373, 296, 14), 0.5, "no key hint")
