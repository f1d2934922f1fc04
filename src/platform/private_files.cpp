/*
 * Owner-only storage for the host's automatic copies. create_private_folder makes the folder;
 * append_private_file builds a file piece by piece, with start=true on the first call;
 * commit_private_file flushes that file and renames it to its final name; read_file_range reads
 * parts of a stored file back. Each open uses O_NOFOLLOW, so a symbolic link at the final name is
 * never followed.
 */
#include "platform/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/folders.hpp"

namespace platform {
namespace {

std::string errno_text() { return std::strerror(errno); }

// Short writes are continued from where they stopped, and interrupted writes are retried.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Running fsync on the directory makes a rename inside it durable, not only the file's bytes.
util::Status sync_folder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return util::Status::failure(errno_text());
    const bool synced = ::fsync(dir) == 0;
    // The error text is taken before close, which could overwrite errno.
    const std::string error = synced ? std::string() : errno_text();
    ::close(dir);
    if (!synced) return util::Status::failure(error);
    return util::success();
}

}  // namespace

std::filesystem::path automatic_copies_folder() { return local_app_data_folder() / "VORELA" / "copies"; }

util::Status create_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return util::Status::failure(ec.message());
    // The parent (VORELA) holds the web engine's data too: the owner's alone as well.
    if (folder.has_parent_path()) ::chmod(folder.parent_path().c_str(), 0700);
    if (::chmod(folder.c_str(), 0700) != 0) return util::Status::failure(errno_text());
    return util::success();
}

util::Status append_private_file(const std::filesystem::path& path, std::string_view bytes, bool start) {
    // With start, the file is created or truncated. Without it, the file is opened for appending
    // and the open fails with ENOENT if the file is missing.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (start ? (O_CREAT | O_TRUNC) : O_APPEND);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) return util::Status::failure(errno_text());
    // The 0600 given to open applies only to a newly created file and is reduced by the umask, so
    // the mode is set again explicitly.
    if (start) ::fchmod(fd, 0600);  // an older file of that name may have had another mode
    const bool written = write_all(fd, bytes);
    const std::string error = written ? std::string() : errno_text();
    const bool closed = ::close(fd) == 0;
    if (!written) return util::Status::failure(error);
    // A write error is reported first; a close failure is reported only after a successful write.
    if (!closed) return util::Status::failure(errno_text());
    return util::success();
}

util::Status commit_private_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return util::Status::failure(errno_text());
    const bool synced = ::fsync(fd) == 0;
    const std::string error = synced ? std::string() : errno_text();
    ::close(fd);
    if (!synced) return util::Status::failure(error);
    // The bytes are flushed before the rename, so the final name never points to contents that are
    // only partly on disk.
    if (::rename(from.c_str(), to.c_str()) != 0) return util::Status::failure(errno_text());
    // For a bare file name, the folder to sync is the current directory.
    return sync_folder(to.has_parent_path() ? to.parent_path() : std::filesystem::path("."));
}

util::Result<std::string> read_file_range(const std::filesystem::path& path, std::uint64_t offset, std::size_t length) {
    using R = util::Result<std::string>;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return R::failure(errno_text());
    std::string out(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        // pread reads at offset + got without moving the file position, so each retry continues at
        // the right place.
        const ssize_t n = ::pread(fd, out.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string error = errno_text();
            ::close(fd);
            return R::failure(error);
        }
        // At end of file the result is shorter. Example: for a 100-byte file, offset 90 and length
        // 20 give 10 bytes.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

}  // namespace platform
