#include "engine/core/Random.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <random>

namespace engine {

namespace {

constexpr std::size_t kShift = 156;  // the twister's middle word
constexpr std::uint64_t kUpper = 0xffffffff80000000u, kLower = 0x7fffffffu;
constexpr std::uint64_t kMatrix = 0xb5026f5aa96619e9u;

__m128i lanes(std::uint64_t v) { return _mm_set1_epi64x(static_cast<long long>(v)); }

// Two words of the next state: word i from words i, i + 1 and the one `far` away.
__m128i twist(__m128i here, __m128i next, __m128i far) {
    const __m128i y = _mm_or_si128(_mm_and_si128(here, lanes(kUpper)), _mm_and_si128(next, lanes(kLower)));
    const __m128i odd = _mm_sub_epi64(_mm_setzero_si128(), _mm_and_si128(y, lanes(1)));
    return _mm_xor_si128(_mm_xor_si128(far, _mm_srli_epi64(y, 1)), _mm_and_si128(odd, lanes(kMatrix)));
}

std::uint64_t twist(std::uint64_t here, std::uint64_t next, std::uint64_t far) {
    const std::uint64_t y = (here & kUpper) | (next & kLower);
    return far ^ (y >> 1) ^ ((y & 1) ? kMatrix : 0);
}

__m128i load(const std::uint64_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

}  // namespace

void Random::seed(std::uint64_t s) {
    state_[0] = s;
    for (std::size_t i = 1; i < kWords; ++i)
        state_[i] = 6364136223846793005u * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
    pos_ = kWords;
}

void Random::refill() {
    std::uint64_t* mt = state_;
    // Words 0..155 read words 156 on, not yet renewed; words 156..309 read the renewed ones
    // 156 back. Two at a time either way: a pair never reads what the other lane writes.
    std::size_t i = 0;
    for (; i < kShift; i += 2)
        _mm_store_si128(reinterpret_cast<__m128i*>(mt + i), twist(load(mt + i), load(mt + i + 1), load(mt + i + kShift)));
    for (; i + 2 < kWords; i += 2)
        _mm_store_si128(reinterpret_cast<__m128i*>(mt + i), twist(load(mt + i), load(mt + i + 1), load(mt + i - kShift)));
    mt[kWords - 2] = twist(mt[kWords - 2], mt[kWords - 1], mt[kWords - 2 - kShift]);
    mt[kWords - 1] = twist(mt[kWords - 1], mt[0], mt[kWords - 1 - kShift]);
    pos_ = 0;
}

void Random::next(double* out, std::size_t n) {
    while (n > 0) {
        if (pos_ >= kWords) refill();
        const std::size_t run = std::min(n, kWords - pos_);
        const std::uint64_t* words = state_ + pos_;
        std::size_t k = 0;
        // Two at a time: tempered, and their top 53 bits made doubles exactly (the high 21 and
        // low 32 bits put under exponents of their own and added back up).
        for (; k + 2 <= run; k += 2) {
            __m128i y = load(words + k);
            y = _mm_xor_si128(y, _mm_and_si128(_mm_srli_epi64(y, 29), lanes(0x5555555555555555u)));
            y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi64(y, 17), lanes(0x71d67fffeda60000u)));
            y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi64(y, 37), lanes(0xfff7eee000000000u)));
            y = _mm_srli_epi64(_mm_xor_si128(y, _mm_srli_epi64(y, 43)), 11);
            const __m128d high = _mm_castsi128_pd(_mm_or_si128(_mm_srli_epi64(y, 32), lanes(0x4530000000000000u)));
            const __m128d low = _mm_castsi128_pd(
                _mm_or_si128(_mm_and_si128(y, lanes(0xffffffffu)), lanes(0x4330000000000000u)));
            const __m128d whole = _mm_add_pd(_mm_sub_pd(high, _mm_set1_pd(0x1.00000001p84)), low);
            _mm_storeu_pd(out + k, _mm_mul_pd(whole, _mm_set1_pd(0x1.0p-53)));
        }
        if (k < run) out[k] = unit(temper(words[k]));
        pos_ += run;
        out += run;
        n -= run;
    }
}

Random& Random::shared() {
    static Random r(std::random_device{}());
    return r;
}

}  // namespace engine
