"""Stock and market-index quotes against a fake public data portal, with a
service key stored sealed in config.json: the index and stock rows and their
preview with the chart, the first request of the index road, Enter opening
the stock page, the note when every endpoint is missing, and online.log."""
import os
import time
import urllib.parse

from fake_services import reply
from harness import build_setting, settings_dir
from online_bar import (BACKGROUND, BLUE, RED, WEAK_TEXT, OnlineBarTestCase, kst_dates_ago,
                        online_log, query_of, seal)
from picture import brighter, differs, like, runs

PORTAL_HOST = "apis.data.go.kr"
INDEX_PATHS = ["/1160100/GetMarketIndexInfoService_V2/getStockMarketIndex_V2",
               "/1160100/GetMarketIndexInfoService_V2/getStockMarketIndex",
               "/1160100/service/GetMarketIndexInfoService/getStockMarketIndex"]
STOCK_PATH = "/1160100/GetStockSecuritiesInfoService_V2/getStockPriceInfo_V2"
# Blanks, '+', '/' and '=' must all reach the portal percent-encoded.
KEY = "Test+Key/Of==Portal"


def portal_answer(items):
    return reply(json={"response": {
        "header": {"resultCode": "00", "resultMsg": "NORMAL SERVICE."},
        "body": {"numOfRows": len(items), "pageNo": 1, "totalCount": len(items), "items": {"item": items}}}})


def days(closes, first_day=2):
    """(basDt, clpr) of consecutive January 2025 days, oldest first."""
    return [(f"202501{first_day + i:02d}", c) for i, c in enumerate(closes)]


# 코스피 rising on its last day; the portal lists the days in no order.
KOSPI_CLOSES = [2400, 2480, 2440, 2560, 2520, 2600, 2580, 2640.37]
KOSPI_ITEMS = [
    {"basDt": d, "idxNm": "코스피", "clpr": str(c), "vs": "+60.37" if c == 2640.37 else "+1.5", "fltRt": "2.34",
     "mkp": "2585.1", "hipr": "2650.9", "lopr": "2579.5", "trqu": "412345678"}
    for d, c in days(KOSPI_CLOSES)]
KOSPI_ITEMS = KOSPI_ITEMS[3:] + KOSPI_ITEMS[:3]

# 삼성전자 falling on its last day; the search also finds 삼성전자우.
SAMSUNG_CLOSES = [76000, 77200, 76500, 75800, 76100, 75300]
SAMSUNG_ITEMS = [
    {"basDt": d, "srtnCd": "005930", "isinCd": "KR7005930003", "itmsNm": "삼성전자", "mrktCtg": "KOSPI",
     "clpr": c, "vs": -800 if c == 75300 else 300, "fltRt": "-1.05", "mkp": 76000, "hipr": 76400, "lopr": 75100,
     "trqu": 15234567, "trPrc": 1150000000000, "mrktTotAmt": 449500000000000}
    for d, c in days(SAMSUNG_CLOSES)]
SAMSUNG_ITEMS += [{"basDt": d, "srtnCd": "005935", "itmsNm": "삼성전자우", "mrktCtg": "KOSPI", "clpr": c, "vs": 100,
                   "fltRt": "0.2"} for d, c in days([61000, 90000])]

# A portal error whose message is the text the index road gives when no
# endpoint exists: the note shown for it is the reference picture.
INDEX_NOT_FOUND = "지수시세 API 주소를 찾지 못했습니다 (설정 폴더의 online.log 확인)"
PORTAL_ERROR = ("<OpenAPI_ServiceResponse><cmmMsgHeader><errMsg>" + INDEX_NOT_FOUND +
                "</errMsg></cmmMsgHeader></OpenAPI_ServiceResponse>")


