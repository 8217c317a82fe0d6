#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Random.hpp"

namespace objects {

// The game's one shuffle, in place: for i from n - 1 down to 0, entry i swaps with entry
// floor(random * n). Not uniform over arrangements, but each entry lands in place 0 with the same
// chance, which is all the screens rely on.
template <class T>
void shuffleArray(std::vector<T>& array) {
    const size_t n = array.size();
    for (size_t i = n; i-- > 0;) {
        size_t j = static_cast<size_t>(engine::random() * static_cast<double>(n));
        if (j >= n) j = n - 1;
        std::swap(array[i], array[j]);
    }
}

}  // namespace objects
