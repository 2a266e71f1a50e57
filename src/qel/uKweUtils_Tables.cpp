/*
 * Keeps the true-word list in a counted holder: the first InitializeKweUtils builds it, TrueWords
 * returns it read-only, and the last FinalizeKweUtils frees it.
 */
#include "qel/uKweUtils_Tables.h"

#include "qel/UnitTables.h"

namespace qel {

namespace {
TUnitTables<TTrueWords>& TrueWordTables()
{
    static TUnitTables<TTrueWords> tables;
    return tables;
}
}  // namespace

const TTrueWords* TrueWords() { return TrueWordTables().Get(); }

void InitializeKweUtils()
{
    TrueWordTables().Initialize([] { return TTrueWords{"Verdadeiro", "v", "s", "sim", "1"}; });
}

void FinalizeKweUtils() { TrueWordTables().Finalize(); }

}  // namespace qel
