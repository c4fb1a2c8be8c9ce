// A whole query as the search worker answers it: the online evaluation of a
// currency question (at a fixed rate), the reading of any other question the
// look-ups would be asked (they have targets of their own; starting their
// threads for every input would slow this one many times over), the
// calculator, the scoring of a small fixed index and the result rows.
#include <string>
#include <vector>

#include "base/unicode.h"
#include "fuzz_support.h"
#include "online/evaluate.h"
#include "online/online_worker.h"
#include "search/calc.h"
#include "search/catalog.h"
#include "search/rows.h"
#include "search/search.h"

namespace virtak::fuzz {
namespace {

// The built-in commands and the same files of every category, Hangul names
// among them, in a few hundred folders: enough for a short query to match
// more entries than a scoring thread keeps.
const std::vector<ChunkPtr>& fixed_index() {
  static const std::vector<ChunkPtr> chunks = [] {
    const struct {
      const char* name;
      Category category;
    } kFiles[] = {
        {"카카오톡.lnk", category::kApps},
        {"Visual Studio Code.lnk", category::kApps},
        {"보고서 2024.docx", category::kDocuments},
        {"report.pdf", category::kPdf},
        {"예산.xlsx", category::kSpreadsheets},
        {"발표 자료.pptx", category::kPresentations},
        {"사진 001.jpg", category::kImages},
        {"holiday.mp4", category::kVideos},
        {"노래.mp3", category::kMusic},
        {"프로젝트", category::kFolders},
        {"notes.txt", category::kDocuments},
        {"setup.log", category::kOther},
        {"abc def ghi.txt", category::kOther},
        {"e", category::kOther},
    };
    IndexChunkBuilder files;
    for (int folder = 0; folder < 300; ++folder) {
      const std::string dir = "C:\\Users\\kim\\폴더 " + std::to_string(folder) + "\\";
      for (const auto& f : kFiles) files.add(f.name, dir + f.name, f.category, f.category != category::kFolders, false);
    }
    return std::vector<ChunkPtr>{builtin_catalog().entries, files.finish()};
  }();
  return chunks;
}

std::optional<CurrencyResult> at_1350_won(const CurrencyQuery& q) {
  CurrencyResult r;
  r.from = &currency_info(q.from);
  r.to = &currency_info(q.to.value_or("KRW"));
  r.amount = q.amount;
  r.converted = q.amount * 1350;
  r.unit_rate = 1350;
  return r;
}

}  // namespace

void one_input(std::string_view input) {
  static const Config config;
  const std::string query(trim(input));
  OnlineLookups lookups;
  lookups.currency_answer = at_1350_won;
  std::optional<OnlineResults> online;
  if (is_online_candidate(query)) {
    if (parse_currency_query(query) || looks_like_calculation(query)) {
      online = evaluate_online(query, config, lookups);
    } else {
      read_online_question(query);
    }
  }
  std::vector<EntryRef> hits = search_index(query, fixed_index(), config, 1);
  build_sections(query, std::move(hits), online ? &*online : nullptr, config);
}

}  // namespace virtak::fuzz
