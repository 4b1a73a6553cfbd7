#include "host/host_files.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

#include "host/host_session.h"

std::string UniqueSuffix() {
  // A seed of the system's randomness and the process, then a counter mixed
  // with the clock: the exclusive create settles any clash that remains.
  static const uint64_t seed = [] {
    uint64_t value = static_cast<uint64_t>(ProcessId()) * 0x9E3779B97F4A7C15ull;
    try {
      std::random_device device;
      value ^= static_cast<uint64_t>(device()) << 32 | device();
    } catch (...) {
    }
    return value;
  }();
  static std::atomic<uint64_t> counter{0};
  uint64_t x = seed + counter.fetch_add(1) * 0xBF58476D1CE4E5B9ull +
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  static const char kDigits[] = "0123456789abcdef";
  std::string suffix(12, '0');
  for (char& c : suffix) {
    c = kDigits[x & 15];
    x >>= 4;
  }
  return suffix;
}
