#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace wifi {

inline constexpr const char* k_json_type = "application/json; charset=utf-8";
inline constexpr const char* k_html_type = "text/html; charset=utf-8";
inline constexpr const char* k_text_type = "text/plain";

struct Response {
    int status = 200;
    std::string content_type;
    std::string body;
    int retry_after_s = 0;  // written as "Retry-After" when positive
};

std::string_view reason_phrase(int status);

// The exact head written before every body.
std::string response_head(int status, std::string_view content_type, std::size_t body_length, int retry_after_s = 0);
std::string response_bytes(const Response& response);

// Compact JSON, keys in ascending byte order, invalid UTF-8 replaced.
std::string dump_json(const nlohmann::json& value);

Response json_response(int status, const nlohmann::json& value);
Response text_response(int status, std::string body);
// {"ok": false, "erreur": message}
Response error_response(int status, std::string_view message);

// Content type of a served file, by its extension in lower case.
std::string_view file_content_type(std::string_view path);

}  // namespace wifi
