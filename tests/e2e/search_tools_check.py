"""Checks of the search_probe and search_bench tools, shared by the native
build (run directly) and the Windows build (run under Wine by
test_search_tools.py).

    python3 search_tools_check.py BIN_DIR      # native
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ENTRIES = "\n".join([
    "C:\\Users\\kim\\Documents\\report.pdf",
    "C:\\Users\\kim\\Documents\\report\\",
    "C:\\Users\\kim\\Documents\\my-notes.txt",
    "D:\\annual_report_2023.xlsx",
    "C:\\Users\\kim\\Desktop\\카카오톡.lnk",
    "C:\\Users\\kim\\Desktop\\메모장.lnk",
    "C:\\Users\\kim\\Desktop\\Foo.url",
]) + "\n"
QUERIES = "report\nㅋㅋㅇ\n12*3\nnotepad\nannual report\n"
CONFIG = '{"web_engine": "Naver", "categories": {"folders": false}}'


def expect(results):
    """Assertions on the parsed output lines; raises AssertionError."""
    by_query = {r["query"]: r for r in results}
    assert [r["query"] for r in results] == QUERIES.split("\n")[:-1], results
    report = by_query["report"]
    assert [(h["name"], h["category"], h["score"]) for h in report["hits"]] == [
        ("report.pdf", 7, 1148), ("annual_report_2023.xlsx", 8, 355)], report["hits"]  # the folder is switched off
    assert report["rows"][0] == {"label": "가장 일치하는 항목", "kind": "Entry", "title": "report.pdf", "category": 7}
    assert report["rows"][-1] == {"label": "웹 검색", "kind": "WebSearch", "title": "“report” 웹에서 검색",
                                  "category": 15}
    assert by_query["ㅋㅋㅇ"]["hits"][0]["score"] == 757
    assert by_query["12*3"]["rows"][0]["title"] == "= 36"
    assert by_query["12*3"]["rows"][0]["kind"] == "Calc"
    # The built-in 메모장 is found by its keyword; the same-named shortcut is not listed again.
    notepad = by_query["notepad"]["hits"]
    assert [(h["name"], h["category"]) for h in notepad] == [("메모장", 1)], notepad
    assert by_query["annual report"]["hits"][0]["score"] == 95


def check_bench(output):
    lines = output.strip().splitlines()
    figures = [l for l in lines if l.startswith("query=")]
    assert len(figures) >= 6, output
    for line in figures:
        assert re.fullmatch(r"query=.+ threads=\d+ median_ms=[\d.]+ p95_ms=[\d.]+", line), line
    assert re.fullmatch(r"build_s=[\d.]+", lines[-2]), output
    assert re.fullmatch(r"bytes_per_entry=[\d.]+ beyond_path=[\d.]+", lines[-1]), output


def write_inputs(folder):
    """Writes the probe's entries, queries and config into `folder`."""
    os.makedirs(folder, exist_ok=True)
    for name, text in (("entries.txt", ENTRIES), ("queries.txt", QUERIES), ("config.json", CONFIG)):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)


def run_native(bin_dir):
    # Only stdout is read: a failing tool's stderr (sanitizer reports) reaches the log.
    with tempfile.TemporaryDirectory() as tmp:
        write_inputs(tmp)
        paths = {name: os.path.join(tmp, name) for name in ("entries.txt", "queries.txt", "config.json")}
        out = subprocess.run([os.path.join(bin_dir, "search_probe"), "--entries", paths["entries.txt"], "--catalog",
                              "--config", paths["config.json"], "--queries", paths["queries.txt"]],
                             stdout=subprocess.PIPE, check=True, text=True, encoding="utf-8").stdout
        expect([json.loads(l) for l in out.splitlines()])
        bench = subprocess.run([os.path.join(bin_dir, "search_bench"), "--entries", "100000", "--runs", "3"],
                               stdout=subprocess.PIPE, check=True, text=True).stdout
        check_bench(bench)
        print(bench)


if __name__ == "__main__":
    run_native(sys.argv[1])
    print("search tools: ok")