class QuotesTest(OnlineBarTestCase):
    FOLDER = "fixture-quotes"
    ENTRIES = 1

    @classmethod
    def make_fixture(cls, root):
        pass

    def setUp(self):
        super().setUp()
        self.write_config(datagokr_key=seal(KEY))

    def portal_requests(self):
        return [r for r in self.fake.requests() if r["host"] == PORTAL_HOST]

    def assert_log_matches_requests(self):
        """online.log holds one entry per portal request, in order, each with
        its address with the key masked, and no trace of the key."""
        requests = self.portal_requests()
        entries = online_log()
        self.assertEqual(len(entries or []), len(requests), entries)
        origin = build_setting("VIRTAK_DATA_PORTAL_API")
        for entry, request in zip(entries, requests):
            path, _, raw = query_of(request)
            self.assertEqual(entry[1], f"HTTP {request['status']}")
            self.assertEqual(entry[2], origin + path + "?serviceKey=***" + raw[raw.index("&resultType"):])
        with open(os.path.join(settings_dir(), "online.log"), encoding="utf-8") as f:
            text = f.read()
        for trace in (KEY, urllib.parse.quote(KEY, safe=""), "Test+Key", "Test%2BKey", "Portal"):
            self.assertNotIn(trace, text)

    def assert_quote_preview(self, picture, closes, tone, detail_rows):
        left, top, right, bottom, cx = self.pane()
        x0, x1 = left + 24, right - 24
        tone_like = like(tone, 50)
        # The icon tile in the direction's colour, the name and the price.
        self.assertGreater(picture.count(x0, top + 22, x0 + 36, top + 58, like(tone, 4)), 600, "no icon tile")
        name = picture.columns(left + 60, top + 23, right, top + 43, brighter(235))
        self.assertTrue(name and abs(name[0] - (left + 72)) <= 3, f"name at {name[:1]}")
        price = runs(picture.rows(x0, top + 68, right, top + 120, brighter(235)), gap=3)
        self.assertTrue(price and price[0][1] - price[0][0] >= 18, f"price lines {price}")
        # The change line in the direction's colour, then the chart under it.
        change = runs(picture.rows(x0, price[0][1], x0 + 120, top + 200, tone_like), gap=2)
        self.assertTrue(change, "no change line")
        chart_top = change[0][1] + 3
        n, lo, hi = len(closes), min(closes), max(closes)
        ys = []
        for i, value in enumerate(closes):
            x = min(max(round(x0 + i * (x1 - x0) / (n - 1)), x0 + 1), x1 - 1)
            line = runs(picture.rows(x, chart_top, x + 1, bottom - 62, tone_like))
            self.assertTrue(line, f"no price line over point {i}")
            ys.append((line[0][0] + line[0][1]) / 2)
        # Point i lies (close - min) / (max - min) x 84 above the chart's base.
        heights = [(c - lo) / (hi - lo) * 84 for c in closes]
        base = sum(y + h for y, h in zip(ys, heights)) / n
        misses = [round(y - (base - h), 1) for y, h in zip(ys, heights)]
        self.assertTrue(all(abs(m) <= 3 for m in misses), f"price line off by {misses} px")
        # The area under the line is filled with the colour, faintly.
        fill = tuple(round(b + (t - b) * 36 / 255) for t, b in zip(tone, BACKGROUND))
        i_high = closes.index(hi)
        x = min(max(round(x0 + i_high * (x1 - x0) / (n - 1)), x0 + 2), x1 - 2)
        self.assertTrue(like(fill, 6)(picture.at(x, round(base) - 30)), picture.at(x, round(base) - 30))
        # Details in two columns under the chart: values end 10 before each column's end.
        details = runs(picture.rows(x0, round(base) + 4, x1, bottom - 50, brighter(200)), gap=6)
        self.assertEqual(len(details), detail_rows, f"detail lines {details}")
        ink = picture.columns(x0, details[0][0], right, details[-1][1] + 1, differs(BACKGROUND, 40))
        self.assertLessEqual(abs(ink[-1] - (x1 - 10)), 2, "the right column's values do not end 10 before it")
        # Attribution and footer.
        for centre, what in ((bottom - 38, "attribution"), (bottom - 20, "footer")):
            ink = picture.rows(left + 24, centre - 8, right - 24, centre + 8, like(WEAK_TEXT, 40))
            self.assertTrue(ink, f"no {what}")

    def test_index_quote_and_its_first_request(self):
        self.fake.set_route(f"GET {PORTAL_HOST}{INDEX_PATHS[0]}", portal_answer(KOSPI_ITEMS))
        self.start_main()
        asked = time.time()
        self.ask("코스피")
        self.wait_first_row("quote up")
        picture = self.grab(keep="quote_preview_index.png")
        self.assert_first_row_selected(picture)
        self.assert_quote_preview(picture, KOSPI_CLOSES, RED, detail_rows=2)

        # One request answered it: the history of endpoint 0 by index name.
        [first] = self.portal_requests()
        path, params, raw = query_of(first)
        self.assertEqual(path, INDEX_PATHS[0])
        self.assertEqual([k for k, _ in params],
                         ["serviceKey", "resultType", "pageNo", "numOfRows", "idxNm", "beginBasDt"])
        values = dict(params)
        self.assertEqual((values["resultType"], values["pageNo"], values["numOfRows"], values["idxNm"]),
                         ("json", "1", "200", "코스피"))
        self.assertIn(values["beginBasDt"], kst_dates_ago(190, asked))
        self.assertTrue(raw.startswith("serviceKey=Test%2BKey%2FOf%3D%3DPortal&"), raw)
        self.assertIn("&idxNm=%EC%BD%94%EC%8A%A4%ED%94%BC&", raw)
        self.assert_log_matches_requests()

    def test_stock_quote_opens_its_page(self):
        self.fake.set_route(f"GET {PORTAL_HOST}{STOCK_PATH}", portal_answer(SAMSUNG_ITEMS))
        opened = self.use_browser_stand_in()
        self.start_main()
        self.ask("삼성전자 주가")
        self.wait_first_row("quote down")
        picture = self.grab(keep="quote_preview_stock.png")
        self.assert_quote_preview(picture, SAMSUNG_CLOSES, BLUE, detail_rows=3)

        # The name search, then the history of the chosen name.
        searched, history = self.portal_requests()
        for record, key, value in ((searched, "likeItmsNm", "삼성전자"), (history, "itmsNm", "삼성전자")):
            path, params, _ = query_of(record)
            self.assertEqual(path, STOCK_PATH)
            self.assertEqual(dict(params).get(key), value, record["path"])
        self.assert_log_matches_requests()

        self.press_enter()
        page = build_setting("VIRTAK_FINANCE_SITE") + "/item/main.naver?code=005930"
        self.assertEqual(opened.wait_for_address(), page)
        self.assertEqual(opened.addresses(), [page])

    def test_note_when_no_endpoint_answers(self):
        # No route for the portal: every endpoint answers 404.
        self.start_main()
        self.ask("코스피")
        picture = self.wait_first_row("stock link")
        self.grab(keep="quote_link_not_found.png")
        self.assertEqual([query_of(r)[0] for r in self.portal_requests()], INDEX_PATHS)
        self.assertEqual([r["status"] for r in self.portal_requests()], [404] * 3)
        note = self.link_note(picture)

        # The note for a portal error of exactly that text looks the same.
        self.fake.set_route(f"GET {PORTAL_HOST}{INDEX_PATHS[0]}", reply(body=PORTAL_ERROR))
        self.dismiss()
        self.ask("코스닥")
        reference = self.wait_first_row("stock link")
        self.assertEqual(len(self.portal_requests()), 4)
        if self.link_note(reference) != note:
            self.grab(keep="quote_link_reference.png")
            self.fail(f"the note is not “시세를 가져오지 못했습니다: {INDEX_NOT_FOUND}” (see quote_link_reference.png)")
        self.assert_log_matches_requests()

    def link_note(self, picture):
        """The pixels of a link preview's note: from under its one-line title to above the footer."""
        left, top, right, bottom, cx = self.pane()
        title = runs(picture.rows(left + 24, top + 128, right - 24, top + 160, brighter(235)), gap=2)
        self.assertEqual(len(title), 1, f"title lines {title}")
        note = picture.rows(left + 24, title[0][1] + 2, right - 24, bottom - 30, like(WEAK_TEXT, 40))
        self.assertTrue(note, "no note")
        return picture.region(left, title[0][1] + 2, right, bottom - 30)
