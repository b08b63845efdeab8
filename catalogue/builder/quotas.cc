/*
 * Shares a limited number of pictures among books: each asks for what it has, up to `perBook`, and
 * if that is too much, a common cap found by bisection trims the largest requests first.
 */
#include "quotas.h"

#include <algorithm>
#include <numeric>

namespace crayonia::catalogue {
namespace {

std::size_t totalUnder(const std::vector<std::size_t>& wanted, std::size_t cap) {
  std::size_t total = 0;
  for (std::size_t count : wanted) total += std::min(count, cap);
  return total;
}

}  // namespace

std::vector<std::size_t> bookQuotas(const std::vector<std::size_t>& available, std::size_t perBook,
                                    std::size_t limit, std::size_t least) {
  std::vector<std::size_t> quotas;
  for (std::size_t count : available) quotas.push_back(std::min(count, perBook));
  if (std::accumulate(quotas.begin(), quotas.end(), std::size_t{0}) <= limit) return quotas;

  // The largest common cap that fits; what is left over goes one by one to the books in order.
  std::size_t low = 0;
  std::size_t high = perBook;
  while (low < high) {
    // Rounded up, because `low = middle` would otherwise repeat forever once high is low + 1.
    const std::size_t middle = (low + high + 1) / 2;
    if (totalUnder(quotas, middle) <= limit) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  std::size_t left = limit - totalUnder(quotas, low);
  // The cap would leave books below `least`, so earlier books are served first. Requests 5, 3, 1
  // with limit 6 and least 3 give 3, 3, 0.
  if (low < least) {
    left = limit;
    for (std::size_t& quota : quotas) {
      const std::size_t given = std::min(quota, least);
      quota = left >= given ? given : 0;
      left -= quota;
    }
    return quotas;
  }
  for (std::size_t& quota : quotas) {
    const std::size_t capped = std::min(quota, low);
    // Requests 5, 3, 1 with limit 6: cap 2 uses 5, and the one left over makes it 3, 2, 1.
    if (left > 0 && quota > low) {
      quota = capped + 1;
      --left;
    } else {
      quota = capped;
    }
  }
  return quotas;
}

}  // namespace crayonia::catalogue
