#include "loading/xer/xer_values.h"

namespace kestrel::document::xer {
namespace {

// The pool of the load running on this thread: the setters of every table reach it without
// carrying it through their signatures.
thread_local RecordArena* t_textPool = nullptr;
thread_local TextPoolScope* t_scope = nullptr;

// Each doubled double quote becomes one.
std::string_view Undoubled(std::string_view bytes, std::string& scratch) {
    if (bytes.find('"') == std::string_view::npos) return bytes;
    scratch.clear();
    for (size_t in = 0; in < bytes.size();) {
        const bool pair = bytes[in] == '"' && in + 1 < bytes.size() && bytes[in + 1] == '"';
        scratch.push_back(bytes[in]);
        in += pair ? 2 : 1;
    }
    return scratch;
}

}  // namespace

TextPoolScope::TextPoolScope(RecordArena& pool) noexcept : m_pool(pool), m_previous(t_scope) {
    t_textPool = &pool;
    t_scope = this;
}

TextPoolScope::~TextPoolScope() {
    t_scope = m_previous;
    t_textPool = m_previous ? &m_previous->m_pool : nullptr;
}

s_string* TextPoolScope::Shared(std::string_view bytes) {
    if (m_last && bytes == m_lastBytes) return m_last;
    auto found = m_shared.find(bytes);
    if (found == m_shared.end()) {
        char* key = m_pool.AllocateBytes(bytes.size());
        if (!bytes.empty()) std::memcpy(key, bytes.data(), bytes.size());
        // Lives in the pool and owns nothing there (SetText keeps its bytes in the pool too).
        s_string* value = m_pool.New<s_string>().release();
        SetText(*value, bytes);
        found = m_shared.emplace(std::string_view(key, bytes.size()), value).first;
    }
    m_lastBytes = found->first;
    m_last = found->second;
    return m_last;
}

void SetSharedText(SharedText& member, std::string_view bytes) {
    if (bytes.empty()) {
        member.Share(nullptr);  // reads as empty text
        return;
    }
    if (TextPoolScope* scope = t_scope) {
        member.Share(scope->Shared(bytes));
        return;
    }
    s_string own;
    own.assign_bytes(bytes);
    member = own;
}

void SetGuid(GuidCell& member, std::string_view bytes) {
    std::string scratch;
    member.Set(Undoubled(bytes, scratch), t_textPool);
}

void SetText(s_string& member, std::string_view bytes) {
    RecordArena* pool = t_textPool;
    if (!pool || bytes.size() <= s_string::kInlineBytes) {
        member.assign_bytes(bytes);
        return;
    }
    // Undoubled straight into the pool: no scratch buffer, no second copy of a large field.
    char* out = pool->AllocateBytes(bytes.size());
    size_t n = 0;
    for (size_t in = 0; in < bytes.size(); ++n) {
        const bool pair = bytes[in] == '"' && in + 1 < bytes.size() && bytes[in + 1] == '"';
        out[n] = bytes[in];
        in += pair ? 2 : 1;
    }
    member.borrow_bytes({out, n});
}

}  // namespace kestrel::document::xer
