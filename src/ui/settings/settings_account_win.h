#pragma once
// The widgets of the Search results page's API card and key cards: the Kakao
// account buttons, the service and key labels, and the key field with its
// issuing button and right-click menu.
#include <optional>
#include <string>
#include <string_view>

#include "online/kakao_connect.h"
#include "ui/settings/results_page.h"
#include "ui/settings/settings_ui_win.h"

namespace virtak {

// The buttons `buttons` names, from the row's right edge; they act on the
// shared status and the account file. `account_file_kept` tells whether the
// last "연결 해제" had to leave the account file in place. Nothing is drawn
// for None.
void kakao_connect_buttons(const SettingsUi& ui, RightToLeft& row, KakaoButtons buttons, const ConnectStatusPtr& status,
                           bool& account_file_kept);

// "사용 가능" in `colour`.
void service_ready_label(const SettingsUi& ui, RightToLeft& row, Rgba8 colour);
// "인증키 입력됨" in `colour`, or "인증키 필요" in the weak text colour.
void key_status_label(const SettingsUi& ui, RightToLeft& row, bool present, Rgba8 colour);

// A line at the cursor: the key's one-line field (its characters hidden while
// `masked`, the hint while it is empty, a right-click menu to paste or clear)
// and the button that opens the page where such keys are issued. `width` is
// the line's available width in pixels.
void key_entry_field(const SettingsUi& ui, float width, std::string& key, bool masked, const char* hint,
                     const char* button_label, std::string_view page_address);

}  // namespace virtak
