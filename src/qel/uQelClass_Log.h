// The device log: one text file per day of the month in "Logs" beside the program, so the files
// form a ring of about one month; a file above 2 MiB is moved aside to a numbered name.
#pragma once

#include "platform/SysUtils.h"

#include <cstdint>
#include <string>

namespace qel {

// A log file that cannot be created or written.
class EDeviceLog : public platform::Exception {
public:
    using Exception::Exception;
};

// The size of a file, or -1 when it is not found.
int64_t FileSizeByName(const std::string& path);
// Renames a log file above 2 MiB to the first free "<name>_<n>.log", n from 1.
void SplitLargeLog(const std::string& path);

// Appends "dd/mm hh:nn:ss zzz <message>" CR LF to today's file of `logName` after deleting
// tomorrow's files; returns the line without its CR LF pairs. Raises EDeviceLog on a file error.
std::string WriteDeviceLog(const std::string& logName, const std::string& message);

}  // namespace qel
