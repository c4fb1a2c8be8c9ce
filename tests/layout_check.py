"""Checks the include direction of the source tree.

base/ knows nothing of the product; the lower folders (core, search, online,
update) never reach up into the windows (ui/) or the process's start-up
(app/); ui/ never reaches into app/; and portable files never include a
Windows-only header, so they keep building natively.
"""
import os
import re
import sys

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^>"]+)[>"]', re.M)
FORBIDDEN = {
    "base": ("core/", "search/", "online/", "update/", "ui/", "app/", "endpoints.h"),
    "core": ("ui/", "app/"),
    "search": ("ui/", "app/"),
    "online": ("ui/", "app/"),
    "update": ("ui/", "app/"),
    "ui": ("app/",),
}
WINDOWS_ONLY = re.compile(r"(_win\.h|^windows\.h|^shellapi\.h|^shlobj\.h|^winhttp\.h|^wincrypt\.h|^bcrypt\.h)$",
                          re.I)


def main():
    problems = []
    for folder, _, names in os.walk(SRC):
        for name in names:
            if not name.endswith((".h", ".cpp", ".inc")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, SRC).replace(os.sep, "/")
            room = rel.split("/", 1)[0]
            portable = not re.search(r"_win\.(h|cpp)$", name)
            with open(path, encoding="utf-8") as f:
                includes = INCLUDE.findall(f.read())
            for inc in includes:
                if any(inc.startswith(p) for p in FORBIDDEN.get(room, ())):
                    problems.append(f"{rel} includes {inc}: {room}/ may not depend on it")
                if portable and WINDOWS_ONLY.search(inc.rsplit("/", 1)[-1]):
                    problems.append(f"{rel} is portable but includes the Windows-only {inc}")
    for p in sorted(problems):
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
