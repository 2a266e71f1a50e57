// A fuelling record shared by the record and export tests: 10.5 litres at 5.499, amount 57.74,
// totalizer 1234.56, number 7, pump 3, slot 12, hung up on 5 March 2026 at 14:07:09.
#pragma once

#include "platform/DateUtils.h"
#include "qel/uQelClass_records.h"

namespace qeltest {

inline qel::TAbastecimento SampleFuelling()
{
    qel::TAbastecimento a;
    a.Status = 'o';
    a.SlotIndex = 12;
    a.State = 'a';
    a.Number = 7;
    a.Nozzle = 3;
    a.EndTime = platform::EncodeDate(2026, 3, 5) + platform::EncodeTime(14, 7, 9, 0);
    a.PriceDecimals = 3;
    a.LitreDecimals = 2;
    a.Price = 5.499;
    a.Litres = 10.5;
    a.Amount = 57.74;
    a.LitresTotal = 1234.56;
    return a;
}

}  // namespace qeltest
