#pragma once
// Memory figures the benchmarks report as counters.
#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>

namespace qel_bench {

/// Bytes of heap in use now.
inline std::size_t HeapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

/// The process's peak resident memory so far, in MiB.
inline double PeakRssMiB() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

}  // namespace qel_bench
