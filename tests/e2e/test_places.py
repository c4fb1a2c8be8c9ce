"""Places against fake Kakao and relay services at their real addresses: the
place rows, the static map in the preview fetched once and drawn from the
fake's picture, the address copied by Ctrl+Enter; and a connected account
whose access token is about to expire, refreshed once through the relay for
both the search and the map, the new token stored in the sealed account file."""
import json
import os
import struct
import time
import urllib.parse
import zlib

from fake_services import FakeServices, header, reply
from harness import account_probe, build_setting, route_base, winprobe, utf16_hex, wait_until, write_config
from screen import brightest, near, pixel, screenshot, screenshot_when, xdotool
from searchbar import TITLE, SearchBarTestCase
from window_facts import RESULTS_HEIGHT, SEARCH_WIDTH

QUERY = "강남역 맛집 지도"
PLACE_TEXT = "강남역 맛집"  # the query without its place word
MAP_COLOUR = (201, 62, 139)
MAP_FILL = (38, 38, 40)  # the dark theme's map area before the picture
# Long enough to see the map loading on a busy machine, shorter than the
# client waits for an answer (10 s).
MAP_DELAY = 6.0
OWN_KEY = "e2e-rest-key-0123"

PLACES = [
    {"place_name": "강남 한우 본점", "road_address_name": "서울 강남구 강남대로 396",
     "address_name": "서울 강남구 역삼동 825", "phone": "02-555-0101", "category_name": "음식점 > 한식 > 육류,고기",
     "place_url": "http://place.map.kakao.com/101", "x": "127.02761", "y": "37.498095"},
    # Coordinates as numbers are read as well.
    {"place_name": "역삼 국수집", "road_address_name": "", "address_name": "서울 강남구 역삼동 817", "phone": "",
     "category_name": "음식점 > 한식 > 국수", "place_url": "http://place.map.kakao.com/102",
     "x": 127.0301, "y": 37.4991},
    {"place_name": "강남역 카페", "road_address_name": "서울 강남구 테헤란로 5",
     "address_name": "서울 강남구 역삼동 810", "phone": "02-555-0303", "category_name": "음식점 > 카페",
     "place_url": "http://place.map.kakao.com/103", "x": "127.0265", "y": "37.4977"},
]


def solid_png(width, height, rgb):
    """A plain 8-bit RGB PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


KAKAO = route_base(build_setting("VIRTAK_KAKAO_API_BASE"))
RELAY = route_base(build_setting("VIRTAK_RELAY_BASE_URL"))
KEYWORD_PATH = "/v2/local/search/keyword.json?query=" + urllib.parse.quote(PLACE_TEXT, safe="") + "&size=15"
MAP_PATH = "/v2/maps/staticmap"


def map_path(place, width, height):
    """The static map of a place at the map area's size (coordinates in their shortest exact form)."""
    x, y = repr(float(place["x"])), repr(float(place["y"]))
    return (f"{MAP_PATH}?center={x},{y}&lv=4&size={width}x{height}&scale=2&format=png&logo_pos=BOTTOM_RIGHT"
            f"&markers=location:{x},{y}")


