/*
 * Writes, cleans up and reads files with POSIX calls. replace_file_atomically writes the bytes to
 * a mkostemp temporary beside the target, may fsync it, renames it over the target and may then
 * fsync the folder. remove_leftover_temporaries finds the temporaries such a call left behind by
 * their name pattern. read_whole_file reads a file into a string. The read and write loops retry
 * when interrupted by EINTR, and each failure of the two calls returning a status or result
 * carries the strerror text.
 */
#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// mkostemp requires the template to end in six X; the same length is used below to recognise
// leftovers.
constexpr const char* k_temporary_suffix = ".XXXXXX";

// Must be called right after the failing call, before close or unlink can change errno.
std::string errno_text() { return std::strerror(errno); }

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked; the loop skips past what was written until
        // nothing remains, and an empty view succeeds at once.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

util::Status replace_file_atomically(const std::filesystem::path& path, std::string_view bytes, FileAccess access,
                                     Durability durability) {
    // The temporary sits in the target's folder, e.g. report.pdf.XXXXXX becoming
    // report.pdf.a1B2c3, so the rename stays within one file system.
    std::string pattern = path.string() + k_temporary_suffix;
    // mkostemp rewrites the template in place, so it needs a writable, nul-terminated copy;
    // afterwards name holds the real temporary path.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);  // created with mode 0600
    if (fd < 0) return util::Status::failure(errno_text());
    // An ordinary document's mode; umask is not consulted because reading it
    // means changing it, which would race with other threads creating files.
    if (access == FileAccess::OrdinaryDocument) ::fchmod(fd, 0644);
    bool written = write_all(fd, bytes);
    if (written && durability == Durability::Synced) written = ::fsync(fd) == 0;
    // The write error is captured before close runs, since close may change errno.
    const std::string error = written ? std::string() : errno_text();
    const bool closed = ::close(fd) == 0;
    const std::string close_error = closed ? std::string() : errno_text();
    if (!written || !closed) {
        ::unlink(name.data());
        // When both the write and the close fail, the write error is the one reported.
        return util::Status::failure(written ? close_error : error);
    }
    // On failure the target is left as it was and the temporary is removed, so no leftover stays
    // behind.
    if (::rename(name.data(), path.c_str()) != 0) {
        const std::string rename_error = errno_text();
        ::unlink(name.data());
        return util::Status::failure(rename_error);
    }
    if (durability == Durability::Synced) {
        // The rename lives in the folder: it is durable once the folder is.
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return util::Status::failure(errno_text());
        const bool synced = ::fsync(dir) == 0;
        const std::string sync_error = synced ? std::string() : errno_text();
        ::close(dir);
        // This failure is reported although the new file has already replaced the old one.
        if (!synced) return util::Status::failure(sync_error);
    }
    return util::success();
}

// Counts only names made of the prefix plus exactly six letters or digits, e.g. report.pdf.a1B2c3;
// a listing error ends the scan and the count so far is returned.
int remove_leftover_temporaries(const std::filesystem::path& path) {
    // mkostemp replaces the six X of the suffix with letters and digits.
    const std::string prefix = path.filename().string() + ".";
    // strlen of ".XXXXXX" is 7; without the dot that leaves the 6 random characters.
    const std::size_t random_length = std::strlen(k_temporary_suffix) - 1;
    std::error_code error;
    std::filesystem::directory_iterator it(path.has_parent_path() ? path.parent_path() : ".", error);
    int removed = 0;
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // rfind with position 0 only tests whether the name starts with the prefix.
        if (name.size() != prefix.size() + random_length || name.rfind(prefix, 0) != 0) continue;
        const bool random_part = std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                                             [](unsigned char c) { return std::isalnum(c) != 0; });
        std::error_code ignored;
        // Errors on one entry are ignored so that they do not stop the scan of the others.
        if (random_part && it->is_regular_file(ignored) && std::filesystem::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

util::Result<std::string> read_whole_file(const std::filesystem::path& path) {
    using R = util::Result<std::string>;
    // Reads in 16 KiB chunks until read returns 0 at end of file; an empty file gives an empty
    // string.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::failure(errno_text());
    std::string out;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The error is captured before close, which may change errno.
            const std::string error = errno_text();
            ::close(fd);
            return R::failure(error);
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace platform
