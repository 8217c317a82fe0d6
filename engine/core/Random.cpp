#include "engine/core/Random.hpp"

namespace engine {
Random& Random::shared() {
    static Random r(std::random_device{}());
    return r;
}
}  // namespace engine
