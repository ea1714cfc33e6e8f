#pragma once
// An "audio" drive of its own for the audio tests and benchmarks (included by path): while it
// lives the default storage is a search path with "audio" mounted on a new folder, into which
// sound files are written with libsndfile. The folder goes with it.

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace AudioTest {

class AudioDrive
{
public:
    AudioDrive() : m_pPrevious(GetDefaultFileSystemStorage())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-audioXXXXXX").string();
        if (::mkdtemp(pattern.data())) m_folder = pattern;
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        m_pSearch->MountDrive("audio", m_folder.string().c_str(), nullptr);
        SetDefaultStorage(m_pSearch);
    }
    ~AudioDrive()
    {
        SetDefaultStorage(m_pPrevious);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    AudioDrive(const AudioDrive&) = delete;
    AudioDrive& operator=(const AudioDrive&) = delete;

    // The host path of a file of the drive ("PC/Fracas.fev" is "audio:/PC/Fracas.fev").
    std::string HostPath(const std::string& path) const { return (m_folder / path).string(); }

    void Write(const std::string& path, const std::string& bytes) const
    {
        const std::filesystem::path file = m_folder / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // A sound file of the drive from interleaved samples, 16-bit PCM WAV unless the format says
    // otherwise; false when libsndfile cannot write it.
    bool WriteSound(const std::string& path, const std::vector<int16_t>& samples, int nChannels, int nRate,
                    int nFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16) const
    {
        const std::filesystem::path file = m_folder / path;
        std::filesystem::create_directories(file.parent_path());
        SF_INFO info{};
        info.channels = nChannels;
        info.samplerate = nRate;
        info.format = nFormat;
        SNDFILE* pFile = sf_open(file.string().c_str(), SFM_WRITE, &info);
        if (!pFile) return false;
        sf_writef_short(pFile, samples.data(), static_cast<sf_count_t>(samples.size() / nChannels));
        sf_close(pFile);
        return true;
    }

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch{new XMultiStorage};
    std::filesystem::path m_folder;
};

}  // namespace AudioTest
