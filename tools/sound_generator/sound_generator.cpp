// Synthesises the game's sound clips into 16-bit mono WAV files at build time, so the game ships no
// recorded sounds. Usage: hc_sound_generator <output folder> <clip name>...
//
// Every clip is computed from fixed parameters and fixed noise seeds, and the noise source is our own
// (the standard library's distributions differ between implementations), so a build writes the same
// sounds every time. Loops are built only from parts that repeat exactly over the loop's length.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kOneShotPeak = 0.8;
constexpr double kLoopPeak = 0.6;

using Samples = std::vector<double>;

/// xorshift64* noise in [-1, 1).
class Noise {
public:
    explicit Noise(uint64_t seed) : mState(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    double Next() {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        const uint64_t bits = (mState * 0x2545F4914F6CDD1Dull) >> 11; // 53 bits
        return static_cast<double>(bits) / static_cast<double>(1ull << 52) - 1.0;
    }
    /// Uniform in [low, high).
    double Between(double low, double high) { return low + (high - low) * (Next() + 1.0) * 0.5; }

private:
    uint64_t mState;
};

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate + 0.5), 0.0); }

double TimeOf(size_t index) { return static_cast<double>(index) / kRate; }

size_t IndexOf(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }

double OnePoleFactor(double cutoff) { return 1.0 - std::exp(-2.0 * kPi * cutoff / kRate); }

/// One-pole low-pass in place.
void LowPass(Samples& samples, double cutoff) {
    const double a = OnePoleFactor(cutoff);
    double state = 0.0;
    for (double& sample : samples)
        sample = state += a * (sample - state);
}

/// One-pole low-pass of a loop: a first pass only warms the filter up, so the second starts in the state
/// the loop ends in and the seam is as smooth as any other step.
void LowPassLoop(Samples& samples, double cutoff) {
    const double a = OnePoleFactor(cutoff);
    double state = 0.0;
    for (double sample : samples)
        state += a * (sample - state);
    for (double& sample : samples)
        sample = state += a * (sample - state);
}

Samples WhiteNoise(size_t count, uint64_t seed) {
    Noise noise(seed);
    Samples samples(count);
    for (double& sample : samples)
        sample = noise.Next();
    return samples;
}

/// Adds exponentially decaying, low-passed noise starting at start seconds. With wrap, the burst continues
/// from the beginning when it runs past the end (for loops).
void AddNoiseBurst(Samples& out, double start, double tau, double gain, double cutoff, uint64_t seed,
                   bool wrap = false) {
    const size_t length = std::min(out.size(), IndexOf(tau * 7.0) + 1);
    Samples burst = WhiteNoise(length, seed);
    LowPass(burst, cutoff);
    const size_t first = IndexOf(start);
    for (size_t i = 0; i < length; ++i) {
        size_t at = first + i;
        if (at >= out.size()) {
            if (!wrap)
                break;
            at %= out.size();
        }
        out[at] += gain * burst[i] * std::exp(-TimeOf(i) / tau);
    }
}

/// Adds a decaying sine whose pitch falls from fromHz towards toHz: the body of a hit or a shot.
void AddThump(Samples& out, double start, double fromHz, double toHz, double sweepTau, double tau, double gain) {
    double phase = 0.0;
    for (size_t at = IndexOf(start), i = 0; at < out.size(); ++at, ++i) {
        const double t = TimeOf(i);
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / sweepTau);
        phase += 2.0 * kPi * hz / kRate;
        out[at] += gain * std::sin(phase) * std::exp(-t / tau);
    }
}

/// Adds a decaying sine partial with a short attack: chimes and metal ringing.
void AddPartial(Samples& out, double start, double hz, double tau, double gain, double attack = 0.003) {
    for (size_t at = IndexOf(start), i = 0; at < out.size(); ++at, ++i) {
        const double t = TimeOf(i);
        const double rise = std::min(1.0, t / attack);
        out[at] += gain * rise * std::sin(2.0 * kPi * hz * t) * std::exp(-t / tau);
    }
}

/// Ramps the first attack and last release seconds so a one-shot starts and ends without a click.
void FadeEdges(Samples& samples, double attack, double release) {
    const size_t rise = std::max<size_t>(1, IndexOf(attack));
    const size_t fall = std::max<size_t>(1, IndexOf(release));
    for (size_t i = 0; i < samples.size(); ++i) {
        double gain = 1.0;
        if (i < rise)
            gain = static_cast<double>(i) / static_cast<double>(rise);
        const size_t fromEnd = samples.size() - 1 - i;
        if (fromEnd < fall)
            gain = std::min(gain, static_cast<double>(fromEnd) / static_cast<double>(fall));
        samples[i] *= gain;
    }
}

void Normalise(Samples& samples, double peak) {
    double largest = 0.0;
    for (double sample : samples)
        largest = std::max(largest, std::abs(sample));
    if (largest > 0.0)
        for (double& sample : samples)
            sample *= peak / largest;
}

