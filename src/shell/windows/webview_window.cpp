/*
 * Shows the interface in a Win32 window hosting a WebView2 view, and tells the caller through
 * WindowEnd whether that worked. run_window loads the loader library from the program's folder,
 * starts COM and hands the creation function to Window::run, which creates the window, arms the
 * watchdog and asks for the environment; its callback asks for a controller, whose callback sets
 * up the view and navigates. Any failure in that chain goes through give_up, which keeps the first
 * reason and destroys the window, so the message loop ends and run reports NoWebView. Window is
 * also the host's port: work runs on detached threads and comes back through a locked queue
 * drained on a private window message.
 */
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "WebView2.h"
#include "app/identity.hpp"
#include "platform/launch.hpp"
#include "platform/windows/text.hpp"
#include "shell/shell.hpp"
#include "shell/webview/webview_host.hpp"
#include "shell/windows/com_callback.hpp"

namespace shell {
namespace {

using platform::windows::to_utf8;
using platform::windows::to_wide;
using windows::Com;
using windows::CoText;
using windows::make_callback;

// Private message that tells the UI thread to drain m_queue; in the WM_APP range, so it cannot
// clash with system messages.
constexpr UINT k_run_on_ui = WM_APP + 1;
// Id of the watchdog timer, which run sets to fire every 500 ms.
constexpr UINT_PTR k_watchdog_timer = 1;
constexpr wchar_t k_window_class[] = L"VorelaKadenzoFenetre";

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                   ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// The console Windows opened for the program alone (started by a double
// click, not from a command prompt): hidden while the window works, shown
// again when the program falls back to browser mode, which lives in it.
void show_own_console(bool show) {
    // Room for two processes is enough: a count of exactly one means only this process uses the
    // console, so a command prompt's console is left alone.
    DWORD processes[2];
    HWND console = GetConsoleWindow();
    if (console && GetConsoleProcessList(processes, 2) == 1) ShowWindow(console, show ? SW_SHOW : SW_HIDE);
}

// Formats the code as eight hex digits, e.g. HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) gives "what
// (0x80070002)".
std::string hresult_text(const char* what, HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return std::string(what) + " (" + code + ")";
}

// The window and its web view. It lives until the process ends: command
// threads may still post their answers after the window is gone.
class Window final : public WebViewPort {
  public:
    Window(const ShellConfig& config, app::SharedState& state, const commands::CommandTable& table)
        : m_config(config), m_host(*this, state, table) {}

    WindowEnd run(CreateEnvironment create_environment, std::string& error);

