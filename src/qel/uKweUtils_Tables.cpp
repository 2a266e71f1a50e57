#include "qel/uKweUtils_Tables.h"

#include "qel/UnitTables.h"

namespace qel {

namespace {
TUnitTables<TTrueWords>& Tables()
{
    static TUnitTables<TTrueWords> tables;
    return tables;
}
}  // namespace

const TTrueWords* TrueWords() { return Tables().Get(); }

void InitializeKweUtils()
{
    Tables().Initialize([] { return TTrueWords{"Verdadeiro", "v", "s", "sim", "1"}; });
}

void FinalizeKweUtils() { Tables().Finalize(); }

}  // namespace qel
