/*
 * Opens a raw pseudo-terminal pair with a non-blocking master; Send loops until every byte is
 * written and Received drains whatever is waiting.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testsupport {

PseudoTerminal::PseudoTerminal()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
    m_slavePath = name;
    // Non-blocking, so Received returns once the slave's output is drained instead of waiting for
    // more.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

void PseudoTerminal::Send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        // EINTR and EAGAIN only retry, so Send spins while the slave's input is full.
        if (n < 0 && errno != EINTR && errno != EAGAIN) throw std::runtime_error("pty write failed");
        if (n > 0) done += static_cast<size_t>(n);
    }
}

std::string PseudoTerminal::Received()
{
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            continue;
        }
        // Returns on end of data, on EAGAIN once nothing is waiting, or on any other read error,
        // with what was gathered so far.
        if (n < 0 && errno == EINTR) continue;
        return out;
    }
}

}  // namespace testsupport
