#pragma once
// The zip fuzz target's seeds, made rather than committed: archives from the test builder (stored,
// raw-deflated, with a comment, empty, with a local extra field, 40 entries, and three names over
// one stream, which is refused: seed kZipRefusedFuzzSeed) and one from the zip maker, each behind
// a piece-size prefix.

#include "../tests/ZipTestArchive.h"

#include "zip/XZipManager.h"

#include "XBase/QelPtr.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline constexpr size_t kZipRefusedFuzzSeed = 6;

inline std::vector<std::string> MakeZipFuzzSeeds(const std::filesystem::path& scratch)
{
    using ZipTest::Build;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += static_cast<char>('a' + (i * 7 % 13));
    std::vector<std::string> archives = {
        Build({{"stored.txt", "hello, stored"}}),
        Build({{"dir\\deflated.txt", text, 8}, {"second.bin", text.substr(0, 100), 8}}),
        Build({{"a", "x"}}, "an archive comment"),
        Build({}),
        Build({{"extra", "after a local extra field", 0, "EXTRA"}, {"empty", ""}}),
    };
    std::vector<ZipTest::Entry> many;
    for (int i = 0; i < 40; ++i) many.emplace_back("f/e" + std::to_string((i * 17) % 40), "e");
    archives.push_back(Build(many));
    archives.push_back(ZipTest::ShareOneStream(std::string(1024, '\0'), 3));

    std::error_code error;
    std::filesystem::create_directories(scratch, error);
    const std::string path = (scratch / "maker-seed.zip").string();
    IXStorage* pRaw = nullptr;
    if (XZipManager::Get()->CreateMaker(path.c_str(), &pRaw) == S_OK) {
        QelPtr<IXStorage> pMaker;
        pMaker.Attach(pRaw);
        IXStream* pEntry = nullptr;
        if (pMaker->OpenStream("made.txt", kStorageMode_Write, &pEntry) == S_OK) {
            pEntry->Write(text.data(), 500, nullptr);
            pEntry->Release();
        }
        pMaker = nullptr;
        std::ifstream in(path, std::ios::binary);
        archives.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path, error);

    std::vector<std::string> seeds;
    const char pieces[][2] = {{0, 0}, {6, 0}, {static_cast<char>(0xFF), 0x0F}};
    for (size_t i = 0; i < archives.size(); ++i) seeds.push_back(std::string(pieces[i % 3], 2) + archives[i]);
    return seeds;
}
