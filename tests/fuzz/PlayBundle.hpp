#pragma once
// Plays every clip of a converted bundle for a second with its nested clips, drawing as it goes:
// what the game does with the clips it takes out of a bundle.
#include "engine/core/FrameClock.hpp"
#include "engine/timeline/Clip.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace fuzzsupport {

inline void playBundle(const engine::BundlePtr& bundle) {
    if (!bundle) return;
    engine::FrameClock clock;
    engine::ClipRegistry registry(&clock);
    if (!registry.registerBundle("fuzzed", bundle)) return;
    auto stage = std::make_shared<engine::Stage>(320, 480);
    int n = 0;
    for (const std::string& id : bundle->clipNames()) {
        auto clip = registry.createClip(id);
        if (!clip) continue;
        clip->setPosition(40 + 60 * (n % 5), 60 + 80 * (n / 5 % 5));
        ++n;
        stage->addChild(clip);
        clip->playWithNested();
        clip->localBounds();
    }
    for (int frame = 1; frame <= 60; ++frame) {
        clock.advance();
        if (frame % 15 == 0) canvas().draw(*stage);
    }
    for (size_t i = 0; i < stage->numChildren(); ++i)
        if (auto* c = dynamic_cast<engine::Clip*>(stage->childAt(i).get())) {
            c->gotoAndStop(1);
            c->gotoAndPlay(c->totalFrames());
        }
    clock.advance();
    canvas().draw(*stage);
}

}  // namespace fuzzsupport
