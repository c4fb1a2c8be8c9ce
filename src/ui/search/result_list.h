#pragma once
// What the result list shows besides the titles: the category text of an
// entry, its extension, the key its file icon is cached under, the badge at
// the right of a row and the short address of a place.
#include <string>
#include <string_view>

#include "search/index.h"
#include "search/rows.h"
#include "ui/common/premultiplied.h"

namespace virtak {

// The lower-case extension of a file entry's name; empty for a name without
// a dot or with only a leading dot, for a path without a file name and for
// entries that are not files.
std::string entry_extension(const IndexEntry& entry);

// The kind of an entry as a short text ("PDF 문서", "TXT 파일", "폴더"...).
std::string category_label(const IndexEntry& entry);

// The key a file icon is requested and cached under: files of one type share
// an icon; programs, shortcuts, drives and network places each have their own.
std::string icon_key(const IndexEntry& entry);

// How a badge is coloured on a row that is not selected.
enum class BadgeTone { Secondary, Red, Blue };

struct RowBadge {
  std::string text;  // empty: no badge
  BadgeTone tone = BadgeTone::Secondary;
};

// Stock rows always carry their change; other rows only while the preview
// pane is hidden (it would repeat what the pane shows).
RowBadge row_badge(const ResultItem& item, bool show_preview);

// The address shown beside a place's name: the road address, else the lot
// address; one of four or more words loses its first (the province).
std::string short_place_address(const PlaceResult& place);

}  // namespace virtak
