#pragma once
// The Arabic texts of the game, gathered where they are written, so that a text added later is
// checked with the rest: every string literal with Arabic letters in the game's sources (the text
// tables of the quizzes, answer games, puzzles and pages) and every "text" of the asset manifests
// (words baked into pictures: buttons, tip boards, how-to-play pages, results).
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace texttest {

namespace fs = std::filesystem;

inline const fs::path kSource = ZELVO_SOURCE_DIR;

// U+0600..U+06FF in UTF-8 starts with 0xD8..0xDB.
inline bool hasArabic(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xD8 && c <= 0xDB) return true;
    return false;
}

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string unescape(const std::string& lit) {
    std::string out;
    for (size_t i = 0; i < lit.size(); ++i) {
        if (lit[i] != '\\' || i + 1 == lit.size()) {
            out += lit[i];
            continue;
        }
        const char c = lit[++i];
        if (c == 'u' && i + 4 < lit.size()) {  // \uXXXX, as UTF-8
            const unsigned cp = std::stoul(lit.substr(i + 1, 4), nullptr, 16);
            i += 4;
            if (cp < 0x80) out += static_cast<char>(cp);
            else if (cp < 0x800) out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
            else out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (cp & 0x3F))};
            continue;
        }
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

struct Text {
    std::string text;
    std::string where;
};

// String literals with Arabic in them, from every source file of the game.
inline std::vector<Text> sourceTexts() {
    std::vector<Text> out;
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    for (const auto& e : fs::recursive_directory_iterator(kSource / "game")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        const std::string src = slurp(e.path());
        for (std::sregex_iterator it(src.begin(), src.end(), literal), end; it != end; ++it) {
            std::string s = unescape((*it)[1].str());
            if (hasArabic(s)) out.push_back({s, fs::relative(e.path(), kSource).string()});
        }
    }
    return out;
}

inline void collectManifestTexts(const nlohmann::json& j, const std::string& where, std::vector<Text>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "text" && it->is_string() && hasArabic(it->get<std::string>()))
                out.push_back({it->get<std::string>(), where});
            else collectManifestTexts(*it, where, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) collectManifestTexts(v, where, out);
    }
}

// The "text" values of every JSON file under assets/.
inline std::vector<Text> manifestTexts() {
    std::vector<Text> out;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "assets")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        collectManifestTexts(nlohmann::json::parse(slurp(e.path())), fs::relative(e.path(), kSource).string(), out);
    }
    return out;
}

}  // namespace texttest
