#include "engine/particles/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>

#include <emmintrin.h>

#include "engine/display/RenderContext.hpp"

namespace engine {

namespace {

constexpr int kDrawsPerParticle = 22;
constexpr double kDt = 1.0 / kTicksPerSecond;
constexpr double kDegToRad = std::numbers::pi / 180;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Two lanes (x and y, or two colour channels) worked at once; each lane rounds exactly as the
// same scalar operation would, so the results are those of the plain formulas bit for bit.
using D2 = double __attribute__((vector_size(16)));
using F2 = float __attribute__((vector_size(8)));

D2 load2(const double* v) {
    D2 r;
    std::memcpy(&r, v, sizeof r);
    return r;
}

static_assert(sizeof(F2) == sizeof(SDL_FPoint) && sizeof(std::uint64_t) == sizeof(SDL_FPoint) &&
              sizeof(SDL_FPoint[4]) == sizeof(std::uint64_t[4]));
static_assert(offsetof(Particle, y) == offsetof(Particle, x) + sizeof(double) &&
              offsetof(Particle, vy) == offsetof(Particle, vx) + sizeof(double));

// Two channels in 0..1 to 0..255 (in the low two ints), rounding half up like std::lround (the
// values are never negative) without its library call. Under 0.5 the sum x + 0.5 can round up
// to 1 in doubles, so that case is answered first. Only the top needs its clamp: what is 0 or
// less, or NaN (which std::clamp keeps), comes out 0.
[[gnu::always_inline]] inline __m128i bytes2(D2 v) {
    const D2 zero = {0, 0}, one = {1, 1};
    v = _mm_min_pd(one, v);  // one < v ? one : v, so NaN stays
    const D2 x = v * 255.0;
    return _mm_cvttpd_epi32(x >= 0.5 ? x + 0.5 : zero);
}

// The four channels as one colour: whole numbers 0..255 pass both packs unchanged.
[[gnu::always_inline]] inline SDL_Color colour(D2 rg, D2 ba) {
    const __m128i channels = _mm_unpacklo_epi64(bytes2(rg), bytes2(ba));
    const __m128i halves = _mm_packs_epi32(channels, channels);
    const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
    return {Uint8(word), Uint8(word >> 8), Uint8(word >> 16), Uint8(word >> 24)};
}

// Particles' quads into the batch. The corners are worked two at a time with x and y in lanes
// of their own: corners 0 and 1 are (left x, right x) - w and corners 3 and 2 the same plus w,
// each lane the very sum the plain corner takes, then each through the matrix as
// (a x + c y) + tx and (b x + d y) + ty as a whole point would go.
struct Corners {
    D2 mx, my, mt, scale;
    F2 floatScale;
    D2 alphaLanes;
    double aspect;
    const std::uint64_t* uv;

    template <bool FloatScale>
    __m128 toPixels(D2 xs, D2 ys) const {
        const D2 sx = (D2{mx[0], mx[0]} * xs + D2{my[0], my[0]} * ys) + D2{mt[0], mt[0]};
        const D2 sy = (D2{mx[1], mx[1]} * xs + D2{my[1], my[1]} * ys) + D2{mt[1], mt[1]};
        const __m128 stage = _mm_unpacklo_ps(_mm_cvtpd_ps(sx), _mm_cvtpd_ps(sy));  // two points
        if constexpr (FloatScale) {
            return _mm_mul_ps(stage, _mm_setr_ps(floatScale[0], floatScale[1], floatScale[0], floatScale[1]));
        } else {
            const __m128d first = _mm_mul_pd(_mm_cvtps_pd(stage), scale);
            const __m128d second = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(stage, stage)), scale);
            return _mm_movelh_ps(_mm_cvtpd_ps(first), _mm_cvtpd_ps(second));
        }
    }

