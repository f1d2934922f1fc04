/*
 * Drives the web view host without a real window through FakePort, which records posted messages
 * and opened addresses. FakePort also queues background and UI work instead of running it. A test
 * sends bridge messages or navigations to the host, calls run_all to let the queued work run, then
 * inspects what was posted. The tests cover serving packaged files, bridge answers and refusals,
 * where navigations go, and the ready watchdog.
 */
#include "shell/webview/webview_host.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

#include "app/identity.hpp"

namespace {

using Clock = shell::WebViewHost::Clock;

// The web view as the window logic sees it: work queued instead of run on
// threads, so a test decides when the worker and the UI thread get their turn.
class FakePort : public shell::WebViewPort {
  public:
    // Each posted answer is parsed so tests compare JSON values rather than text and key order.
    void post_json(const std::string& json) override { posted.push_back(nlohmann::json::parse(json)); }
    // Turning workers_available off makes this report failure, which lets a test act out a busy
    // host.
    bool run_in_background(std::function<void()> work) override {
        if (!workers_available) return false;
        background.push_back(std::move(work));
        return true;
    }
    void run_on_ui(std::function<void()> work) override { ui.push_back(std::move(work)); }
    void open_externally(const std::string& address) override { opened.push_back(address); }

    // This runs queued work until both queues are empty, background first; UI work queued along
    // the way is picked up in the same loop, so a command and its answer complete in one call.
    void run_all() {
        while (!background.empty() || !ui.empty()) {
            auto& queue = background.empty() ? ui : background;
            auto work = std::move(queue.front());
            queue.pop_front();
            work();
        }
    }

    bool workers_available = true;
    std::vector<nlohmann::json> posted;
    std::vector<std::string> opened;
    std::deque<std::function<void()>> background, ui;
};

class WebViewHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_table.add(
            {"taille", {{"contenu", commands::ArgType::Text}}, [](const nlohmann::json& args, app::SharedState&) {
                 return commands::Outcome::text(std::to_string(args["contenu"].get<std::string>().size()));
             }});
        m_table.add({"echec", {}, [](const nlohmann::json&, app::SharedState&) {
                         return commands::Outcome::failure("Écriture fichier impossible : disque plein");
                     }});
    }
    // The host treats this origin as its own page; bridge messages from any other origin are
    // ignored.
    static constexpr std::string_view page = "https://app.vorela/index.html";
    FakePort m_port;
    app::SharedState m_state;
    commands::CommandTable m_table;
    // It is declared after the port, state and table, so those are constructed before the host
    // that takes them.
    shell::WebViewHost m_host{m_port, m_state, m_table};
};

TEST_F(WebViewHostTest, ServesPackagedFilesInLookupOrderWithTypesAndPolicy) {
    const auto index = m_host.serve("https://app.vorela/index.html");
    ASSERT_TRUE(index);
    const std::string page_text = index->body;
    EXPECT_NE(page_text.find("<title>VORELA Kadenzo"), std::string::npos);

    struct Case {
        std::string_view uri;
        std::string_view type;
        bool same_as_index;
    };
    // Paths with no matching file, a query or a fragment all get the index page; real files keep
    // their own type, and every answer carries the policy header.
    for (const Case& c : std::initializer_list<Case>{
             {"https://app.vorela/", "text/html; charset=utf-8", true},
             {"https://app.vorela/index", "text/html; charset=utf-8", true},
             {"https://app.vorela/index.html?v=2#haut", "text/html; charset=utf-8", true},
             {"https://app.vorela/nulle/part", "text/html; charset=utf-8", true},
             {"https://app.vorela/favicon.svg", "image/svg+xml", false},
             {"https://app.vorela/icon-192.png", "image/png", false},
         }) {
        SCOPED_TRACE(std::string(c.uri));
        const auto served = m_host.serve(c.uri);
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
        EXPECT_EQ(served->headers.rfind("Content-Type: " + std::string(c.type) + "\r\n", 0), 0u) << served->headers;
        EXPECT_NE(served->headers.find("\r\nContent-Security-Policy: " + std::string(app::k_content_security_policy)),
                  std::string::npos);
        EXPECT_EQ(served->body == page_text, c.same_as_index);
    }
    // Another origin is never answered from the program's files.
    for (const std::string_view other :
         {"https://app.vorela.example/index.html", "http://app.vorela/index.html", "https://exemple.com/"})
        EXPECT_FALSE(m_host.serve(other)) << other;
}

TEST_F(WebViewHostTest, BridgeAnswersOnTheUiThreadWithResultsAndErrors) {
    // The arguments are a JSON string inside the message, which is why the inner quotes are
    // escaped.
    m_host.on_message(page, R"({"id":1,"nom":"taille","args":"{\"contenu\":\"été\"}"})");
    m_host.on_message(page, R"({"id":2,"nom":"echec","args":"{}"})");
    m_host.on_message(page, R"({"id":3,"nom":"inconnue","args":"{}"})");
    m_host.on_message(page, R"({"id":4,"nom":"taille","args":"{}"})");
    EXPECT_TRUE(m_port.posted.empty()) << "no command runs on the UI thread";
    m_port.run_all();
    // Answers may arrive in any order, so they are indexed by id before checking.
    ASSERT_EQ(m_port.posted.size(), 4u);
    std::map<int, nlohmann::json> by_id;
    for (const auto& answer : m_port.posted) by_id[answer["id"].get<int>()] = answer;
    // "été" is 5 bytes in UTF-8, two for each é, so taille answers 5.
    EXPECT_EQ(by_id[1], (nlohmann::json{{"id", 1}, {"ok", true}, {"resultat", "5"}}));
    EXPECT_EQ(by_id[2],
              (nlohmann::json{{"id", 2}, {"ok", false}, {"erreur", "Écriture fichier impossible : disque plein"}}));
    EXPECT_FALSE(by_id[3]["ok"]);
    EXPECT_FALSE(by_id[3]["erreur"].get<std::string>().empty());
    // A call without the required contenu argument fails too.
    EXPECT_FALSE(by_id[4]["ok"]);
}

