// The saved record as the game reads it at start-up: any bytes in saved_data.json, opened by the
// record store and read back key by key by the progress store's checks.
#include <cstdint>

#include "engine/storage/Record.hpp"
#include "game/objects/LevelData.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto dir = fuzzsupport::scratch("record");
    fuzzsupport::writeFile(dir / "saved_data.json", fuzzsupport::text(data, size));
    engine::Record::setBaseDir(dir.string());
    objects::LevelData::resetInstance();
    auto& d = objects::LevelData::getInstance();
    d.loadData();
    double sum = 0;
    for (int n = 1; n <= objects::LevelData::kLevels; ++n)
        sum += d.isLevelUnlocked(n) + d.getLevelScore(n) + d.getLevelStars(n);
    sum += d.flagLocation() + d.getScore();
    // Every typed entry of the raw record reads back as its own type.
    auto r = engine::Record::open(objects::LevelData::kRecordName);
    for (const auto& key : r->keys())
        if (!r->get(key)) __builtin_trap();
    objects::LevelData::resetInstance();
    (void)sum;
    return 0;
}
