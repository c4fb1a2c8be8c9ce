// Benchmark of the search engine over a synthetic index shaped like a real
// one: 1,200,000 entries by default, realistic Windows paths, a share of
// Hangul names and a few hundred applications. Prints machine-readable
// figures; never fails on them: the ranking of each query at 2 threads and
// at the default count, and of a pasted query of 10,000 tokens against its
// one token, then the whole road of a keystroke through the search worker
// (query sent, rows published), the calculator on long pastes, then the
// index's size.
//
//   search_bench [--entries N] [--runs N]
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/threads.h"
#include "search/calc.h"
#include "search/catalog.h"
#include "search/search.h"
#include "search/walk.h"

namespace {

using namespace virtak;
using Clock = std::chrono::steady_clock;

const char* const kWords[] = {"report",  "annual",  "budget", "invoice", "project",   "meeting",  "notes",  "draft",
                              "final",   "summary", "photo",  "holiday", "scan",      "contract", "design", "backup",
                              "data",    "export",  "review", "plan",    "Quarterly", "Sales",    "Team",   "Client",
                              "Archive", "Lecture", "Thesis", "Manual",  "Setup",     "Readme",   "src",    "build",
                              "assets",  "images",  "music",  "video",   "docs",      "temp",     "old",    "new"};
const char* const kHangul[] = {"보고서", "회의록", "사진", "계약서", "예산", "발표", "자료",   "프로젝트",
                               "견적서", "일정",   "여행", "가족",   "과제", "논문", "영수증", "문서"};
// A realistic mix, weighted by repetition.
const char* const kExtensions[] = {"jpg",  "jpg",  "jpg", "png", "png", "txt", "pdf", "pdf", "docx", "xlsx",
                                   "pptx", "mp4",  "mp3", "log", "dll", "js",  "py",  "cpp", "h",    "json",
                                   "xml",  "html", "css", "zip", "gz",  "hwp", "csv", "md",  "ini",  "dat"};
const char* const kTops[] = {"C:\\Users\\kim\\Documents",
                             "C:\\Users\\kim\\Desktop",
                             "C:\\Users\\kim\\Downloads",
                             "C:\\Users\\kim\\Pictures",
                             "D:\\Projects",
                             "D:\\Archive\\2019",
                             "C:\\dev\\repos"};

struct Synth {
  std::mt19937_64 rng{20261214};
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng() % n); }
  template <class T, std::size_t N>
  const T& any(const T (&a)[N]) {
    return a[pick(N)];
  }
  std::string word() {
    if (pick(100) < 5) return any(kHangul);
    return any(kWords);
  }
  std::string name() {
    std::string n = word();
    int parts = 1 + static_cast<int>(pick(3));
    for (int i = 1; i < parts; ++i) n += (pick(2) ? "_" : " ") + word();
    if (pick(3) == 0) n += "_" + std::to_string(2000 + pick(26));
    return n;
  }
  std::string folder_path() {
    std::string p = any(kTops);
    int depth = 1 + static_cast<int>(pick(5));
    for (int i = 0; i < depth; ++i) p += "\\" + name();
    return p;
  }
};

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// Counts the worker's repaint requests, each made once its rows are out.
struct Published {
  std::mutex mu;
  std::condition_variable cv;
  std::uint64_t count = 0;
  void bump() {
    {
      std::lock_guard lock(mu);
      ++count;
    }
    cv.notify_all();
  }
  void wait_for(std::uint64_t n) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return count >= n; });
  }
};

