// Start-up probe for startup_bench.sh: starts a program and waits, blocked on the X server's
// events and never polling, for its top-level window to be mapped; then lets it settle and reads
// its resident memory. The probe runs on its own core, the program on the cores given, so the
// wait takes nothing from the program measured.
//
//   quorvel_startup_probe [--cpus 6-7] [--settle MS] [--keep] TITLE -- PROGRAM [ARGS...]
//
// Prints one line: "<pid> <start ms> <mapped ms> <ms to map> <RSS kB>", times in milliseconds
// since the epoch (to compare with other logs' wall-clock times). The program is ended with
// SIGTERM afterwards unless --keep is given (then the caller ends it by its pid).

#include <xcb/xcb.h>

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "quorvel_startup_probe: %s\n", what.c_str());
    std::exit(2);
}

double nowMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// "6-7", "5", "0,2-3" into a CPU set.
cpu_set_t parseCpus(const std::string &list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string::npos)
            end = list.size();
        const std::string part = list.substr(pos, end - pos);
        const size_t dash = part.find('-');
        const int first = std::atoi(part.c_str());
        const int last = dash == std::string::npos ? first : std::atoi(part.c_str() + dash + 1);
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &set);
        pos = end + 1;
    }
    return set;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string stringProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        free);
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

long cardinalProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr), free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return -1;
    return long(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    std::string cpus;
    int settleMs = 1000;
    bool keep = false;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "--cpus") && i + 1 < argc)
            cpus = argv[++i];
        else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--keep"))
            keep = true;
        else
            fail(std::string("unknown option ") + argv[i]);
    }
    if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0)
        fail("usage: quorvel_startup_probe [--cpus LIST] [--settle MS] [--keep] TITLE -- PROGRAM [ARGS...]");
    const std::string title = argv[i];
    char **command = argv + i + 2;

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("cannot open the display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    // Every top-level window mapped on the screen is told to the root's substructure listeners.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::unique_ptr<xcb_generic_error_t, decltype(&free)> error(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask)), free);
    if (error)
        fail("cannot listen on the root window");

    const double startWall = nowMs(CLOCK_REALTIME);
    const double start = nowMs(CLOCK_MONOTONIC);
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        // The program writes to the probe's error stream: its standard output is the caller's
        // pipe for the result line, which a kept program must not hold open.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (!cpus.empty()) {
            const cpu_set_t set = parseCpus(cpus);
            sched_setaffinity(0, sizeof set, &set);
        }
        execvp(command[0], command);
        std::fprintf(stderr, "quorvel_startup_probe: cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }

    // Blocked on the display's socket; the timeout only notices a program that died unmapped.
    double mapped = -1;
    double mappedWall = -1;
    pollfd display{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped < 0) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                fail("the display connection broke");
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                fail("the program ended before its window was mapped");
            poll(&display, 1, 500);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            const double at = nowMs(CLOCK_MONOTONIC);
            const double atWall = nowMs(CLOCK_REALTIME);
            if (!map->override_redirect && cardinalProperty(c, map->window, netWmPid) == pid) {
                std::string name = stringProperty(c, map->window, netWmName);
                if (name.empty())
                    name = stringProperty(c, map->window, XCB_ATOM_WM_NAME);
                if (name == title) {
                    mapped = at;
                    mappedWall = atWall;
                }
            }
        }
        free(event);
    }
    xcb_disconnect(c);

    timespec settle{settleMs / 1000, (settleMs % 1000) * 1000000L};
    while (nanosleep(&settle, &settle) != 0 && errno == EINTR) {
    }
    const long rss = residentKb(pid);
    std::printf("%d %.0f %.0f %.1f %ld\n", int(pid), startWall, mappedWall, mapped - start, rss);
    std::fflush(stdout);
    if (!keep) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return rss < 0 ? 1 : 0;
}