TEST_F(WebViewHostTest, BridgeRefusesMalformedCallsAndOtherPages) {
    // A missing args field or a nom that is not a string is answered before any work is queued,
    // since the id is known.
    m_host.on_message(page, R"({"id":7,"nom":"taille"})");
    m_host.on_message(page, R"({"id":8,"nom":5,"args":"{}"})");
    ASSERT_EQ(m_port.posted.size(), 2u);
    EXPECT_EQ(m_port.posted[0], (nlohmann::json{{"id", 7}, {"ok", false}, {"erreur", "Message du pont invalide"}}));
    EXPECT_EQ(m_port.posted[1]["erreur"], "Message du pont invalide");

    // Nothing to answer to, or not the window's own page: ignored.
    m_host.on_message(page, "pas du JSON");
    // Without an id there is nothing to address an answer to, so nothing is posted.
    m_host.on_message(page, R"({"nom":"taille","args":"{}"})");
    // A message from another origin is dropped even when the call itself is valid.
    m_host.on_message("https://exemple.com/", R"({"id":9,"nom":"echec","args":"{}"})");
    m_port.run_all();
    EXPECT_EQ(m_port.posted.size(), 2u);

    // With no worker free, the call is refused at once with a busy message instead of being
    // queued.
    m_port.workers_available = false;
    m_host.on_message(page, R"({"id":10,"nom":"echec","args":"{}"})");
    ASSERT_EQ(m_port.posted.size(), 3u);
    EXPECT_EQ(m_port.posted[2]["erreur"], "Hôte occupé : réessayez dans quelques secondes.");
}

TEST_F(WebViewHostTest, NavigationStaysInTheAppAndAllowedAddressesGoToTheOpener) {
    struct Case {
        std::string_view uri;
        bool new_window;
        bool allowed;
        bool opened;
    };
    // Same-origin, blob and about:blank loads stay in the window, and no new window is allowed,
    // not even for the app's own page. Only the allowed external address goes to the opener,
    // whether in place or as a new window.
    for (const Case& c : std::initializer_list<Case>{
             {"https://app.vorela/index.html", false, true, false},
             {"blob:https://app.vorela/1b2c", false, true, false},
             {"about:blank", false, true, false},
             {"https://exemple.com/", false, false, false},
             {"https://app.vorela.exemple.com/", false, false, false},
             {"https://wa.me/22500000000?text=Bonjour", false, false, true},
             {"https://wa.me/22500000000", true, false, true},
             {"https://app.vorela/index.html", true, false, false},
             {"file:///C:/Windows/win.ini", true, false, false},
         }) {
        SCOPED_TRACE(std::string(c.uri));
        m_port.opened.clear();
        EXPECT_EQ(m_host.on_navigation(c.uri, c.new_window), c.allowed);
        EXPECT_EQ(m_port.opened.size(), c.opened ? 1u : 0u);
    }
}

TEST_F(WebViewHostTest, WatchdogFallsBackOnlyWhenThePageStaysSilent) {
    const auto start = Clock::now();
    // Before start_watchdog there is no deadline, so even an hour later there is no fallback.
    EXPECT_FALSE(m_host.should_fall_back(start + std::chrono::hours(1))) << "not started";
    m_host.start_watchdog(start);
    EXPECT_FALSE(m_host.should_fall_back(start + shell::k_webview_ready_timeout - std::chrono::milliseconds(1)));
    // The boundary is inclusive: exactly the timeout after start triggers the fallback.
    EXPECT_TRUE(m_host.should_fall_back(start + shell::k_webview_ready_timeout));

    // Only the page itself can say it is ready.
    m_host.on_message("https://exemple.com/", R"({"type":"pret"})");
    EXPECT_TRUE(m_host.should_fall_back(start + shell::k_webview_ready_timeout));
    // Once the page reports ready, the fallback stays off however late the check comes.
    m_host.on_message(page, R"({"type":"pret"})");
    EXPECT_TRUE(m_host.page_ready());
    EXPECT_FALSE(m_host.should_fall_back(start + std::chrono::hours(1)));
}

TEST(WebViewFallbackMessage, NamesTheRuntimeToInstallAndTheReason) {
    // The reason passed in must appear in the message, after the fixed opening and the runtime's
    // name.
    const std::string message = shell::webview_fallback_message("aucun moteur WebView2 n'est installé");
    EXPECT_EQ(message.rfind("Le composant d'affichage de Windows (WebView2) est introuvable : l'application s'ouvre "
                            "dans votre navigateur.",
                            0),
              0u);
    EXPECT_NE(message.find("« Microsoft Edge WebView2 Runtime »"), std::string::npos);
    EXPECT_NE(message.find("aucun moteur WebView2 n'est installé"), std::string::npos);
}

}  // namespace
