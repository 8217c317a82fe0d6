/*
 * Synthesises sounds from JSON recipes and encodes them with oggenc. loadRecipes checks the top
 * level and keeps each sound's JSON raw, so mistakes inside a voice or track surface only when
 * renderSound reads it. bakeSounds renders the sounds in parallel; within one, voices and tracks
 * add into a shared float buffer, then come the room, the end fade and the peak scaling, in that
 * order. A track is rewritten note by note into voice JSON, so both take the same path through
 * renderVoiceJson, parseVoice and renderVoice. Randomness comes from seeds alone, so a recipe
 * repeats exactly.
 */
#include "Sound.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>

namespace bake {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise (the same bytes on every bake).
struct Rng {
    // Must not be zero: the shifts and xors in next() would then give zero for ever.
    std::uint64_t s;
    explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (!s) s = 1;
    }
    // Xorshift with a multiplied output. The product is returned but not stored, so the state
    // itself moves by the shifts alone.
    std::uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the
    // largest result is just under 1.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double sym() { return unit() * 2 - 1; }                                                     // [-1, 1)
};

// A curve over a voice's life: points of (fraction of the duration, value), interpolated
// geometrically (right for frequencies).
struct Curve {
    // at() scans in list order, so it relies on fractions that do not fall, and on values above
    // zero.
    std::vector<std::pair<double, double>> pts;
    bool empty() const { return pts.empty(); }
    // Needs at least one point. The first value holds before the first point and the last one
    // after the last. For (0, 200) and (1, 800), halfway gives 200 * 4^0.5 = 400, one octave up,
    // not the linear 500.
    double at(double frac) const {
        if (pts.size() == 1 || frac <= pts.front().first) return pts.front().second;
        for (size_t i = 1; i < pts.size(); ++i) {
            if (frac <= pts[i].first) {
                double a = pts[i - 1].first, b = pts[i].first;
                double u = b > a ? (frac - a) / (b - a) : 1;
                return pts[i - 1].second * std::pow(pts[i].second / pts[i - 1].second, u);
            }
        }
        return pts.back().second;
    }
};

// freq has points only once parseVoice has read a filter, so test type against None before calling
// freq.at().
struct FilterSpec {
    enum Type { None, Low, High, Band } type = None;
    Curve freq;
    double q = 0.707;
};

// Centre frequency gliding from freq to freqEnd over the voice; the two are equal for a formant
// that stays still.
struct Formant {
    double freq, q, gain, freqEnd;
};

// Times are in seconds, with `at` counted from the start of the buffer, and gains are linear. The
// release lies inside dur, not after it.
struct Voice {
    std::string wave = "sine";
    Curve freq;
    double at = 0, dur = 0.2, gain = 0.5;
    // decay is a time constant, not a length. At 0 there is no decay and sustain has no effect.
    double attack = 0.005, decay = 0, sustain = 0, release = 0.02;
    // vibDepth is in semitones; tremDepth is the share of the level lost at the lowest point of
    // each swing.
    double vibRate = 0, vibDepth = 0, vibDelay = 0, tremRate = 0, tremDepth = 0;
    std::vector<std::array<double, 3>> partials;  // ratio, amplitude, decay multiplier
    FilterSpec filter;
    std::vector<Formant> formants;
    // pluckDecay applies once per trip round the delay line, so high notes die sooner: at 440 Hz,
    // 0.996^440 leaves about 0.17 after a second, before the averaging takes its share.
    double brightness = 0.5, pluckDecay = 0.996;  // plucked string
    double noise = 0;                             // white noise mixed into a tone
    std::uint64_t seed = 1;
};