    template <bool FloatScale>
    SDL_Vertex* put(const Particle* run, size_t n, const double* ts, const double* cosines, const double* sines,
                    SDL_Vertex* out) const {
        const std::uint64_t uv0 = uv[0], uv1 = uv[1], uv2 = uv[2], uv3 = uv[3];
        for (size_t i = 0; i < n; ++i) {
            const Particle& p = run[i];
            const double t = ts[i], cs = cosines[i], sn = sines[i];
            const double hw = (p.startSize + (p.finishSize - p.startSize) * t) / 2, hh = hw * aspect;
            const D2 rg0 = {p.startColor.r, p.startColor.g}, rg1 = {p.finishColor.r, p.finishColor.g};
            const D2 ba0 = {p.startColor.b, p.startColor.a}, ba1 = {p.finishColor.b, p.finishColor.a};
            const SDL_Color c = colour(rg0 + (rg1 - rg0) * t, (ba0 + (ba1 - ba0) * t) * alphaLanes);
            const double ux = cs * hw, uy = sn * hw, wx = -sn * hh, wy = cs * hh;
            const D2 xs = D2{p.x, p.x} + D2{-ux, ux}, ys = D2{p.y, p.y} + D2{-uy, uy};  // left, right
            const __m128 p01 = toPixels<FloatScale>(xs - wx, ys - wy);
            const __m128 p32 = toPixels<FloatScale>(xs + wx, ys + wy);
            _mm_storel_pi(reinterpret_cast<__m64*>(&out[0].position), p01);
            _mm_storeh_pi(reinterpret_cast<__m64*>(&out[1].position), p01);
            _mm_storeh_pi(reinterpret_cast<__m64*>(&out[2].position), p32);
            _mm_storel_pi(reinterpret_cast<__m64*>(&out[3].position), p32);
            out[0].color = out[1].color = out[2].color = out[3].color = c;
            std::memcpy(&out[0].tex_coord, &uv0, sizeof uv0);
            std::memcpy(&out[1].tex_coord, &uv1, sizeof uv1);
            std::memcpy(&out[2].tex_coord, &uv2, sizeof uv2);
            std::memcpy(&out[3].tex_coord, &uv3, sizeof uv3);
            out += 4;
        }
        return out;
    }
};

}  // namespace

ParticleConfig::Color Particle::color() const {
    const double t = progress();
    return {startColor.r + (finishColor.r - startColor.r) * t, startColor.g + (finishColor.g - startColor.g) * t,
            startColor.b + (finishColor.b - startColor.b) * t, startColor.a + (finishColor.a - startColor.a) * t};
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config, TexturePtr texture,
                                                       FrameClock* clock, Random* random) {
    auto ps = std::make_shared<ParticleSystem>(Tag{}, config, std::move(texture), random);
    if (clock) clock->add(ps);
    return ps;
}

ParticleSystem::ParticleSystem(Tag, const ParticleConfig& config, TexturePtr texture, Random* random)
    : config_(config),
      texture_(std::move(texture)),
      random_(random ? random : &Random::shared()),
      blendMode_(config.blendMode()) {
    const size_t n = static_cast<size_t>(std::max(0, config_.maxParticles));
    particles_.reserve(n);
}

