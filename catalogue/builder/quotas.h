// How many pictures each book may keep.
#pragma once

#include <cstddef>
#include <vector>

namespace crayonia::catalogue {

// Each book keeps at most `perBook` of its `available` pictures, and all books together at
// most `limit`: when that is less than the books would take, the largest books give up
// pictures first, so small books keep what they have. A book gets no fewer than `least` or
// nothing: when the limit is too small for all books to have that many, the first books in
// order get `least` each and the others none.
std::vector<std::size_t> bookQuotas(const std::vector<std::size_t>& available, std::size_t perBook,
                                    std::size_t limit, std::size_t least);

}  // namespace crayonia::catalogue
