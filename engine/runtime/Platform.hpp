#pragma once
#include <string>

namespace engine {

// The processor this binary was built for: "x86_64", "ARM" (32- or 64-bit arm), "x86", or
// "unknown".
std::string compiledArchitecture();

// The device services the game may ask for. The SDL back end and the fake for tests implement it;
// Android-only behaviour (Back trap, keep awake, foreground events) stays behind it.
class Platform {
public:
    virtual ~Platform() = default;

    // "ARM" on arm/aarch64, "x86_64" on a desktop PC; --arch replaces it.
    virtual std::string processorArchitecture() const = 0;
    // The screen neither dims nor locks while the game is in front.
    virtual void keepAwake() = 0;
    // Ends the run at once: the loop stops after the step that asked, nothing more is run, the
    // trace gets "exit" and the process ends with status 0. Nothing is saved on the way out.
    virtual void exitNow() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }

private:
    bool exitRequested_ = false;
};

// The desktop (and later Android) implementation over SDL.
class SdlPlatform : public Platform {
public:
    // An empty override reports the compiled architecture.
    explicit SdlPlatform(std::string archOverride = {});
    std::string processorArchitecture() const override;
    void keepAwake() override;  // SDL_DisableScreenSaver

private:
    std::string arch_;
};

// For tests: a settable architecture; keep-awake and exit are counted, never performed.
class FakePlatform : public Platform {
public:
    explicit FakePlatform(std::string arch = "x86_64") : arch_(std::move(arch)) {}
    std::string processorArchitecture() const override { return arch_; }
    void setArchitecture(std::string a) { arch_ = std::move(a); }
    void keepAwake() override { ++keepAwakeCalls_; }
    void exitNow() override {
        ++exitCalls_;
        Platform::exitNow();
    }
    int keepAwakeCalls() const { return keepAwakeCalls_; }
    int exitCalls() const { return exitCalls_; }

private:
    std::string arch_;
    int keepAwakeCalls_ = 0;
    int exitCalls_ = 0;
};

}  // namespace engine
