#include "game/objects/PuzzleTexts.hpp"

#include <array>

#include "engine/core/Log.hpp"

namespace objects {

namespace {

// One row per puzzle; «وادي الزَّيْتونِ» is joined by a no-break space. Facts a reader can check:
// - level 3, birds of the hills of the Levant: the Syrian serin (النَّعّارُ, in full النَّعّارُ
//   السّورِيُّ, Serinus syriacus), a small golden-yellow finch of the canary family found only in
//   the Levant; Tristram's starling (الزُّرْزورُ, Onychognathus tristramii), black with orange
//   wing patches, of rocky valleys; the sand partridge (الحَجَلُ, Ammoperdix heyi) of dry rocky
//   slopes;
// - level 6, trees and plants of the same hills: the Phoenician juniper (العَرْعَرُ), the giant
//   fennel (الكَلَخُ, Ferula communis) with its tall stem and yellow umbels, and the Mediterranean
//   cypress (السَّرْوُ), a tall narrow evergreen;
// - level 9, a use of each: wild thyme, za'atar (Origanum syriacum), is dried and eaten with olive
//   oil and bread; juniper wood is hard and lasts, and has long been used for beams and building;
//   the Atlantic pistachio (البُطْمُ, Pistacia atlantica) bears small fruits that people eat;
// - level 11, plants by name: the hawthorn (الزُّعْرورُ, Crataegus), za'atar, and white wormwood
//   (الشِّيحُ, Artemisia herba-alba);
// - level 17, a trait of each: the caracal (الوَشَقُ) has long ears with black tufts; a frog's
//   skin is thin and moist (it breathes through it, and dries out away from water); an eagle's
//   sight is sharp, several times sharper than ours, so it spots prey from far away.
// Each label stays on one line of the wide pieces, clear of the tall piece that lies over them,
// and on the tall one (the board-fit test lays out every label in every slot).
const std::array<PuzzleTexts, 5> kTexts = {{
    {3, "مِنْ طُيورِ مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ", {"النَّعّارُ", "الزُّرْزورُ", "الحَجَلُ"}},
    {6, "مِنْ نَباتاتِ مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ", {"العَرْعَرُ", "الكَلَخُ", "السَّرْوُ"}},
    {9, "نَباتاتٌ مُفيدَةٌ في مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ",
     {"نَأْكُلُهُ بِالزَّيْتِ", "نَبْني بِخَشَبِهِ", "نَأْكُلُ ثِمارَهُ"}},
    {11, "صِلْ كُلَّ نَبْتَةٍ بِصورَتِها", {"الزُّعْرورُ", "الزَّعْتَرُ", "الشِّيحُ"}},
    {17, "صِلْ كُلَّ حَيَوانٍ بِصِفَتِهِ", {"أُذُناهُ طَويلَتانِ", "جِلْدُهُ رَطْبٌ", "بَصَرُهُ حادٌّ"}},
}};

}  // namespace

const PuzzleTexts& puzzleTexts(int level) {
    for (const PuzzleTexts& t : kTexts)
        if (t.level == level) return t;
    static const PuzzleTexts none{0, "", {}};
    engine::log("No puzzle texts for level " + std::to_string(level));
    return none;
}

}  // namespace objects
