#pragma once
// The sixteen result categories: their numbers, the switches that turn them
// off, their file keys, section titles and the kind labels of entries. Every
// other file takes these facts from here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace virtak {

inline constexpr std::size_t kCategoryCount = 16;

// Result category: the position of the matching switch in Categories.
using Category = std::uint8_t;
namespace category {
inline constexpr Category kApps = 0, kSystem = 1, kCalculator = 2, kCurrency = 3, kStocks = 4, kPlaces = 5,
                          kDocuments = 6, kPdf = 7, kSpreadsheets = 8, kPresentations = 9, kImages = 10, kVideos = 11,
                          kMusic = 12, kFolders = 13, kOther = 14, kWeb = 15;
}

// Switches in category-number order.
struct Categories {
  bool apps = true, system = true, calculator = true, currency = true, stocks = true, places = true, documents = true,
       pdf = true, spreadsheets = true, presentations = true, images = true, videos = true, music = true,
       folders = true, other = true, web = true;

  bool get(std::size_t category) const;
  void set(std::size_t category, bool on);
  bool operator==(const Categories&) const = default;
};

// File key of each switch, by category number.
extern const std::array<std::string_view, kCategoryCount> kCategoryKeys;
// Title of each result section, by category number.
extern const std::array<std::string_view, kCategoryCount> SECTION_TITLES;
// What an entry of each category is, as the list and the preview name it;
// documents, other files, folders and system entries are refined by the
// result list (file type, drives, system tools).
extern const std::array<std::string_view, kCategoryCount> kCategoryKindLabels;

// Order of the sections after the top hit.
inline constexpr std::array<Category, kCategoryCount> SECTION_ORDER = {
    category::kCalculator,    category::kCurrency,  category::kStocks, category::kApps,
    category::kSystem,        category::kDocuments, category::kPdf,    category::kSpreadsheets,
    category::kPresentations, category::kImages,    category::kVideos, category::kMusic,
    category::kFolders,       category::kOther,     category::kPlaces, category::kWeb};

}  // namespace virtak
