/*
 * Keeps the number words in a counted holder. The first InitializeZimCurrencyEdit builds two
 * identical sets from MakeNumberWords, NumberWordSets returns them read-only, and the last
 * FinalizeZimCurrencyEdit frees them.
 */
#include "qel/ZimCurrencyEdit.h"

#include "qel/UnitTables.h"

namespace qel {

namespace {

TUnitTables<std::array<TNumberWordLists, 2>>& NumberWordTables()
{
    static TUnitTables<std::array<TNumberWordLists, 2>> tables;
    return tables;
}

TNumberWordLists MakeNumberWords()
{
    // The lists follow the field order of TNumberWordLists (units, teens, tens, hundreds), and
    // index 0 of each holds the word for one, eleven, ten or one hundred.
    return {{"Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"},
            {"Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"},
            {"Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"},
            {"Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos", "Seiscentos", "Setecentos",
             "Oitocentos", "Novecentos"}};
}

}  // namespace

const std::array<TNumberWordLists, 2>* NumberWordSets() { return NumberWordTables().Get(); }

void InitializeZimCurrencyEdit()
{
    NumberWordTables().Initialize([] { return std::array<TNumberWordLists, 2>{MakeNumberWords(), MakeNumberWords()}; });
}

void FinalizeZimCurrencyEdit() { NumberWordTables().Finalize(); }

}  // namespace qel
