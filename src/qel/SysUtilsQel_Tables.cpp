/*
 * Keeps the unit's tables in a counted holder. The first InitializeSysUtilsQel builds them with
 * MakeTables, SysUtilsTables hands out a read-only pointer, and the matching last
 * FinalizeSysUtilsQel frees them. MakeTables reads the current date and the system folder when it
 * runs, so those values stay fixed until the tables are built again.
 */
#include "qel/SysUtilsQel_Tables.h"

#include "qel/UnitTables.h"

#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "platform/SystemFolders.h"

namespace qel {

namespace {

TUnitTables<TSysUtilsTables>& Tables()
{
    // A function-local static is created on first use, so the holder exists whatever order the
    // units' start-up calls come in.
    static TUnitTables<TSysUtilsTables> tables;
    return tables;
}

TSysUtilsTables MakeTables()
{
    TSysUtilsTables t;
    t.UserNameKey = "UserName";
    t.MonthNames = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                    "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    const platform::TDateParts today = platform::DecodeDate(platform::Now());
    t.Year = today.Year;
    t.Month = today.Month;
    t.Day = today.Day;
    // Every fourth year, with no century rule: the table is only kept, never read.
    t.DaysPerMonth = {31, today.Year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    t.ServiceControlPath = platform::IncludeTrailingPathDelimiter(platform::GetSystemDirectory()) + "sc.exe";
    t.StateCodes = {"RS", "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT",
                    "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "SC", "SE", "SP", "TO"};
    return t;
}

}  // namespace

const TSysUtilsTables* SysUtilsTables() { return Tables().Get(); }

void InitializeSysUtilsQel() { Tables().Initialize(MakeTables); }

void FinalizeSysUtilsQel() { Tables().Finalize(); }

}  // namespace qel
