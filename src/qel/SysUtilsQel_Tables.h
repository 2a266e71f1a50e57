// Tables of the system-utilities unit: month names and lengths, the date at start-up, the path of
// the service-control program and the state codes. Filled by InitializeSysUtilsQel, which runs
// after the special-folder helpers, and freed by its last finalization.
#pragma once

#include <array>
#include <string>

namespace qel {

struct TSysUtilsTables {
    std::string UserNameKey;                  // "UserName"
    std::array<std::string, 3> ExtraTexts;    // empty
    std::array<std::string, 12> MonthNames;   // January first
    std::array<int, 12> DaysPerMonth;         // February 29 in a year divisible by 4
    int Year = 0, Month = 0, Day = 0;         // the date at start-up
    std::string ServiceControlPath;           // the system folder + "sc.exe"
    std::array<std::string, 27> StateCodes;
};

// nullptr outside initialization.
const TSysUtilsTables* SysUtilsTables();
void InitializeSysUtilsQel();
void FinalizeSysUtilsQel();

}  // namespace qel