Samples FinishOneShot(Samples samples) {
    FadeEdges(samples, 0.0005, 0.015);
    Normalise(samples, kOneShotPeak);
    return samples;
}

// ---------------------------------------------------------------------------------------------------------
// The clips

Samples Click() {
    Samples out = Silence(0.05);
    AddPartial(out, 0.0, 1900.0, 0.006, 1.0, 0.0003);
    AddPartial(out, 0.0, 3100.0, 0.003, 0.4, 0.0003);
    AddNoiseBurst(out, 0.0, 0.0015, 0.3, 6000.0, 11);
    return FinishOneShot(out);
}

struct ShotShape {
    double mSeconds;
    double mCrackTau;   // the bright first crack
    double mBodyTau;    // the noisy blast after it
    double mBodyCutoff; // how dark the blast is
    double mThumpHz;    // the low punch
    double mThumpTau;
    double mEchoDelay; // one reflection off nearby walls
    double mEchoGain;
    uint64_t mSeed;
};

Samples Gunshot(const ShotShape& shape) {
    Samples out = Silence(shape.mSeconds);
    AddNoiseBurst(out, 0.0, shape.mCrackTau, 1.0, 9000.0, shape.mSeed);
    AddNoiseBurst(out, 0.0005, shape.mBodyTau, 0.8, shape.mBodyCutoff, shape.mSeed + 1);
    AddThump(out, 0.0, shape.mThumpHz * 2.5, shape.mThumpHz, 0.01, shape.mThumpTau, 0.9);
    if (shape.mEchoGain > 0.0) {
        Samples echo = Silence(shape.mSeconds);
        AddNoiseBurst(echo, shape.mEchoDelay, shape.mBodyTau * 1.8, shape.mEchoGain, shape.mBodyCutoff * 0.5,
                      shape.mSeed + 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += echo[i];
    }
    return FinishOneShot(out);
}

Samples GunshotPistol() { return Gunshot({0.4, 0.003, 0.045, 3200.0, 150.0, 0.04, 0.07, 0.15, 101}); }

Samples GunshotRifle() { return Gunshot({0.6, 0.002, 0.07, 4800.0, 110.0, 0.05, 0.09, 0.25, 201}); }

Samples GunshotShotgun() { return Gunshot({0.9, 0.005, 0.13, 1800.0, 70.0, 0.09, 0.11, 0.3, 301}); }

Samples Checkpoint() {
    // Two rising notes (A5, then E6) with a little octave shine.
    Samples out = Silence(0.7);
    for (const auto& [start, hz] : {std::pair{0.0, 880.0}, std::pair{0.11, 1318.5}}) {
        AddPartial(out, start, hz, 0.16, 1.0, 0.004);
        AddPartial(out, start, hz * 2.0, 0.08, 0.25, 0.004);
        AddPartial(out, start, hz * 3.0, 0.05, 0.1, 0.004);
    }
    return FinishOneShot(out);
}

Samples PedestrianHitHard() {
    Samples out = Silence(0.4);
    AddThump(out, 0.0, 140.0, 55.0, 0.03, 0.07, 1.0);
    AddNoiseBurst(out, 0.0, 0.03, 0.7, 900.0, 401);
    AddNoiseBurst(out, 0.12, 0.025, 0.35, 700.0, 402); // the body landing
    return FinishOneShot(out);
}

Samples PedestrianHitLight() {
    Samples out = Silence(0.25);
    AddThump(out, 0.0, 220.0, 110.0, 0.02, 0.035, 1.0);
    AddNoiseBurst(out, 0.0, 0.015, 0.5, 1500.0, 501);
    return FinishOneShot(out);
}

Samples Horn() {
    // Two detuned reedy tones, the usual minor-third car horn, slightly low-passed.
    Samples out = Silence(0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        double sample = 0.0;
        for (double hz : {415.0, 494.0})
            for (int harmonic = 1; harmonic <= 9; harmonic += 2)
                sample += std::sin(2.0 * kPi * hz * harmonic * t) / harmonic;
        out[i] = sample;
    }
    LowPass(out, 2500.0);
    FadeEdges(out, 0.015, 0.06);
    Normalise(out, kOneShotPeak);
    return out;
}

struct CrashShape {
    double mSeconds;
    std::vector<double> mImpacts; // seconds
    double mRingTau;
    int mGlassBits;
    uint64_t mSeed;
};

Samples Crash(const CrashShape& shape) {
    Samples out = Silence(shape.mSeconds);
    Noise noise(shape.mSeed);
    double gain = 1.0;
    for (size_t k = 0; k < shape.mImpacts.size(); ++k) {
        const double at = shape.mImpacts[k];
        AddThump(out, at, 120.0, 45.0, 0.04, 0.12, gain);
        AddNoiseBurst(out, at, 0.09, gain, 2500.0, shape.mSeed + 10 + k);
        // Bent sheet metal rings at a few unrelated frequencies.
        for (double hz : {317.0, 541.0, 823.0, 1237.0, 1789.0})
            AddPartial(out, at, hz * noise.Between(0.95, 1.05), shape.mRingTau, 0.12 * gain);
        gain *= 0.6;
    }
    for (int bit = 0; bit < shape.mGlassBits; ++bit) {
        const double at = noise.Between(0.05, shape.mSeconds * 0.7);
        AddPartial(out, at, noise.Between(3000.0, 6000.0), 0.02, noise.Between(0.05, 0.15), 0.0005);
    }
    // A long tail would cut off at the clip's end; fold it down over the last fifth instead.
    const size_t tail = out.size() / 5;
    for (size_t i = 0; i < tail; ++i)
        out[out.size() - tail + i] *= 1.0 - static_cast<double>(i) / static_cast<double>(tail);
    return FinishOneShot(out);
}

Samples CrashBig() { return Crash({1.4, {0.0, 0.07, 0.19, 0.36}, 0.3, 24, 601}); }

Samples CrashSmall() { return Crash({0.6, {0.0, 0.06}, 0.15, 6, 701}); }

Samples Engine() {
    // One second: every tone is a whole number of cycles per second, so the loop repeats exactly.
    Samples out = Silence(1.0);
    constexpr double kFiringHz = 36.0;
    Samples rumble = WhiteNoise(out.size(), 801);
    LowPassLoop(rumble, 450.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        double tone = 0.0;
        for (int harmonic = 1; harmonic <= 8; ++harmonic)
            tone += std::sin(2.0 * kPi * kFiringHz * harmonic * t + harmonic * 0.7) / std::pow(harmonic, 0.8);
        const double pulse = std::pow(std::max(0.0, std::sin(2.0 * kPi * kFiringHz * t)), 2.0);
        const double wobble = 0.8 + 0.2 * std::sin(2.0 * kPi * 6.0 * t);
        out[i] = wobble * (tone + 3.0 * rumble[i] * (0.5 + pulse));
    }
    Normalise(out, kLoopPeak);
    return out;
}

Samples Burning() {
    // One second of roar and crackle; crackles that run past the end continue at the start.
    Samples out = WhiteNoise(IndexOf(1.0), 901);
    LowPassLoop(out, 300.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        out[i] *= 4.0 * (0.7 + 0.2 * std::sin(2.0 * kPi * 3.0 * t) + 0.1 * std::sin(2.0 * kPi * 7.0 * t + 1.0));
    }
    Noise noise(902);
    for (int crackle = 0; crackle < 40; ++crackle)
        AddNoiseBurst(out, noise.Between(0.0, 1.0), noise.Between(0.0015, 0.006), noise.Between(0.2, 0.8), 7000.0,
                      903 + static_cast<uint64_t>(crackle), true);
    Normalise(out, kLoopPeak);
    return out;
}

struct ClipRecipe {
    std::string_view mName;
    Samples (*mMake)();
};

constexpr ClipRecipe kRecipes[] = {
    {"click", Click},
    {"gunshot_pistol", GunshotPistol},
    {"gunshot_rifle", GunshotRifle},
    {"gunshot_shotgun", GunshotShotgun},
    {"checkpoint", Checkpoint},
    {"pedestrian_hit_hard", PedestrianHitHard},
    {"pedestrian_hit_light", PedestrianHitLight},
    {"horn", Horn},
    {"crash_big", CrashBig},
    {"crash_small", CrashSmall},
    {"engine", Engine},
    {"burning", Burning},
};

// ---------------------------------------------------------------------------------------------------------
// Output

void PutU16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

std::string EncodeWav(const Samples& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, kRate);
    PutU32(out, kRate * 2); // bytes per second
    PutU16(out, 2);         // bytes per frame
    PutU16(out, 16);        // bits per sample
    out += "data";
    PutU32(out, dataBytes);
    for (double sample : samples) {
        const long value = std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0);
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return out;
}

/// Writes next to the target and renames, so an interrupted build never leaves half a file behind.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <clip name>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "sound generator: cannot create '%s': %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string_view name = argv[i];
        const auto recipe = std::find_if(std::begin(kRecipes), std::end(kRecipes),
                                         [name](const ClipRecipe& entry) { return entry.mName == name; });
        if (recipe == std::end(kRecipes)) {
            std::fprintf(stderr, "sound generator: no recipe for clip '%s'\n", argv[i]);
            return 1;
        }
        const std::filesystem::path file = folder / (std::string(name) + ".wav");
        if (!WriteFile(file, EncodeWav(recipe->mMake()))) {
            std::fprintf(stderr, "sound generator: cannot write '%s'\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
