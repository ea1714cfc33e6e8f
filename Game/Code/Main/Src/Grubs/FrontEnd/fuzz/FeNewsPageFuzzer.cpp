// News pages of any bytes, as the platform hands the ticker what game code, other players (crew
// names) and the makers' service posted. The input is read as a run of steps: a page (its text
// id chosen from a small table or taken raw, priority, lifetime in minutes, repeats, zones and up
// to two token/replacement pairs of any bytes) resolved and added to the pool as the ticker adds
// it, an ageing step, a choice for the tape in some zones, or the end of a showing. The pool never
// holds more than 16 entries, a choice always ends on an entry of the pool or none, and a
// replacement always stands in the text as its own bytes: never read as a format.

#include "Grubs/FrontEnd/FeNewsPool.h"
#include "Grubs/FrontEnd/FeRandom.h"

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

namespace {

// The texts a page may name; the first holds one token, the second two.
const char* const kFeFuzzKeys[] = {"Gui.News.Joined", "Gui.News.Beat", "Gui.RandomNews"};

class FeFuzzInput
{
public:
    FeFuzzInput(const uint8_t* pData, size_t nSize) : m_p(pData), m_pEnd(pData + nSize) {}
    bool Done() const { return m_p == m_pEnd; }
    uint8_t Byte() { return m_p < m_pEnd ? *m_p++ : 0; }
    uint32_t Word()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u = u << 8 | Byte();
        return u;
    }
    std::string Text()
    {
        const size_t n = std::min<size_t>(Byte(), static_cast<size_t>(m_pEnd - m_p));
        std::string s(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return s.substr(0, s.find('\0'));
    }

private:
    const uint8_t* m_p;
    const uint8_t* m_pEnd;
};

void FeNewsWriteSeeds()
{
    const auto word = [](uint32_t u) {
        return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                           static_cast<char>(u)};
    };
    const auto page = [&](uint8_t uKey, uint32_t uPriority, uint8_t uParams, const std::string& params) {
        return std::string{0, static_cast<char>(uKey)} + word(uPriority) + "\x00\x05\x00\x03" + word(4) +
               std::string(1, static_cast<char>(uParams)) + params;
    };
    QelFuzzWriteSeed("joined", page(0, 1000, 1, std::string("\x04Name\x06%s%n%x", 12)) + std::string("\x02\x04", 2));
    QelFuzzWriteSeed("beat", page(1, 5, 2, std::string("\x03Who\x05" "Ada%%\x03Who\x02#!", 16)) + std::string("\x02\x05\x03\x01", 4));
    std::string many;
    for (int i = 0; i < 20; ++i) many += page(static_cast<uint8_t>(i % 3), static_cast<uint32_t>(i), 0, "") + "\x01";
    QelFuzzWriteSeed("full-pool", many + std::string("\x02\x0F\x03\x00", 4));
}

const std::string& FeFuzzTextTable()
{
    static const std::string table = [] {
        Gui::TextTableWriter texts;
        texts.Add("Gui.News.Joined", "Crew #Name# joined the ranks");
        texts.Add("Gui.News.Beat", "%Who% beat %Who% again");
        texts.Add("Gui.RandomNews", "Rain later&Mines about&");
        return texts.Write();
    }();
    return table;
}

// The text the page should show: in one pass from the left, every "#token#" and "%token%" of the
// template becomes the replacement's bytes.
std::string FeFuzzExpected(const std::string& text, const std::string& token, const std::string& replacement)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if ((c == '#' || c == '%') && i + token.size() + 1 < text.size() && text[i + token.size() + 1] == c &&
            text.compare(i + 1, token.size(), token) == 0) {
            out += replacement;
            i += token.size() + 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    FeNewsWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    Gui::TextLibImpl::Init();
    const std::string& table = FeFuzzTextTable();
    Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size());
    FeSeedRandom(1);
    {
        FeNewsPool Pool;
        Pool.SetRedisplayTime(1000);
        std::deque<int32_t> onTape;
        uint32_t uNow = 1000;
        FeFuzzInput in(pData, nSize);
        for (uint32_t uStep = 0; uStep < 256 && !in.Done(); ++uStep) {
            switch (in.Byte() % 4) {
                case 0: {
                    const uint8_t uKey = in.Byte();
                    const uint32_t uHash = uKey < 3 * 80 ? Gui::Hash::Of(kFeFuzzKeys[uKey % 3]) : in.Word();
                    const uint32_t uPriority = in.Word();
                    const uint32_t uLifetime = static_cast<uint32_t>(in.Byte()) << 8 | in.Byte();
                    const uint32_t uRepeats = static_cast<uint32_t>(in.Byte()) << 8 | in.Byte();
                    const uint32_t uZones = in.Word();
                    const uint8_t uParams = in.Byte() % 3;
                    std::string tokens[2], replacements[2];
                    FeNewsParam params[2];
                    for (uint8_t i = 0; i < uParams; ++i) {
                        tokens[i] = in.Text();
                        replacements[i] = in.Text();
                        params[i] = {tokens[i].c_str(), replacements[i].c_str()};
                    }
                    Gui::Text Template;
                    const bool bKnown = Template.SetFromId(uHash) && !Template.IsEmpty();
                    Gui::Text Text;
                    const bool bResolved = FeResolveNewsText(uHash, std::span<const FeNewsParam>(params, uParams), Text);
                    if (bResolved && uParams == 1 && !tokens[0].empty()) {
                        const std::string expected = FeFuzzExpected(Template.GetChars(), tokens[0], replacements[0]);
                        if (expected.size() < Gui::Text::kBuff_Size)
                            QelFuzzRequire(expected == Text.GetChars(), "a replacement stands in the text as its own bytes");
                    }
                    QelFuzzRequire(!bResolved || bKnown, "a page resolves only to a text the table holds");
                    if (bResolved) Pool.Add(Text, uZones, uPriority, uLifetime * 60, uRepeats, uNow);
                    break;
                }
                case 1: uNow += in.Byte() * 1000u; Pool.Age(uNow); break;
                case 2: {
                    const int32_t nHandle = Pool.SelectNext(in.Byte(), uNow);
                    QelFuzzRequire(nHandle == FeNewsPool::kInvalidNewsHandle ||
                                       (nHandle >= 0 && nHandle < static_cast<int32_t>(FeNewsPool::kMaxEntries) &&
                                        Pool.Get(nHandle).IsValid() && Pool.Get(nHandle).Locks == 0),
                                   "a choice is a free entry of the pool, or none");
                    if (nHandle != FeNewsPool::kInvalidNewsHandle && onTape.size() < 4) {
                        Pool.Lock(nHandle);
                        onTape.push_back(nHandle);
                    }
                    break;
                }
                default:
                    if (!onTape.empty()) {
                        Pool.Unlock(onTape.front());
                        onTape.pop_front();
                    }
                    break;
            }
            QelFuzzRequire(Pool.CountValid() <= FeNewsPool::kMaxEntries, "the pool holds at most 16 entries");
            for (const int32_t nHandle : onTape) QelFuzzRequire(Pool.Get(nHandle).IsValid(), "an entry on the tape stays");
        }
        while (!onTape.empty()) {
            Pool.Unlock(onTape.front());
            onTape.pop_front();
        }
    }
    Gui::TextLibImpl::Done();
    return 0;
}