// Milliseconds from each query handed to a running search worker to its
// rows published, every query answered (sent only once the last is out).
std::vector<double> worker_times(const std::vector<ChunkPtr>& chunks, const char* query, int runs) {
  auto index = std::make_shared<SharedIndex>();
  index->publish(chunks);
  auto output = std::make_shared<SearchOutputSlot>();
  auto repaint = std::make_shared<RepaintHandle>();
  auto published = std::make_shared<Published>();
  repaint->attach([published](std::chrono::milliseconds) { published->bump(); });
  auto worker =
      std::make_shared<SearchWorker>(index, std::make_shared<SharedConfig>(Config{}), output, repaint, OnlineHooks{});
  auto [tx, rx] = make_channel<QueryMessage>();
  spawn_detached([worker, rx = std::move(rx)]() mutable { worker->run(std::move(rx)); });
  std::vector<double> ms;
  for (int r = 0; r < runs + 1; ++r) {
    auto t0 = Clock::now();
    tx.send({query});
    published->wait_for(static_cast<std::uint64_t>(r) + 1);
    double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (r > 0) ms.push_back(took);  // the first run warms the caches
  }
  return ms;  // dropping the sender ends the worker
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t total = 1200000;
  int runs = 21;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--entries") total = std::stoul(argv[i + 1]);
    if (a == "--runs") runs = std::max(1, std::stoi(argv[i + 1]));
  }

  Synth s;
  auto built = Clock::now();
  std::vector<ChunkPtr> chunks{builtin_catalog().entries};
  IndexChunkBuilder apps;
  for (int i = 0; i < 300; ++i) {
    std::string n = s.name();
    apps.add(n, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" + n + ".lnk", category::kApps, true,
             false);
  }
  chunks.push_back(apps.finish());
  std::size_t entries = chunks[0]->size() + chunks[1]->size();
  IndexChunkBuilder files;
  std::string folder;
  while (entries < total) {
    if (folder.empty() || s.pick(12) == 0) {
      folder = s.folder_path();
      DirItem d{folder.substr(folder.find_last_of('\\') + 1), folder, true, false, 0x10};
      add_walked_item(files, d, nullptr);
      ++entries;
      continue;
    }
    std::string file = s.name() + "." + s.any(kExtensions);
    std::string path = folder + "\\" + file;
    if (path.size() > 200) continue;
    if (path.size() < 40) path = "C:\\Users\\kim\\AppData\\Local\\Cache\\" + file;
    add_walked_item(files, DirItem{file, path, false, false, 0}, nullptr);
    ++entries;
  }
  chunks.push_back(files.finish());
  double build_s = std::chrono::duration<double>(Clock::now() - built).count();

  std::size_t count = 0, bytes = 0, path_bytes = 0;
  for (const ChunkPtr& c : chunks) {
    count += c->size();
    bytes += c->memory_bytes();
    for (std::size_t i = 0; i < c->size(); ++i) path_bytes += c->path(i).size();
  }

  Config config;
  // Milliseconds to rank and limit one query, each run.
  auto ranking_times = [&](std::string_view q, std::size_t threads) {
    std::vector<double> ms;
    for (int r = 0; r < runs + 1; ++r) {
      auto t0 = Clock::now();
      std::vector<EntryRef> hits = limit_hits(rank_index(q, chunks, config, threads), chunks, config);
      double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (r > 0) ms.push_back(took);  // the first run warms the caches
    }
    return ms;
  };
  const char* const queries[] = {"a", "report", "annual report", "ㅂㄱ", "zzqx", "notepad"};
  std::vector<std::size_t> thread_counts = {2};
  if (search_worker_count() != 2) thread_counts.push_back(search_worker_count());
  for (const char* q : queries) {
    for (std::size_t threads : thread_counts) {
      std::vector<double> ms = ranking_times(q, threads);
      std::printf("query=%s threads=%zu median_ms=%.2f p95_ms=%.2f\n", q, threads, percentile(ms, 0.5),
                  percentile(ms, 0.95));
    }
  }
  // A pasted wall of one word against the word typed once.
  std::string pasted;
  for (int i = 0; i < 10000; ++i) pasted += "e ";
  pasted.pop_back();  // trimmed, as the worker hands it on
  for (std::size_t threads : thread_counts) {
    const double once = percentile(ranking_times("e", threads), 0.5);
    const double wall = percentile(ranking_times(pasted, threads), 0.5);
    std::printf("pasted tokens=10000 threads=%zu median_ms=%.2f one_token_median_ms=%.2f ratio=%.2f\n", threads, wall,
                once, wall / once);
  }
  for (const char* q : queries) {
    std::vector<double> ms = worker_times(chunks, q, runs);
    std::printf("worker query=%s threads=%zu median_ms=%.2f p95_ms=%.2f\n", q, search_worker_count(),
                percentile(ms, 0.5), percentile(ms, 0.95));
  }
  // The calculator as the rows ask it (detection, then evaluation) on pastes
  // up to 1 MB: a plain sum and remainders that back up, nested 120 deep.
  {
    struct Paste {
      const char* form;
      const char* unit;
      const char* tail;
    } const pastes[] = {{"sum", "", "+1"}, {"remainders", "%-(1", "+1"}, {"functions", "%x(1", "+1"}};
    double worst = 0;
    const char* worst_form = "";
    std::size_t worst_bytes = 0;
    for (const std::size_t bytes : {4096u, 20000u, 100000u, 1u << 20}) {
      for (const Paste& p : pastes) {
        std::string q = "1";
        for (int i = 0; *p.unit != '\0' && i < 120; ++i) q += p.unit;
        while (q.size() + 2 <= bytes) q += p.tail;
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
          auto t0 = Clock::now();
          if (looks_like_calculation(q)) calculate(q);
          ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        if (const double median = percentile(ms, 0.5); median >= worst) {
          worst = median;
          worst_form = p.form;
          worst_bytes = q.size();
        }
      }
    }
    std::printf("calc long pastes up to 1 MB: worst median_ms=%.2f form=%s bytes=%zu\n", worst, worst_form,
                worst_bytes);
  }
  std::printf("build_s=%.2f\n", build_s);
  std::printf("bytes_per_entry=%.1f beyond_path=%.1f\n", static_cast<double>(bytes) / static_cast<double>(count),
              static_cast<double>(bytes - path_bytes) / static_cast<double>(count));
  std::fflush(stdout);
  return 0;
}
