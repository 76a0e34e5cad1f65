// Peak resident memory of a benchmark run, for the peak_rss_MiB counters.
#pragma once
#include <malloc.h>

#include <fstream>
#include <string>

namespace bench_memory {

// Resets the process's peak resident size (Linux: clear_refs 5), after
// handing freed heap back, so the peak shows what the benchmark itself holds.
inline void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident size since the last reset, in MiB (VmHWM).
inline double PeakMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace bench_memory
