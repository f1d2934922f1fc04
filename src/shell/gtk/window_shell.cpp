/*
 * Runs the interface in a GTK window with a WebKit view that loads packaged files through a custom
 * URI scheme and reaches the commands through a script message handler. run_window builds the web
 * context, registers on_scheme_request for the scheme, wires the "vorela" handler to on_invoke and
 * injects the bridge script, then blocks in gtk_main until the window is destroyed. on_invoke runs
 * each command on a detached thread and passes the result back to the main loop through
 * g_idle_add, where deliver_reply answers the page. on_decide_policy keeps navigation inside the
 * window and hands allowed outside addresses to the default program.
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/packaged_files.hpp"
#include "app/identity.hpp"
#include "platform/launch.hpp"
#include "shell/shell.hpp"
#include "util/allowed_addresses.hpp"

namespace shell {
namespace {

// Passed to on_invoke as signal user data; run_window keeps it in a static, so worker threads can
// still reach it after any call returns.
struct WindowContext {
    app::SharedState* state;
    const commands::CommandTable* table;
};

// The answer of a command computed on a worker thread, carried back to the
// main loop, where the only calls into WebKit are allowed.
struct PendingReply {
    // Holds its own reference on the reply and on the JS context; deliver_reply drops both.
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    commands::Outcome outcome;
};

// Answers the page with the string value, with null, or with the error text, then releases the
// reply, the context and the PendingReply itself, so it must run exactly once for each one.
// Returning G_SOURCE_REMOVE keeps the idle source from running it again.
gboolean deliver_reply(gpointer data) {
    auto* pending = static_cast<PendingReply*>(data);
    if (pending->outcome.ok) {
        JSCValue* value = pending->outcome.value
                              ? jsc_value_new_string(pending->context, pending->outcome.value->c_str())
                              : jsc_value_new_null(pending->context);
        webkit_script_message_reply_return_value(pending->reply, value);
        g_object_unref(value);
    } else {
        webkit_script_message_reply_return_error_message(pending->reply, pending->outcome.error.c_str());
    }
    webkit_script_message_reply_unref(pending->reply);
    g_object_unref(pending->context);
    delete pending;
    return G_SOURCE_REMOVE;
}

// Gives an empty string when the property is missing or is not a string; the copy made by
// jsc_value_to_string is freed here.
std::string property_text(JSCValue* object, const char* name) {
    JSCValue* v = jsc_value_object_get_property(object, name);
    std::string out;
    if (v && jsc_value_is_string(v)) {
        char* s = jsc_value_to_string(v);
        out = s;
        g_free(s);
    }
    if (v) g_object_unref(v);
    return out;
}

// Returning TRUE tells WebKit that the reply is handled, either right here or later from
// deliver_reply.
gboolean on_invoke(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* ctx = static_cast<WindowContext*>(data);
    if (!jsc_value_is_object(message)) {
        webkit_script_message_reply_return_error_message(reply, "Message du pont invalide");
        return TRUE;
    }
    // A missing or non-string nom or args becomes an empty string and is passed on as it is.
    std::string name = property_text(message, "nom");
    std::string args = property_text(message, "args");
    // The references taken here keep the reply and the context alive until deliver_reply runs,
    // whichever path produces the outcome.
    auto* pending = new PendingReply{
        webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}};
    // Commands may block (files, sockets): they never run on the main loop.
    try {
        std::thread([ctx, pending, name = std::move(name), args = std::move(args)] {
            // Only the command runs off the main loop; every WebKit call waits for deliver_reply
            // on the main loop. ctx points at the static context, so it stays valid for the
            // thread.
            pending->outcome = ctx->table->invoke(name, args, *ctx->state);
            g_idle_add(deliver_reply, pending);
        }).detach();
    } catch (const std::exception&) {
        // No thread to be had: the call fails, the window keeps running.
        pending->outcome = commands::Outcome::failure("Hôte occupé : réessayez dans quelques secondes.");
        // Still on the main loop here, so the reply can be delivered at once.
        deliver_reply(pending);
    }
    return TRUE;
}

// The window shows only its own pages. A link or a script that would take
// it elsewhere is stopped; an address the host may open goes to the
// default browser instead.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    // Any other decision type gets WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    // Only in-window navigation that window_may_navigate allows goes on; a request for a new
    // window is never opened in the view.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && window_may_navigate(address)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    // A stopped address that is_allowed_address accepts goes to the default program; any other one
    // is just dropped.
    if (util::is_allowed_address(address)) {
        if (auto opened = platform::open_with_default_program(address); !opened)
            std::fprintf(stderr, "Ouverture impossible de %s : %s\n", address.c_str(), opened.error().c_str());
    }
    return TRUE;
}

// Prints each message as "ESSAI: <text>"; the text "quitter" destroys the window, which ends
// gtk_main through the destroy handler.
void on_test_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer window) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* text = jsc_value_to_string(value);
    std::printf("ESSAI: %s\n", text);
    std::fflush(stdout);
    if (std::string(text) == "quitter") gtk_widget_destroy(GTK_WIDGET(window));
    g_free(text);
}

// A missing or empty path is read as "/". The bytes move into a heap string that the GBytes owns
// and deletes when its last reference goes, so the stream can outlive this call.
void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto file = app::read_packaged(path && *path ? path : "/");
    if (!file) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Fichier introuvable");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const gsize size = file->bytes.size();
    auto* owned = new std::string(std::move(file->bytes));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    const std::string type(app::content_type_for(file->path));
    // The scheme response takes the MIME type without parameters: "text/html; charset=utf-8"
    // becomes "text/html".
    webkit_uri_scheme_response_set_content_type(response, type.substr(0, type.find(';')).c_str());
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // These unrefs drop only this function's references; WebKit keeps its own while it reads the
    // response.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

gboolean on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
    std::fputs("Le moteur web s'est arrêté : rechargement de l'interface.\n", stderr);
    // Reloading rebuilds the page after the web process dies; returning FALSE lets other handlers
    // of the signal run as well.
    webkit_web_view_reload(view);
    return FALSE;
}

// Reads the whole file as raw bytes, with no newline conversion.
std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

WindowEnd run_window(const ShellConfig& config, app::SharedState& state, const commands::CommandTable& table,
                     std::string& error) {
    // Without a display, gtk_init_check fails and the caller gets NoDisplay instead of the process
    // ending inside GTK.
    if (!gtk_init_check(nullptr, nullptr)) return WindowEnd::NoDisplay;

    // Keeps the engine's stored data and cache under the folders from the configuration.
    WebKitWebsiteDataManager* data_manager =
        webkit_website_data_manager_new("base-data-directory", config.data_folder.c_str(), "base-cache-directory",
                                        config.cache_folder.c_str(), nullptr);
    WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data_manager);
    if (!web_context) {
        error = "contexte du moteur web indisponible";
        return WindowEnd::Failed;
    }
    webkit_web_context_register_uri_scheme(web_context, app::k_scheme, on_scheme_request, nullptr, nullptr);
    // One page of packaged files and no browsing: the engine's memory caches
    // for visited pages and resources only cost memory here.
    webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    static WindowContext window_context;
    window_context = {&state, &table};
    // The detailed signal name matches only messages to the "vorela" handler, registered with
    // reply so that each call from the page can get an answer.
    g_signal_connect(content, "script-message-with-reply-received::vorela", G_CALLBACK(on_invoke), &window_context);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "vorela", nullptr);
    // The bridge goes into the top frame only, before any script of the page runs.
    WebKitUserScript* bridge =
        webkit_user_script_new(window_bridge_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);

    // The probe script is read from the configured file and injected the same way, at document
    // start in the top frame.
    if (!config.test_script.empty()) {
        // Test-only: lets a test drive the real window and read its answers on stdout.
        g_signal_connect(content, "script-message-received::essai", G_CALLBACK(on_test_message), window);
        webkit_user_content_manager_register_script_message_handler(content, "essai");
        WebKitUserScript* probe =
            webkit_user_script_new(read_text_file(config.test_script).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, probe);
        webkit_user_script_unref(probe);
    }

    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    // The interface is one page that never navigates back: no back/forward page cache.
    webkit_settings_set_enable_page_cache(settings, FALSE);
    // Forms and lists drawn by the engine's own painter: the accelerated
    // compositor (a GL context, its tiles and, without a GPU, a software GL)
    // about doubles the web process's memory and gains nothing for pages
    // without 3D or video; it is also where GL drivers leave windows blank.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Features the program never uses.
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

    gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
    gtk_window_set_role(GTK_WINDOW(window), app::k_window_label);
    gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    // Destroying the window quits gtk_main, which is when run_window returns Closed.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), config.start_address.c_str());
    gtk_widget_show_all(window);
    gtk_main();
    return WindowEnd::Closed;
}

}  // namespace shell
