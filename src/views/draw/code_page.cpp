/*
 * Turns text held one byte per character into real characters by narrowing it back to bytes and
 * running those through iconv. The entry function first passes through whatever needs no decoding,
 * then finds the converter for the code page in a shared table, making it on first use. One lock
 * covers both the lookup and the decoding, because an iconv descriptor carries state from call to
 * call. A code page that iconv can't open keeps its failed converter in the table, so the open is
 * not tried again.
 */
#include "views/draw/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kestrel::view {
namespace {

// The ISO range maps by offset: 28591 gives ISO-8859-1 and 28605 gives ISO-8859-15. Anything else,
// such as 1251, becomes CP1251 and is left for iconv to accept or refuse.
std::string IconvName(int codePage) {
    if (codePage == 65001) return "UTF-8";
    if (codePage == 20127) return "ASCII";
    if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

// One open conversion per code page, closed at exit.
class Converter {
public:
    explicit Converter(int codePage)
        : m_cd(iconv_open("WCHAR_T", IconvName(codePage).c_str())) {}
    ~Converter() {
        if (Ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as -1 cast to iconv_t, not as null, and such a value must not
    // reach iconv or iconv_close.
    bool Ok() const noexcept { return m_cd != iconv_t(-1); }

    std::wstring Decode(const std::string& bytes) {
        std::wstring out(bytes.size() + 1, L'\0');
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* outPtr = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * sizeof(wchar_t);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        while (inLeft > 0) {
            // On failure iconv has still moved the pointers and counts past what it converted, so
            // the next round resumes at the byte that stopped it.
            if (iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1)) break;
            if (errno == E2BIG) {  // only multi-character outputs can get here; grow and go on
                // Taken before the resize, which may move the buffer and leave outPtr dangling.
                const size_t used = out.size() * sizeof(wchar_t) - outLeft;
                out.resize(out.size() * 2 + 4);
                outPtr = reinterpret_cast<char*>(out.data()) + used;
                outLeft = out.size() * sizeof(wchar_t) - used;
                continue;
            }
            // An undefined or cut-off sequence: show a replacement character and skip one byte.
            if (outLeft < sizeof(wchar_t)) {
                const size_t used = out.size() * sizeof(wchar_t) - outLeft;
                out.resize(out.size() + 8);
                outPtr = reinterpret_cast<char*>(out.data()) + used;
                outLeft = out.size() * sizeof(wchar_t) - used;
            }
            const wchar_t replacement = 0xFFFD;
            std::memcpy(outPtr, &replacement, sizeof replacement);
            outPtr += sizeof(wchar_t);
            outLeft -= sizeof(wchar_t);
            ++in;
            --inLeft;
        }
        // outLeft counts bytes: three ASCII bytes with a 4-byte wchar_t leave 4 of 16, and (16 -
        // 4) / 4 keeps 3 characters.
        out.resize((out.size() * sizeof(wchar_t) - outLeft) / sizeof(wchar_t));
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::wstring DecodeCodePage(std::wstring_view text, int codePage) {
    if (codePage == 0 || text.empty()) return std::wstring(text);
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t c : text) {
        // Not file bytes (text imported from a workbook is decoded already): leave it alone.
        if (c < 0 || c > 0xFF) return std::wstring(text);
        bytes.push_back(char(static_cast<unsigned char>(c)));
    }
    static std::mutex mutex;
    static std::unordered_map<int, std::unique_ptr<Converter>> converters;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = converters[codePage];
    if (!slot) slot = std::make_unique<Converter>(codePage);
    if (!slot->Ok()) return std::wstring(text);
    return slot->Decode(bytes);
}

}  // namespace kestrel::view
