#pragma once

#include <optional>
#include <string_view>

#include "wifi/http_request.hpp"
#include "wifi/http_response.hpp"
#include "wifi/server_state.hpp"

namespace wifi {

enum class ApiRoute { Info, Salt, Join, Login, Logout, Snapshot, Mutate };

// The API route for a method and a decoded path; nullopt when the request is
// not an API request (an API path asked with another method is not one).
std::optional<ApiRoute> api_route(std::string_view method, std::string_view path);

// Answers one API request. The caller holds the server-state lock for the
// whole call, so the checks and changes of a request are atomic with respect
// to every other request and host command. Never throws.
Response handle_api(ApiRoute route, const Request& request, ServerState& state) noexcept;

}  // namespace wifi
