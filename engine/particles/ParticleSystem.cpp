#include "engine/particles/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/RenderContext.hpp"

namespace engine {

namespace {

constexpr double kDt = 1.0 / kTicksPerSecond;
constexpr double kDegToRad = std::numbers::pi / 180;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Rounds half up like std::lround (the values are never negative) without its library call.
// Under 0.5 the sum x + 0.5 can round up to 1 in doubles, so that case is answered first.
Uint8 byte(double v) {
    const double x = clamp01(v) * 255;
    return x < 0.5 ? Uint8(0) : static_cast<Uint8>(x + 0.5);
}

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
    verts_.reserve(n * 4);
    indices_.reserve(n * 6);
    for (int i = 0; i < static_cast<int>(n); ++i)
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(i * 4 + k);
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
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        if (++p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (config_.emitterType == ParticleConfig::Emitter::Radial) {
            p.angle += p.turnPerSecond * kDt;
            p.radius += p.radiusDelta * kDt;
            p.x = -std::cos(p.angle) * p.radius;
            p.y = -std::sin(p.angle) * p.radius;
        } else {
            double rx = 0, ry = 0;
            const double len = std::hypot(p.x, p.y);
            if (len > 0) {
                rx = p.x / len;
                ry = p.y / len;
            }
            const double ax = config_.gravityX + rx * p.radialAccel - ry * p.tangentialAccel;
            const double ay = config_.gravityY + ry * p.radialAccel + rx * p.tangentialAccel;
            p.vx += ax * kDt;
            p.vy += ay * kDt;
            p.x += p.vx * kDt;
            p.y += p.vy * kDt;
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
    Particle p;
    const double life = c.lifespan + c.lifespanVariance * spread();
    p.life = std::max<int>(1, static_cast<int>(std::lround(life * kTicksPerSecond)));
    p.x = c.sourceVarianceX * spread();
    p.y = c.sourceVarianceY * spread();
    const double angle = (c.angle + c.angleVariance * spread()) * kDegToRad;
    const double speed = c.speed + c.speedVariance * spread();
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVariance * spread();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * spread();
    const double seconds = static_cast<double>(p.life) / kTicksPerSecond;
    p.angle = angle;
    p.radius = c.maxRadius + c.maxRadiusVariance * spread();
    p.radiusDelta = (c.minRadius + c.minRadiusVariance * spread() - p.radius) / seconds;
    p.turnPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * spread()) * kDegToRad;
    if (c.emitterType == ParticleConfig::Emitter::Radial) {
        p.x = -std::cos(p.angle) * p.radius;
        p.y = -std::sin(p.angle) * p.radius;
    }
    auto color = [&](const ParticleConfig::Color& base, const ParticleConfig::Color& var) {
        ParticleConfig::Color out;
        out.r = clamp01(base.r + var.r * spread());
        out.g = clamp01(base.g + var.g * spread());
        out.b = clamp01(base.b + var.b * spread());
        out.a = clamp01(base.a + var.a * spread());
        return out;
    };
    p.startColor = color(c.startColor, c.startColorVariance);
    p.finishColor = color(c.finishColor, c.finishColorVariance);
    p.startSize = std::max(0.0, c.startSize + c.startSizeVariance * spread());
    p.finishSize = std::max(0.0, c.finishSize + c.finishSizeVariance * spread());
    p.startRotation = (c.rotationStart + c.rotationStartVariance * spread()) * kDegToRad;
    p.finishRotation = (c.rotationEnd + c.rotationEndVariance * spread()) * kDegToRad;
    particles_.push_back(p);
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

    verts_.clear();
    for (const Particle& p : particles_) {
        const double hw = p.size() / 2, hh = hw * aspect;
        const double rot = p.rotation(), cs = std::cos(rot), sn = std::sin(rot);
        const ParticleConfig::Color col = p.color();
        const SDL_Color c{byte(col.r), byte(col.g), byte(col.b), byte(col.a * a)};
        auto put = [&](double lx, double ly, float u, float v) {
            // Rotate about the particle's centre, then into stage space.
            Point s = toScreen.apply(p.x + lx * cs - ly * sn, p.y + lx * sn + ly * cs);
            SDL_Vertex vx;
            vx.position = {static_cast<float>(s.x), static_cast<float>(s.y)};
            vx.color = c;
            vx.tex_coord = {u, v};
            verts_.push_back(vx);
        };
        put(-hw, -hh, u0, v0);
        put(hw, -hh, u1, v0);
        put(hw, hh, u1, v1);
        put(-hw, hh, u0, v1);
    }
    const int n = static_cast<int>(particles_.size());
    ctx.drawVertices(tex, verts_.data(), n * 4, indices_.data(), n * 6, blendMode_);
}

}  // namespace engine
