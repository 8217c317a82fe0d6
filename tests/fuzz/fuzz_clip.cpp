// One clip description: any bytes as clips/fuzzed.json of a bundle that has every texture and
// nested clip it names, so that a description that parses is also linked, played and drawn.
#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/timeline/BundleConverter.hpp"
#include "tests/engine/timeline/BundleFixture.hpp"
#include "tests/fuzz/PlayBundle.hpp"

namespace {

// Escapes the characters that would end or break a double-quoted attribute, so a texture called
// a"b is written as a&quot;b. Other bytes pass through unchanged.
std::string xmlAttribute(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto parsed = engine::ClipData::parse("fuzzed", text, &error);
    if (!parsed) {
        // A refused description is a normal outcome, but it must come with a reason.
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // "red" is there from the start because the stub clips written below draw it, even when the
    // input names no texture. The clip's own name stays out of the nested set, so no stub takes
    // the place of the input under clips/fuzzed.json.
    std::set<std::string> textures = {"red"}, nested;
    for (const auto& layer : parsed->layers)
        for (const auto& key : layer.keyframes)
            for (const auto& e : key.elements) {
                if (!e.texture.empty()) textures.insert(e.texture);
                if (!e.clip.empty() && e.clip != "fuzzed") nested.insert(e.clip);
            }
    static const std::string sheet = fixture::pngRedBlue(8, 4);
    fixture::Files files;
    files["atlas.png"] = sheet;
    std::string xml = "<TextureAtlas imagePath=\"atlas.png\">\n";
    // The x values alternate 0, 4, 0, 4, so any number of textures share two 4 x 4 regions and the
    // sheet need not grow with the input.
    int i = 0;
    for (const auto& t : textures)
        xml += "<SubTexture name=\"" + xmlAttribute(t) + "\" x=\"" + std::to_string(i++ % 2 * 4) +
               "\" y=\"0\" width=\"4\" height=\"4\"/>\n";
    files["atlas.xml"] = xml + "</TextureAtlas>\n";
    nlohmann::json list = nlohmann::json::array({"fuzzed"});
    for (const auto& n : nested) {
        list.push_back(n);
        files["clips/" + n + ".json"] =
            R"({"fps": 60, "frames": 5, "layers": [{"keyframes": [{"frame": 1, "elements": [{"id": "a", "texture": "red"}]}]}]})";
    }
    files["clips/fuzzed.json"] = text;
    nlohmann::json bundleJson = {{"scale", 2}, {"clips", list}};
    // By default dump throws on a string that is not valid UTF-8; with replace it writes U+FFFD
    // there, so an odd clip name cannot end the run with an exception.
    files["bundle.json"] = bundleJson.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    fixture::Bytes zip = fixture::zipBytes(files);
    // A failed conversion gives a null bundle, which playBundle returns from at once.
    fuzzsupport::playBundle(engine::BundleConverter::convertNow(zip.data(), zip.size(), &error));
    return 0;
}
