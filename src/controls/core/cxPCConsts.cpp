/*
 * Registers the page control's error strings with the resource-string repository under
 * cxPCProductKey, each added under its identifier text, and removes the whole product again by
 * that key.
 */
#include "controls/core/cxPCConsts.h"

namespace cx {

void RegisterPCResourceStrings()
{
    ResourceStringsRepositoryInstance().RegisterProduct(cxPCProductKey, [](TdxProductResourceStrings& product) {
        for (const TResStringRec* s :
             {&scxPCImageListIndexError, &scxPCNoBaseImages, &scxPCNoRegisteredStyles, &scxPCPageIndexError,
              &scxPCPainterClassError, &scxPCStandardStyleError, &scxPCStyleNameError, &scxPCTabCountEqualsZero,
              &scxPCTabIndexError, &scxPCTabVisibleIndexOutsOfBounds, &scxPCVisibleTabListEmpty,
              &scxPCAllowRotateError})
            product.AddResourceString(QString::fromLatin1(s->Identifier), s);
    });
}

// Removal goes by product key alone, so it takes out every string registered above at once.
void UnregisterPCResourceStrings() { ResourceStringsRepositoryInstance().UnregisterProduct(cxPCProductKey); }

}  // namespace cx
