/* Test-only preload for the real-serial tests. A pseudo-terminal has no
 * modem lines, so the modem-line ioctls that libserialport issues on open
 * fail on it; here they succeed, with all lines reported up. It can also make
 * the open of one path fail with a chosen errno, so that tests can see how a
 * busy or forbidden port is reported:
 *   TARVIK_SHIM_OPEN_FAIL_PATH=/dev/ttyS0 TARVIK_SHIM_OPEN_FAIL_ERRNO=16
 * Both are read at every open, so a test may change them while it runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

static int is_modem_request(unsigned long request)
{
    return request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
}

int ioctl(int fd, unsigned long request, ...)
{
    static int (*real_ioctl)(int, unsigned long, ...);
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (!real_ioctl)
        real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    int result = real_ioctl(fd, request, arg);
    if (result < 0 && is_modem_request(request) && (errno == ENOTTY || errno == EINVAL)) {
        if (request == TIOCMGET && arg)
            *(int *)arg = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
        errno = 0;
        return 0;
    }
    return result;
}

/* The errno the open of path must fail with, or 0. */
static int injected_open_error(const char *path)
{
    const char *fail_path = getenv("TARVIK_SHIM_OPEN_FAIL_PATH");
    const char *fail_errno = getenv("TARVIK_SHIM_OPEN_FAIL_ERRNO");
    if (!path || !fail_path || !fail_errno || strcmp(path, fail_path) != 0)
        return 0;
    return atoi(fail_errno);
}

static int forward_open(const char *symbol, const char *path, int flags, va_list ap)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE)
        mode = va_arg(ap, mode_t);
    int injected = injected_open_error(path);
    if (injected) {
        errno = injected;
        return -1;
    }
    int (*real_open)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, symbol);
    return real_open(path, flags, mode);
}

int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    int fd = forward_open("open", path, flags, ap);
    va_end(ap);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    int fd = forward_open("open64", path, flags, ap);
    va_end(ap);
    return fd;
}

/* The fortified entry points that glibc's headers route open() through. */
int __open_2(const char *path, int flags)
{
    return open(path, flags);
}

int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

/* AddressSanitizer's runtime is preloaded for the test process alone: a
 * shell or tool that the test starts must not run under a sanitizer that
 * reports its leaks as the test's failure. This shim stays preloaded, since a
 * program the test starts may open the pseudo-terminal through libserialport
 * too. */
__attribute__((constructor)) static void keep_the_sanitizer_to_this_process(void)
{
    const char *preload = getenv("LD_PRELOAD");
    if (!preload)
        return;
    char kept[4096] = "";
    char list[4096];
    strncpy(list, preload, sizeof list - 1);
    list[sizeof list - 1] = '\0';
    for (char *save = NULL, *entry = strtok_r(list, ": ", &save); entry; entry = strtok_r(NULL, ": ", &save)) {
        if (strstr(entry, "libasan"))
            continue;
        if (kept[0] && strlen(kept) + 1 < sizeof kept)
            strcat(kept, ":");
        if (strlen(kept) + strlen(entry) < sizeof kept)
            strcat(kept, entry);
    }
    setenv("LD_PRELOAD", kept, 1);
}