    void post_json(const std::string& json) override {
        if (m_view) m_view->PostWebMessageAsJson(to_wide(json).c_str());
    }
    // Thread creation throws std::system_error when no thread can be had; returning false lets the
    // host answer "busy" at once.
    bool run_in_background(std::function<void()> work) override {
        try {
            std::thread(std::move(work)).detach();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // The lock guards only the queue; the posted message wakes the UI thread, which drains every
    // queued job, so several posts may be served by one message.
    void run_on_ui(std::function<void()> work) override {
        {
            std::lock_guard lock(m_queue_mutex);
            m_queue.push_back(std::move(work));
        }
        PostMessageW(m_window, k_run_on_ui, 0, 0);
    }
    void open_externally(const std::string& address) override {
        // A failed external opening is only logged to the console.
        if (auto opened = platform::open_with_default_program(address); !opened)
            std::fprintf(stderr, "Ouverture impossible de %s : %s\n", address.c_str(), opened.error().c_str());
    }

  private:
    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    bool create_window();
    HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
    HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
    void set_up_view();
    void give_up(const std::string& reason);
    void fit_view();
    std::filesystem::path zoom_file() const { return std::filesystem::path(to_wide(m_config.data_folder)) / L"zoom"; }

    const ShellConfig& m_config;
    WebViewHost m_host;
    HWND m_window = nullptr;
    // 96 is the logical resolution that sizes are given in; create_window replaces it with the
    // system's.
    UINT m_dpi = 96;
    Com<ICoreWebView2Environment> m_environment;
    Com<ICoreWebView2Controller> m_controller;
    Com<ICoreWebView2> m_view;
    // Non-empty means the window gave way; run turns it into NoWebView.
    std::string m_fallback_reason;
    std::mutex m_queue_mutex;
    std::deque<std::function<void()>> m_queue;
};

LRESULT CALLBACK Window::window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // WM_NCCREATE is the first message carrying the Window passed to CreateWindowExW; storing it
    // here also sets m_window before CreateWindowExW returns, which create_window relies on.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_window = window;
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE find no Window and take default handling.
    return self ? self->handle(message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT Window::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_SIZE:
            fit_view();
            return 0;
        case WM_GETMINMAXINFO: {
            // The minimum is in logical pixels too: min_width 800 at 144 dpi gives 1200, then the
            // frame is added so the client area is never smaller.
            RECT frame{0, 0, MulDiv(m_config.min_width, m_dpi, 96), MulDiv(m_config.min_height, m_dpi, 96)};
            AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
            auto* info = reinterpret_cast<MINMAXINFO*>(l);
            info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
            return 0;
        }
        case WM_TIMER:
            // On time-out the window is destroyed, which also ends its timer.
            if (w == k_watchdog_timer && m_host.should_fall_back(WebViewHost::Clock::now()))
                give_up("la page ne s'est pas affichée en " + std::to_string(k_webview_ready_timeout.count()) +
                        " secondes");
            if (m_host.page_ready()) {
                // Once the page is ready the timer stops and the console opened for the program is
                // hidden.
                KillTimer(m_window, k_watchdog_timer);
                show_own_console(false);
            }
            return 0;
        case k_run_on_ui: {
            std::deque<std::function<void()>> work;
            {
                std::lock_guard lock(m_queue_mutex);
                // Jobs are swapped out and run without the lock, so a job may queue more work
                // without deadlocking; that work is handled at the next message.
                work.swap(m_queue);
            }
            for (auto& job : work) job();
            return 0;
        }
        case WM_DESTROY:
            // The controller is closed before the references are dropped, and the quit message
            // ends run's loop.
            if (m_controller) m_controller->Close();
            m_view.reset();
            m_controller.reset();
            m_environment.reset();
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY: {
            const LRESULT r = DefWindowProcW(m_window, message, w, l);
            m_window = nullptr;  // web view callbacks still due find no window
            return r;
        }
        default:
            return DefWindowProcW(m_window, message, w, l);
    }
}

bool Window::create_window() {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = window_procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(1));
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    type.lpszClassName = k_window_class;
    // The result is not checked; CreateWindowExW below fails if the class is not there.
    RegisterClassExW(&type);

    // Sizes are logical pixels: scaled to the screen's resolution, centred
    // in the work area.
    m_dpi = GetDpiForSystem();
    // With width 1000 at 120 dpi the client area is 1250 pixels wide, and AdjustWindowRectEx
    // widens it by the frame.
    RECT frame{0, 0, MulDiv(m_config.width, m_dpi, 96), MulDiv(m_config.height, m_dpi, 96)};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The whole screen stands in if the work area cannot be read.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A window larger than the work area starts at its top-left corner instead of going off
    // screen.
    const int x = work.left + std::max(0L, (work.right - work.left - width) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
    CreateWindowExW(0, k_window_class, to_wide(m_config.title).c_str(), WS_OVERLAPPEDWINDOW, x, y, width, height,
                    nullptr, nullptr, type.hInstance, this);
    // m_window is set by window_procedure during creation, so null means creation failed.
    if (!m_window) return false;
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    return true;
}

void Window::fit_view() {
    if (!m_controller) return;
    RECT bounds;
    GetClientRect(m_window, &bounds);
    // The view always fills the client area; before the controller exists there is nothing to
    // size.
    m_controller->put_Bounds(bounds);
}

// The web view could not be used: the window goes, and the caller opens the
// interface in the browser.
void Window::give_up(const std::string& reason) {
    // Only the first reason is kept; later failures follow from it.
    if (m_fallback_reason.empty()) m_fallback_reason = reason;
    show_own_console(true);
    // DestroyWindow leads to WM_DESTROY and the quit message; after WM_NCDESTROY m_window is null,
    // so a second call does nothing.
    if (m_window) DestroyWindow(m_window);
}

HRESULT Window::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
    // Callbacks still due after the window is gone do nothing.
    if (!m_window) return S_OK;  // gave up meanwhile
    if (FAILED(result) || !environment) {
        give_up(hresult_text("le moteur WebView2 n'a pas démarré", result));
        return S_OK;
    }
    // Com::reset adopts a reference, and the callback's argument is only borrowed, hence the
    // AddRef.
    environment->AddRef();
    m_environment.reset(environment);
    // The local reference goes at the end of scope; the web view keeps its own while the request
    // is pending.
    Com<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> done;
    make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
        done, IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [this](HRESULT r, ICoreWebView2Controller* c) { return on_controller(r, c); });
    if (const HRESULT hr = environment->CreateCoreWebView2Controller(m_window, done.get()); FAILED(hr))
        give_up(hresult_text("la vue WebView2 n'a pas pu être créée", hr));
    return S_OK;
}

HRESULT Window::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
    if (!m_window) return S_OK;  // closed meanwhile
    if (FAILED(result) || !controller) {
        give_up(hresult_text("la vue WebView2 n'a pas pu être créée", result));
        return S_OK;
    }
    controller->AddRef();
    m_controller.reset(controller);
    if (const HRESULT hr = controller->get_CoreWebView2(m_view.put()); FAILED(hr) || !m_view) {
        give_up(hresult_text("la vue WebView2 est inutilisable", hr));
        return S_OK;
    }
    set_up_view();
    return S_OK;
}

