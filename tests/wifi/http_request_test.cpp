/*
 * Tests the request-parsing layer without sockets, so each outcome depends only on the bytes
 * given. parse_head turns a head into method, decoded path, raw query, bearer token and a capped
 * content length. query_parameter extracts and decodes one value from a query. RequestReader takes
 * bytes in pieces and reports NeedMore, Complete or Drop, after which take yields the request. A
 * last test covers the UTF-8, time and trim helpers.
 */
#include "wifi/http_request.hpp"

#include <gtest/gtest.h>

#include "wifi/limits.hpp"
#include "wifi/text.hpp"

namespace {

using wifi::RequestReader;

// Each row gives a head and the fields parse_head must produce. The path is percent- and
// plus-decoded, with broken escapes kept literally and bad UTF-8 repaired, while the query stays
// raw. Content-Length allows blanks and a leading +, and the last header counts. Non-numbers and
// negatives count as zero, and large or overflowing values become k_max_body_bytes. The bearer
// token is trimmed, and a line without a colon is ignored.
TEST(HttpRequest, ParsesTheHead) {
    const struct {
        const char* head;
        const char* method;
        const char* path;
        const char* query;
        const char* bearer;
        std::size_t length;
    } cases[] = {
        {"GET /api/wifi/info HTTP/1.1\r\n\r\n", "GET", "/api/wifi/info", "", "", 0},
        {"GET /rejoindre-equipe?invite=123456&x=%41 HTTP/1.1\r\n\r\n", "GET", "/rejoindre-equipe",
         "invite=123456&x=%41", "", 0},
        {"GET /a%20b+c%zz%4 HTTP/1.1\r\n\r\n", "GET", "/a b c%zz%4", "", "", 0},
        {"GET /%2e%2e/secret.txt HTTP/1.1\r\n\r\n", "GET", "/../secret.txt", "", "", 0},
        {"GET /%C3%A9t%E9 HTTP/1.1\r\n\r\n", "GET", "/ét\xEF\xBF\xBD", "", "", 0},
        // The protocol version is not examined; lines may end in LF alone.
        {"get  /x\nHost: a\n\r\n\r\n", "get", "/x", "", "", 0},
        {"POST /x HTTP/1.1\r\nContent-Length: 12\r\n\r\n", "POST", "/x", "", "", 12},
        {"POST /x HTTP/1.1\r\ncontent-length:  +7 \r\n\r\n", "POST", "/x", "", "", 7},
        {"POST /x HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 9\r\n\r\n", "POST", "/x", "", "", 9},
        {"POST /x HTTP/1.1\r\nContent-Length: abc\r\n\r\n", "POST", "/x", "", "", 0},
        {"POST /x HTTP/1.1\r\nContent-Length: -3\r\n\r\n", "POST", "/x", "", "", 0},
        {"POST /x HTTP/1.1\r\nContent-Length: 9999999\r\n\r\n", "POST", "/x", "", "", wifi::k_max_body_bytes},
        {"POST /x HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", "POST", "/x", "", "",
         wifi::k_max_body_bytes},
        {"GET /x HTTP/1.1\r\nAuthorization: Bearer  abc \r\n\r\n", "GET", "/x", "", "abc", 0},
        {"GET /x HTTP/1.1\r\nauthorization: bearer abc\r\n\r\n", "GET", "/x", "", "abc", 0},
        {"GET /x HTTP/1.1\r\nAuthorization: BEARER abc\r\n\r\n", "GET", "/x", "", "", 0},
        {"GET /x HTTP/1.1\r\nAuthorization: Basic YWJjOmRlZg==\r\n\r\n", "GET", "/x", "", "", 0},
        {"GET /x HTTP/1.1\r\nAuthorization: Bearer\r\n\r\n", "GET", "/x", "", "", 0},
        // The last authorization in the bearer form counts.
        {"GET /x HTTP/1.1\r\nAuthorization: Bearer one\r\nAuthorization: Basic zz\r\n\r\n", "GET", "/x", "", "one", 0},
        {"GET /x HTTP/1.1\r\nAuthorization: Bearer one\r\nAuthorization: Bearer two\r\n\r\n", "GET", "/x", "", "two",
         0},
        {"GET /x HTTP/1.1\r\nno colon here\r\n\r\n", "GET", "/x", "", "", 0},
    };
    for (const auto& c : cases) {
        const auto r = wifi::parse_head(c.head);
        ASSERT_TRUE(r) << c.head;
        EXPECT_EQ(r->method, c.method) << c.head;
        EXPECT_EQ(r->path, c.path) << c.head;
        EXPECT_EQ(r->query, c.query) << c.head;
        EXPECT_EQ(r->bearer, c.bearer) << c.head;
        EXPECT_EQ(r->content_length, c.length) << c.head;
    }
    // A head is refused when its request line lacks a method or a target. This covers an empty or
    // blank line, and a method alone even when followed by a space.
    for (const char* refused : {"GET\r\n\r\n", "\r\n\r\n", "   \r\n\r\n", "GET \r\n\r\n"})
        EXPECT_FALSE(wifi::parse_head(refused)) << refused;
}

// The first parameter with the exact name wins, and its value is percent- and plus-decoded. A name
// without = yields an empty value, while a longer name sharing the prefix, or an empty query,
// yields nullopt.
TEST(HttpRequest, QueryParameters) {
    EXPECT_EQ(wifi::query_parameter("identifiant=%20AWA%20&x=1", "identifiant"), " AWA ");
    EXPECT_EQ(wifi::query_parameter("x=1&identifiant=a+b&identifiant=c", "identifiant"), "a b");
    EXPECT_EQ(wifi::query_parameter("identifiant", "identifiant"), "");
    EXPECT_EQ(wifi::query_parameter("identifiants=a", "identifiant"), std::nullopt);
    EXPECT_EQ(wifi::query_parameter("", "identifiant"), std::nullopt);
}

// Feeds the bytes in pieces of every size: the outcome must not depend on
// how the network cuts them.
void expect_same_for_every_split(const std::string& bytes, RequestReader::Step expected, const std::string& body,
                                 bool end_of_input = false) {
    // Piece sizes run from 1 to 8, then triple (24, 72, and so on). This tries both splits that
    // cut through line ends and large pieces without feeding every size. Feeding stops as soon as
    // the reader leaves NeedMore.
    for (std::size_t piece = 1; piece <= bytes.size(); piece = piece < 8 ? piece + 1 : piece * 3) {
        RequestReader reader;
        auto step = RequestReader::Step::NeedMore;
        for (std::size_t at = 0; at < bytes.size() && step == RequestReader::Step::NeedMore; at += piece)
            step = reader.feed(std::string_view(bytes).substr(at, piece));
        // end_of_input is called only while the reader still waits. This is how a short body or a
        // head without its blank line gets decided.
        if (end_of_input && step == RequestReader::Step::NeedMore) step = reader.end_of_input();
        ASSERT_EQ(step, expected) << "piece " << piece << " of " << bytes;
        if (step == RequestReader::Step::Complete) {
            EXPECT_EQ(reader.take().body, body) << "piece " << piece;
        }
    }
}

TEST(HttpRequest, ReaderAssemblesHeadAndBody) {
    const std::string post = "POST /api/wifi/mutate HTTP/1.1\r\nContent-Length: 7\r\n\r\n{\"a\":1}";
    expect_same_for_every_split(post, RequestReader::Step::Complete, "{\"a\":1}");
    // Bytes past the declared length are not part of the body.
    expect_same_for_every_split(post + "garbage", RequestReader::Step::Complete, "{\"a\":1}");
    // A shorter body is used as it is once the peer stops sending.
    expect_same_for_every_split("POST /x HTTP/1.1\r\nContent-Length: 50\r\n\r\nabc", RequestReader::Step::Complete,
                                "abc", true);
    // No blank line before the end: no request.
    expect_same_for_every_split("GET / HTTP/1.1\r\nHost: x\r\n", RequestReader::Step::Drop, "", true);
    // A request line without a target is dropped as soon as the blank line arrives, without
    // waiting for end of input.
    expect_same_for_every_split("GET\r\n\r\n", RequestReader::Step::Drop, "");
}

// NeedMore at exactly k_max_head_bytes, then Drop one byte later, shows the limit is inclusive. A
// blank line that falls within the bytes already given makes even a 60,000-byte head complete.
TEST(HttpRequest, ReaderHeadLimit) {
    // 65,535 bytes without the blank line are still waited on; one more is refused.
    const std::string limit(wifi::k_max_head_bytes, 'a');
    RequestReader at_limit;
    EXPECT_EQ(at_limit.feed(limit), RequestReader::Step::NeedMore);
    EXPECT_EQ(at_limit.end_of_input(), RequestReader::Step::Drop);
    RequestReader past;
    EXPECT_EQ(past.feed(limit + "a"), RequestReader::Step::Drop);

    // A head that ends within the bytes read is accepted, long as it is.
    const std::string long_head = "GET /x HTTP/1.1\r\nX: " + std::string(60'000, 'b') + "\r\n\r\n";
    RequestReader ok;
    EXPECT_EQ(ok.feed(long_head), RequestReader::Step::Complete);
}

// The declared length is above the cap. Feeding k_read_chunk_bytes at a time completes once
// k_max_body_bytes of body have arrived, and the equality check relies on the cap being a multiple
// of the chunk size. has_unread_input is true when the declared length went beyond what was read,
// and false when the body matched its length exactly.
TEST(HttpRequest, ReaderCapsTheBodyAndNotesUnreadInput) {
    const std::string head = "POST /x HTTP/1.1\r\nContent-Length: 9999999\r\n\r\n";
    RequestReader reader;
    EXPECT_EQ(reader.feed(head), RequestReader::Step::NeedMore);
    const std::string chunk(wifi::k_read_chunk_bytes, 'z');
    auto step = RequestReader::Step::NeedMore;
    std::size_t fed = 0;
    while (step == RequestReader::Step::NeedMore) {
        step = reader.feed(chunk);
        fed += chunk.size();
    }
    EXPECT_EQ(step, RequestReader::Step::Complete);
    EXPECT_EQ(fed, wifi::k_max_body_bytes);
    EXPECT_TRUE(reader.has_unread_input());
    EXPECT_EQ(reader.take().body.size(), wifi::k_max_body_bytes);

    RequestReader exact;
    EXPECT_EQ(exact.feed("POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"), RequestReader::Step::Complete);
    EXPECT_FALSE(exact.has_unread_input());
}

// repair_utf8 replaces each invalid byte with the same three-byte sequence: the lone byte, both
// bytes of the truncated sequence and all three of the encoded surrogate. first_scalars counts
// code points, not bytes, and returns the whole text when it is shorter. iso_time_text formats
// milliseconds since the epoch in UTC with millisecond precision, leap days included.
TEST(HttpText, Helpers) {
    EXPECT_EQ(wifi::repair_utf8("a\xC3\xA9\xFF\xE2\x82"), "a\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(wifi::repair_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // an encoded surrogate
    EXPECT_EQ(wifi::first_scalars("éèà", 2), "éè");
    EXPECT_EQ(wifi::first_scalars("abc", 80), "abc");
    EXPECT_EQ(wifi::iso_time_text(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(wifi::iso_time_text(1'718'000'000'123), "2024-06-10T06:13:20.123Z");
    EXPECT_EQ(wifi::iso_time_text(951'782'400'000), "2000-02-29T00:00:00.000Z");
    EXPECT_EQ(wifi::trim(" \t a b \r\n"), "a b");
}

}  // namespace
