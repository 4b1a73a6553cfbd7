#include "platform/clock.h"

#include <ctime>

uint32_t NowSeconds() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return static_cast<uint32_t>(static_cast<uint64_t>(now) & 0xFFFFFFFFu);
}
