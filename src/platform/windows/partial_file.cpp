/*
 * Writes an upload to disk a piece at a time: the first piece deletes whatever held the name and
 * creates a new file, and later pieces append to it. Each call reopens the file without following
 * links and refuses to write when it has become a directory, a reparse point or a file with more
 * than one name.
 */
#include "platform/partial_file.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/windows/text.hpp"

namespace platform {

util::Status write_piece(const std::filesystem::path& path, std::string_view bytes, bool first) {
    HANDLE file = INVALID_HANDLE_VALUE;
    if (first) {
        // Whatever held the name (a link included) loses that name; the new file is created, never reused.
        if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            return util::Status::failure(windows::last_error_text());
        // CREATE_NEW fails if the name was taken again after the delete;
        // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, and share mode
        // 0 keeps others out while it is open.
        file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    } else {
        file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        // A missing file on a later piece means no first piece was written or the file was
        // removed, so the caller is told to start again.
        if (!first && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return util::Status::failure("envoi inconnu ou interrompu, recommencez l'enregistrement");
        return util::Status::failure(windows::last_error_text());
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // More than one link means another name reaches the same data.
    if (!::GetFileInformationByHandle(file, &info) || info.nNumberOfLinks != 1 ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        ::CloseHandle(file);
        return util::Status::failure("fichier partiel remplacé pendant l'envoi, recommencez l'enregistrement");
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        // A successful call that writes nothing is also a failure, so the loop cannot spin
        // forever.
        if (!::WriteFile(file, bytes.data() + done, want, &written, nullptr) || written == 0) {
            const std::string error = windows::last_error_text();
            ::CloseHandle(file);
            return util::Status::failure(error);
        }
        done += written;
    }
    if (!::CloseHandle(file)) return util::Status::failure(windows::last_error_text());
    return util::success();
}

}  // namespace platform
