// Loading a large registry file: one key holding many values (a file another tool filled, or
// years of a program's leftovers). What is measured is what the program's first look at a window
// state costs: the file read and parsed into the tree, then one value found; and the parse alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/regedit4.h"
#include "platform/win/regfile.h"
#include "platform/win/registry.h"

namespace {

namespace fs = std::filesystem;

constexpr char kKey[] = "software\\quenlo\\Orvano\\Orvano";

std::string FileWithValues(int count) {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n";
  char line[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "\"value%d\"=dword:%08x\n", i, static_cast<unsigned>(i));
    text += line;
  }
  return text;
}

void BM_ParseOneKey(benchmark::State& state) {
  const std::string text = FileWithValues(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const win::Regedit4Parse parsed = win::ParseRegedit4(text);
    benchmark::DoNotOptimize(parsed.tree.AllKeys().size());
  }
  state.counters["values"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ParseOneKey)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The first read through the production store: the file is read, parsed and searched.
void BM_FirstReadOfAFile(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("orvano-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "registry.reg";
  std::ofstream(file, std::ios::binary) << FileWithValues(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    win::FileRegistry registry(file);
    benchmark::DoNotOptimize(registry.QueryValue(kKey, "Top"));
  }
  state.counters["values"] = static_cast<double>(state.range(0));
  fs::remove_all(dir);
}
BENCHMARK(BM_FirstReadOfAFile)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
