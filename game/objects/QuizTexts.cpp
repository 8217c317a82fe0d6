#include "game/objects/QuizTexts.hpp"

#include <array>

#include "engine/core/Log.hpp"

namespace objects {

namespace {

// One row per quiz. Facts a reader can check:
// - the chameleon turns each eye on its own, so it sees almost all the way around itself;
// - white wormwood (الشِّيح) is a strongly scented shrub of dry steppes;
// - the spur-thighed tortoise is listed as Vulnerable, a threatened category, worldwide; the
//   striped hyena only as Near Threatened;
// - the striped hyena cracks and digests bones, which most predators leave; it is mainly a
//   scavenger, so it does not live on live prey alone;
// - the griffon vulture (النَّسْر) spots carrion from the air and does not find it by smell;
//   the chukar (الشُّنّار) is a partridge that feeds on the ground;
// - the roots and twigs of the arak tree (الأَراك, the toothbrush tree) were used above all to
//   clean the teeth (the miswak), not as firewood or to make bread;
// - the chukar (الشُّنّار) lays its eggs in a scrape on the ground under a bush or a rock; the
//   hoopoe nests in holes in trees and walls, the bulbul in a cup of twigs in a bush or tree;
// - the Mediterranean cypress (السَّرْو) is among the longest-living trees: it can live more
//   than a thousand years (the question asks how old it can grow);
// - wild za'atar (Origanum syriacum) is a perennial: one plant lives for several years;
// - the country of the game has eight nature reserves, the eight of level 20's map
//   (assets/texts/names.md);
// - footprints: the caracal (الوَشَق) leaves four round toes and no claw marks, as cats do; the
//   Nubian ibex (البَدَن) a cloven hoof in two halves; the vulture (النَّسْر) three long toes in
//   front and one behind.
// Each question stays on the board: two lines where the words allow (levels 2, 4, 5, 10), three
// where naming the reserve in full leaves no shorter way (levels 8, 12). «وادي الزَّيْتون» and
// the country's name «بِلادُ الواحات» are joined by a no-break space, so a line never ends
// inside a name.
const std::array<QuizTexts, 12> kTexts = {{
    {2, "في مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ ثَلاثَةُ مُناخاتٍ", {}},
    {4, "هَلْ تَرى الحِرْباءُ في كُلِّ اتِّجاهٍ ؟", {}},
    {5, "هَلْ لِنَبْتَةِ الشِّيحِ رائِحَةٌ قَوِيَّةٌ ؟", {}},
    {8, "أَيُّ حَيَواناتِ مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ\nمُهَدَّدٌ بِالانْقِراضِ؟", {}},
    {10, "الضَّبُعُ المُخَطَّطُ مُفْتَرِسٌ يَتَمَيَّزُ بِأَنَّهُ:",
     {"يَأْكُلُ العِظامَ ويَهْضِمُها", "لا يَأْكُلُ إِلّا فَرائِسَ حَيَّةً"}},
    {12, "أَيُّ طُيورِ مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ يَرى طَعامَهُ مِنَ الجَوِّ ولا يَشُمُّهُ؟",
     {"الشُّنّارُ", "النَّسْرُ"}},
    {7, "كانَ النّاسُ قَديمًا يَسْتَعْمِلونَ جُذورَ شَجَرَةِ الأَراكِ في",
     {"تَنْظيفِ الأَسْنانِ", "إِشْعالِ النّارِ", "صُنْعِ الخُبْزِ"}},
    {14, "طائِرٌ في مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ\nعُشُّهُ عَلى الأَرْضِ",
     {"الهُدْهُدُ", "البُلْبُلُ", "الشُّنّارُ"}},
    {15, "تَعيشُ شَجَرَةُ السَّرْوِ حَتّى",
     {"20 سَنَةً", "1000 سَنَةٍ", "5 سَنَواتٍ"}},
    {16, "كَمْ يَعيشُ الزَّعْتَرُ البَرِّيُّ؟", {"عِدَّةَ سَنَواتٍ", "3 أَيّامٍ", "شَهْرًا واحِدًا"}},
    {19, "عَدَدُ المَحْمِيّاتِ في بِلادِ\u00a0الواحاتِ\nحَتّى عامِ 2024", {"8", "3", "12"}},
    {20, "في الصّورَةِ أَثَرُ حَيَوانٍ.\nلِمَنْ هذا الأَثَرُ؟",
     {"أَثَرُ الوَشَقِ", "أَثَرُ البَدَنِ", "أَثَرُ النَّسْرِ"}},
}};

}  // namespace

const QuizTexts& quizTexts(int level) {
    for (const QuizTexts& t : kTexts)
        if (t.level == level) return t;
    static const QuizTexts none{0, "", {}};
    engine::log("No quiz texts for level " + std::to_string(level));
    return none;
}

}  // namespace objects