class PlacesTest(SearchBarTestCase):
    FOLDER = "fixture-places"

    @classmethod
    def make_fixture(cls, root):
        open(os.path.join(root, "notes.txt"), "w").close()

    def setUp(self):
        super().setUp()
        self.fake = FakeServices({})
        self.addCleanup(self.fake.stop)

    def write_config(self, **settings):
        write_config([self.root_win()], **{"online": True, "show_preview": True, "theme": "Dark", "auto_update": False,
                                           **settings})

    def preview(self):
        """The preview pane's top-left corner and its map area (left, top, right, bottom) on screen."""
        x, y = self.origin
        left, top = x + 304, y + 57
        return (left, top), (left + 1, top, x + SEARCH_WIDTH, top + 210)

    def map_size(self):
        _, (left, top, right, bottom) = self.preview()
        return right - left, bottom - top

    def map_points(self):
        """Points inside the map area clear of the page badge."""
        _, (left, top, right, bottom) = self.preview()
        return [((left + right) // 2, (top + bottom) // 2), (right - 12, top + 12), (left + 12, bottom - 12),
                (right - 12, bottom - 12)]

    def map_shown(self, name):
        shot = screenshot(name)
        return all(near(pixel(shot, px, py), MAP_COLOUR) for px, py in self.map_points()), shot

    def move_pointer(self):
        """Moves the pointer over the map for about a second: every move draws frames."""
        (left, top), _ = self.preview()
        for i in range(10):
            xdotool("mousemove", str(left + 20 + 35 * i), str(top + 40 + 10 * (i % 5)))
            time.sleep(0.1)

    def search(self):
        """Summons the bar, types the query (as characters: typed Hangul gets lost) and waits for the list."""
        self.start_main()
        self.origin = self.summon(focus=True)
        self.assertEqual(winprobe("chars", "-", TITLE, utf16_hex(QUERY))[0], 0)
        self.wait_height(RESULTS_HEIGHT)

    def wait_map(self, name):
        """Waits until the preview shows the fake's picture; returns the screenshot."""
        last = []
        shown = wait_until(lambda: last.append(self.map_shown(name)) or last[-1][0], 20, interval=0.5)
        shot = last[-1][1]
        self.assertTrue(shown, [pixel(shot, px, py) for px, py in self.map_points()])
        return shot

    def assert_rows(self, shot):
        """Three place rows: the top hit, then the places section with the other two."""
        x, y = self.origin
        list_top = y + 61
        for what, row_top in (("top hit", list_top + 27), ("second place", list_top + 84),
                              ("third place", list_top + 114)):
            self.assertGreater(brightest(shot, x + 52, row_top + 6, 200, 18), 0.9, f"no {what} row")

    def test_own_key_place_rows_map_once_and_address_copy(self):
        self.fake.set_routes({
            f"GET {KAKAO}/v2/local/search/keyword.json*": reply(json={"documents": PLACES, "meta": {"total_count": 3}}),
            # Held back, so that many frames are drawn while the map loads.
            f"GET {KAKAO}{MAP_PATH}*": reply(body=solid_png(32, 16, MAP_COLOUR), headers={"Content-Type": "image/png"},
                                             delay=MAP_DELAY),
        })
        code, sealed = account_probe("seal", OWN_KEY)
        self.assertEqual(code, 0)
        self.assertTrue(sealed.startswith("dpapi:"), sealed)
        self.write_config(kakao_key=sealed)  # as the settings window stores it
        self.search()

        self.assertTrue(self.fake.wait_for_requests(1, f"{KAKAO}{MAP_PATH}*"), self.fake.requests())
        self.move_pointer()
        # Still loading: the map area's own fill, the loading text in its middle.
        _, (left, top, right, bottom) = self.preview()
        shot = screenshot_when("places_preview_loading.png",
                               lambda s: near(pixel(s, right - 12, bottom - 12), MAP_FILL), MAP_DELAY)
        self.assertTrue(near(pixel(shot, right - 12, bottom - 12), MAP_FILL), pixel(shot, right - 12, bottom - 12))
        self.assertGreater(brightest(shot, (left + right) // 2 - 40, (top + bottom) // 2 - 8, 80, 16), 0.4)

        shot = self.wait_map("places_preview_map.png")
        self.assert_rows(shot)
        # (A query caught half typed may have been searched as well.)
        searches = self.fake.requests(f"{KAKAO}/v2/local/search/keyword.json*")
        self.assertEqual(searches[-1]["path"], KEYWORD_PATH)
        for r in searches:
            self.assertEqual(header(r, "Authorization"), "KakaoAK " + OWN_KEY)
        [m] = self.fake.requests(f"{KAKAO}{MAP_PATH}*")
        self.assertEqual(f"{m['host']}{m['path']}", f"{KAKAO}{map_path(PLACES[0], *self.map_size())}")
        self.assertEqual(header(m, "Authorization"), "KakaoAK " + OWN_KEY)
        self.assertGreater(m["time"], searches[-1]["time"])

        # More frames draw the map from its texture: still one request.
        self.move_pointer()
        time.sleep(0.5)
        self.assertEqual(len(self.fake.requests(f"{KAKAO}{MAP_PATH}*")), 1)

        # The other places bring their own maps; back on the first, its map
        # comes from the texture cache.
        for requested in (2, 3):
            xdotool("key", "Down")
            self.assertTrue(wait_until(lambda: self.fake.count(f"{KAKAO}{MAP_PATH}*") >= requested, 20))
        for key in ("Up", "Up"):
            xdotool("key", key)
        self.wait_map("places_preview_map_again.png")
        time.sleep(0.5)
        maps = [f"{r['host']}{r['path']}" for r in self.fake.requests(f"{KAKAO}{MAP_PATH}*")]
        self.assertEqual(maps, [f"{KAKAO}{map_path(p, *self.map_size())}" for p in PLACES])
        self.assertEqual(self.fake.count(f"{RELAY}/*"), 0)

        xdotool("key", "ctrl+Return")
        self.wait_window(title=TITLE, state="hidden")
        self.assertEqual(winprobe("clipboard"), (0, {"text": PLACES[0]["road_address_name"]}))

    def test_connected_account_refreshes_once_for_search_and_map(self):
        now = int(time.time())
        account = {"nickname": "e2e", "user_id": 77, "access_token": "access-old", "refresh_token": "refresh-old",
                   "access_expires_at": now + 120, "refresh_expires_at": now + 86400, "connected_at": now - 3600}
        self.fake.set_routes({
            # Held back a little, so the lookups queue behind the one refresh.
            f"POST {RELAY}/auth/refresh": reply(json={"access_token": "access-new", "token_type": "bearer",
                                                      "expires_in": 7200}, delay=0.8),
            f"GET {RELAY}/kakao/v2/local/search/keyword.json*": reply(json={"documents": PLACES}),
            f"GET {RELAY}/kakao{MAP_PATH}*": reply(body=solid_png(8, 8, MAP_COLOUR),
                                                   headers={"Content-Type": "image/png"}),
        })
        self.write_config(kakao_key="")
        self.assertEqual(account_probe("write", json.dumps(account)), (0, ""))
        before = time.time()
        self.search()

        self.wait_map("places_preview_map_relay.png")
        time.sleep(1)
        after = time.time()
        [refresh] = self.fake.requests(f"{RELAY}/auth/refresh")
        self.assertEqual(json.loads(refresh["body"]), {"refresh_token": "refresh-old"})
        self.assertEqual(header(refresh, "Content-Type"), "application/json")
        searches = self.fake.requests(f"{RELAY}/kakao/v2/local/search/keyword.json*")
        maps = self.fake.requests(f"{RELAY}/kakao{MAP_PATH}*")
        self.assertTrue(searches)
        self.assertEqual([f"{r['host']}{r['path']}" for r in maps],
                         [f"{RELAY}/kakao{map_path(PLACES[0], *self.map_size())}"])
        for r in searches + maps:
            self.assertEqual(header(r, "Authorization"), "Bearer access-new", r["path"])
            self.assertGreater(r["time"], refresh["time"])
        self.assertEqual(searches[-1]["path"], "/kakao" + KEYWORD_PATH)
        self.assertEqual(self.fake.count(f"{KAKAO}/*"), 0)

        # The file holds the new token; what the answer did not change stays.
        code, text = account_probe("read")
        self.assertEqual(code, 0)
        stored = json.loads(text)
        self.assertEqual(stored["access_token"], "access-new")
        self.assertTrue(int(before) + 7200 <= stored["access_expires_at"] <= int(after) + 7200 + 1, stored)
        for key in ("nickname", "user_id", "refresh_token", "refresh_expires_at", "connected_at"):
            self.assertEqual(stored[key], account[key], key)
