/*
 * Keeps commands by name and runs them. The argument text is parsed as a JSON object, and a text
 * argument sent apart is placed into it. Each declared rule is then checked for presence and type,
 * and the call goes to the plain handler or to the content handler. invoke is invoke_with_bytes
 * with no separate argument. Every failure, including an exception thrown by a handler, comes back
 * as a failure Outcome with a French message.
 */
#include "commands/command_table.hpp"

#include <exception>

#include "util/base64.hpp"
#include "util/json_input.hpp"

namespace commands {
namespace {

const char* type_label(ArgType type) {
    switch (type) {
        case ArgType::Text:
            return "texte";
        case ArgType::Boolean:
            return "booléen";
        case ArgType::Integer:
            return "entier";
    }
    return "?";
}

bool has_type(const nlohmann::json& value, ArgType type) {
    switch (type) {
        case ArgType::Text:
            return value.is_string();
        case ArgType::Boolean:
            return value.is_boolean();
        case ArgType::Integer:
            return value.is_number_integer();
    }
    return false;
}

}  // namespace

void CommandTable::add(Command command) {
    std::string name = command.name;
    // A second command with the same name replaces the first. The name is copied out first because
    // `command` itself is moved into the map.
    m_commands.insert_or_assign(std::move(name), std::move(command));
}

bool CommandTable::contains(std::string_view name) const { return m_commands.find(name) != m_commands.end(); }

Outcome CommandTable::invoke(std::string_view name, std::string_view args_json,
                             app::SharedState& state) const noexcept {
    return invoke_with_bytes(name, args_json, {}, {}, Bytes::AsText, state);
}

Outcome CommandTable::invoke_with_bytes(std::string_view name, std::string_view args_json, std::string_view bytes_arg,
                                        std::string_view bytes, Bytes as, app::SharedState& state) const noexcept {
    try {
        const auto it = m_commands.find(name);
        if (it == m_commands.end()) return Outcome::failure("Commande inconnue : " + std::string(name));
        const Command& command = it->second;

        nlohmann::json args;
        // An empty argument text counts as "{}", so a command without arguments can be called with
        // nothing.
        const auto read = util::parse_outside_json(args_json.empty() ? std::string_view("{}") : args_json, args);
        if (read == util::JsonInput::TooDeep)
            return Outcome::failure("Arguments invalides pour la commande " + command.name + " : " +
                                    util::k_json_too_deep_message);
        // A JSON null is taken as an empty object. Any other non-object, or text that does not
        // parse, is refused just below.
        if (read == util::JsonInput::Parsed && args.is_null()) args = nlohmann::json::object();
        if (read != util::JsonInput::Parsed || !args.is_object())
            return Outcome::failure("Arguments invalides pour la commande " + command.name +
                                    " : un objet JSON est attendu");
        // A content argument sent raw stays raw: its rule sees an empty text.
        const bool raw =
            !bytes_arg.empty() && as == Bytes::AsBase64 && command.content_handler && bytes_arg == command.content_arg;
        // Otherwise the separate bytes overwrite any argument of that name from the JSON. For the
        // bytes "hi", AsBase64 stores "aGk=" and AsText stores "hi".
        if (!bytes_arg.empty())
            args[std::string(bytes_arg)] = raw                     ? std::string()
                                           : as == Bytes::AsBase64 ? util::encode_base64(bytes)
                                                                   : std::string(bytes);
        // Arguments not named by any rule stay in `args` and reach the handler unchecked.
        for (const ArgRule& rule : command.args) {
            const auto value = args.find(rule.name);
            if (value == args.end())
                return Outcome::failure("Argument manquant pour la commande " + command.name + " : " + rule.name);
            if (!has_type(*value, rule.type))
                return Outcome::failure("Argument invalide pour la commande " + command.name + " : " + rule.name +
                                        " doit être de type " + type_label(rule.type));
        }
        if (command.content_handler) {
            if (raw) return command.content_handler(args, Content{bytes, true}, state);
            // When not raw, the content is the argument's text itself, whether it came from the
            // JSON or from the separate bytes.
            const auto text = args.find(command.content_arg);
            if (text == args.end() || !text->is_string())
                return Outcome::failure("Argument manquant pour la commande " + command.name + " : " +
                                        command.content_arg);
            return command.content_handler(args, Content{text->get_ref<const std::string&>(), false}, state);
        }
        return command.handler(args, state);
    } catch (const std::exception& e) {
        return Outcome::failure(std::string("Erreur interne de la commande : ") + e.what());
    } catch (...) {
        return Outcome::failure("Erreur interne de la commande");
    }
}

}  // namespace commands
