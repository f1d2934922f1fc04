/*
 * Stores an upload one piece at a time by path, reopening the file for each piece so that no
 * descriptor is kept between pieces. The caller marks the first piece, which starts the file anew;
 * each later piece reopens the file and is appended to it.
 */
#include "platform/partial_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

util::Status write_piece(const std::filesystem::path& path, std::string_view bytes, bool first) {
    int fd = -1;
    if (first) {
        // A name that is missing is fine for a first piece. Any other unlink error stops the
        // write.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return util::Status::failure(std::strerror(errno));
        // O_EXCL together with O_NOFOLLOW fails if something took the name between the unlink and
        // this open.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } else {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        // For a later piece, ENOENT means the file is gone and ELOOP means the name is now a
        // symbolic link; both get a message asking to start the save over.
        if (!first && (errno == ENOENT || errno == ELOOP))
            return util::Status::failure("envoi inconnu ou interrompu, recommencez l'enregistrement");
        return util::Status::failure(std::strerror(errno));
    }
    struct stat info {};
    // An st_nlink above 1 means another name shares the file's contents, so writing to it would
    // change that other file too.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        return util::Status::failure("fichier partiel remplacé pendant l'envoi, recommencez l'enregistrement");
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close, because close may change it.
            const int error = errno;
            ::close(fd);
            return util::Status::failure(std::strerror(error));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return util::Status::failure(std::strerror(errno));
    return util::success();
}

}  // namespace platform
