#pragma once

#include <string>
#include <utility>
#include <variant>

namespace util {

// A value or a French error text. Fallible functions return this instead of
// throwing, so that nothing escapes across a command, a route or a thread.
template <class T>
class Result {
  public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}

    static Result failure(std::string message) {
        Result r;
        r.m_data.template emplace<1>(std::move(message));
        return r;
    }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<0>(m_data); }
    const T& value() const { return std::get<0>(m_data); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const std::string& error() const { return std::get<1>(m_data); }

  private:
    Result() = default;
    std::variant<T, std::string> m_data;
};

struct Unit {};
using Status = Result<Unit>;

inline Status success() { return Status(Unit{}); }

}  // namespace util
