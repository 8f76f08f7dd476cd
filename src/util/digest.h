#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A small incremental 64-bit hash (FNV-1a) of the state that decides what a
// player sees and what happens next. Values go in as their exact bit
// patterns, so two states hash equal only when every field is equal.
class Digest {
 public:
  Digest() = default;
  void add(int v);
  void add(long v);
  void add(long long v);
  void add(unsigned v);
  void add(unsigned long v);
  void add(unsigned long long v);
  void add(bool v);
  // The bit pattern: 0.1 + 0.2 and 0.3 differ, and -0.0 differs from 0.0.
  void add(double v);
  void add(float v);
  // The bytes up to the terminator; null hashes like an empty text with a mark.
  void add(const char* text);
  std::uint64_t value() const { return hash; }

 private:
  void bytes(const void* p, std::size_t n);
  std::uint64_t hash = 14695981039346656037ull;
};

// One named part of a state digest ("player", "obstacles", ...): a replay
// that goes wrong names the parts whose hashes differ.
struct DigestPart {
  std::string name;
  std::uint64_t value;
};
using DigestParts = std::vector<DigestPart>;
