#include "util/digest.h"

#include <cstring>

namespace {
constexpr std::uint64_t kPrime = 1099511628211ull;
}

void Digest::bytes(const void* p, std::size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; i++) {
    hash ^= b[i];
    hash *= kPrime;
  }
}

// Every integer goes in as 8 bytes, so an int and a long of one value hash
// alike and a field's width can change without changing old digests.
void Digest::add(int v) { add(static_cast<long long>(v)); }
void Digest::add(long v) { add(static_cast<long long>(v)); }
void Digest::add(long long v) { add(static_cast<unsigned long long>(v)); }
void Digest::add(unsigned v) { add(static_cast<unsigned long long>(v)); }
void Digest::add(unsigned long v) { add(static_cast<unsigned long long>(v)); }

void Digest::add(unsigned long long v) {
  unsigned char b[8];
  for (int i = 0; i < 8; i++) b[i] = static_cast<unsigned char>(v >> (8 * i));
  bytes(b, sizeof b);
}

void Digest::add(bool v) {
  const unsigned char b = v ? 1 : 0;
  bytes(&b, 1);
}

void Digest::add(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  add(static_cast<unsigned long long>(bits));
}

void Digest::add(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  add(static_cast<unsigned long long>(bits));
}

void Digest::add(const char* text) {
  if (!text) {
    add(-1);
    return;
  }
  const std::size_t n = std::strlen(text);
  add(static_cast<unsigned long long>(n));
  bytes(text, n);
}
