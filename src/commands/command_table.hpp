#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shared_state.hpp"

namespace commands {

enum class ArgType { Text, Boolean, Integer };

struct ArgRule {
    std::string name;
    ArgType type;
};

// What a command answers: a text, nothing (null for the page), or a French error.
struct Outcome {
    bool ok = true;
    std::optional<std::string> value;
    std::string error;

    static Outcome text(std::string v) { return {true, std::move(v), {}}; }
    static Outcome nothing() { return {true, std::nullopt, {}}; }
    static Outcome failure(std::string message) { return {false, std::nullopt, std::move(message)}; }
};

using Handler = std::function<Outcome(const nlohmann::json& args, app::SharedState& state)>;

// A file's content as it reached the bridge: base64 text inside the JSON
// arguments (window mode), or the raw bytes sent apart (browser mode), which
// then reach the handler as they are, never encoded to be decoded again.
struct Content {
    std::string_view data;
    bool raw = false;
};
using ContentHandler = std::function<Outcome(const nlohmann::json& args, Content content, app::SharedState& state)>;

struct Command {
    std::string name;
    std::vector<ArgRule> args;
    Handler handler;
    // A command that takes a file's content: the text argument that carries
    // it (declared in `args` too), and the handler that receives it apart.
    std::string content_arg = {};
    ContentHandler content_handler = {};
};

// Name → handler, shared by both ways of showing the interface.
class CommandTable {
  public:
    void add(Command command);

    // Parses the arguments (a JSON object text), checks every declared argument
    // for presence and type, then runs the handler. Never throws: anything
    // unexpected becomes an error outcome.
    Outcome invoke(std::string_view name, std::string_view args_json, app::SharedState& state) const noexcept;

    // The same, with one text argument given apart as raw bytes: `bytes_arg`
    // receives their base64 (or the bytes themselves, for a text) before the
    // checks; a command's content argument is handed to its content handler
    // raw instead. A large file or text then crosses the browser bridge as it
    // is, without base64 or escaping inside a JSON text.
    enum class Bytes { AsBase64, AsText };
    Outcome invoke_with_bytes(std::string_view name, std::string_view args_json, std::string_view bytes_arg,
                              std::string_view bytes, Bytes as, app::SharedState& state) const noexcept;

    bool contains(std::string_view name) const;

  private:
    std::map<std::string, Command, std::less<>> m_commands;
};

// The table with every host command registered.
CommandTable host_commands();

// Files, addresses and the machine identifier.
void register_file_commands(CommandTable& table);
// Removes the partial files of saves in pieces that were interrupted more
// than a day ago, in the program's folders of Documents. Gives how many.
int remove_stale_partial_files();

// The local-network server: start, stop, state, snapshot, pull, revocation.
void register_wifi_commands(CommandTable& table);

// The automatic copies of the store: write in pieces, list, read back, prune.
void register_copy_commands(CommandTable& table);

}  // namespace commands
