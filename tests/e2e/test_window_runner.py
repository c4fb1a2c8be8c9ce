"""The window runner, through the test-only window_demo program: size, typing,
keys taken before the text field, close requests, drawing only on demand,
and text on the oldest OpenGL."""
import json
import os
import shutil
import time

from harness import VirtakTestCase, drive_c, winprobe, wait_until
from screen import brightest, focus_window, near, pixel, screenshot_when, xdotool
from window_facts import WM_CLOSE

TITLE = "VirtakRunnerDemo"
STATE_DIR = drive_c("runner-demo")
STATE = os.path.join(STATE_DIR, "state.json")
BACKGROUND = (24, 24, 25)  # the demo's bar colour as stored, premultiplied (30, 30, 32) at alpha 200


def read_state():
    try:
        with open(STATE, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


class WindowRunnerTest(VirtakTestCase):
    def setUp(self):
        super().setUp()
        shutil.rmtree(STATE_DIR, ignore_errors=True)
        os.makedirs(STATE_DIR)

    def wait_state(self, predicate, timeout=30):
        seen = []

        def met():
            s = read_state()
            if s is not None:
                seen[:] = [s]
            return s is not None and predicate(s)

        self.assertTrue(wait_until(met, timeout), seen)
        return seen[0]

    def check_drawing(self, name, origin, min_text_brightness):
        x0, y0 = origin
        shot = screenshot_when(name, lambda s: all(near(pixel(s, x0 + dx, y0 + dy), BACKGROUND, 2)
                                                   for dx, dy in ((2, 2), (717, 53))) and
                               brightest(s, x0 + 52, y0 + 18, 60, 20) > min_text_brightness)
        for dx, dy in ((2, 2), (717, 53)):
            got = pixel(shot, x0 + dx, y0 + dy)
            self.assertTrue(near(got, BACKGROUND, 2), (name, dx, dy, got))
        self.assertGreater(brightest(shot, x0 + 52, y0 + 18, 60, 20), min_text_brightness, f"{name}: no text")

    def assert_goes_idle(self):
        """Within a generous time, a second and a half passes with at most one frame."""
        def idle():
            before = read_state()["frames"]
            time.sleep(1.5)
            return read_state()["frames"] - before <= 1
        self.assertTrue(wait_until(idle, 30, 0), read_state())

    def test_bar_typing_keys_close_and_repaints(self):
        self.start(["C:\\runner-demo\\state.json"], program="window_demo.exe")
        self.wait_window(title=TITLE, state="visible")
        code, client = winprobe("client", "-", TITLE)
        self.assertEqual(code, 0, client)
        self.assertEqual(client["dpi"], 96)
        self.assertEqual(client["client"], [720, 56])
        self.assertEqual(self.wait_state(lambda s: s["frames"] > 0)["inner"], [720.0, 56.0])

        self.assertTrue(focus_window(TITLE), "no X window for the demo")
        self.wait_state(lambda s: s["focused"] and s["field_active"])

        xdotool("type", "--delay", "40", "hello")
        self.wait_state(lambda s: s["text"] == "hello")
        # Enter matches with Shift or Alt held, never with Ctrl; none reaches the field.
        for combo in ("Return", "alt+Return", "shift+Return", "ctrl+Return"):
            xdotool("key", combo)
        self.wait_state(lambda s: s["enter"] == 3 and s["ctrl_enter"] == 1)
        xdotool("type", "--delay", "40", " world")
        state = self.wait_state(lambda s: s["text"] == "hello world")
        self.assertTrue(state["field_active"])
        self.assertEqual(state["leaked"], 0)

        self.check_drawing("window_runner.png", client["origin"], 0.8)

        winprobe("post", "-", TITLE, WM_CLOSE, 0, 0)
        self.wait_state(lambda s: s["close_requests"] == 1)
        time.sleep(0.3)
        self.assertTrue(winprobe("find", "-", TITLE)[1]["visible"])

        # Nothing happens, so nothing is drawn: once the frames of the last
        # input are done, a second and a half passes with at most one.
        self.assert_goes_idle()

        # Another thread's requests every 500 ms bring frames.
        xdotool("key", "F5")
        ticking = self.wait_state(lambda s: s["ticker"] and s["ticks"] >= 2)
        later = self.wait_state(lambda s: s["frames"] >= ticking["frames"] + 3, timeout=30)
        xdotool("key", "F6")
        self.wait_state(lambda s: not s["ticker"])

        # A frame's request for a repaint 250 ms later, renewed by every frame.
        xdotool("key", "F7")
        pulsing = self.wait_state(lambda s: s["pulse"])
        started = time.monotonic()
        self.wait_state(lambda s: s["frames"] >= pulsing["frames"] + 3, timeout=30)
        pulsed_in = time.monotonic() - started
        xdotool("key", "F7")
        self.wait_state(lambda s: not s["pulse"])
        self.assert_goes_idle()
        print(f"frames: {later['frames'] - ticking['frames']} for {later['ticks'] - ticking['ticks']} requests "
              f"from another thread, 3 in {pulsed_in:.1f} s of repaints 250 ms after each frame")

        xdotool("key", "Escape")
        self.wait_state(lambda s: s["text"] == "" and s["visible"])
        xdotool("key", "Escape")
        self.wait_window(title=TITLE, state="hidden")
        self.assertEqual(read_state()["leaked"], 0)

    def test_old_opengl_gets_the_fixed_function_backend(self):
        os.environ["MESA_GL_VERSION_OVERRIDE"] = "2.1"
        try:
            self.start(["C:\\runner-demo\\state.json"], program="window_demo.exe")
        finally:
            del os.environ["MESA_GL_VERSION_OVERRIDE"]
        self.wait_window(title=TITLE, state="visible")
        self.assertEqual(self.wait_state(lambda s: s["frames"] > 0)["renderer"], "imgui_impl_opengl2")
        # The field's grey hint is the brightest thing drawn.
        self.check_drawing("window_runner_gl2.png", winprobe("client", "-", TITLE)[1]["origin"], 0.35)

    def test_the_font_texture_is_made_once(self):
        # The program's fonts on the OpenGL 3 backend: one texture holds them all.
        self.start(["C:\\runner-demo\\state.json", "--system-fonts"], program="window_demo.exe")
        self.wait_window(title=TITLE, state="visible")
        state = self.wait_state(lambda s: s["frames"] > 0)
        self.assertEqual(state["renderer"], "imgui_impl_opengl3")
        self.assertEqual(state["textures"], 1, state)

    def test_opengl_1_1_draws_text_from_power_of_two_textures(self):
        # What Windows' own renderer reports; only power-of-two textures then.
        os.environ["MESA_GL_VERSION_OVERRIDE"] = "1.1"
        try:
            self.start(["C:\\runner-demo\\state.json", "--system-fonts"], program="window_demo.exe")
        finally:
            del os.environ["MESA_GL_VERSION_OVERRIDE"]
        self.wait_window(title=TITLE, state="visible")
        state = self.wait_state(lambda s: s["frames"] > 0)
        self.assertEqual(state["renderer"], "imgui_impl_opengl2")
        width, height = state["font_texture"]
        self.assertTrue(all(n > 0 and n & (n - 1) == 0 for n in (width, height)), state["font_texture"])
        # The Korean hint, grey, in the program's fonts is the brightest thing drawn.
        self.check_drawing("window_runner_gl11.png", winprobe("client", "-", TITLE)[1]["origin"], 0.35)
