#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json_input.hpp"

namespace wifi {

// Rewrites JSON text in the form the host writes all JSON — compact, object
// keys in ascending byte order with the last of repeated keys kept, strings
// and numbers spelled as nlohmann::json spells them — without building a
// document tree. Large snapshots are read this way, several times faster
// than a parse followed by a dump.
//
// It reads strict JSON (a UTF-8 byte order mark may precede it, as nlohmann
// allows). It refuses everything nlohmann refuses, and also nesting deeper
// than k_max_depth, which no caller accepts from outside either.
class CanonicalReader {
  public:
    static constexpr int k_max_depth = util::k_max_json_depth;

    explicit CanonicalReader(std::string_view text);

    // Skips whitespace; false at the end of the text.
    bool more();
    // Skips whitespace; true at the end of the text or on a NUL byte.
    bool at_end();
    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool consume(char c);

    // One value in canonical form, appended to out. For an object with an "id"
    // member that is a text, *id receives that text.
    bool value(std::string& out, std::string* id = nullptr);

    // A string at the current position, its decoded bytes appended to out.
    bool string(std::string& out);

    // Visits the members of the object at the current position: the handler
    // gets each decoded key with the reader placed on the member's value, and
    // must read that value. Stops (false) on the first refusal.
    bool object_members(const std::function<bool(const std::string& key)>& handler);

    // Visits the elements of the array at the current position in the same way.
    bool array_elements(const std::function<bool()>& handler);

    // Skips one value, checking it.
    bool skip_value();

    std::size_t position() const { return m_pos; }
    std::string_view text() const { return m_text; }

  private:
    struct Member {
        std::size_t key_offset, key_length, value_offset, value_length;
    };

    bool object(std::string& out, std::string* id);
    bool array(std::string& out);
    bool number(std::string& out);
    bool literal(std::string_view word, std::string& out);

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    // Scratch space per nesting level, reused from one object to the next.
    std::vector<std::string> m_buffers;
    std::vector<std::vector<Member>> m_members;
};

// Appends a decoded string as nlohmann::json writes it (quotes included).
void append_json_string(std::string& out, std::string_view decoded);

// The canonical form of a whole JSON text, or nullopt when the reader refuses it.
std::optional<std::string> canonical_json(std::string_view text);

}  // namespace wifi
