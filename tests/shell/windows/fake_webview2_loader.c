/* A stand-in for WebView2Loader.dll, for checking the program's window under
 * Wine, where no web view runtime exists. Its environment, controller and web
 * view are built on the SDK's own interface declarations (WebView2.h): every
 * method the program calls is found at the slot the SDK gives it.
 *
 * Once the program navigates, the fake web view plays a visit on timers of
 * the program's own message loop, as the real one raises its events there:
 *   1. the start address's navigation, then its resource request;
 *   2. the page's ready message and two bridge calls (a known command, an
 *      unknown one), then waits for the answers posted back;
 *   3. a navigation and a new window towards an outside address;
 *   4. closes the window.
 * What the program did is written, one "key: value" line each, to the file
 * named by VORELA_FAUX_WEBVIEW2_JOURNAL. */
#define COBJMACROS
#include <windows.h>
#include <objbase.h>
#include <stdio.h>
#include <string.h>

#include "WebView2.h"

/* Assigns a function to the vtable member with this name, so the slot is chosen by its place in
   the SDK's declared structure and not by counting; the cast through void* lets functions whose
   first parameter is IUnknown* or a Fake sit in any interface's slots. */
#define SLOT(vtbl, member, fn) ((vtbl).member = (void*)(fn))

/* One layout serves every fake object: casting a Fake* to any interface pointer works because
   lpVtbl is the first field, which is where COM callers look for the table. */
typedef struct Fake {
    const void* lpVtbl;
    LONG refs;
    /* per kind */
    WCHAR* uri;
    WCHAR* json;
    BOOL cancel;
    BOOL handled;
    IUnknown* response;
    int status;
    WCHAR* headers;
    IStream* content;
} Fake;

/* Stays NULL when the journal variable is unset, and note() then writes nothing. */
static FILE* journal;
/* The window given to CreateCoreWebView2Controller; play() posts WM_CLOSE to it at the last step. */
static HWND parent;
/* Completion and event handlers are AddRef'd when stored and kept for the rest of the process;
   each global holds only the most recently registered handler of its kind. */
static ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environment_done;
static ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* controller_done;
static ICoreWebView2WebResourceRequestedEventHandler* on_resource;
static ICoreWebView2WebMessageReceivedEventHandler* on_message;
static ICoreWebView2NavigationStartingEventHandler* on_navigation;
static ICoreWebView2NewWindowRequestedEventHandler* on_new_window;
/* A CoTaskMem copy of the address passed to Navigate; it becomes the source and resource address
   of every event in steps 0 and 1. */
static WCHAR* start_uri;
/* Counts PostWebMessageAsJson calls; step 2 waits until it reaches 2. */
static int answers;
/* State of play(): 0 navigation and resource, 1 bridge messages, 2 outside address and new window,
   3 or more closes. */
static int step;
/* Timer ticks spent in step 2 while fewer than two answers have come back. */
static int waited;

/* Filled by set_up() before any object is handed out; the event-argument objects built on the
   stack point at these same tables. */
static ICoreWebView2EnvironmentVtbl environment_vtbl;
static ICoreWebView2ControllerVtbl controller_vtbl;
static ICoreWebView2Vtbl view_vtbl;
static ICoreWebView2SettingsVtbl settings_vtbl;
static ICoreWebView2NavigationStartingEventArgsVtbl navigation_vtbl;
static ICoreWebView2WebResourceRequestedEventArgsVtbl resource_args_vtbl;
static ICoreWebView2WebResourceRequestVtbl request_vtbl;
static ICoreWebView2WebResourceResponseVtbl response_vtbl;
static ICoreWebView2WebMessageReceivedEventArgsVtbl message_vtbl;
static ICoreWebView2NewWindowRequestedEventArgsVtbl new_window_vtbl;

/* The four long-lived objects; set_up() rebuilds them with a count of 1 each time the export is
   called. */
static Fake environment, controller, view, settings;

/* One line per note: line breaks inside a value (header lists) become " | ". */
static void note(const char* key, const WCHAR* value) {
    /* Both buffers are 8192 bytes; the UTF-8 text is converted once, then copied into line with
       separators added. */
    char text[8192], line[8192];
    WideCharToMultiByte(CP_UTF8, 0, value ? value : L"", -1, text, sizeof text, NULL, NULL);
    size_t out = 0;
    /* The bound leaves room for the three-byte " | " and the terminating zero: at out = 8187 the
       check 8191 < 8192 still passes, a newline brings out to 8190, and line[8190] takes the zero. */
    for (const char* c = text; *c && out + 4 < sizeof line; ++c) {
        if (*c == '\r') continue;
        if (*c == '\n') {
            memcpy(line + out, " | ", 3);
            out += 3;
        } else {
            line[out++] = *c;
        }
    }
    line[out] = 0;
    if (journal) {
        fprintf(journal, "%s: %s\n", key, line);
        fflush(journal);
    }
}

