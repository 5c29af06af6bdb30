// bench-colliding-keys COUNT OUTPUT: an SKR list that adds COUNT keys to one table, keys
// chosen by brute force so that the store's former index (FNV-1a, no seed, masked to its
// 32,768 slots) put them all in one place; and ORDINARY_OUTPUT with as many ordinary keys.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

uint32_t Fnv1a(const std::string& key) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::string KeyNumber(uint64_t n) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string key = "K";
  do {
    key += kDigits[n % 62];
    n /= 62;
  } while (n);
  return key;
}

bool Write(const char* path, const std::vector<std::string>& keys) {
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fputs("950\r\nVC\r\n", out);
  for (const std::string& key : keys) std::fprintf(out, "american.MAIN.%s=crafted\r\n", key.c_str());
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench-colliding-keys COUNT COLLIDING_OUTPUT ORDINARY_OUTPUT\n");
    return 2;
  }
  const size_t count = std::strtoul(argv[1], nullptr, 10);
  const uint32_t mask = 32768 - 1;
  const uint32_t target = Fnv1a(KeyNumber(0)) & mask;
  std::vector<std::string> colliding, ordinary;
  for (uint64_t n = 0; colliding.size() < count; ++n) {
    std::string key = KeyNumber(n);
    if (key.size() > 7) break;
    if (ordinary.size() < count) ordinary.push_back(key);
    if ((Fnv1a(key) & mask) == target) colliding.push_back(key);
  }
  return Write(argv[2], colliding) && Write(argv[3], ordinary) ? 0 : 1;
}
