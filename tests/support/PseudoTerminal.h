// A pseudo-terminal pair standing in for a serial cable: the code under test opens SlavePath()
// as its port, the test talks through the master side.
#pragma once

#include <string>

namespace testsupport {

class PseudoTerminal {
public:
    PseudoTerminal();  // raw mode, so nothing is echoed or held back waiting for a line end
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    // What the master side sends arrives at the slave.
    void Send(const std::string& bytes);
    // Everything the slave side wrote so far, without waiting.
    std::string Received();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

}  // namespace testsupport
