// Writes the sweep the measuring objects play and its inverse filter as 48 kHz mono float WAV
// files, the same signals the measuring code computes with.
#include "platform/roomeq/Sweep.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Written beside the target and renamed over it, so a failed run never leaves half a file.
bool writeWave(const std::filesystem::path& path, const std::vector<double>& samples) {
    const std::filesystem::path partial = path.string() + ".part";
    SF_INFO info{};
    info.samplerate = platform::roomeq::sweep::kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(partial.string().c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "tsgen: cannot create %s: %s\n", partial.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    const sf_count_t written = sf_write_double(file, samples.data(), sf_count_t(samples.size()));
    const int closed = sf_close(file);
    std::error_code error;
    if (written != sf_count_t(samples.size()) || closed != 0) {
        std::fprintf(stderr, "tsgen: cannot write %s\n", partial.string().c_str());
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::fprintf(stderr, "tsgen: cannot rename to %s: %s\n", path.string().c_str(), error.message().c_str());
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tsgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tsgen: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    if (!writeWave(folder / "SW.wav", platform::roomeq::makeSweep())) return 1;
    if (!writeWave(folder / "ISW.wav", platform::roomeq::makeInverseSweep())) return 1;
    return 0;
}
