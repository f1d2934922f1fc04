#include "wifi/http_engine.hpp"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/atomic_file.hpp"
#include "platform/network.hpp"
#include "wifi/api.hpp"
#include "wifi/limits.hpp"
#include "wifi/text.hpp"

namespace wifi {
namespace {

std::optional<std::string> read_dev_file(const FileSource& files, std::string_view relative) {
    if (files.dev_folder.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    auto bytes = platform::read_whole_file(files.dev_folder / std::string(relative));
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

bool is_page_path(std::string_view path) {
    return path == "/" || path == "/rejoindre-equipe" || path.rfind("/rejoindre-equipe/", 0) == 0;
}

bool last_segment_has_dot(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.find('.') != std::string_view::npos;
}

}  // namespace

FileSource default_file_source() { return {app::packaged_table(), "../dist"}; }

std::string insert_host_marker(std::string page) {
    static constexpr std::string_view head_end = "</head>";
    if (page.find(head_end) == std::string::npos) return page.append(k_host_marker);
    std::string out;
    out.reserve(page.size() + k_host_marker.size());
    std::size_t from = 0;
    for (std::size_t at = page.find(head_end); at != std::string::npos; at = page.find(head_end, from)) {
        out.append(page, from, at - from);
        out.append(k_host_marker);
        out.append(head_end);
        from = at + head_end.size();
    }
    out.append(page, from);
    return out;
}

Response serve_file(std::string_view path, const FileSource& files) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.find("..") != std::string_view::npos) return text_response(404, "Not Found");
    if (const auto* entry = app::find_packaged(files.table, "/" + std::string(path))) {
        if (auto bytes = app::decompress(*entry))
            return {200, std::string(file_content_type(entry->path)), std::move(*bytes)};
    } else if (auto bytes = read_dev_file(files, path)) {
        return {200, std::string(file_content_type(path)), std::move(*bytes)};
    }
    return text_response(404, "Not Found");
}

Response serve_interface_page(const FileSource& files) {
    Response page = serve_file("index.html", files);
    if (page.status != 200) return text_response(404, "index.html introuvable");
    return {200, k_html_type, insert_host_marker(repair_utf8(page.body))};
}

Response route_request(const Request& request, app::SharedState& shared, const FileSource& files) {
    if (request.method == "OPTIONS") return text_response(204, "");
    if (const auto api = api_route(request.method, request.path)) {
        std::lock_guard lock(shared.server_mutex);
        return handle_api(*api, request, shared.server);
    }
    if (request.method != "GET" && request.method != "HEAD") return text_response(405, "Method Not Allowed");
    // HEAD is answered exactly like GET.
    if (!is_page_path(request.path) && last_segment_has_dot(request.path)) return serve_file(request.path, files);
    return serve_interface_page(files);
}

void serve_connection(app::SharedState& shared, platform::Socket connection) noexcept {
    try {
        if (!platform::set_io_timeouts(connection, k_io_timeout_ms)) return;
        RequestReader reader;
        char buffer[k_read_chunk_bytes];
        RequestReader::Step step = RequestReader::Step::NeedMore;
        while (step == RequestReader::Step::NeedMore) {
            const long n = platform::receive_once(connection, buffer, sizeof buffer);
            step = n > 0 ? reader.feed(std::string_view(buffer, static_cast<std::size_t>(n))) : reader.end_of_input();
        }
        if (step == RequestReader::Step::Drop) return;
        const Request request = reader.take();
        static const FileSource files = default_file_source();
        const Response response = route_request(request, shared, files);
        // The lock is released before writing: a collaborator that reads slowly
        // must not hold up everyone else's requests.
        platform::send_both(connection, response_head(response.status, response.content_type, response.body.size()),
                            response.body);
        if (reader.has_unread_input()) platform::close_after_draining(connection, k_drain_ms);
    } catch (...) {
        // Nothing may escape a connection thread; the connection just closes.
    }
}

void accept_loop(app::SharedState& shared, platform::Socket listener) noexcept {
    while (shared.running.load()) {
        platform::Socket connection;
        switch (platform::try_accept(listener, connection)) {
            case platform::AcceptStatus::Accepted: {
                try {
                    auto holder = std::make_shared<platform::Socket>(std::move(connection));
                    // Without a thread for it the job is dropped, which closes the connection.
                    shared.runtime.pool.run([&shared, holder] { serve_connection(shared, std::move(*holder)); });
                } catch (...) {
                    // Out of memory: this connection is closed, the next ones may fare better.
                }
                break;
            }
            case platform::AcceptStatus::NoneWaiting:
                // Idle: wait at most one polling pause, waking as soon as a client arrives.
                platform::wait_readable(listener, k_accept_idle_pause_ms);
                break;
            case platform::AcceptStatus::Failed:
                std::this_thread::sleep_for(std::chrono::milliseconds(k_accept_error_pause_ms));
                break;
        }
    }
    listener.close();
}

}  // namespace wifi