void ParticleSystem::start(double seconds) {
    if (seconds < 0) seconds = config_.duration;
    emitting_ = true;
    emitFor_ = seconds < 0 ? -1 : secondsToTicks(seconds);
    emitElapsed_ = 0;
    emitted_ = 0;
    if (emitFor_ == 0) emitting_ = false;
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::advanceTicks(Ticks ticks) {
    for (Ticks i = 0; i < ticks; ++i) tick();
}

void ParticleSystem::tick() {
    // Age and move what is out, dropping the particles whose life is over.
    const bool radial = config_.emitterType == ParticleConfig::Emitter::Radial;
    const D2 gravity = {config_.gravityX, config_.gravityY};
    for (size_t i = 0, n = particles_.size(); i < n;) {
        Particle& p = particles_[i];
        if (++p.age >= p.life) {
            p = particles_[--n];
            particles_.pop_back();
            continue;
        }
        if (radial) {
            p.angle += p.turnPerSecond * kDt;
            p.radius += p.radiusDelta * kDt;
            p.x = -std::cos(p.angle) * p.radius;
            p.y = -std::sin(p.angle) * p.radius;
        } else {
            // a = gravity + r * radial + (-r.y, r.x) * tangential, r the unit vector outwards.
            D2 pos = load2(&p.x), r = {0, 0};
            const double len = std::hypot(pos[0], pos[1]);
            if (len > 0) r = pos / len;
            const D2 turned = {-r[1], r[0]};
            const D2 accel = (gravity + r * p.radialAccel) + turned * p.tangentialAccel;
            const D2 vel = load2(&p.vx) + accel * kDt;
            pos += vel * kDt;
            // Stored as doubles: a byte copy could alias the vector's own pointers.
            p.vx = vel[0];
            p.vy = vel[1];
            p.x = pos[0];
            p.y = pos[1];
        }
        ++i;
    }
    if (!emitting_) return;
    // The count due is worked out from the whole ticks elapsed, so it never drifts.
    ++emitElapsed_;
    const double dueNow =
        std::floor(static_cast<double>(emitElapsed_) * config_.emissionRate() / kTicksPerSecond + 1e-9);
    const auto due = static_cast<long long>(std::min(dueNow, 1e18));
    // What is due beyond the free places is counted as emitted without a loop over it: a
    // description with a tiny lifespan may ask for billions a frame.
    const long long room =
        std::max<long long>(0, static_cast<long long>(config_.maxParticles) - static_cast<long long>(particles_.size()));
    for (long long n = std::min(due - emitted_, room); n > 0; --n) emitOne();
    emitted_ = std::max(emitted_, due);
    if (emitFor_ >= 0 && emitElapsed_ >= emitFor_) emitting_ = false;
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle& p = particles_.emplace_back();  // made in its place (room was reserved)
    // Every number this particle takes, drawn in one run in the order they are used below.
    double spread[kDrawsPerParticle];
    random_->next(spread, kDrawsPerParticle);
    for (double& v : spread) v = v * 2 - 1;
    const double life = c.lifespan + c.lifespanVariance * spread[0];
    p.life = std::max<int>(1, static_cast<int>(std::lround(life * kTicksPerSecond)));
    p.x = c.sourceVarianceX * spread[1];
    p.y = c.sourceVarianceY * spread[2];
    const double angle = (c.angle + c.angleVariance * spread[3]) * kDegToRad;
    const double speed = c.speed + c.speedVariance * spread[4];
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVariance * spread[5];
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * spread[6];
    const double seconds = static_cast<double>(p.life) / kTicksPerSecond;
    p.angle = angle;
    p.radius = c.maxRadius + c.maxRadiusVariance * spread[7];
    p.radiusDelta = (c.minRadius + c.minRadiusVariance * spread[8] - p.radius) / seconds;
    p.turnPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * spread[9]) * kDegToRad;
    if (c.emitterType == ParticleConfig::Emitter::Radial) {
        p.x = -std::cos(p.angle) * p.radius;
        p.y = -std::sin(p.angle) * p.radius;
    }
    auto color = [&](const ParticleConfig::Color& base, const ParticleConfig::Color& var, const double* d) {
        ParticleConfig::Color out;
        out.r = clamp01(base.r + var.r * d[0]);
        out.g = clamp01(base.g + var.g * d[1]);
        out.b = clamp01(base.b + var.b * d[2]);
        out.a = clamp01(base.a + var.a * d[3]);
        return out;
    };
    p.startColor = color(c.startColor, c.startColorVariance, spread + 10);
    p.finishColor = color(c.finishColor, c.finishColorVariance, spread + 14);
    p.startSize = std::max(0.0, c.startSize + c.startSizeVariance * spread[18]);
    p.finishSize = std::max(0.0, c.finishSize + c.finishSizeVariance * spread[19]);
    p.startRotation = (c.rotationStart + c.rotationStartVariance * spread[20]) * kDegToRad;
    p.finishRotation = (c.rotationEnd + c.rotationEndVariance * spread[21]) * kDegToRad;
}

