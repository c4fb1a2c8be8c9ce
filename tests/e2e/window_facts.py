"""Window messages, ids, names and sizes the end-to-end tests share.

These are the program's own facts as a test sees them from outside: the
shell window's messages and menu commands, the windows' classes and titles,
and the search window's geometry in pixels at 96 DPI.
"""

# Windows messages.
WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
WM_HOTKEY = 0x0312
WM_LBUTTONUP = 0x0202

# The shell window's private messages (WM_APP + n).
WM_APP = 0x8000
WM_TRAY = WM_APP + 1
WM_RELOAD_HOTKEY = WM_APP + 2
WM_SHOW_SEARCH = WM_APP + 3
WM_REINDEX = WM_APP + 4

# The notification menu's command ids.
ID_OPEN, ID_SETTINGS, ID_REINDEX, ID_AUTOSTART, ID_QUIT, ID_MANUAL, ID_UPDATE = range(1001, 1008)

# Windows: the hidden shell window (class, title), the search bar's title,
# the settings window's title.
SHELL = ("VirtakShellWnd", "Virtak Shell")
SEARCH_TITLE = "Virtak"
SETTINGS_TITLE = "Virtak 설정"

# The search bar: its width, the bar alone, and with the result list.
SEARCH_WIDTH = 720
BAR_HEIGHT = 56
RESULTS_HEIGHT = 457