void Window::set_up_view() {
    Com<ICoreWebView2Settings> settings;
    // Settings that cannot be read are not fatal; the view keeps its defaults.
    if (SUCCEEDED(m_view->get_Settings(settings.put())) && settings) {
#ifdef NDEBUG
        // Developer tools and the default context menu are on only in debug builds.
        const BOOL developer = FALSE;
#else
        const BOOL developer = TRUE;
#endif
        settings->put_AreDevToolsEnabled(developer);
        settings->put_AreDefaultContextMenusEnabled(developer);
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_IsZoomControlEnabled(TRUE);
        settings->put_IsWebMessageEnabled(TRUE);
    }

    EventRegistrationToken token;
    Com<ICoreWebView2WebResourceRequestedEventHandler> serve;
    make_callback<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                  ICoreWebView2WebResourceRequestedEventArgs*>(
        serve, IID_ICoreWebView2WebResourceRequestedEventHandler,
        [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            Com<ICoreWebView2WebResourceRequest> request;
            CoText uri;
            // On any failure the request is left unanswered by the host and goes on to the web
            // view.
            if (FAILED(args->get_Request(request.put())) || FAILED(request->get_Uri(uri.put()))) return S_OK;
            auto served = m_host.serve(to_utf8(uri.get()));
            if (!served) return S_OK;
            Com<IStream> body;
            // The stream gets its own copy of the bytes, so `served` may go when the handler
            // returns.
            body.reset(SHCreateMemStream(reinterpret_cast<const BYTE*>(served->body.data()),
                                         static_cast<UINT>(served->body.size())));
            Com<ICoreWebView2WebResourceResponse> response;
            if (SUCCEEDED(m_environment->CreateWebResourceResponse(body.get(), served->status,
                                                                   to_wide(served->reason).c_str(),
                                                                   to_wide(served->headers).c_str(), response.put())))
                args->put_Response(response.get());
            return S_OK;
        });
    const std::wstring filter = to_wide(std::string(k_webview_origin) + "*");
    m_view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    // The same token is reused for every registration; no handler is ever removed, so its value is
    // not kept.
    m_view->add_WebResourceRequested(serve.get(), &token);

    Com<ICoreWebView2WebMessageReceivedEventHandler> receive;
    make_callback<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                  ICoreWebView2WebMessageReceivedEventArgs*>(
        receive, IID_ICoreWebView2WebMessageReceivedEventHandler,
        [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            CoText source, json;
            // The source address is the page's, which on_message checks against the origin.
            if (SUCCEEDED(args->get_Source(source.put())) && SUCCEEDED(args->get_WebMessageAsJson(json.put())))
                m_host.on_message(to_utf8(source.get()), to_utf8(json.get()));
            return S_OK;
        });
    m_view->add_WebMessageReceived(receive.get(), &token);

    Com<ICoreWebView2NavigationStartingEventHandler> navigate;
    make_callback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                  ICoreWebView2NavigationStartingEventArgs*>(
        navigate, IID_ICoreWebView2NavigationStartingEventHandler,
        [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            CoText uri;
            // An address that cannot be read is cancelled as well.
            if (FAILED(args->get_Uri(uri.put())) || !m_host.on_navigation(to_utf8(uri.get()), false))
                args->put_Cancel(TRUE);
            return S_OK;
        });
    m_view->add_NavigationStarting(navigate.get(), &token);

    Com<ICoreWebView2NewWindowRequestedEventHandler> new_window;
    make_callback<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                  ICoreWebView2NewWindowRequestedEventArgs*>(
        new_window, IID_ICoreWebView2NewWindowRequestedEventHandler,
        [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            CoText uri;
            // The host's answer is not needed: Handled without a new window means none opens,
            // while an allowed address still goes to the default program.
            if (SUCCEEDED(args->get_Uri(uri.put()))) m_host.on_navigation(to_utf8(uri.get()), true);
            args->put_Handled(TRUE);  // handled without a new window: none opens
            return S_OK;
        });
    m_view->add_NewWindowRequested(new_window.get(), &token);

    // The zoom the user chose comes back at the next start.
    double zoom = 0;
    // A missing file or a value outside 0.25 to 5 leaves the default zoom.
    if (std::ifstream in(zoom_file()); in >> zoom && zoom >= 0.25 && zoom <= 5) m_controller->put_ZoomFactor(zoom);
    Com<ICoreWebView2ZoomFactorChangedEventHandler> zoomed;
    make_callback<ICoreWebView2ZoomFactorChangedEventHandler, ICoreWebView2Controller*, IUnknown*>(
        zoomed, IID_ICoreWebView2ZoomFactorChangedEventHandler, [this](ICoreWebView2Controller* c, IUnknown*) {
            double factor = 1;
            // Each change overwrites the file with the new factor.
            if (SUCCEEDED(c->get_ZoomFactor(&factor))) std::ofstream(zoom_file()) << factor;
            return S_OK;
        });
    m_controller->add_ZoomFactorChanged(zoomed.get(), &token);

    // Registered before the navigation so that the first document already gets the bridge.
    m_view->AddScriptToExecuteOnDocumentCreated(to_wide(webview_bridge_script()).c_str(), nullptr);
    fit_view();
    m_controller->put_IsVisible(TRUE);
    // Navigation comes last, once every handler is in place.
    m_view->Navigate(to_wide(std::string(k_webview_start_address)).c_str());
}