// Zavalishin's state-variable filter; coefficients set per sample so cutoffs can move.
struct Svf {
    // Memory carried from sample to sample, so each filtered signal needs its own Svf.
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    // Advances one sample and leaves all three outputs in low, band and high. The band output
    // peaks at a gain of q, which is why renderVoice divides it by q.
    void run(double x, double fc, double q, double sr) {
        // The tangent below grows without bound as fc nears half the sample rate; the cap, 19845
        // Hz at 44100, stays clear of that.
        fc = std::clamp(fc, 10.0, sr * 0.45);
        double g = std::tan(kPi * fc / sr), k = 1 / q;
        double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

// Correction for a waveform's jump between -1 and 1, spread over the sample on either side to
// reduce aliasing. t is the phase in [0, 1) and dt the phase step per sample. At t = 0 it returns
// -1, so the saw's -1 becomes 0, the middle of its jump.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The key holds either a list of points or one number. endKey counts only beside a number: 880
// with an end of 220 becomes (0, 880) and (1, 220), passing 440 halfway. Beside a list it is not
// read.
Curve parseCurve(const Json& j, const char* key, const char* endKey, double def, const Where& w) {
    Curve c;
    if (j.contains(key) && j[key].is_array()) {
        for (const Json& p : j[key]) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                w.fail(std::string("\"") + key + "\" must be a list of [fraction, value]");
            // Zero or negative values would break the ratio and power in Curve::at.
            double v = p[1].get<double>();
            if (v <= 0) w.fail(std::string("\"") + key + "\" values must be positive");
            c.pts.push_back({p[0].get<double>(), v});
        }
        // Curve::at reads the first point without checking, so an empty list has to stop here.
        if (c.pts.empty()) w.fail(std::string("\"") + key + "\" is empty");
        return c;
    }
    double f = num(j, key, def, w);
    if (f <= 0) w.fail(std::string("\"") + key + "\" must be positive");
    c.pts.push_back({0, f});
    if (endKey && j.contains(endKey)) {
        double e = num(j, endKey, f, w);
        if (e <= 0) w.fail(std::string("\"") + endKey + "\" must be positive");
        c.pts.push_back({1, e});
    }
    return c;
}

// Fills a Voice from JSON, with defaults for absent fields. "repeat" is an accepted key but is not
// read here; renderVoiceJson takes it from the same object.
Voice parseVoice(const Json& j, const Where& w) {
    if (!j.is_object()) w.fail("a voice must be an object");
    onlyKeys(j, {"wave", "freq", "freqEnd", "at", "dur", "gain", "attack", "decay", "sustain", "release", "vibrato",
                 "tremolo", "partials", "filter", "formants", "brightness", "pluckDecay", "noise", "seed", "repeat",
                 "comment"},
             w);
    Voice v;
    v.wave = str(j, "wave", "sine", w);
    static const char* waves[] = {"sine", "triangle", "square", "saw", "noise", "pink", "brown", "pluck", "bell"};
    if (std::find_if(std::begin(waves), std::end(waves), [&](const char* s) { return v.wave == s; }) == std::end(waves))
        w.fail("unknown wave " + dq(v.wave));
    v.freq = parseCurve(j, "freq", "freqEnd", 440, w);
    v.at = num(j, "at", 0, w);
    v.dur = num(j, "dur", 0.2, w);
    if (v.dur <= 0) w.fail("\"dur\" must be positive");
    v.gain = num(j, "gain", 0.5, w);
    v.attack = num(j, "attack", 0.005, w);
    v.decay = num(j, "decay", 0, w);
    v.sustain = num(j, "sustain", 0, w);
    v.release = num(j, "release", 0.02, w);
    // The presence of the object switches vibrato on: an empty one gives 5 Hz at 0.2 semitones,
    // while without it the depth stays 0 and renderVoice skips the step.
    if (j.contains("vibrato")) {
        const Json& vb = j["vibrato"];
        onlyKeys(vb, {"rate", "depth", "delay"}, w);
        v.vibRate = num(vb, "rate", 5, w);
        v.vibDepth = num(vb, "depth", 0.2, w);
        v.vibDelay = num(vb, "delay", 0, w);
    }
    if (j.contains("tremolo")) {
        const Json& tr = j["tremolo"];
        onlyKeys(tr, {"rate", "depth"}, w);
        v.tremRate = num(tr, "rate", 5, w);
        v.tremDepth = num(tr, "depth", 0.3, w);
    }
    if (j.contains("partials")) {
        for (const Json& p : j["partials"]) {
            if (!p.is_array() || p.size() < 2 || p.size() > 3) w.fail("a partial is [ratio, amplitude, decay multiplier]");
            v.partials.push_back({p[0].get<double>(), p[1].get<double>(), p.size() > 2 ? p[2].get<double>() : 1.0});
        }
    }
    if (j.contains("filter")) {
        const Json& f = j["filter"];
        onlyKeys(f, {"type", "freq", "freqEnd", "q"}, w);
        std::string t = str(f, "type", "lowpass", w);
        if (t == "lowpass") v.filter.type = FilterSpec::Low;
        else if (t == "highpass") v.filter.type = FilterSpec::High;
        else if (t == "bandpass") v.filter.type = FilterSpec::Band;
        else w.fail("unknown filter type " + dq(t));
        v.filter.freq = parseCurve(f, "freq", "freqEnd", 1000, w);
        v.filter.q = num(f, "q", 0.707, w);
        if (v.filter.q <= 0) w.fail("filter \"q\" must be positive");
    }
    if (j.contains("formants")) {
        for (const Json& f : j["formants"]) {
            if (!f.is_array() || f.size() < 3 || f.size() > 4) w.fail("a formant is [freq, q, gain, freqEnd]");
            double fr = f[0].get<double>();
            v.formants.push_back({fr, f[1].get<double>(), f[2].get<double>(), f.size() > 3 ? f[3].get<double>() : fr});
        }
    }
    v.brightness = num(j, "brightness", 0.5, w);
    v.pluckDecay = num(j, "pluckDecay", 0.996, w);
    v.noise = num(j, "noise", 0, w);
    v.seed = static_cast<std::uint64_t>(num(j, "seed", 1, w));
    return v;
}

// Adds one voice into buf. With `wrap` the buffer is a loop: what runs past the end continues
// at its start, so the loop point has no seam.
void renderVoice(const Voice& v, std::vector<float>& buf, double sr, bool wrap) {
    // A voice is placed on whole samples, and n0 is negative when `at` is.
    const long n0 = std::lround(v.at * sr);
    const long len = std::lround(v.dur * sr);
    const long N = static_cast<long>(buf.size());
    // The wrapped index below divides by N.
    if (N == 0) return;
    Rng rng(v.seed);
    double phase = 0;
    Svf filt;
    std::vector<Svf> fmt(v.formants.size());
    // State of the pink noise: slots 0 to 5 are one-pole filters with different corners whose sum
    // falls off towards the highs, and slot 6 holds a scaled copy of the previous white sample.
    double pinkB[7] = {0, 0, 0, 0, 0, 0, 0};
    double brown = 0;

    // Plucked string (Karplus-Strong): a delay line of one period fed back through a two-tap
    // average; `brightness` moves the average's weight (and the tuning accounts for its delay).
    std::vector<double> line;
    size_t lineW = 0, lineInt = 0;
    double lineFrac = 0, lineS = 0.5, prevOut = 0;
    if (v.wave == "pluck") {
        // Brightness 0.5 gives an even average, 1 gives 0.05 and keeps the highs, 0 gives 0.95.
        // The clamp covers brightness outside 0 to 1.
        lineS = std::clamp(0.5 - 0.45 * (v.brightness - 0.5) * 2, 0.05, 0.95);
        // The average itself delays by about lineS samples, so the line supplies the rest of the
        // period. At 44100 Hz, 440 Hz has a period of 100.227, less 0.5 is 99.727: 99 whole
        // samples and 0.727 interpolated. The pitch is taken at the start only, so glides and
        // vibrato do not bend a pluck.
        double d = sr / v.freq.at(0) - lineS;
        lineInt = static_cast<size_t>(std::max(2.0, std::floor(d)));
        lineFrac = std::max(0.0, d - lineInt);
        // The read below reaches lineInt + 1 samples back. The spare slots keep that inside the
        // line and keep the unsigned index arithmetic from going below zero.
        line.resize(lineInt + 4);
        double s = 0;
        for (auto& x : line) {
            s += (rng.sym() - s) * (0.25 + 0.75 * v.brightness);  // a duller pluck starts softer
            x = s;
        }
    }

    for (long i = 0; i < len; ++i) {
        const double t = i / sr;
        const double frac = static_cast<double>(i) / len;
        long idx = n0 + i;
        // The % operator keeps the sign of a negative index, hence the added N: with N = 1000,
        // 1010 lands on 10 and -5 on 995.
        if (wrap) idx = ((idx % N) + N) % N;
        else if (idx >= N) break;
        // Before the start of a sound that does not loop, the oscillator, noise and filters stand
        // still while the envelope's time runs on.
        if (idx < 0) continue;

        // Envelope: linear attack, exponential decay to the sustain level, linear release at the end.
        double env = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
        // Decay starts at t = 0, under the attack. With decay 0.3 and sustain 0.2, the level at
        // 0.3 s is 0.2 + 0.8 * 0.368 = 0.49.
        if (v.decay > 0) env *= v.sustain + (1 - v.sustain) * std::exp(-t / v.decay);
        const double left = v.dur - t;
        if (v.release > 0 && left < v.release) env *= std::max(0.0, left / v.release);
        // The factor starts at 1 and dips to 1 - tremDepth, so tremolo never raises the level.
        if (v.tremDepth > 0) env *= 1 - v.tremDepth * 0.5 * (1 - std::cos(2 * kPi * v.tremRate * t));

        double f = v.freq.at(frac);
        if (v.vibDepth > 0 && t >= v.vibDelay) {
            // The vibrato grows to full depth over 0.15 s and its sine starts at zero, so the
            // pitch does not jump when the delay ends.
            double ramp = std::min(1.0, (t - v.vibDelay) / 0.15);
            f *= std::pow(2.0, ramp * v.vibDepth * std::sin(2 * kPi * v.vibRate * (t - v.vibDelay)) / 12);
        }
        const double dt = f / sr;

        double x = 0;
        if (v.wave == "sine") {
            x = std::sin(2 * kPi * phase);
        } else if (v.wave == "triangle") {
            x = 1 - 4 * std::abs(phase - 0.5);
        } else if (v.wave == "square") {
            // A square jumps up at phase 0 and down at 0.5, so each edge has its own correction,
            // the second with the phase moved by half a cycle.
            x = (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
            x *= 0.7;
        } else if (v.wave == "saw") {
            x = (2 * phase - 1) - polyBlep(phase, dt);
            x *= 0.7;
        } else if (v.wave == "noise") {
            x = rng.sym();
        } else if (v.wave == "pink") {
            double white = rng.sym();
            pinkB[0] = 0.99886 * pinkB[0] + white * 0.0555179;
            pinkB[1] = 0.99332 * pinkB[1] + white * 0.0750759;
            pinkB[2] = 0.96900 * pinkB[2] + white * 0.1538520;
            pinkB[3] = 0.86650 * pinkB[3] + white * 0.3104856;
            pinkB[4] = 0.55000 * pinkB[4] + white * 0.5329522;
            pinkB[5] = -0.7616 * pinkB[5] - white * 0.0168980;
            // pinkB[6] is read before it is updated below, so it adds the white noise of the
            // sample before.
            x = (pinkB[0] + pinkB[1] + pinkB[2] + pinkB[3] + pinkB[4] + pinkB[5] + pinkB[6] + white * 0.5362) * 0.2;
            pinkB[6] = white * 0.115926;
        } else if (v.wave == "brown") {
            // The factor 0.995 leaks a little of the running sum each sample, which pulls it back
            // to zero instead of letting it wander off.
            brown = (brown + 0.04 * rng.sym()) * 0.995;
            x = brown * 3;
        } else if (v.wave == "pluck") {
            const size_t M = line.size();
            // Interpolates between the samples lineInt and lineInt + 1 back; without the fraction,
            // high notes would be noticeably off pitch.
            double out = line[(lineW + M - lineInt) % M] * (1 - lineFrac) + line[(lineW + M - lineInt - 1) % M] * lineFrac;
            line[lineW] = v.pluckDecay * ((1 - lineS) * out + lineS * prevOut);
            prevOut = out;
            lineW = (lineW + 1) % M;
            x = out;
        } else if (v.wave == "bell") {
            for (const auto& p : v.partials) {
                // This decay multiplies the envelope, which already decays. With decay 1, sustain
                // 0 and a multiplier of 1, the partial falls as exp(-2t); a larger multiplier
                // brings it closer to the envelope alone.
                double d = v.decay > 0 ? std::exp(-t / (v.decay * p[2])) : 1;
                x += p[1] * d * std::sin(2 * kPi * phase * p[0]);
            }
        }
        // A bell consists of its partials alone, so its fundamental must be listed as ratio 1.
        // Other waves keep their own tone and add these to it.
        if (v.wave != "bell" && !v.partials.empty()) {  // extra partials on top of a tone
            for (const auto& p : v.partials) {
                double d = v.decay > 0 ? std::exp(-t / (v.decay * p[2])) : 1;
                x += p[1] * d * std::sin(2 * kPi * std::fmod(phase * p[0], 1.0));
            }
        }
        if (v.noise > 0) x += v.noise * rng.sym();
        // The phase is summed step by step, not computed from t, so a moving frequency causes no
        // jump. Keeping it in [0, 1) is what the wave shapes and polyBlep expect.
        phase += dt;
        phase -= std::floor(phase);

        if (v.filter.type != FilterSpec::None) {
            filt.run(x, v.filter.freq.at(frac), v.filter.q, sr);
            x = v.filter.type == FilterSpec::Low ? filt.low : v.filter.type == FilterSpec::High ? filt.high : filt.band / v.filter.q;
        }
        // The formants run side by side on the same input and their sum replaces it; none of the
        // unfiltered signal remains.
        if (!v.formants.empty()) {
            double y = 0;
            for (size_t k = 0; k < v.formants.size(); ++k) {
                const Formant& fm = v.formants[k];
                double fc = fm.freq * std::pow(fm.freqEnd / fm.freq, frac);
                fmt[k].run(x, fc, fm.q, sr);
                y += fm.gain * fmt[k].band / fm.q;
            }
            x = y;
        }
        // Adds to what is there, so voices mix, and a voice longer than a loop overlaps itself.
        buf[static_cast<size_t>(idx)] += static_cast<float>(x * env * v.gain);
    }
}

// A voice with "repeat": copies spread in time with seeded variation (claps, pebbles, sparkles).
void renderVoiceJson(const Json& j, std::vector<float>& buf, double sr, bool wrap, const Where& w) {
    // Without "repeat" the voice is rendered once. Otherwise each repeat is a cluster of copies,
    // each with its own changes to the base voice. One generator feeds them all in a fixed order,
    // so adding or moving a draw changes every copy after it.
    Voice base = parseVoice(j, w);
    if (!j.contains("repeat")) {
        renderVoice(base, buf, sr, wrap);
        return;
    }
    const Json& r = j["repeat"];
    onlyKeys(r, {"count", "every", "jitter", "copies", "copyJitter", "gainJitter", "freqJitter", "durJitter",
                 "gainDecay", "freqStep", "seed"},
             w);
    int count = static_cast<int>(num(r, "count", 1, w));
    double every = num(r, "every", 0.1, w), jitter = num(r, "jitter", 0, w);
    int copies = static_cast<int>(num(r, "copies", 1, w));
    double copyJitter = num(r, "copyJitter", 0, w);
    double gainJitter = num(r, "gainJitter", 0, w), freqJitter = num(r, "freqJitter", 0, w);
    double durJitter = num(r, "durJitter", 0, w);
    double gainDecay = num(r, "gainDecay", 1, w), freqStep = num(r, "freqStep", 0, w);
    if (count < 1 || count > 10000 || copies < 1 || copies > 100) w.fail("\"repeat\" counts out of range");
    Rng rng(static_cast<std::uint64_t>(num(r, "seed", 7, w)));
    double g = 1;
    for (int k = 0; k < count; ++k) {
        // jitter is drawn once per repeat and shifts the whole cluster, copyJitter once per copy.
        // Both only delay.
        double at = base.at + k * every + jitter * rng.unit();
        for (int c = 0; c < copies; ++c) {
            Voice v = base;
            v.at = at + copyJitter * rng.unit();
            // Gain jitter only lowers: 0.3 gives between 0.7 and 1 times the gain.
            v.gain = base.gain * g * (1 - gainJitter * rng.unit());
            double semis = k * freqStep + freqJitter * rng.sym();
            double m = std::pow(2.0, semis / 12);
            // Scaling every point by the same factor moves the pitch and keeps the shape of a
            // glide.
            for (auto& p : v.freq.pts) p.second *= m;
            // Each filter point gets its own draw, so a moving cutoff also changes shape. The
            // filter does not follow freqStep.
            for (auto& p : v.filter.freq.pts) p.second *= std::pow(2.0, freqJitter * rng.sym() / 12);
            // The floor of 5 ms keeps the duration above zero when a large durJitter would take it
            // to nothing.
            v.dur = std::max(0.005, base.dur * (1 + durJitter * rng.sym()));
            // Gives each copy its own noise. There are at most 100 copies to a repeat, fewer than
            // 131, so no two pairs of k and c share a seed.
            v.seed = base.seed * 1000003ull + static_cast<std::uint64_t>(k * 131 + c + 1);
            renderVoice(v, buf, sr, wrap);
        }
        // Applied once per repeat, so the copies in a cluster share the same step of the fade.
        g *= gainDecay;
    }
}

// Equal temperament from A4 = 440 Hz. "A4" is (4 + 1) * 12 + 9 = 69, the reference itself; "Bb3"
// is 48 + 11 - 1 = 58, about 233.1 Hz.
double noteFreq(const std::string& tok, const Where& w) {
    // Indexed by letter from A, while octave numbers change at C, so A and B hold the highest
    // values.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (tok.size() < 2) w.fail("bad note " + dq(tok));
    char L = tok[0];
    if (L < 'A' || L > 'G') w.fail("bad note " + dq(tok));
    int s = semis[L - 'A'];
    size_t i = 1;
    while (i < tok.size() && (tok[i] == '#' || tok[i] == 'b')) s += tok[i++] == '#' ? 1 : -1;
    if (i >= tok.size()) w.fail("bad note " + dq(tok) + " (no octave)");
    int oct = 0;
    try {
        // stoi throws on text without a number or out of range; the catch turns that into an error
        // naming the note.
        oct = std::stoi(tok.substr(i));
    } catch (...) {
        w.fail("bad note " + dq(tok));
    }
    int midi = (oct + 1) * 12 + s;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A track: an instrument (a voice without freq/at/dur) playing "NOTE:BEATS" tokens; "r" rests,
// "*" plays the instrument's own pitch, "A+B" a chord, "@g" scales the gain of one note.
double renderTrack(const Json& tr, double beatSec, std::vector<float>& buf, double sr, bool wrap, const Where& w) {
    // Returns the beat where the track ends, counting "start" and rests, which renderSound
    // compares with the length of a loop.
    onlyKeys(tr, {"instrument", "notes", "repeat", "gain", "legato", "tail", "start", "comment"}, w);
    if (!tr.contains("instrument") || !tr["instrument"].is_object()) w.fail("a track needs an \"instrument\"");
    const Json& inst = tr["instrument"];
    std::string notes = str(tr, "notes", "", w);
    int repeat = static_cast<int>(num(tr, "repeat", 1, w));
    double gain = num(tr, "gain", 1, w), legato = num(tr, "legato", 1, w), tail = num(tr, "tail", 0, w);
    double beat = num(tr, "start", 0, w);
    std::vector<std::string> toks;
    {
        std::istringstream ss(notes);
        std::string t;
        while (ss >> t) toks.push_back(t);
    }
    // Counts tokens over all repeats, rests included, and serves as the default seed: a repeated
    // phrase gets fresh noise, while the notes of a chord share theirs.
    int n = 0;
    for (int rep = 0; rep < repeat; ++rep) {
        for (const auto& tok : toks) {
            ++n;
            auto colon = tok.find(':');
            if (colon == std::string::npos) w.fail("bad note token " + dq(tok) + " (want NOTE:BEATS)");
            std::string pitch = tok.substr(0, colon), rest = tok.substr(colon + 1);
            double ng = 1;
            auto at = rest.find('@');
            if (at != std::string::npos) {
                ng = std::atof(rest.substr(at + 1).c_str());
                rest = rest.substr(0, at);
            }
            // atof gives 0 for text it cannot read, so the check below also catches a garbled
            // length.
            double beats = std::atof(rest.c_str());
            if (beats <= 0) w.fail("bad length in " + dq(tok));
            if (pitch != "r") {
                std::vector<std::string> chord;
                size_t p = 0;
                // Running up to and including the end keeps an empty last part: "C4+" yields "C4"
                // and "", and noteFreq rejects the second.
                while (p <= pitch.size()) {
                    size_t q = pitch.find('+', p);
                    if (q == std::string::npos) q = pitch.size();
                    chord.push_back(pitch.substr(p, q - p));
                    p = q + 1;
                }
                for (const auto& c : chord) {
                    Json v = inst;
                    // Replaces any "at" of the instrument. Its "dur", in contrast, wins over the
                    // length of the note.
                    v["at"] = beat * beatSec;
                    if (!inst.contains("dur")) v["dur"] = beats * beatSec * legato + tail;
                    if (c != "*") {
                        v["freq"] = noteFreq(c, w);
                        // A fixed end frequency would make every note glide to the same pitch. A
                        // "*" note keeps the instrument's glide.
                        v.erase("freqEnd");
                    }
                    v["gain"] = num(inst, "gain", 0.5, w) * gain * ng;
                    if (!inst.contains("seed")) v["seed"] = n;
                    renderVoiceJson(v, buf, sr, wrap, w);
                }
            }
            beat += beats;
        }
    }
    return beat;
}

// A small room (Schroeder: four combs, two all-passes), mixed in at `mix`. In a loop it runs
// round the buffer twice, so the reverb tail of the end is heard at the start.
void addRoom(std::vector<float>& buf, double sr, double mix, double size, bool wrap) {
    if (mix <= 0 || buf.empty()) return;
    const double combMs[4] = {29.7, 37.1, 41.1, 43.7};
    const double rt60 = 0.4 + 1.6 * size;
    struct Line {
        std::vector<double> d;
        size_t p = 0;
        double g = 0;
    };
    Line combs[4], aps[2];
    for (int i = 0; i < 4; ++i) {
        combs[i].d.assign(static_cast<size_t>(combMs[i] * sr / 1000), 0);
        // Sets each comb to fall by 60 dB in rt60 seconds whatever its length. At size 0.5 rt60 is
        // 1.2 s, and the 29.7 ms comb gets 10^(-0.07425), about 0.84.
        combs[i].g = std::pow(10.0, -3 * combMs[i] / 1000 / rt60);
    }
    const double apMs[2] = {5.0, 1.7};
    for (int i = 0; i < 2; ++i) {
        aps[i].d.assign(static_cast<size_t>(apMs[i] * sr / 1000), 0);
        aps[i].g = 0.7;
    }
    // The input is kept apart from the output, so a second pass hears the same dry sound and not
    // its own reverb.
    std::vector<float> dry = buf, wet(buf.size(), 0);
    double damp = 0;
    // The first pass of a loop leaves the delay lines full of the tail from the end; the second
    // starts with them and overwrites the first one's output.
    const int passes = wrap ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < dry.size(); ++i) {
            double x = dry[i], y = 0;
            for (auto& c : combs) {
                double o = c.d[c.p];
                c.d[c.p] = x + o * c.g;
                c.p = (c.p + 1) % c.d.size();
                y += o;
            }
            y *= 0.25;
            for (auto& a : aps) {
                double o = a.d[a.p];
                // The all-pass feeds its delay back with g and subtracts the same share at the
                // output, which spreads the echoes in time without favouring any frequency.
                double in = y + o * a.g;
                a.d[a.p] = in;
                a.p = (a.p + 1) % a.d.size();
                y = o - a.g * in;
            }
            damp += (y - damp) * 0.5;  // soften the highs of the tail
            wet[i] = static_cast<float>(damp);
        }
    }
    // The dry part drops at half the rate the wet part rises: mix 0.2 gives 0.9 dry and 0.2 wet,
    // mix 1 still leaves half the dry sound.
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<float>(dry[i] * (1 - mix * 0.5) + wet[i] * mix);
}

}  // namespace

