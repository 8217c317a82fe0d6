#include "engine/particles/ParticleConfig.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <map>

#include <pugixml.hpp>

#include "engine/core/ReadFile.hpp"

namespace engine {

namespace {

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
        for (pugi::xml_node n : root.children())
            if (n.type() == pugi::node_element) nodes_.emplace(lower(n.name()), n);
    }
    pugi::xml_node find(std::initializer_list<const char*> names) const {
        for (const char* n : names)
            if (auto it = nodes_.find(lower(n)); it != nodes_.end()) return it->second;
        return {};
    }
    void number(double& out, std::initializer_list<const char*> names) const {
        if (auto n = find(names); n && n.attribute("value")) out = finite(n.attribute("value").as_double(), out);
    }
    void whole(int& out, std::initializer_list<const char*> names) const {
        double v = out;
        number(v, names);
        out = static_cast<int>(std::lround(v));
    }
    void vec(double& x, double& y, std::initializer_list<const char*> names) const {
        if (auto n = find(names)) {
            x = finite(n.attribute("x").as_double(x), x);
            y = finite(n.attribute("y").as_double(y), y);
        }
    }
    void color(ParticleConfig::Color& c, std::initializer_list<const char*> names) const {
        if (auto n = find(names)) {
            c.r = finite(n.attribute("red").as_double(c.r), c.r);
            c.g = finite(n.attribute("green").as_double(c.g), c.g);
            c.b = finite(n.attribute("blue").as_double(c.b), c.b);
            c.a = finite(n.attribute("alpha").as_double(c.a), c.a);
        }
    }

private:
    static double finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
    std::map<std::string, pugi::xml_node> nodes_;
};

}  // namespace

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
    Fields f(root);
    ParticleConfig c;
    f.whole(c.maxParticles, {"maxParticles"});
    c.maxParticles = std::max(0, c.maxParticles);
    f.number(c.lifespan, {"particleLifeSpan", "particleLifespan"});
    f.number(c.lifespanVariance, {"particleLifespanVariance", "particleLifeSpanVariance"});
    f.number(c.duration, {"duration"});
    int type = 0;
    f.whole(type, {"emitterType"});
    c.emitterType = type == 1 ? Emitter::Radial : Emitter::Gravity;
    f.vec(c.sourceVarianceX, c.sourceVarianceY, {"sourcePositionVariance"});
    f.number(c.speed, {"speed"});
    f.number(c.speedVariance, {"speedVariance"});
    f.number(c.angle, {"angle"});
    f.number(c.angleVariance, {"angleVariance"});
    f.vec(c.gravityX, c.gravityY, {"gravity"});
    f.number(c.radialAccel, {"radialAcceleration"});
    f.number(c.radialAccelVariance, {"radialAccelVariance", "radialAccelerationVariance"});
    f.number(c.tangentialAccel, {"tangentialAcceleration"});
    f.number(c.tangentialAccelVariance, {"tangentialAccelVariance", "tangentialAccelerationVariance"});
    f.number(c.maxRadius, {"maxRadius"});
    f.number(c.maxRadiusVariance, {"maxRadiusVariance"});
    f.number(c.minRadius, {"minRadius"});
    f.number(c.minRadiusVariance, {"minRadiusVariance"});
    f.number(c.rotatePerSecond, {"rotatePerSecond"});
    f.number(c.rotatePerSecondVariance, {"rotatePerSecondVariance"});
    f.color(c.startColor, {"startColor"});
    f.color(c.startColorVariance, {"startColorVariance"});
    f.color(c.finishColor, {"finishColor"});
    f.color(c.finishColorVariance, {"finishColorVariance"});
    f.number(c.startSize, {"startParticleSize"});
    f.number(c.startSizeVariance, {"startParticleSizeVariance"});
    f.number(c.finishSize, {"finishParticleSize"});
    f.number(c.finishSizeVariance, {"finishParticleSizeVariance"});
    f.number(c.rotationStart, {"rotationStart"});
    f.number(c.rotationStartVariance, {"rotationStartVariance"});
    f.number(c.rotationEnd, {"rotationEnd"});
    f.number(c.rotationEndVariance, {"rotationEndVariance"});
    f.whole(c.blendSource, {"blendFuncSource"});
    f.whole(c.blendDestination, {"blendFuncDestination"});
    return c;
}

std::optional<ParticleConfig> ParticleConfig::load(const std::string& path, std::string* error) {
    std::string text;
    if (readFile(path, text, error) != ReadStatus::Ok) return std::nullopt;
    return parse(text, error);
}

}  // namespace engine
