/*
 * Turns SIGTERM, SIGINT and SIGHUP into the received signal: a process-wide socket pair carries
 * each number from the handler to a notifier on the main loop. Only the first instance installs;
 * later ones stay uninstalled and their destructors touch nothing.
 */
#include "Taldorix/Launch/SignalPipe.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace qv {

namespace {

int pipeEnds[2] = {-1, -1};
constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
    // errno is saved and restored because write may change it under the interrupted code.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalPipe::readable);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : handled) ::sigaction(number, &action, nullptr);
}

SignalPipe::~SignalPipe() {
    if (!notifier_) return;
    // Default handlers return before the ends close, so no handler writes to a closed descriptor.
    for (int number : handled) std::signal(number, SIG_DFL);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalPipe::readable() {
    char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) emit received(static_cast<unsigned char>(byte));
}

}  // namespace qv
