#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

class SoundManager;

// The run's event trace (--trace FILE, "-" = standard output): one line per event,
// "FRAME KIND DETAIL", for example "42 state MapState", "43 sound ButtonSfx", "50 volume bgm 0.5",
// "51 mute SFX on", "60 save", "61 log Time Is Up", "90 exit". FRAME is the number of the frame
// being run (1 = the first; 0 = start-up, before any frame). Debug-log lines go in as "log"
// while the trace is open. Writing while it is closed does nothing, so game code may call
// Trace::write freely.
class Trace {
public:
    // False, with the reason in *error, when the file cannot be opened for writing.
    static bool open(const std::string& path, std::string* error = nullptr);
    // Writes to a stream the caller keeps alive until close().
    static void openStream(std::ostream& out);
    // Flushes and closes. False, with the reason in *error, when some line could not be
    // written since open (a full disk, a closed pipe): the trace is then incomplete.
    static bool close(std::string* error = nullptr);
    static bool active();

    static void write(std::string_view kind, std::string_view detail = {});
    // "save". runMain already writes it for every Record::flush (a failed one as
    // "save failed"), so call this only for a save that does not go through Record.
    static void save() { write("save"); }

    static void setFrame(std::uint64_t frame);
    static std::uint64_t frame();
};

// Writes every sound event of sm to the trace while it is open ("43 sound ButtonSfx").
void traceSounds(SoundManager& sm);

// A number as the trace and the text fields show it: shortest form that reads back the same,
// whole numbers as plain digits ("600", "0.5", "-2.25").
std::string formatNumber(double v);

}  // namespace engine
