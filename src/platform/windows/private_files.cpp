/*
 * Keeps private files under the local application-data folder: writes a file in pieces, flushes it
 * and renames it onto its final name, and reads byte ranges back. append_private_file with start
 * true creates or truncates the file, later calls with false add to it, and commit_private_file
 * flushes it and moves it over the destination. The Handle class closes each handle on scope exit,
 * so every early return releases its file.
 */
#include "platform/private_files.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/folders.hpp"
#include "platform/windows/text.hpp"

namespace platform {
namespace {

// Owns one handle and cannot be copied, so each handle is closed once; INVALID_HANDLE_VALUE means
// nothing is held.
class Handle {
  public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() {
        if (m_h != INVALID_HANDLE_VALUE) ::CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_h; }

  private:
    HANDLE m_h;
};

}  // namespace

// Inside the local application-data folder, so the copies get the access list described for
// create_private_folder.
std::filesystem::path automatic_copies_folder() { return local_app_data_folder() / L"VORELA" / L"copies"; }

// Folders under %LOCALAPPDATA% inherit the profile's access list, which
// admits the user (and administrators) only.
util::Status create_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error's numeric value is passed to error_text as a system error number.
    if (ec) return util::Status::failure(windows::error_text(static_cast<unsigned long>(ec.value())));
    return util::success();
}

util::Status append_private_file(const std::filesystem::path& path, std::string_view bytes, bool start) {
    // With start, CREATE_ALWAYS empties an existing file; without it, OPEN_EXISTING fails when the
    // file is absent.
    Handle file(::CreateFileW(path.c_str(), start ? GENERIC_WRITE : FILE_APPEND_DATA, 0, nullptr,
                              start ? CREATE_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return util::Status::failure(windows::last_error_text());
    if (!start) {
        LARGE_INTEGER zero{};
        // Start at the current end so new bytes follow those already there.
        if (!::SetFilePointerEx(file.get(), zero, nullptr, FILE_END))
            return util::Status::failure(windows::last_error_text());
    }
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data(), chunk, &written, nullptr))
            return util::Status::failure(windows::last_error_text());
        // A partial write advances the view only by what was written.
        bytes.remove_prefix(written);
    }
    return util::success();
}

util::Status commit_private_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    {
        // The block closes the handle before the rename, which would otherwise meet this exclusive
        // open.
        Handle file(::CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file.valid()) return util::Status::failure(windows::last_error_text());
        // The data reaches the disk before the file takes its final name, so a crash after the
        // move does not leave that name on unwritten data.
        if (!::FlushFileBuffers(file.get())) return util::Status::failure(windows::last_error_text());
    }
    // Write-through: the move is on disk when the call returns.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return util::Status::failure(windows::last_error_text());
    return util::success();
}

util::Result<std::string> read_file_range(const std::filesystem::path& path, std::uint64_t offset, std::size_t length) {
    using R = util::Result<std::string>;
    // Sharing read, write and delete lets this read run alongside a writer or a rename.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return R::failure(windows::last_error_text());
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) return R::failure(windows::last_error_text());
    std::string out(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(length - got, 1u << 30));
        if (!::ReadFile(file.get(), out.data() + got, want, &n, nullptr)) return R::failure(windows::last_error_text());
        // A zero read is end of file: for a 100-byte file, offset 90 and length 20 give 10 bytes,
        // and an offset past the end gives an empty string.
        if (n == 0) break;
        got += n;
    }
    out.resize(got);
    return out;
}

}  // namespace platform