/* Hands out strings in CoTaskMem, the allocator the WebView2 getters use for LPWSTR results, so
   the program can free what get_Uri, get_Source and get_WebMessageAsJson return. */
static WCHAR* copy_text(const WCHAR* text) {
    size_t size = (wcslen(text) + 1) * sizeof(WCHAR);
    WCHAR* out = CoTaskMemAlloc(size);
    memcpy(out, text, size);
    return out;
}

/* Default fillers for vtable slots: not_implemented for the environment, view and argument
   objects, accepted for the controller and settings, so their setters succeed unseen. */
static HRESULT STDMETHODCALLTYPE not_implemented(void) { return E_NOTIMPL; }
static HRESULT STDMETHODCALLTYPE accepted(void) { return S_OK; }

/* Only IUnknown is answered; a query for any other interface, even the object's own, returns
   E_NOINTERFACE with *out set to NULL. */
static HRESULT STDMETHODCALLTYPE query_interface(IUnknown* self, REFIID iid, void** out) {
    if (IsEqualIID(iid, &IID_IUnknown)) {
        *out = self;
        ((Fake*)self)->refs++;
        return S_OK;
    }
    *out = NULL;
    return E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE add_ref(IUnknown* self) { return ++((Fake*)self)->refs; }
static ULONG STDMETHODCALLTYPE release(IUnknown* self) {
    /* Event objects live on the stack of the step that raised them; the
     * long-lived ones are static: nothing is freed. */
    return --((Fake*)self)->refs;
}

/* Sets every pointer-sized slot of the table to stub, then puts the three IUnknown methods in the
   first three slots, where every COM vtable starts. */
static void fill(void* vtbl, size_t size, void* stub) {
    void** slots = vtbl;
    for (size_t i = 0; i < size / sizeof(void*); ++i) slots[i] = stub;
    slots[0] = (void*)query_interface;
    slots[1] = (void*)add_ref;
    slots[2] = (void*)release;
}

/* Returns the object by value with every per-kind field zeroed and a count of 1. */
static Fake make(const void* vtbl) {
    Fake f;
    memset(&f, 0, sizeof f);
    f.lpVtbl = vtbl;
    f.refs = 1;
    return f;
}

/* --- the event arguments ---------------------------------------------------- */
static HRESULT STDMETHODCALLTYPE args_get_uri(IUnknown* self, LPWSTR* uri) {
    *uri = copy_text(((Fake*)self)->uri);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE args_put_cancel(IUnknown* self, BOOL cancel) {
    ((Fake*)self)->cancel = cancel;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE args_put_handled(IUnknown* self, BOOL handled) {
    ((Fake*)self)->handled = handled;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE args_get_json(IUnknown* self, LPWSTR* json) {
    *json = copy_text(((Fake*)self)->json);
    return S_OK;
}
static Fake request_of_resource;
/* The single static request is rebuilt on every call; its uri points at the argument object's
   string, which is not copied. */
static HRESULT STDMETHODCALLTYPE args_get_request(IUnknown* self, ICoreWebView2WebResourceRequest** request) {
    request_of_resource = make(&request_vtbl);
    request_of_resource.uri = ((Fake*)self)->uri;
    *request = (ICoreWebView2WebResourceRequest*)&request_of_resource;
    return S_OK;
}
/* Only the pointer is stored; request_start_page checks it for NULL but reads the response from
   last_response. */
static HRESULT STDMETHODCALLTYPE args_put_response(IUnknown* self, IUnknown* response) {
    ((Fake*)self)->response = response;
    return S_OK;
}

/* --- the environment -------------------------------------------------------- */
static Fake last_response;
/* Each call overwrites the single static response, so request_start_page sees the one created
   last; the reason phrase is dropped. */
static HRESULT STDMETHODCALLTYPE environment_create_response(ICoreWebView2Environment* self, IStream* content,
                                                             int status, LPCWSTR reason, LPCWSTR headers,
                                                             ICoreWebView2WebResourceResponse** response) {
    (void)self;
    (void)reason;
    last_response = make(&response_vtbl);
    last_response.status = status;
    last_response.headers = copy_text(headers);
    last_response.content = content;
    /* The stream is kept past this call, so a reference is taken for it. */
    IStream_AddRef(content);
    *response = (ICoreWebView2WebResourceResponse*)&last_response;
    return S_OK;
}

/* A one-shot timer: it kills itself first, then calls the completion handler from the program's
   message loop, after CreateCoreWebView2Controller has already returned. */
static void CALLBACK deliver_controller(HWND w, UINT m, UINT_PTR id, DWORD t) {
    (void)w, (void)m, (void)t;
    KillTimer(NULL, id);
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Invoke(controller_done, S_OK,
                                                                     (ICoreWebView2Controller*)&controller);
}
/* Records the window and handler, then completes 20 ms later through a thread timer, so the
   calling thread must pump messages for the controller to arrive. */
static HRESULT STDMETHODCALLTYPE environment_create_controller(
    ICoreWebView2Environment* self, HWND window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) {
    (void)self;
    parent = window;
    controller_done = done;
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_AddRef(done);
    SetTimer(NULL, 0, 20, deliver_controller);
    return S_OK;
}

/* --- the controller --------------------------------------------------------- */
static HRESULT STDMETHODCALLTYPE controller_get_view(ICoreWebView2Controller* self, ICoreWebView2** out) {
    (void)self;
    /* A getter hands out a new reference, so the count goes up before the static view is returned. */
    view.refs++;
    *out = (ICoreWebView2*)&view;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE controller_put_bounds(ICoreWebView2Controller* self, RECT bounds) {
    (void)self;
    WCHAR text[64];
    /* Writes width x height, e.g. left 0, right 800, top 0, bottom 600 gives "800x600". */
    swprintf(text, 64, L"%ldx%ld", bounds.right - bounds.left, bounds.bottom - bounds.top);
    note("cadre", text);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE controller_close(ICoreWebView2Controller* self) {
    (void)self;
    note("fermeture", L"oui");
    return S_OK;
}

/* --- the settings ----------------------------------------------------------- */
static HRESULT STDMETHODCALLTYPE settings_dev_tools(ICoreWebView2Settings* self, BOOL on) {
    (void)self;
    note("outils_developpement", on ? L"oui" : L"non");
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE settings_context_menus(ICoreWebView2Settings* self, BOOL on) {
    (void)self;
    note("menu_contextuel", on ? L"oui" : L"non");
    return S_OK;
}

/* --- the web view ----------------------------------------------------------- */
static HRESULT STDMETHODCALLTYPE view_get_settings(ICoreWebView2* self, ICoreWebView2Settings** out) {
    (void)self;
    settings.refs++;
    *out = (ICoreWebView2Settings*)&settings;
    return S_OK;
}
/* Defines view_add_<name>, which stores the handler in the global of the same name, takes a
   reference and returns token 1 for every registration. */
#define KEEP_HANDLER(name, type)                                                                  \
    static HRESULT STDMETHODCALLTYPE view_add_##name(ICoreWebView2* self, type* handler,          \
                                                     EventRegistrationToken* token) {             \
        (void)self;                                                                               \
        name = handler;                                                                           \
        type##_AddRef(handler);                                                                   \
        token->value = 1;                                                                         \
        return S_OK;                                                                              \
    }
KEEP_HANDLER(on_resource, ICoreWebView2WebResourceRequestedEventHandler)
KEEP_HANDLER(on_message, ICoreWebView2WebMessageReceivedEventHandler)
KEEP_HANDLER(on_navigation, ICoreWebView2NavigationStartingEventHandler)
KEEP_HANDLER(on_new_window, ICoreWebView2NewWindowRequestedEventHandler)

static HRESULT STDMETHODCALLTYPE view_add_filter(ICoreWebView2* self, LPCWSTR uri, int context) {
    (void)self;
    (void)context;
    /* Only the address pattern is journaled; the resource context is ignored. */
    note("filtre", uri);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE view_add_script(ICoreWebView2* self, LPCWSTR script, void* handler) {
    (void)self;
    (void)handler;
    /* Only whether the script contains the bridge marker text is journaled, not the script itself. */
    note("script_pont", wcsstr(script, L"vorelaHote") ? L"oui" : L"non");
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE view_post_json(ICoreWebView2* self, LPCWSTR json) {
    (void)self;
    note("reponse", json);
    /* Each answer the program posts back to the page counts toward the two step 2 waits for. */
    answers++;
    return S_OK;
}

static void CALLBACK play(HWND w, UINT m, UINT_PTR id, DWORD t);
static HRESULT STDMETHODCALLTYPE view_navigate(ICoreWebView2* self, LPCWSTR uri) {
    (void)self;
    note("navigation_demandee", uri);
    /* The address is copied because the caller's string need not outlive this call; the first play
       tick comes 50 ms later. */
    start_uri = copy_text(uri);
    /* Unlike the delivery timers, this one repeats every 50 ms and only play's last step kills it. */
    SetTimer(NULL, 0, 50, play);
    return S_OK;
}

static void navigate(const WCHAR* uri, const char* key) {
    /* The argument object lives on this stack frame for the duration of the synchronous Invoke;
       put_Cancel writes into it. */
    Fake args = make(&navigation_vtbl);
    args.uri = (WCHAR*)uri;
    ICoreWebView2NavigationStartingEventHandler_Invoke(on_navigation, (ICoreWebView2*)&view,
                                                       (ICoreWebView2NavigationStartingEventArgs*)&args);
    /* "refusee" when the handler set Cancel to TRUE, "permise" otherwise. */
    note(key, args.cancel ? L"refusee" : L"permise");
}

static void post(const WCHAR* source, const WCHAR* json) {
    Fake args = make(&message_vtbl);
    args.uri = (WCHAR*)source;
    args.json = (WCHAR*)json;
    ICoreWebView2WebMessageReceivedEventHandler_Invoke(on_message, (ICoreWebView2*)&view,
                                                       (ICoreWebView2WebMessageReceivedEventArgs*)&args);
}

/* Raises the resource request for the start address and journals what the program answered. */
static void request_start_page(void) {
    Fake args = make(&resource_args_vtbl);
    args.uri = start_uri;
    ICoreWebView2WebResourceRequestedEventHandler_Invoke(on_resource, (ICoreWebView2*)&view,
                                                         (ICoreWebView2WebResourceRequestedEventArgs*)&args);
    /* No put_Response call during the handler leaves the response NULL. */
    if (!args.response) {
        note("page", L"aucune reponse");
        return;
    }
    WCHAR status[16];
    swprintf(status, 16, L"%d", last_response.status);
    note("page_statut", status);
    note("page_entetes", last_response.headers);
    /* Static so the 64 KiB buffer does not sit on the stack; one byte is kept back for the
       terminating zero. */
    static char body[1 << 16];
    ULONG read = 0;
    /* A single Read of up to 65535 bytes; read says how many arrived and places the terminator. */
    IStream_Read(last_response.content, body, sizeof body - 1, &read);
    body[read] = 0;
    /* The body is narrow text, so the title check is written with fprintf instead of note(). */
    if (journal) fprintf(journal, "page_titre: %s\n", strstr(body, "<title>VORELA Kadenzo") ? "oui" : "non");
}

/* Each 50 ms tick runs one step and advances step, so the program's message loop handles its
   replies between steps. */
static void CALLBACK play(HWND w, UINT m, UINT_PTR id, DWORD t) {
    (void)w, (void)m, (void)t;
    switch (step) {
        case 0:
            navigate(start_uri, "navigation_page");
            request_start_page();
            step = 1;
            return;
        case 1:
            /* Three messages from the start address: the ready message, a known command with id 1
               and an unknown one with id 2. */
            post(start_uri, L"{\"type\":\"pret\"}");
            post(start_uri, L"{\"id\":1,\"nom\":\"lire_source_appareil\",\"args\":\"{}\"}");
            post(start_uri, L"{\"id\":2,\"nom\":\"commande_inconnue\",\"args\":\"{}\"}");
            step = 2;
            return;
        case 2:
            /* Returns early while fewer than two answers have come and fewer than 200 ticks have
               passed; 200 ticks of 50 ms is about ten seconds, after which the step goes on
               anyway. */
            if (answers < 2 && ++waited < 200) return;
            navigate(L"https://exemple.com/", "navigation_exterieure");
            {
                Fake args = make(&new_window_vtbl);
                args.uri = L"https://exemple.com/fenetre";
                ICoreWebView2NewWindowRequestedEventHandler_Invoke(on_new_window, (ICoreWebView2*)&view,
                                                                   (ICoreWebView2NewWindowRequestedEventArgs*)&args);
                /* A handler that sets Handled to TRUE is journaled as "refusee", since the fake
                   opens nothing itself. */
                note("nouvelle_fenetre", args.handled ? L"refusee" : L"ouverte");
            }
            step = 3;
            return;
        /* Reached on the tick after step 3 is set; the timer stops before the window is asked to
           close. */
        default:
            KillTimer(NULL, id);
            PostMessageW(parent, WM_CLOSE, 0, 0);
    }
}

/* --- the loader's export ---------------------------------------------------- */
static void set_up(void) {
    /* The environment, view and argument tables default to E_NOTIMPL; the controller and settings
       tables default to S_OK. */
    fill(&environment_vtbl, sizeof environment_vtbl, (void*)not_implemented);
    SLOT(environment_vtbl, CreateCoreWebView2Controller, environment_create_controller);
    SLOT(environment_vtbl, CreateWebResourceResponse, environment_create_response);
    fill(&controller_vtbl, sizeof controller_vtbl, (void*)accepted);
    SLOT(controller_vtbl, get_CoreWebView2, controller_get_view);
    SLOT(controller_vtbl, put_Bounds, controller_put_bounds);
    SLOT(controller_vtbl, Close, controller_close);
    /* Overrides the controller's S_OK default for this one getter. */
    SLOT(controller_vtbl, get_ZoomFactor, not_implemented);
    fill(&settings_vtbl, sizeof settings_vtbl, (void*)accepted);
    SLOT(settings_vtbl, put_AreDevToolsEnabled, settings_dev_tools);
    SLOT(settings_vtbl, put_AreDefaultContextMenusEnabled, settings_context_menus);
    fill(&view_vtbl, sizeof view_vtbl, (void*)not_implemented);
    SLOT(view_vtbl, get_Settings, view_get_settings);
    SLOT(view_vtbl, add_WebResourceRequested, view_add_on_resource);
    SLOT(view_vtbl, add_WebMessageReceived, view_add_on_message);
    SLOT(view_vtbl, add_NavigationStarting, view_add_on_navigation);
    SLOT(view_vtbl, add_NewWindowRequested, view_add_on_new_window);
    SLOT(view_vtbl, AddWebResourceRequestedFilter, view_add_filter);
    SLOT(view_vtbl, AddScriptToExecuteOnDocumentCreated, view_add_script);
    SLOT(view_vtbl, PostWebMessageAsJson, view_post_json);
    SLOT(view_vtbl, Navigate, view_navigate);
    fill(&navigation_vtbl, sizeof navigation_vtbl, (void*)not_implemented);
    SLOT(navigation_vtbl, get_Uri, args_get_uri);
    SLOT(navigation_vtbl, put_Cancel, args_put_cancel);
    fill(&resource_args_vtbl, sizeof resource_args_vtbl, (void*)not_implemented);
    SLOT(resource_args_vtbl, get_Request, args_get_request);
    SLOT(resource_args_vtbl, put_Response, args_put_response);
    fill(&request_vtbl, sizeof request_vtbl, (void*)not_implemented);
    SLOT(request_vtbl, get_Uri, args_get_uri);
    fill(&response_vtbl, sizeof response_vtbl, (void*)not_implemented);
    fill(&message_vtbl, sizeof message_vtbl, (void*)not_implemented);
    SLOT(message_vtbl, get_Source, args_get_uri);
    SLOT(message_vtbl, get_WebMessageAsJson, args_get_json);
    fill(&new_window_vtbl, sizeof new_window_vtbl, (void*)not_implemented);
    SLOT(new_window_vtbl, get_Uri, args_get_uri);
    SLOT(new_window_vtbl, put_Handled, args_put_handled);
    /* Rebuilt on each call of the export, which resets the reference counts to 1. */
    environment = make(&environment_vtbl);
    controller = make(&controller_vtbl);
    view = make(&view_vtbl);
    settings = make(&settings_vtbl);
}

/* One-shot like deliver_controller: the environment reaches the program from its own message loop. */
static void CALLBACK deliver_environment(HWND w, UINT m, UINT_PTR id, DWORD t) {
    (void)w, (void)m, (void)t;
    KillTimer(NULL, id);
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Invoke(environment_done, S_OK,
                                                                      (ICoreWebView2Environment*)&environment);
}

/* The loader's entry point: it opens the journal, builds the tables and returns S_OK at once, with
   the environment delivered 20 ms later on a timer. */
__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
    (void)browser_folder;
    (void)options;
    const WCHAR* path = _wgetenv(L"VORELA_FAUX_WEBVIEW2_JOURNAL");
    /* Opened only once per process; "wb" truncates any earlier journal. */
    if (path && !journal) journal = _wfopen(path, L"wb");
    set_up();
    note("dossier_donnees", user_data_folder);
    environment_done = done;
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_AddRef(done);
    /* A thread timer with no window, so completion only happens if the calling thread runs a
       message loop. */
    SetTimer(NULL, 0, 20, deliver_environment);
    return S_OK;
}