SoundRecipes loadRecipes(const fs::path& file, const std::string& shownFile) {
    SoundRecipes r;
    r.shownFile = shownFile;
    Json j = loadJson(file, shownFile);
    Where w{shownFile, ""};
    onlyKeys(j, {"sampleRate", "peakDb", "sounds", "comment"}, w);
    r.sampleRate = static_cast<int>(num(j, "sampleRate", 44100, w));
    r.peakDb = num(j, "peakDb", -3, w);
    if (!j.contains("sounds") || !j["sounds"].is_array()) w.fail("needs a \"sounds\" array");
    for (const Json& s : j["sounds"]) {
        std::string name = str(s, "file", "", w);
        if (name.empty()) w.fail("a sound needs a \"file\" (its base name)");
        // The name becomes the file name in bakeSounds, so two equal ones would have parallel jobs
        // writing the same files.
        for (const auto& [n, _] : r.sounds)
            if (n == name) Where{shownFile, "sound " + dq(name)}.fail("duplicate sound");
        r.sounds.emplace_back(name, s);
    }
    return r;
}

// Renders one recipe to samples scaled to its peak level. That scaling comes last, so gains inside
// a recipe matter only relative to each other, and the sum may pass 1 on the way.
std::vector<float> renderSound(const SoundRecipes& r, const std::string& name, const Json& s) {
    Where w{r.shownFile, "sound " + dq(name)};
    onlyKeys(s, {"file", "length", "loop", "tempo", "beats", "peakDb", "voices", "tracks", "room", "comment"}, w);
    const double sr = r.sampleRate;
    const bool loop = boolean(s, "loop", false, w);
    const double tempo = num(s, "tempo", 120, w);
    const double beatSec = 60.0 / tempo;
    double length = num(s, "length", 0, w);
    double beats = num(s, "beats", 0, w);
    if (loop) {
        if (beats <= 0) w.fail("a loop needs \"beats\"");
        // A loop's length comes from its beats, replacing any "length". At 44100 Hz, 8 beats at
        // tempo 120 make 4 s or 176400 samples; at tempo 130 they make about 162830.77, which is
        // refused because the loop point would fall between samples.
        length = beats * beatSec;
        double samples = length * sr;
        if (std::abs(samples - std::round(samples)) > 1e-6)
            w.fail("the loop is not a whole number of samples (choose tempo and beats)");
    }
    if (length <= 0) w.fail("needs a positive \"length\" (seconds)");
    std::vector<float> buf(static_cast<size_t>(std::lround(length * sr)), 0.0f);

    if (s.contains("voices")) {
        int i = 0;
        for (const Json& v : s["voices"]) renderVoiceJson(v, buf, sr, loop, w.sub("voice #" + std::to_string(++i)));
    }
    if (s.contains("tracks")) {
        int i = 0;
        for (const Json& t : s["tracks"]) {
            Where tw = w.sub("track #" + std::to_string(++i));
            double end = renderTrack(t, beatSec, buf, sr, loop, tw);
            // A shorter or longer track would leave a gap or overlap at the loop point, so the
            // beats must match, with rests filling any silence.
            if (loop && std::abs(end - beats) > 1e-9)
                tw.fail("lasts " + std::to_string(end) + " beats but the loop has " + std::to_string(beats));
        }
    }
    if (s.contains("room")) {
        const Json& rm = s["room"];
        onlyKeys(rm, {"mix", "size"}, w);
        addRoom(buf, sr, num(rm, "mix", 0.2, w), num(rm, "size", 0.5, w), loop);
    }
    if (!loop) {  // no click at the very end
        // 3 ms, or 132 samples at 44100 Hz, with the very last sample at zero. It follows the room
        // because the buffer's end cuts the reverb tail. A loop gets no fade, as that would put a
        // dip at its seam.
        size_t fade = std::min(buf.size(), static_cast<size_t>(0.003 * sr));
        for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    double peak = 0;
    for (float x : buf) peak = std::max(peak, static_cast<double>(std::abs(x)));
    // Silence has no peak to scale by; the division below would be by zero.
    if (peak <= 0) w.fail("is silent");
    // Decibels to amplitude: -3 dB is 10^(-0.15), about 0.708.
    const double target = std::pow(10.0, num(s, "peakDb", r.peakDb, w) / 20);
    const float k = static_cast<float>(target / peak);
    for (float& x : buf) x *= k;
    return buf;
}

// Builds a 16-bit mono WAV in memory, with each number written low byte first as the format
// requires, whatever the host's byte order.
std::vector<std::uint8_t> wavBytes(const std::vector<float>& samples, int sampleRate) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes: 44 bytes of header less 8 is 36, plus the
    // samples.
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate * 2));
    u16(2);
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (float x : samples) {
        // Clamped before the conversion, since a value past the 16-bit range would wrap to the
        // opposite sign. 1 becomes 32767 and -1 becomes -32767.
        long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return b;
}

