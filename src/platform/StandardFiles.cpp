#include "platform/StandardFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {

std::string OpenClosedStandardFiles() {
    std::string problems;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lower numbers are open, so the lowest free number is this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) {
            problems += "file " + std::to_string(fd) +
                        " stays closed: /dev/null: " + std::strerror(errno) + "\n";
        } else if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return problems;
}

}  // namespace corvane
