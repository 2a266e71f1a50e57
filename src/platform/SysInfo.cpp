/*
 * Reports facts about the process and machine on Linux: the effective user's name from the
 * password database, the host name and an IPv4 look-up through Qt, and the arguments from
 * /proc/self/cmdline. A tracer is found through /proc/self/status, and OutputDebugString writes to
 * standard error only while one is attached.
 */
#include "platform/SysInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {

std::string GetUserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed call and a missing entry both give an empty name; the entry's strings live in the
    // buffer, so the name is copied out before it goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->pw_name;
}

std::string GetComputerName() { return QSysInfo::machineHostName().toStdString(); }

std::string GetHostIPAddress(const std::string& hostName)
{
    if (hostName.empty()) return {};
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(hostName));
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address.toString().toStdString();
    return {};
}

std::vector<std::string> CommandLineArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        // Each argument ends with a NUL byte, so "a\0b\0" gives "a" and "b"; the last NUL brings
        // start to the size, so no empty argument follows.
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    // Argument 0 is whatever the starter passed (often a bare name found on PATH); the program's
    // own path stands first instead, as Windows gives it.
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    // readlink writes no terminator, and a result that fills the whole buffer may be cut short, so
    // only a shorter one is used.
    if (length > 0 && static_cast<size_t>(length) < sizeof program) {
        const std::string path(program, static_cast<size_t>(length));
        if (args.empty()) args.push_back(path);
        else args[0] = path;
    }
    return args;
}

bool IsDebuggerPresent()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}

void OutputDebugString(const std::string& text)
{
    if (!IsDebuggerPresent()) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace platform
