/*
 * Lets code address each Categories flag by index: kCategoryMembers maps an index to a member
 * pointer in the same order as kCategoryKeys, SECTION_TITLES and kCategoryKindLabels, so index 7
 * is pdf in every table. get and set check the index against kCategoryCount before using it.
 */
#include "core/categories.h"

namespace virtak {

namespace {

constexpr std::array<bool Categories::*, kCategoryCount> kCategoryMembers = {
    &Categories::apps,         &Categories::system,        &Categories::calculator, &Categories::currency,
    &Categories::stocks,       &Categories::places,        &Categories::documents,  &Categories::pdf,
    &Categories::spreadsheets, &Categories::presentations, &Categories::images,     &Categories::videos,
    &Categories::music,        &Categories::folders,       &Categories::other,      &Categories::web};

}  // namespace

const std::array<std::string_view, kCategoryCount> kCategoryKeys = {
    "apps",         "system",        "calculator", "currency", "stocks", "places",  "documents", "pdf",
    "spreadsheets", "presentations", "images",     "videos",   "music",  "folders", "other",     "web"};

// Section heading per category, in the order of kCategoryKeys.
const std::array<std::string_view, kCategoryCount> SECTION_TITLES = {
    "응용 프로그램", "시스템 설정",  "계산기", "환율",   "주식", "지도", "문서", "PDF 문서",
    "스프레드시트",  "프레젠테이션", "이미지", "동영상", "음악", "폴더", "기타", "웹 검색"};

const std::array<std::string_view, kCategoryCount> kCategoryKindLabels = {
    "응용 프로그램", "시스템 도구",  "계산기", "환율 변환", "주식",   "장소", "문서", "PDF 문서",
    "스프레드시트",  "프레젠테이션", "이미지", "동영상",    "오디오", "폴더", "파일", "웹 검색"};

bool Categories::get(std::size_t category) const {
  // An index past the last category reads as off instead of reaching past the table.
  return category < kCategoryCount && this->*kCategoryMembers[category];
}

void Categories::set(std::size_t category, bool on) {
  // An out-of-range index is ignored.
  if (category < kCategoryCount) this->*kCategoryMembers[category] = on;
}

}  // namespace virtak
