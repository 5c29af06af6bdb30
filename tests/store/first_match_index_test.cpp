#include "store/first_match_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lfx {
namespace {

TEST(FirstMatchIndex, NamesChosenToCollideDoNotMakeLongProbes) {
  const uint64_t seed = 12345;
  const size_t slots = 4096;
  // Names whose hashes under the seed all point at one slot: what a crafted list would hold
  // if it knew the seed.
  std::vector<std::string> names;
  const uint32_t target = HashName("K0", 2, seed) & (slots - 1);
  for (int n = 0; names.size() < 2000; ++n) {
    std::string name = "K" + std::to_string(n);
    if ((HashName(name.data(), name.size(), seed) & (slots - 1)) == target) names.push_back(name);
  }
  FirstMatchIndex index(seed);
  auto name_of = [&names](int position) -> const std::string& { return names[static_cast<size_t>(position) % names.size()]; };
  index.Reserve(3000, name_of);
  for (size_t i = 0; i < names.size(); ++i) index.Add(names[i], static_cast<int32_t>(i), name_of);
  EXPECT_LE(index.LongestProbe(name_of), 128u);
  // A name added again at a later position keeps its first.
  for (size_t i = 0; i < names.size(); ++i) index.Add(names[i], static_cast<int32_t>(i + names.size()), name_of);
  for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Find(names[i], name_of), static_cast<int>(i)) << names[i];
  EXPECT_EQ(index.Find("absent", name_of), -1);
}

}  // namespace
}  // namespace lfx
