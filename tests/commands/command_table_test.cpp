/*
 * Checks CommandTable::invoke on three sample commands. It covers argument parsing and type
 * checks, the exact error texts, and that a handler runs only when its arguments pass, through a
 * run counter carried across the cases.
 */
#include "commands/command_table.hpp"

#include <gtest/gtest.h>

namespace {

// The handlers capture runs by reference, so the counter must outlive the table.
commands::CommandTable sample_table(int& runs) {
    commands::CommandTable table;
    table.add(
        {"saluer",
         {{"nom", commands::ArgType::Text}, {"poli", commands::ArgType::Boolean}, {"n", commands::ArgType::Integer}},
         [&runs](const nlohmann::json& args, app::SharedState&) {
             ++runs;
             return commands::Outcome::text("Bonjour " + args["nom"].get<std::string>());
         }});
    table.add({"rien", {}, [&runs](const nlohmann::json&, app::SharedState&) {
                   ++runs;
                   return commands::Outcome::nothing();
               }});
    // Lets the test see that an exception from a handler comes back as an error outcome instead of
    // propagating.
    table.add({"casse", {}, [](const nlohmann::json&, app::SharedState&) -> commands::Outcome {
                   throw std::runtime_error("boum");
               }});
    return table;
}

TEST(CommandTable, DispatchesChecksAndRefuses) {
    int runs = 0;
    const auto table = sample_table(runs);
    app::SharedState state;
    const struct {
        const char* name;
        const char* args;
        bool ok;
        const char* text;  // value or error
        // The counter stays at 2 for every refused call, which shows that refused or unknown
        // commands never reach a counting handler.
        int runs_after;
    } cases[] = {
        {"saluer", R"({"nom":"Awa","poli":true,"n":2})", true, "Bonjour Awa", 1},
        {"rien", "", true, nullptr, 2},
        {"absente", "{}", false, "Commande inconnue : absente", 2},
        {"saluer", R"({"poli":true,"n":2})", false, "Argument manquant pour la commande saluer : nom", 2},
        {"saluer", R"({"nom":3,"poli":true,"n":2})", false,
         "Argument invalide pour la commande saluer : nom doit être de type texte", 2},
        {"saluer", R"({"nom":"a","poli":"oui","n":2})", false,
         "Argument invalide pour la commande saluer : poli doit être de type booléen", 2},
        {"saluer", R"({"nom":"a","poli":true,"n":2.5})", false,
         "Argument invalide pour la commande saluer : n doit être de type entier", 2},
        {"saluer", "[1]", false, "Arguments invalides pour la commande saluer : un objet JSON est attendu", 2},
        {"saluer", "{pas du json", false, "Arguments invalides pour la commande saluer : un objet JSON est attendu", 2},
        {"casse", "{}", false, "Erreur interne de la commande : boum", 2},
    };
    for (const auto& c : cases) {
        const auto outcome = table.invoke(c.name, c.args, state);
        EXPECT_EQ(outcome.ok, c.ok) << c.name << " " << c.args;
        // Three shapes of outcome: an error text, a value text, or no value at all, as "rien"
        // returns.
        if (!c.ok) {
            EXPECT_EQ(outcome.error, c.text);
        } else if (c.text) {
            EXPECT_EQ(outcome.value.value_or("<null>"), c.text);
        } else {
            EXPECT_FALSE(outcome.value.has_value());
        }
        EXPECT_EQ(runs, c.runs_after) << c.name << " " << c.args;
    }
}

}  // namespace
