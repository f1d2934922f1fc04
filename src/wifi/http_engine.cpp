#include "wifi/http_engine.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/atomic_file.hpp"
#include "platform/host_name.hpp"
#include "platform/network.hpp"
#include "wifi/api.hpp"
#include "wifi/host_check.hpp"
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

static bool same_origin(const Request& request) {
    // The page a collaborator opens comes from this server, under whatever
    // address or local name was typed: its origin is "http://" + Host.
    return to_lower_ascii(request.origin) == "http://" + to_lower_ascii(request.host);
}

// Served only under an address or a name of this machine's: anything else is
// refused before any work.
static bool host_accepted(const Request& request, app::SharedState& shared) {
    static const std::string machine = platform::machine_host_name();
    switch (classify_host(request.host, machine)) {
        case HostKind::Address:
        case HostKind::Machine:
        case HostKind::Absent:
            return true;
        case HostKind::Name: {
            std::lock_guard lock(shared.server_mutex);
            return added_host_name(shared.server.structure.get(), host_name_part(trim(request.host)));
        }
        case HostKind::Invalid:
            break;
    }
    return false;
}

Response route_request(const Request& request, app::SharedState& shared, const FileSource& files) {
    if (!host_accepted(request, shared))
        return error_response(403, "Requête refusée : ce nom ne désigne pas l'appareil maître.");
    if (request.method == "OPTIONS") return text_response(204, "");
    // A page of another site may make the browser of someone on the Wi-Fi
    // send a request here; browsers say where it comes from.
    if (request.method == "POST" && request.has_origin && !same_origin(request))
        return error_response(403, "Requête refusée : elle ne vient pas d'une page de l'appareil maître.");
    if (const auto api = api_route(request.method, request.path)) {
        std::lock_guard lock(shared.server_mutex);
        return handle_api(*api, request, shared.server);
    }
    if (request.method != "GET" && request.method != "HEAD") return text_response(405, "Method Not Allowed");
    // HEAD is answered exactly like GET.
    if (!is_page_path(request.path) && last_segment_has_dot(request.path)) return serve_file(request.path, files);
    return serve_interface_page(files);
}

static void refuse_connection(platform::Socket& connection, std::string_view why) noexcept {
    try {
        Response busy = error_response(503, why);
        busy.retry_after_s = k_busy_retry_after_s;
        // Never waits: the accept loop must not be held up by a peer that does not read.
        platform::send_all(connection, response_bytes(busy), 0);
        platform::discard_available_input(connection);
        platform::shutdown_write(connection);
    } catch (...) {
    }
    connection.close();
}

void serve_connection(app::SharedState& shared, platform::Socket& connection, const std::string& peer,
                      std::unique_ptr<ConnectionBudget::Ticket>& place) noexcept {
    try {
        using Clock = std::chrono::steady_clock;
        if (!platform::set_io_timeouts(connection, k_io_timeout_ms)) return;
        const auto head_deadline = Clock::now() + std::chrono::milliseconds(shared.runtime.head_deadline_ms.load());
        std::optional<Clock::time_point> body_deadline;
        RequestReader reader;
        char buffer[k_read_chunk_bytes];
        RequestReader::Step step = RequestReader::Step::NeedMore;
        while (step == RequestReader::Step::NeedMore) {
            if (reader.reading_body() && !body_deadline) {
                // A minimum rate for the body: a grace time plus one second per k_min_body_rate bytes.
                body_deadline = Clock::now() + std::chrono::milliseconds(k_body_grace_ms) +
                                std::chrono::seconds(reader.body_length() / k_min_body_rate);
            }
            const auto deadline = body_deadline ? *body_deadline : head_deadline;
            // Rounded up: a wait that ended a fraction of a millisecond before the
            // deadline would read as a silent peer instead of a late head.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            long n = -1;
            if (left > 0) {
                const int wait = static_cast<int>(std::min<long long>(left, k_io_timeout_ms));
                n = platform::receive_some(connection, buffer, sizeof buffer, wait);
            }
            if (n < 0 && Clock::now() >= deadline) {
                // Too slow as a whole, though each byte came in time: 408, and the thread is free again.
                const Response late = error_response(408, "Requête trop lente : la connexion a été fermée.");
                platform::send_both(connection, response_head(late.status, late.content_type, late.body.size()),
                                    late.body);
                platform::close_after_draining(connection, k_drain_ms);
                return;
            }
            step = n > 0 ? reader.feed(std::string_view(buffer, static_cast<std::size_t>(n))) : reader.end_of_input();
        }
        if (step == RequestReader::Step::Drop) return;
        Request request = reader.take();
        request.peer = peer;
        static const FileSource files = default_file_source();
        const Response response = route_request(request, shared, files);
        // The lock is released before writing: a collaborator that reads slowly
        // must not hold up everyone else's requests.
        const std::string head =
            response_head(response.status, response.content_type, response.body.size(), response.retry_after_s);
        // A client that reads its answer, hangs up and connects again at once
        // (browsers and load tools do) must not find this finished connection
        // still counted against it. A small answer goes into the system's send
        // buffer without waiting, so its place is given back before it leaves;
        // a large one keeps its place until a slow reader has taken it all.
        const bool request_read_whole = !reader.has_unread_input();
        if (request_read_whole && head.size() + response.body.size() <= k_small_answer_bytes) place.reset();
        platform::send_both(connection, head, response.body);
        if (!request_read_whole) {
            platform::close_after_draining(connection, k_drain_ms);
            return;
        }
        place.reset();
    } catch (...) {
        // Nothing may escape a connection thread; the connection just closes.
    }
}

void accept_loop(app::SharedState& shared, platform::Socket listener) noexcept {
    struct Job {
        platform::Socket connection;
        std::string peer;
        std::unique_ptr<ConnectionBudget::Ticket> ticket;
    };
    int error_pause_ms = k_accept_error_pause_ms;
    while (shared.running.load()) {
        platform::Socket connection;
        switch (platform::try_accept(listener, connection)) {
            case platform::AcceptStatus::Accepted: {
                error_pause_ms = k_accept_error_pause_ms;
                try {
                    std::string peer = platform::peer_address(connection);
                    auto ticket = shared.runtime.budget.admit(peer);
                    if (!ticket) {
                        refuse_connection(connection,
                                          "Serveur local occupé : trop de connexions ouvertes. Réessayez dans "
                                          "quelques secondes.");
                        break;
                    }
                    auto job = std::make_shared<Job>(Job{std::move(connection), std::move(peer), std::move(ticket)});
                    const auto serve = [&shared, job] {
                        serve_connection(shared, job->connection, job->peer, job->ticket);
                        job->ticket.reset();
                        job->connection.close();
                    };
                    // A job the pool drops unrun gives its place back with it.
                    if (!shared.runtime.pool.run(serve))
                        refuse_connection(job->connection,
                                          "Serveur local surchargé : réessayez dans quelques secondes.");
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
                // Out of descriptors or memory: retrying at once would only spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(error_pause_ms));
                error_pause_ms = std::min(error_pause_ms * 2, k_accept_backoff_max_ms);
                break;
        }
    }
    listener.close();
}

}  // namespace wifi
