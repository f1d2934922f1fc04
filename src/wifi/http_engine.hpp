#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/packaged_files.hpp"
#include "app/shared_state.hpp"
#include "platform/socket.hpp"
#include "wifi/connection_budget.hpp"
#include "wifi/http_request.hpp"
#include "wifi/http_response.hpp"

namespace wifi {

// Written into the interface page so that it knows a main device served it.
inline constexpr std::string_view k_host_marker = R"(<meta name="vorela-wifi-host" content="1" />)";

// Where files come from: the packaged interface, then a development folder.
struct FileSource {
    app::PackagedTable table;
    std::filesystem::path dev_folder;
};
// The linked table, then "../dist" (exists only on a developer's machine).
FileSource default_file_source();

// The marker before every "</head>", or at the end when there is none.
std::string insert_host_marker(std::string page);

Response serve_file(std::string_view path, const FileSource& files);
Response serve_interface_page(const FileSource& files);

// Answers one request. API requests take the server-state lock while their
// answer is made; pages and files never take it.
Response route_request(const Request& request, app::SharedState& shared, const FileSource& files);

// Reads one request from the connection of `peer` and answers it; the
// caller closes the connection. `place` (the connection's place in the
// budget) is given back as soon as a complete answer has been handed over.
void serve_connection(app::SharedState& shared, platform::Socket& connection, const std::string& peer,
                      std::unique_ptr<ConnectionBudget::Ticket>& place) noexcept;

// Accepts connections until the running flag goes down, then closes the listener.
void accept_loop(app::SharedState& shared, platform::Socket listener) noexcept;

}  // namespace wifi
