#include "loading/xer/xer_values.h"

namespace kestrel::document::xer {
namespace {

// The pool of the load running on this thread: the setters of every table reach it without
// carrying it through their signatures.
thread_local RecordArena* t_textPool = nullptr;

}  // namespace

TextPoolScope::TextPoolScope(RecordArena& pool) noexcept : m_previous(t_textPool) {
    t_textPool = &pool;
}

TextPoolScope::~TextPoolScope() { t_textPool = m_previous; }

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
