// Threads take fixed-size chunks from a shared counter, so an unevenly costly mesh (shadowed
// parts cost more rays in a bounce) still keeps every core busy.
#include "platform/prt/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace prt {

void parallelFor(UINT count, const std::function<void(UINT begin, UINT end)>& work) {
  constexpr UINT kChunk = 32;
  const UINT chunks = (count + kChunk - 1) / kChunk;
  const UINT threads = std::min<UINT>(std::max(1u, std::thread::hardware_concurrency()), chunks);
  std::atomic<UINT> next{0};
  auto run = [&] {
    for (UINT chunk = next++; chunk < chunks; chunk = next++) {
      work(chunk * kChunk, std::min(count, (chunk + 1) * kChunk));
    }
  };
  std::vector<std::thread> pool;
  for (UINT t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace prt
