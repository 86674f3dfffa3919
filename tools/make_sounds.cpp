// Synthesizes the cue sounds into a folder: 16-bit mono 22050 Hz WAV files, each well under
// half a second. Run by hand; its output in data/sfx is committed.
//   make_sounds data/sfx

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Builds each cue as a list of samples from gliding tones and filtered noise, which Mix() overlays
// and Then() strings together, and writes it as a WAV file. Cues() is the table of names and
// recipes; main() runs each recipe, levels the result with Normalize() and passes it to
// WriteWav(). Samples are doubles without a fixed range until Normalize() brings them to a common
// peak, so recipes need not care about their sum. Everything is computed at the one rate kRate.
constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// Deterministic noise so that every run writes the same bytes.
class Noise {
  public:
    double Next() {
        // The unsigned arithmetic wraps at 32 bits by design. Dropping the low 8 bits, the least
        // random ones of such a generator, leaves 24; divided by 2^23 and less 1 they lie from -1
        // up to just below 1.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

  private:
    uint32_t state_ = 12345u;
};

Samples Silence(double seconds) {
    // The length is cut to whole samples: 0.5 seconds give 11025.
    return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

// A tone gliding from one frequency to another, with a short attack and an exponential fade.
Samples Tone(double seconds, double fromHz, double toHz, double decay) {
    Samples out = Silence(seconds);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = fromHz + (toHz - fromHz) * t / seconds;
        // The phase is summed up step by step because the frequency changes. With sin(kTau * hz *
        // t) the pitch would glide twice as far: from 880 towards 440 it would end near 0.
        phase += kTau * hz / kRate;
        // Rises from 0 to 1 over the first 4 ms, about 88 samples, so that a tone does not start
        // with a click.
        const double attack = std::min(1.0, t / 0.004);
        out[i] = std::sin(phase) * attack * std::exp(-decay * t);
    }
    return out;
}

// Noise through a one-pole low-pass; smaller `smoothing` keeps more of the highs.
Samples Hiss(double seconds, double smoothing, double decay) {
    Samples out = Silence(seconds);
    // A new generator for each call, so a cue's noise does not depend on which cues were made
    // before it.
    Noise noise;
    double low = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Moves by a share of the distance to the next noise value: 3 percent at a smoothing of
        // 0.97, which leaves a dull rumble, but 90 percent at 0.1.
        low += (noise.Next() - low) * (1.0 - smoothing);
        out[i] = low * std::min(1.0, t / 0.01) * std::exp(-decay * t);
    }
    return out;
}

// The result is as long as the longer input, with the shorter one counting as silence after its
// end. The sum may exceed 1.
Samples Mix(const Samples& a, const Samples& b, double gainB = 1.0) {
    Samples out(std::max(a.size(), b.size()), 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        out[i] += a[i];
    for (size_t i = 0; i < b.size(); ++i)
        out[i] += b[i] * gainB;
    return out;
}

// Takes a by value and appends to that copy, so the caller's samples stay as they were.
Samples Then(Samples a, const Samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Normalize(Samples& s, double peak) {
    double max = 0.0;
    for (double v : s)
        max = std::max(max, std::abs(v));
    // Pure silence has no peak to scale by, and the division below would be by zero.
    if (max == 0.0)
        return;
    for (double& v : s)
        v *= peak / max;
    // A few milliseconds of fade-out so that no cue ends in a click.
    const size_t fade = std::min<size_t>(s.size(), kRate / 200);
    // Runs backwards from the last sample, which becomes 0; the 110th from the end is still
    // multiplied by 109/110. A shorter cue is faded over its whole length.
    for (size_t i = 0; i < fade; ++i) {
        s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
}

// Lowest byte first, as WAV requires, whatever the byte order of the machine: 22050 is 0x5622 and
// goes out as 22 56 00 00.
void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::string& path, const Samples& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data header make 36, plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);         // fmt chunk size
    PutLe(out, 1, 2);          // PCM
    PutLe(out, 1, 2);          // mono
    PutLe(out, kRate, 4);      // sample rate
    PutLe(out, kRate * 2, 4);  // byte rate
    PutLe(out, 2, 2);          // block align
    PutLe(out, 16, 2);         // bits per sample
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (double v : samples) {
        // Clamped before the conversion, as a value beyond 1 would not fit into 16 bits.
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        PutLe(out, static_cast<uint16_t>(sample), 2);
    }
    // A file that could not be opened leaves the stream failed through all the writes above, so
    // this one check covers that case too.
    return static_cast<bool>(out);
}

struct Cue {
    const char* name;
    std::function<Samples()> make;
};

// The table is built on the first call and kept; the sounds themselves are made only when make is
// called.
const std::vector<Cue>& Cues() {
    static const std::vector<Cue> cues = {
        {"_add", [] { return Then(Tone(0.06, 660, 660, 20), Tone(0.1, 990, 990, 25)); }},
        {"_move", [] { return Mix(Hiss(0.16, 0.85, 18), Tone(0.16, 300, 520, 14), 0.3); }},
        {"_remove", [] { return Tone(0.18, 880, 440, 14); }},
        {"_line", [] { return Tone(0.08, 1250, 1100, 35); }},
        {"_smoke", [] { return Hiss(0.42, 0.55, 7); }},
        {"_he", [] { return Mix(Hiss(0.45, 0.97, 9), Tone(0.45, 95, 45, 8), 0.8); }},
        {"_flash", [] { return Mix(Tone(0.3, 3100, 2900, 9), Hiss(0.3, 0.1, 30), 0.5); }},
        {"_remove2", [] { return Then(Tone(0.08, 760, 600, 25), Tone(0.1, 600, 420, 22)); }},
        {"_disconnect",
         [] {
             return Then(Then(Tone(0.12, 660, 660, 10), Tone(0.12, 520, 520, 10)),
                         Tone(0.16, 390, 390, 9));
         }},
        {"_enter",
         [] {
             return Then(Then(Tone(0.08, 523, 523, 14), Tone(0.08, 659, 659, 14)),
                         Tone(0.14, 784, 784, 12));
         }},
        {"_leave",
         [] {
             return Then(Then(Tone(0.08, 784, 784, 14), Tone(0.08, 659, 659, 14)),
                         Tone(0.14, 523, 523, 12));
         }},
        {"_talk", [] { return Tone(0.07, 900, 700, 45); }},
        {"_click", [] { return Mix(Tone(0.03, 2000, 1800, 120), Hiss(0.03, 0.2, 150), 0.4); }},
        // Words that participants can send as chat lines for everybody to hear.
        {"go",
         [] {
             return Then(Then(Tone(0.07, 1320, 1320, 20), Silence(0.04)),
                         Tone(0.09, 1320, 1320, 16));
         }},
        {"ping", [] { return Tone(0.45, 1480, 1460, 8); }},
        {"achtung",
         [] {
             Samples s;
             for (int i = 0; i < 3; ++i) {
                 // Three rounds of two tones of 0.075 seconds give 0.45 seconds in all.
                 s = Then(s, Tone(0.075, 950, 950, 4));
                 s = Then(s, Tone(0.075, 700, 700, 4));
             }
             return s;
         }},
    };
    return cues;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    // With an error code this does not throw; a folder that could not be made shows when the first
    // file fails to open.
    std::filesystem::create_directories(folder, error);
    for (const Cue& cue : Cues()) {
        Samples samples = cue.make();
        Normalize(samples, 0.7);
        const std::string path = folder + "/" + cue.name + ".wav";
        if (!WriteWav(path, samples)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
