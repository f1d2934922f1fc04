/*
 * Replaces a whole file on Windows through a randomly named sibling file. replace_file_atomically
 * writes the temporary, flushes it if Synced is asked for, and moves it over the target.
 * remove_leftover_temporaries deletes siblings with that exact naming that an interrupted run left
 * behind. read_whole_file reads a file while letting others write, rename or delete it. Handle
 * closes its HANDLE at most once and reports whether CloseHandle succeeded.
 */
#include "platform/atomic_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "platform/random.hpp"
#include "platform/windows/text.hpp"
#include "util/hex.hpp"

namespace platform {
namespace {

// 6 random bytes give 12 hex digits in the temporary name; remove_leftover_temporaries depends on
// this same count.
constexpr std::size_t k_random_bytes = 6;
constexpr const wchar_t* k_temporary_extension = L".tmp";

// Owns one HANDLE. It is not copyable, so the handle cannot be closed twice.
class Handle {
  public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_h; }
    // Returns true when already closed. Otherwise it returns the CloseHandle result, so a caller
    // can detect a failed close.
    bool close() {
        if (m_h == INVALID_HANDLE_VALUE) return true;
        const bool ok = ::CloseHandle(m_h) != 0;
        m_h = INVALID_HANDLE_VALUE;
        return ok;
    }

  private:
    HANDLE m_h;
};

bool write_all(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        // Each write is capped at 1 GiB, since WriteFile takes a DWORD length.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

// Files under the user's profile inherit an access list that admits the user
// (and administrators) only, so both kinds of access get the folder's own.
// Synced flushes the new file before the move; the move itself is done with
// write-through, so it is on disk when MoveFileExW returns.
util::Status replace_file_atomically(const std::filesystem::path& path, std::string_view bytes, FileAccess,
                                     Durability durability) {
    std::filesystem::path temp = path;
    // Example: for store.db the temporary is store.db. followed by 12 hex digits and .tmp.
    temp += L"." + windows::to_wide(util::to_hex(secure_random_bytes(k_random_bytes))) + k_temporary_extension;
    // CREATE_NEW fails if the name already exists, and share mode 0 keeps others out while the
    // file is written.
    Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return util::Status::failure(windows::last_error_text());
    bool written = write_all(file.get(), bytes);
    if (written && durability == Durability::Synced) written = ::FlushFileBuffers(file.get()) != 0;
    // The error text is taken before close, which can replace the last error.
    const std::string error = written ? std::string() : windows::last_error_text();
    const bool closed = file.close();
    const std::string close_error = closed ? std::string() : windows::last_error_text();
    if (!written || !closed) {
        ::DeleteFileW(temp.c_str());
        // The write error is reported if writing or flushing failed; otherwise the close error is
        // reported. Either way the temporary is deleted.
        return util::Status::failure(written ? close_error : error);
    }
    // MOVEFILE_REPLACE_EXISTING lets the move replace the old file in one step.
    if (!::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string rename_error = windows::last_error_text();
        ::DeleteFileW(temp.c_str());
        return util::Status::failure(rename_error);
    }
    return util::success();
}

int remove_leftover_temporaries(const std::filesystem::path& path) {
    // Temporary files are named <name>.<12 hex digits>.tmp (see above).
    const std::wstring prefix = path.filename().wstring() + L".";
    // Example: for store.db the prefix "store.db." is 9 characters, plus 12 hex digits, plus 4 for
    // ".tmp", giving 25.
    const std::size_t length = prefix.size() + 2 * k_random_bytes + std::wcslen(k_temporary_extension);
    std::filesystem::path pattern = path;
    pattern += L".*";
    pattern += k_temporary_extension;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    // When no file matches, or the search cannot start, the count is 0.
    if (search == INVALID_HANDLE_VALUE) return 0;
    const std::filesystem::path folder = path.parent_path();
    int removed = 0;
    do {
        const std::wstring name = found.cFileName;
        // The wildcard also matches other names, so each one must have exactly this length and
        // prefix.
        if (name.size() != length || name.compare(0, prefix.size(), prefix) != 0) continue;
        // Directories and reparse points are never deleted, even if their names fit the pattern.
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        const auto digits = std::wstring_view(name).substr(prefix.size(), 2 * k_random_bytes);
        const bool hex = std::all_of(digits.begin(), digits.end(),
                                     [](wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'); });
        // cFileName is a bare name, so it is joined to the folder. Files that fail to delete are
        // not counted.
        if (hex && ::DeleteFileW((folder / name).c_str())) ++removed;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return removed;
}

util::Result<std::string> read_whole_file(const std::filesystem::path& path) {
    using R = util::Result<std::string>;
    // The share flags let other processes write, rename or delete the file while it is being read.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return R::failure(windows::last_error_text());
    std::string out;
    char buffer[16384];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return R::failure(windows::last_error_text());
        // A zero-byte read at end of file ends the loop.
        if (n == 0) break;
        out.append(buffer, n);
    }
    return out;
}

}  // namespace platform
