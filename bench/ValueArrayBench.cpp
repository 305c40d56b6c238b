// Value arrays: storage files and the input table of a print job.
//
// Storage files: SaveToFile and LoadFromFile of a 100,000 x 5 table of mixed
// values, beside plain zlib level-9 compression and decompression of the
// same variant stream in the same run, with the heap peak of each operation
// (HeapCounter.h: the largest growth of the bytes in live heap blocks during
// one untimed run, counted by a replacement malloc).
//
// The input table: the 100,000 records of four fields of the print
// benchmark (bench/print/peer/gen.py: Cyrillic names, prices, articles,
// EAN-13; made here by the same recipe), filled into a value array with
// SetValue and read back with GetValue, once with the compact cells and once
// with the table turned into its SAFEARRAY first (the store value arrays
// had before the compact cells). The heap the filled table holds is set
// against the bytes of the CSV file the records come from.
//
// After the runs the ratios are printed with their goals:
//   save <= 1.2 x compression, load <= 2 x decompression,
//   heap peak of save and of load <= 3 x the uncompressed stream,
//   heap of the compact input table <= 3 x its CSV file.
// The ratios compare processor times (the wall-time ratios follow). The file
// goes to $TMPDIR (or /tmp); its fsync is part of the save.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/HeapCounter.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/ErrorInfo.h"
#include "values/ByteStream.h"
#include "values/ValueArray.h"

namespace labelplu::bench {
namespace {

constexpr int32_t kRows = 100000;
constexpr int32_t kCols = 5;

const char* const kWords[] = {"Молоко",          "Кефир", "Хлеб ржаной", "Сыр",
                              "Масло сливочное", "Чай",   "Яблоки",      "Сок вишнёвый"};

struct Fixture {
  ole::ComPtr<ValueArray> table;
  std::vector<uint8_t> stream;  // the variant stream of the table
  std::vector<uint8_t> packed;  // that stream through zlib level 9
  std::string folder;
  ole::BstrPtr file;

