/*
 * Turns the XML of a particle effect into a ParticleConfig whose fields parse() reads one at a
 * time, each with its own bounds. Data goes from the file's text through pugixml into a map of the
 * root's child elements, then through typed readers that reject non-finite numbers, clamp the rest
 * and log what they changed. Malformed XML or a wrong root element fails the whole load. A missing
 * or bad field does not: it leaves the value the config was constructed with. The map holds
 * handles into the parsed document, so that document has to outlive it.
 */
#include "engine/particles/ParticleConfig.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>

#include <pugixml.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/ReadFile.hpp"

namespace engine {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
// non-ASCII byte can be.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The files are not consistent about case ("FinishParticleSizeVariance", "particleLifespan..."),
// so fields are looked up without regard to case, under each of their known spellings.
class Fields {
public:
    explicit Fields(pugi::xml_node root) {
        // Direct children only. emplace keeps the first entry for a key, so when an element is
        // repeated, or differs from another only in case, the earliest in the file wins.
        for (pugi::xml_node n : root.children())
            if (n.type() == pugi::node_element) nodes_.emplace(lower(n.name()), n);
    }
    // The order of names is the priority: if a file has two spellings, the one listed first is
    // used. With none present the result is a null node, which tests false.
    pugi::xml_node find(std::initializer_list<const char*> names) const {
        for (const char* n : names)
            if (auto it = nodes_.find(lower(n)); it != nodes_.end()) return it->second;
        return {};
    }
    // Each reader keeps the default for a value that is no finite number and brings one
    // outside [lo, hi] to the nearest bound, with one log line per field either way.
    void number(double& out, std::initializer_list<const char*> names, double lo, double hi) const {
        auto n = find(names);
        if (!n || !n.attribute("value")) return;
        // Seeded with the current value, which read() quotes in its log line when it rejects the
        // attribute.
        double v = out;
        if (!read(n.attribute("value"), v, *names.begin())) return;
        out = bounded(v, lo, hi);
        if (out != v)
            out_of_range(*names.begin(), text(v), text(out));
    }
    // Clamping happens in double before the rounding, so a huge number in the file cannot overflow
    // the int. Halves round away from zero: 2.5 becomes 3. An absent field comes back as the value
    // it had.
    void whole(int& out, std::initializer_list<const char*> names, int lo, int hi) const {
        double v = out;
        number(v, names, lo, hi);
        out = static_cast<int>(std::lround(v));
    }
    void vec(double& x, double& y, std::initializer_list<const char*> names, double lo, double hi) const {
        auto n = find(names);
        if (!n) return;
        // Each axis stands alone: one that is absent or rejected keeps its old value here, so the
        // log line below shows it unchanged on both sides.
        double vx = x, vy = y;
        bool okX = read(n.attribute("x"), vx, std::string(*names.begin()) + " x");
        bool okY = read(n.attribute("y"), vy, std::string(*names.begin()) + " y");
        if (okX) x = bounded(vx, lo, hi);
        if (okY) y = bounded(vy, lo, hi);
        if ((okX && x != vx) || (okY && y != vy))
            out_of_range(*names.begin(), "(" + text(vx) + ", " + text(vy) + ")",
                         "(" + text(x) + ", " + text(y) + ")");
    }
    void color(ParticleConfig::Color& c, std::initializer_list<const char*> names, double lo,
               double hi) const {
        auto n = find(names);
        if (!n) return;
        const std::string field = *names.begin();
        double v[4] = {c.r, c.g, c.b, c.a};
        // What the file asked for, before clamping, kept for the log. With bounds 0 to 1,
        // red="1.5" leaves was[0] at 1.5 and v[0] at 1, and one line reports all four channels.
        double was[4];
        bool clamped = false;
        const char* parts[4] = {"red", "green", "blue", "alpha"};
        for (int i = 0; i < 4; ++i) {
            was[i] = v[i];
            if (!read(n.attribute(parts[i]), was[i], field + " " + parts[i])) continue;
            v[i] = bounded(was[i], lo, hi);
            clamped = clamped || v[i] != was[i];
        }
        if (clamped)
            out_of_range(field, "(" + text(was[0]) + ", " + text(was[1]) + ", " + text(was[2]) + ", " + text(was[3]) + ")",
                         "(" + text(v[0]) + ", " + text(v[1]) + ", " + text(v[2]) + ", " + text(v[3]) + ")");
        c = {v[0], v[1], v[2], v[3]};
    }

    static std::string text(double v) {
        // %g gives six significant digits at most, so 32 bytes are ample; 1234567 is logged as
        // 1.23457e+06.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    static void out_of_range(const std::string& field, const std::string& was, const std::string& now) {
        log("particle description: " + field + " " + was + " is out of range; using " + now);
    }

private:
    // std::clamp needs lo <= hi and would let a NaN through, so values must pass read() first.
    static double bounded(double v, double lo, double hi) { return std::clamp(v, lo, hi); }
    // False when the attribute is absent, or (with a log line) holds no finite number.
    static bool read(pugi::xml_attribute a, double& v, const std::string& field) {
        if (!a) return false;
        // v is both the fallback and the result, and is written only on success; callers rely on
        // it staying put after a false return.
        double d = a.as_double(v);
        if (!std::isfinite(d)) {
            log("particle description: " + field + " \"" + a.as_string() + "\" is not a finite number; using " +
                text(v));
            return false;
        }
        v = d;
        return true;
    }
    std::map<std::string, pugi::xml_node> nodes_;
};

}  // namespace