void bakeSounds(const SoundRecipes& r, const fs::path& outDir, const fs::path& workDir, int jobs) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    fs::create_directories(workDir, ec);
    parallelFor(r.sounds.size(), jobs, [&](size_t i) {
        const auto& [name, recipe] = r.sounds[i];
        std::vector<float> pcm = renderSound(r, name, recipe);
        fs::path wav = workDir / (name + ".wav");
        fs::path ogg = outDir / (name + ".ogg");
        // oggenc writes under a temporary name beside the target, so a failed run leaves no
        // half-written .ogg under the final name.
        fs::path tmp = outDir / (name + ".ogg.tmp");
        writeFile(wav, wavBytes(pcm, r.sampleRate));
        // The serial is 1000 plus the sound's place in the list, so inserting or moving a recipe
        // changes the bytes of the sounds after it, even where their audio is the same.
        std::string log;
        // A fixed stream serial keeps the file the same from bake to bake.
        int rc = runProgram({"oggenc", "-Q", "-q", "4", "-s", std::to_string(1000 + i), "-o", tmp.string(), wav.string()},
                            &log);
        if (rc != 0) {
            fs::remove(tmp, ec);
            Where{r.shownFile, "sound " + dq(name)}.fail("oggenc failed (status " + std::to_string(rc) + "): " + log);
        }
        fs::rename(tmp, ogg, ec);
        if (ec) throw Error(ogg.string() + ": cannot rename into place");
        fs::remove(wav, ec);
    });
}

}  // namespace bake
