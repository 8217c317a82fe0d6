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
//   the chukar (الشُّنّار) is a partridge that feeds on the ground.
// Each question stays on the board: two lines where the words allow (levels 2, 4, 5, 10), three
// where naming the reserve in full leaves no shorter way (levels 8, 12). «وادي الزَّيْتون» is
// joined by a no-break space, so a line never ends between the valley's two words.
const std::array<QuizTexts, 6> kTexts = {{
    {2, "في مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ ثَلاثَةُ مُناخاتٍ", {}},
    {4, "هَلْ تَرى الحِرْباءُ في كُلِّ اتِّجاهٍ ؟", {}},
    {5, "هَلْ لِنَبْتَةِ الشِّيحِ رائِحَةٌ قَوِيَّةٌ ؟", {}},
    {8, "أَيُّ حَيَواناتِ مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ\nمُهَدَّدٌ بِالانْقِراضِ؟", {}},
    {10, "الضَّبُعُ المُخَطَّطُ مُفْتَرِسٌ يَتَمَيَّزُ بِأَنَّهُ:",
     {"يَأْكُلُ العِظامَ ويَهْضِمُها", "لا يَأْكُلُ إِلّا فَرائِسَ حَيَّةً"}},
    {12, "أَيُّ طُيورِ مَحْمِيَّةِ وادي\u00a0الزَّيْتونِ يَرى طَعامَهُ مِنَ الجَوِّ ولا يَشُمُّهُ؟",
     {"الشُّنّارُ", "النَّسْرُ"}},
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
