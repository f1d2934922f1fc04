#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::string errno_text() { return std::strerror(errno); }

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

}  // namespace

util::Status replace_file_atomically(const std::filesystem::path& path, std::string_view bytes, FileAccess access) {
    std::string pattern = path.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);  // created with mode 0600
    if (fd < 0) return util::Status::failure(errno_text());
    // An ordinary document's mode; umask is not consulted because reading it
    // means changing it, which would race with other threads creating files.
    if (access == FileAccess::OrdinaryDocument) ::fchmod(fd, 0644);
    const bool written = write_all(fd, bytes);
    const std::string error = written ? std::string() : errno_text();
    const bool closed = ::close(fd) == 0;
    const std::string close_error = closed ? std::string() : errno_text();
    if (!written || !closed) {
        ::unlink(name.data());
        return util::Status::failure(written ? close_error : error);
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        const std::string rename_error = errno_text();
        ::unlink(name.data());
        return util::Status::failure(rename_error);
    }
    return util::success();
}

util::Result<std::string> read_whole_file(const std::filesystem::path& path) {
    using R = util::Result<std::string>;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::failure(errno_text());
    std::string out;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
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
