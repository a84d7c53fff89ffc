#pragma once
// Result<T>: a value or an error that names one of our numbered message texts.
#include <string>
#include <utility>
#include <variant>

namespace kestrel {

/// A failure: the number of the message text to show and the detail it names (a path, a name).
struct Error {
    int messageId = 0;
    std::wstring detail;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T v) : m_v(std::move(v)) {}
    Result(Error e) : m_v(std::move(e)) {}
    explicit operator bool() const noexcept { return m_v.index() == 0; }
    T& operator*() & { return std::get<0>(m_v); }
    const T& operator*() const& { return std::get<0>(m_v); }
    T&& operator*() && { return std::get<0>(std::move(m_v)); }
    T* operator->() { return &std::get<0>(m_v); }
    const Error& GetError() const { return std::get<1>(m_v); }

private:
    std::variant<T, Error> m_v;
};

}  // namespace kestrel