  Fixture() {
    table = ValueArray::Create();
    table->SetBounds(kRows, kCols);
    for (int32_t i = 0; i < kRows; ++i) {
      ole::OleVariant cells[kCols] = {
          ole::OleVariant(i),
          ole::OleVariant(i * 0.37 + 0.01),
          ole::OleVariant(std::string(kWords[i % 8]) + " " + std::to_string(i % 1000)),
          ole::OleVariant(static_cast<int32_t>((i * 7919) % 100003)),
          ole::OleVariant(std::string(kWords[(i / 8) % 8]) + ", партия " + std::to_string(i / 100)),
      };
      for (int32_t j = 0; j < kCols; ++j) table->SetValue(i, j, &cells[j].get());
    }
    ByteStream written;
    table->WriteTo(written);
    stream.assign(written.Memory(), written.Memory() + written.Size());
    uLongf size = compressBound(stream.size());
    packed.resize(size);
    compress2(packed.data(), &size, stream.data(), stream.size(), Z_BEST_COMPRESSION);
    packed.resize(size);

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lp_bench_XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    file.reset(ole::Utf8ToBstr(folder + "/table.sa"));
    VARIANT_BOOL ok = VARIANT_FALSE;
    ole::OleCheck(table->SaveToFile(file.get(), &ok));
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The heap peak of one run of op, counted outside the timed runs.
template <class F>
size_t PeakOf(F op) {
  HeapWindow window;
  op();
  return window.Peak();
}

void ReportPeak(benchmark::State& state, size_t peak) {
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_per_stream"] =
      static_cast<double>(peak) / static_cast<double>(Shared().stream.size());
  state.counters["stream_MB"] = static_cast<double>(Shared().stream.size()) / 1e6;
}

void ZlibCompress(benchmark::State& state) {
  const Fixture& f = Shared();
  std::vector<uint8_t> out(compressBound(f.stream.size()));
  uLongf size = out.size();
  if (compress2(out.data(), &size, f.stream.data(), f.stream.size(), Z_BEST_COMPRESSION) != Z_OK) {
    state.SkipWithError("compress2 failed");
  }
  benchmark::DoNotOptimize(out.data());
}

void ZlibDecompress(benchmark::State& state) {
  const Fixture& f = Shared();
  std::vector<uint8_t> out(f.stream.size());
  uLongf size = out.size();
  if (uncompress(out.data(), &size, f.packed.data(), f.packed.size()) != Z_OK) {
    state.SkipWithError("uncompress failed");
  }
  benchmark::DoNotOptimize(out.data());
}

void Save(benchmark::State& state) {
  Fixture& f = Shared();
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (FAILED(f.table->SaveToFile(f.file.get(), &ok)))
    state.SkipWithError(ole::TakeErrorText().c_str());
}

void Load(benchmark::State& state, ValueArray& table) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (FAILED(table.LoadFromFile(Shared().file.get(), &ok)) || !ok) {
    state.SkipWithError(ole::TakeErrorText().c_str());
  }
}

void BM_ZlibCompress(benchmark::State& state) {
  const size_t peak = PeakOf([&] { ZlibCompress(state); });
  for (auto _ : state) ZlibCompress(state);
  ReportPeak(state, peak);
  state.counters["packed_MB"] = static_cast<double>(Shared().packed.size()) / 1e6;
}

void BM_ZlibDecompress(benchmark::State& state) {
  const size_t peak = PeakOf([&] { ZlibDecompress(state); });
  for (auto _ : state) ZlibDecompress(state);
  ReportPeak(state, peak);
}

void BM_SaveToFile(benchmark::State& state) {
  const size_t peak = PeakOf([&] { Save(state); });
  for (auto _ : state) Save(state);
  ReportPeak(state, peak);
}

// Each load goes into a new table; dropping the loaded one is not timed.
void BM_LoadFromFile(benchmark::State& state) {
  size_t peak = 0;
  {
    auto table = ValueArray::Create();
    peak = PeakOf([&] { Load(state, *table); });
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto table = ValueArray::Create();
    state.ResumeTiming();
    Load(state, *table);
    state.PauseTiming();
    if (table->RowCount() != kRows || table->ColCount() != kCols)
      state.SkipWithError("wrong table loaded");
    table = nullptr;
    state.ResumeTiming();
  }
  ReportPeak(state, peak);
}

// ---- The input table of a print job ----

constexpr int32_t kRecords = 100000;
constexpr int32_t kFields = 4;

struct InputTable {
  std::vector<ole::OleVariant> cells;  // row by row
  size_t csvBytes = 0;                 // the CSV file gen.py writes for them
  size_t utf16Units = 0;               // of every cell