// error may be null, and is written only on failure.
std::optional<ParticleConfig> ParticleConfig::parse(std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        if (error) *error = std::string("particle description: malformed XML: ") + r.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root || lower(root.name()) != "particleemitterconfig") {
        if (error) *error = "particle description: no particleEmitterConfig element";
        return std::nullopt;
    }
    // Declared after doc, so it is destroyed before the nodes it refers to.
    Fields f(root);
    ParticleConfig c;
    // Bounds that no real effect comes near, so that a damaged file cannot run the game out of
    // memory, stall a frame or overflow a conversion.
    constexpr double far = kMaxMagnitude, size = kMaxSize, life = kMaxLifespan;
    f.whole(c.maxParticles, {"maxParticles"}, 0, kMaxParticles);
    f.number(c.lifespan, {"particleLifeSpan", "particleLifespan"}, 0, life);
    // A separate step because a lower bound of kMinLifespan in number() would also raise a
    // lifespan of 0, which is kept as it is.
    if (c.lifespan > 0 && c.lifespan < kMinLifespan) {
        Fields::out_of_range("particleLifeSpan", Fields::text(c.lifespan), Fields::text(kMinLifespan));
        c.lifespan = kMinLifespan;  // a particle lives at least one frame
    }
    f.number(c.lifespanVariance, {"particleLifespanVariance", "particleLifeSpanVariance"}, 0, life);
    f.number(c.duration, {"duration"}, -life * 1000, life * 1000);
    // A missing type stays 0 and gives Gravity; 7 is clamped to 1 and gives Radial.
    int type = 0;
    f.whole(type, {"emitterType"}, 0, 1);
    c.emitterType = type == 1 ? Emitter::Radial : Emitter::Gravity;
    f.vec(c.sourceVarianceX, c.sourceVarianceY, {"sourcePositionVariance"}, -far, far);
    f.number(c.speed, {"speed"}, -far, far);
    f.number(c.speedVariance, {"speedVariance"}, -far, far);
    f.number(c.angle, {"angle"}, -far, far);
    f.number(c.angleVariance, {"angleVariance"}, -far, far);
    f.vec(c.gravityX, c.gravityY, {"gravity"}, -far, far);
    f.number(c.radialAccel, {"radialAcceleration"}, -far, far);
    f.number(c.radialAccelVariance, {"radialAccelVariance", "radialAccelerationVariance"}, -far, far);
    f.number(c.tangentialAccel, {"tangentialAcceleration"}, -far, far);
    f.number(c.tangentialAccelVariance, {"tangentialAccelVariance", "tangentialAccelerationVariance"},
             -far, far);
    f.number(c.maxRadius, {"maxRadius"}, -far, far);
    f.number(c.maxRadiusVariance, {"maxRadiusVariance"}, -far, far);
    f.number(c.minRadius, {"minRadius"}, -far, far);
    f.number(c.minRadiusVariance, {"minRadiusVariance"}, -far, far);
    f.number(c.rotatePerSecond, {"rotatePerSecond"}, -far, far);
    f.number(c.rotatePerSecondVariance, {"rotatePerSecondVariance"}, -far, far);
    f.color(c.startColor, {"startColor"}, 0, 1);
    // Variances may be negative, unlike the base colours, so the lower bound is -1 rather than 0.
    // The size variances below follow the same pattern.
    f.color(c.startColorVariance, {"startColorVariance"}, -1, 1);
    f.color(c.finishColor, {"finishColor"}, 0, 1);
    f.color(c.finishColorVariance, {"finishColorVariance"}, -1, 1);
    f.number(c.startSize, {"startParticleSize"}, 0, size);
    f.number(c.startSizeVariance, {"startParticleSizeVariance"}, -size, size);
    f.number(c.finishSize, {"finishParticleSize"}, 0, size);
    f.number(c.finishSizeVariance, {"finishParticleSizeVariance"}, -size, size);
    f.number(c.rotationStart, {"rotationStart"}, -far, far);
    f.number(c.rotationStartVariance, {"rotationStartVariance"}, -far, far);
    f.number(c.rotationEnd, {"rotationEnd"}, -far, far);
    f.number(c.rotationEndVariance, {"rotationEndVariance"}, -far, far);
    // Not checked against known blend factors, only kept within 16 bits: 70000 becomes 65535.
    f.whole(c.blendSource, {"blendFuncSource"}, 0, 0xFFFF);
    f.whole(c.blendDestination, {"blendFuncDestination"}, 0, 0xFFFF);
    return c;
}

// Any read status other than Ok ends here without parsing; error is handed to both steps.
std::optional<ParticleConfig> ParticleConfig::load(const std::string& path, std::string* error) {
    std::string text;
    if (readFile(path, text, error) != ReadStatus::Ok) return std::nullopt;
    return parse(text, error);
}

}  // namespace engine