Rect ParticleSystem::localBounds() const {
    if (particles_.empty()) return {};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    const double aspect = texture_ && texture_->width() > 0 ? texture_->height() / texture_->width() : 1;
    for (const Particle& p : particles_) {
        const double s = p.size();
        // Room for any rotation of the quad.
        const double r = 0.5 * std::hypot(s, s * aspect);
        if (first) {
            x0 = p.x - r, y0 = p.y - r, x1 = p.x + r, y1 = p.y + r;
            first = false;
        } else {
            x0 = std::min(x0, p.x - r), y0 = std::min(y0, p.y - r);
            x1 = std::max(x1, p.x + r), y1 = std::max(y1, p.y + r);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ParticleSystem::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible() || particles_.empty()) return;
    const double a = parentAlpha * alpha();
    if (a <= 0) return;
    SDL_Texture* tex = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    double aspect = 1;
    if (texture_ && texture_->sheet && ctx.renderer()) {
        tex = texture_->sheet->gpuTexture(ctx.renderer());
        if (!tex) return;  // a picture that cannot be uploaded is not replaced by squares
        const double pw = texture_->sheet->pixelWidth(), ph = texture_->sheet->pixelHeight();
        if (pw > 0 && ph > 0 && texture_->region.width > 0 && texture_->region.height > 0) {
            u0 = static_cast<float>(texture_->region.x / pw);
            v0 = static_cast<float>(texture_->region.y / ph);
            u1 = static_cast<float>(texture_->region.right() / pw);
            v1 = static_cast<float>(texture_->region.bottom() / ph);
        }
    }
    if (texture_ && texture_->width() > 0) aspect = texture_->height() / texture_->width();

    // Corner k of a particle is (p.x + lx * cs - ly * sn, p.y + lx * sn + ly * cs) for
    // (lx, ly) = (-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh), then through toScreen. With
    // u = hw * (cs, sn) and w = hh * (-sn, cs) the corners are p - u - w, p + u - w, p + u + w and
    // p - u + w: negating a factor negates its product exactly and x - y is x + (-y), so these
    // are the same sums of the same products as the plain formula. The corners go straight into
    // the context's batch in output pixels: rounded to float in stage units first, then scaled
    // and rounded again, as every quad of the stage is.
    SDL_Vertex* out = ctx.quadRoom(tex, blendMode_, static_cast<int>(particles_.size()));
    const D2 scale = {ctx.scaleX(), ctx.scaleY()};
    // A scale that is a float multiplies as one: two floats' product is exact in a double, so
    // rounding it to float once is the float product.
    const F2 floatScale = __builtin_convertvector(scale, F2);
    const bool scaleIsFloat = floatScale[0] == scale[0] && floatScale[1] == scale[1];
    const D2 mx = {toScreen.a, toScreen.b}, my = {toScreen.c, toScreen.d}, mt = {toScreen.tx, toScreen.ty};
    const D2 alphaLanes = {1, a};
    // Each corner's texture point as one word, stored with one move.
    const SDL_FPoint points[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    std::uint64_t uv[4];
    std::memcpy(uv, points, sizeof uv);
    const Corners corners{mx, my, mt, scale, floatScale, alphaLanes, aspect, uv};
    // In runs of particles: their sines and cosines first, in a loop that keeps nothing else
    // across the library call, then the corners with every constant held in registers.
    constexpr size_t kRun = 64;
    double ts[kRun], cosines[kRun], sines[kRun];
    for (size_t first = 0, count = particles_.size(); first < count; first += kRun) {
        const Particle* run = particles_.data() + first;
        const size_t n = std::min(kRun, count - first);
        for (size_t i = 0; i < n; ++i) {
            const Particle& p = run[i];
            const double t = p.progress();
            ts[i] = t;
            ::sincos(p.startRotation + (p.finishRotation - p.startRotation) * t, &sines[i], &cosines[i]);
        }
        out = scaleIsFloat ? corners.put<true>(run, n, ts, cosines, sines, out)
                           : corners.put<false>(run, n, ts, cosines, sines, out);
    }
}

}  // namespace engine