WindowEnd Window::run(CreateEnvironment create_environment, std::string& error) {
    if (!create_window()) {
        error = "création de la fenêtre impossible : " + platform::windows::last_error_text();
        return WindowEnd::Failed;
    }
    // The page has its time from here, web view start-up included.
    m_host.start_watchdog(WebViewHost::Clock::now());
    // The timer polls every 500 ms; the timeout itself lives in WebViewHost.
    SetTimer(m_window, k_watchdog_timer, 500, nullptr);
    std::error_code ignored;
    // The data folder is made before the environment is started on it; errors are left to the
    // environment to report.
    std::filesystem::create_directories(std::filesystem::path(to_wide(m_config.data_folder)), ignored);

    Com<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done;
    make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>(
        done, IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [this](HRESULT r, ICoreWebView2Environment* e) { return on_environment(r, e); });
    // A null browser folder selects the installed runtime; the completion handler is called later,
    // through this thread's message loop.
    const HRESULT hr = create_environment(nullptr, to_wide(m_config.data_folder).c_str(), nullptr, done.get());
    if (FAILED(hr))
        give_up(hresult_text(hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? "aucun moteur WebView2 n'est installé"
                                                                            : "le moteur WebView2 n'a pas démarré",
                             hr));

    MSG message;
    // Runs until WM_DESTROY posts the quit message; GetMessageW's -1 on error also ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Any give_up turns the window's end into a fallback to the browser.
    if (!m_fallback_reason.empty()) {
        error = m_fallback_reason;
        return WindowEnd::NoWebView;
    }
    return WindowEnd::Closed;
}

// The loader is taken from the program's own folder only, never from the
// current folder or the search path.
HMODULE load_loader() {
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    // A length of MAX_PATH means the path was truncated, so no library is loaded.
    if (length == 0 || length == MAX_PATH) return nullptr;
    const auto loader = std::filesystem::path(own).parent_path() / L"WebView2Loader.dll";
    // A full path with LOAD_WITH_ALTERED_SEARCH_PATH also makes the library's dependencies resolve
    // from its own folder.
    return LoadLibraryExW(loader.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

WindowEnd run_window(const ShellConfig& config, app::SharedState& state, const commands::CommandTable& table,
                     std::string& error) {
    HMODULE loader = load_loader();
    if (!loader) {
        error = "WebView2Loader.dll est absent du dossier du programme";
        return WindowEnd::NoWebView;
    }
    auto create = reinterpret_cast<CreateEnvironment>(
        reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
    if (!create) {
        error = "WebView2Loader.dll est incomplet";
        return WindowEnd::NoWebView;
    }
    // WebView2 needs a single-threaded apartment on the UI thread.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        error = "COM indisponible";
        return WindowEnd::NoWebView;
    }
    // Left on the heap on purpose, since detached command threads may still call run_on_ui after
    // run returns.
    auto* window = new Window(config, state, table);  // see Window: never destroyed
    return window->run(create, error);
}

}  // namespace shell
