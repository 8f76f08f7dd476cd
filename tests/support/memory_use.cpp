#include "support/memory_use.h"

#include <malloc.h>

#include "support/allegro_env.h"

#if defined(__SANITIZE_ADDRESS__)
#define WIPGAME_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIPGAME_ASAN 1
#endif
#endif

#ifdef WIPGAME_ASAN
#include <sanitizer/lsan_interface.h>

#include <cstddef>
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testsupport {

#ifdef WIPGAME_ASAN
long memory_in_use_kb() { return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024); }
const char* memory_measure() { return "live heap (sanitizer build)"; }
bool leaks_found() { return __lsan_do_recoverable_leak_check() != 0; }
void final_leak_check() { __lsan_do_leak_check(); }
#else
long memory_in_use_kb() {
  // Free blocks that the allocator keeps for reuse (the drawing threads'
  // arenas hold megabytes of them, more or less by chance) go back first, so
  // that what remains is what is in use.
  malloc_trim(0);
  return resident_kb();
}
const char* memory_measure() { return "resident set size after malloc_trim"; }
bool leaks_found() { return false; }
void final_leak_check() {}
#endif

}  // namespace testsupport
