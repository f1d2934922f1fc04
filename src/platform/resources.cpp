/*
 * Lifts the process's descriptor soft limit toward its hard limit, capped at 65,536.
 */
#include "platform/resources.hpp"

#include <sys/resource.h>

namespace platform {

long raise_open_file_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    // Example: a hard limit of 4096 gives 4096, while an unlimited hard limit gives 65,536.
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > 65'536 ? 65'536 : limit.rlim_max;
    if (limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        // If setrlimit fails, the old limit stays and is the one returned.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? 65'536 : static_cast<long>(limit.rlim_cur);
}

}  // namespace platform