  InputTable() {
    static const char* const kAdj[] = {
        "Молоко", "Кефир",  "Сыр",     "Хлеб",    "Масло", "Чай", "Кофе",    "Сок",
        "Йогурт", "Творог", "Шоколад", "Печенье", "Крупа", "Мёд", "Варенье", "Макароны"};
    static const char* const kQual[] = {"классический", "отборный",  "домашний",  "фермерский",
                                        "ржаной",       "зелёный",   "чёрный",    "яблочный",
                                        "вишнёвый",     "гречневый", "сливочный", "топлёный"};
    static const char* const kPack[] = {"0,5 л", "1 л",  "200 г", "400 г",
                                        "900 г", "1 кг", "250 г", "12 шт."};
    static const int kKop[] = {0, 49, 90, 99};
    std::mt19937 random(20241210);
    const auto pick = [&random](int n) {
      return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random));
    };
    csvBytes = std::string("name,price,article,barcode\r\n").size();
    cells.reserve(size_t{kRecords} * kFields);
    for (int32_t i = 0; i < kRecords; ++i) {
      std::string ean = "460";
      for (int k = 0; k < 9; ++k) ean += static_cast<char>('0' + pick(10));
      int sum = 0;
      for (int k = 0; k < 12; ++k) sum += (ean[static_cast<size_t>(k)] - '0') * (k % 2 ? 3 : 1);
      ean += static_cast<char>('0' + (10 - sum % 10) % 10);
      const std::string name =
          std::string(kAdj[pick(16)]) + " " + kQual[pick(12)] + " " + kPack[pick(8)];
      char price[32];
      std::snprintf(price, sizeof price, "%d,%02d руб.", 19 + pick(4980), kKop[pick(4)]);
      char article[32];
      std::snprintf(article, sizeof article, "АРТ-%06d", i + 1);
      const std::string fields[kFields] = {name, price, article, ean};
      for (const std::string& field : fields) {
        cells.emplace_back(std::string_view(field));
        utf16Units += SysStringLen(cells.back().get().bstrVal);
        // Fields holding a comma are quoted; then a comma or the line end.
        csvBytes += field.size() + (field.find(',') != std::string::npos ? 2 : 0) + 1;
      }
      csvBytes += 1;  // CRLF
    }
  }
};

InputTable& Input() {
  static InputTable input;
  return input;
}

// A value array of the records: compact, or a SAFEARRAY from the start.
ole::ComPtr<ValueArray> FillTable(bool compact) {
  const InputTable& input = Input();
  auto table = ValueArray::Create();
  ole::OleCheck(table->SetBounds(kRecords, kFields));
  if (!compact) (void)table->Data();
  for (int32_t i = 0; i < kRecords; ++i) {
    for (int32_t j = 0; j < kFields; ++j) {
      ole::OleCheck(table->SetValue(
          i, j, &input.cells[static_cast<size_t>(i) * kFields + static_cast<size_t>(j)].get()));
    }
  }
  return table;
}

// Whether every 997th cell reads back as it went in.
bool Holds(ValueArray& table) {
  const InputTable& input = Input();
  for (size_t k = 0; k < input.cells.size(); k += 997) {
    ole::OleVariant cell;
    const auto row = static_cast<int32_t>(k / kFields);
    const auto col = static_cast<int32_t>(k % kFields);
    if (FAILED(table.GetValue(row, col, cell.put())) || cell.Type() != VT_BSTR ||
        ole::BstrView(cell.get().bstrVal) != ole::BstrView(input.cells[k].get().bstrVal)) {
      return false;
    }
  }
  return true;
}

void BM_FillInputTable(benchmark::State& state) {
  const bool compact = state.range(0) != 0;
  size_t held = 0;
  {
    ole::ComPtr<ValueArray> table;
    {
      HeapWindow window;
      table = FillTable(compact);
      held = window.Peak();
    }
    if (!Holds(*table)) state.SkipWithError("the table does not hold the records");
  }
  for (auto _ : state) {
    ole::ComPtr<ValueArray> table = FillTable(compact);
    state.PauseTiming();
    if (!Holds(*table)) state.SkipWithError("the table does not hold the records");
    table = nullptr;
    state.ResumeTiming();
  }
  state.SetLabel(compact ? "compact cells" : "SAFEARRAY");
  state.counters["table_MB"] = static_cast<double>(held) / 1e6;
  state.counters["csv_MB"] = static_cast<double>(Input().csvBytes) / 1e6;
  state.counters["table_per_csv"] =
      static_cast<double>(held) / static_cast<double>(Input().csvBytes);
}

void BM_ReadInputTable(benchmark::State& state) {
  const bool compact = state.range(0) != 0;
  ole::ComPtr<ValueArray> table = FillTable(compact);
  for (auto _ : state) {
    size_t units = 0;
    for (int32_t i = 0; i < kRecords; ++i) {
      for (int32_t j = 0; j < kFields; ++j) {
        ole::OleVariant cell;
        if (FAILED(table->GetValue(i, j, cell.put())) || cell.Type() != VT_BSTR) {
          state.SkipWithError("a cell cannot be read");
          return;
        }
        units += SysStringLen(cell.get().bstrVal);
      }
    }
    if (units != Input().utf16Units) state.SkipWithError("the cells read back differ");
  }
  if ((table->CompactCells() != nullptr) != compact) state.SkipWithError("the store changed");
  state.SetLabel(compact ? "compact cells" : "SAFEARRAY");
}

BENCHMARK(BM_FillInputTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadInputTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ZlibDecompress)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The console output, and the figures the goals compare.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      m_cpu[name] = run.GetAdjustedCPUTime();
      m_real[name] = run.GetAdjustedRealTime();
      const auto peak = run.counters.find("peak_per_stream");
      if (peak != run.counters.end()) m_peak[name] = peak->second.value;
      const auto table = run.counters.find("table_per_csv");
      if (table != run.counters.end()) m_peak[name] = table->second.value;
    }
  }

  void PrintGoals() const {
    std::printf("\nGoals (measured / goal):\n");
    Ratio("save / zlib compression", "BM_SaveToFile", "BM_ZlibCompress", 1.2);
    Ratio("load / zlib decompression", "BM_LoadFromFile", "BM_ZlibDecompress", 2.0);
    if (!Counting()) {
      std::printf("  heap peaks: not counted in this build\n");
      return;
    }
    Peak("save heap peak / stream size", "BM_SaveToFile", 3.0);
    Peak("load heap peak / stream size", "BM_LoadFromFile", 3.0);
    Peak("input table heap / CSV bytes", "BM_FillInputTable/1", 3.0);
    std::printf("\nInput table, compact cells beside the SAFEARRAY:\n");
    if (m_peak.count("BM_FillInputTable/0")) {
      std::printf("  heap / CSV bytes                 %6.2f (SAFEARRAY %.2f)\n",
                  m_peak.at("BM_FillInputTable/1"), m_peak.at("BM_FillInputTable/0"));
    }
    Ratio("fill time, compact / SAFEARRAY", "BM_FillInputTable/1", "BM_FillInputTable/0");
    Ratio("read time, compact / SAFEARRAY", "BM_ReadInputTable/1", "BM_ReadInputTable/0");
  }

 private:
  // On processor time, which other load on the machine disturbs least; the
  // ratio of wall times follows in brackets.
  void Ratio(const char* what, const char* a, const char* b, double goal) const {
    if (!m_cpu.count(a) || !m_cpu.count(b)) return;
    const double ratio = m_cpu.at(a) / m_cpu.at(b);
    std::printf("  %-32s %6.2f / %.1f  %-6s (wall %.2f)\n", what, ratio, goal,
                ratio <= goal ? "met" : "MISSED", m_real.at(a) / m_real.at(b));
  }
  // A ratio without a goal.
  void Ratio(const char* what, const char* a, const char* b) const {
    if (!m_cpu.count(a) || !m_cpu.count(b)) return;
    std::printf("  %-32s %6.2f (wall %.2f)\n", what, m_cpu.at(a) / m_cpu.at(b),
                m_real.at(a) / m_real.at(b));
  }
  void Peak(const char* what, const char* a, double goal) const {
    if (!m_peak.count(a)) return;
    const double ratio = m_peak.at(a);
    std::printf("  %-32s %6.2f / %.1f  %s\n", what, ratio, goal, ratio <= goal ? "met" : "MISSED");
  }

  std::map<std::string, double> m_cpu;
  std::map<std::string, double> m_real;
  std::map<std::string, double> m_peak;
};

}  // namespace
}  // namespace labelplu::bench

int main(int argc, char** argv) {
  // glibc hands freed blocks of several megabytes back to the system at once
  // unless an earlier free of that size raised its thresholds, so the first
  // runs of a benchmark pay page faults that later ones do not, depending on
  // what ran before. Keeping freed memory makes every side run warm, as a
  // long-running host does after its first tables; LABELPLU_BENCH_COLD=1
  // keeps glibc's defaults.
  const char* cold = std::getenv("LABELPLU_BENCH_COLD");
  if (!cold || std::string(cold) != "1") {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    labelplu::AnnounceValueArrayClass();
    labelplu::bench::Shared();  // built before any timing
    labelplu::bench::Input();
    labelplu::bench::GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGoals();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bench_value_array: %s\n", failure.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
