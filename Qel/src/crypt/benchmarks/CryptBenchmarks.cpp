// Throughput of the counter mode and SHA-256 over 1 MiB, and the cost of one 544-bit private
// operation and of a 544-bit key generation.

#include "crypt/XCryptHasher.h"
#include "crypt/XCryptPriKey.h"
#include "crypt/XCryptSymKey.h"

#include "XBase/QelPtr.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint32_t kCryptBenchBytes = 1u << 20;

template <class T, class I>
QelPtr<I> MakeCryptBenchObject()
{
    return QelPtr<I>(static_cast<T*>(T::c_class.CreateInstance()));
}

void BM_CounterModeTransform(benchmark::State& state)
{
    QelPtr<IXCryptSymKey> pKey = MakeCryptBenchObject<XCryptSymKey, IXCryptSymKey>();
    uint8_t key[32] = {1, 2, 3};
    pKey->SetKey(key);
    std::vector<uint8_t> data(kCryptBenchBytes, 0x5A);
    for (auto _ : state) {
        // The offset, 1048576, is a multiple of 16, so no key stream bytes are skipped. Working in
        // place with a fixed offset, each second pass restores the original data; the cost does
        // not depend on the contents.
        pKey->Encrypt(data.size(), data.data(), data.data(), kCryptBenchBytes);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t{state.iterations()} * kCryptBenchBytes);
}
BENCHMARK(BM_CounterModeTransform)->Unit(benchmark::kMillisecond);

void BM_Sha256(benchmark::State& state)
{
    QelPtr<IXCryptHasher> pHasher = MakeCryptBenchObject<XCryptHasher, IXCryptHasher>();
    std::vector<uint8_t> data(kCryptBenchBytes, 0xA5);
    uint8_t digest[32];
    for (auto _ : state) {
        pHasher->Hash(data.data(), kCryptBenchBytes, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t{state.iterations()} * kCryptBenchBytes);
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

void BM_PrivateOperation544(benchmark::State& state)
{
    QelPtr<IXCryptPriKey> pKey = MakeCryptBenchObject<XCryptPriKey, IXCryptPriKey>();
    // Key generation stays outside the timed loop, so only the private operation is measured.
    if (pKey->Generate(544) != S_OK) {
        state.SkipWithError("key generation failed");
        return;
    }
    XCryptNumber input, output;
    uint32_t* pWords = nullptr;
    // 16 words are 512 bits, which keeps the input below the 544-bit modulus as the unpadded
    // operation requires.
    XCryptNumber::Allocate(input, 16, &pWords);
    // The product wraps modulo 2^32, giving fixed, varied words: i = 1 yields 0x3C6EF372. Every
    // run thus uses the same input, though the key differs.
    for (uint32_t i = 0; i < 16; ++i) pWords[i] = 0x9E3779B9u * (i + 1);
    for (auto _ : state) {
        pKey->Decrypt(input, &output);
        benchmark::DoNotOptimize(XCryptNumber::GetWords(output));
    }
}
BENCHMARK(BM_PrivateOperation544)->Unit(benchmark::kMicrosecond);

void BM_KeyGeneration544(benchmark::State& state)
{
    // Object creation is timed too. The prime search starts at random points, so iterations differ
    // in length and the result is an average.
    for (auto _ : state) {
        QelPtr<IXCryptPriKey> pKey = MakeCryptBenchObject<XCryptPriKey, IXCryptPriKey>();
        benchmark::DoNotOptimize(pKey->Generate(544));
    }
}
BENCHMARK(BM_KeyGeneration544)->Unit(benchmark::kMillisecond);

}  // namespace
