// The page control's strings: the product key they are registered under and the messages of its errors.
#pragma once

#include "controls/core/dxCore.h"

#include <QString>

namespace cx {

inline const QString cxPCProductKey = QStringLiteral("cxPageControl");
CX_RESOURCE_STRING(scxPCImageListIndexError, "Index (%d) must be between 0 and %d");
CX_RESOURCE_STRING(scxPCNoBaseImages, "BaseImages is not assigned");
CX_RESOURCE_STRING(scxPCNoRegisteredStyles, "There are no styles registered");
CX_RESOURCE_STRING(scxPCPageIndexError, "%d is an invalid PageIndex value.  PageIndex must be between 0 and %d");
CX_RESOURCE_STRING(scxPCPainterClassError, "PCPainterClass is nil");
CX_RESOURCE_STRING(scxPCStandardStyleError, "%s is an unsupported standard style");
CX_RESOURCE_STRING(scxPCStyleNameError, "%s is an unregistered style name");
CX_RESOURCE_STRING(scxPCTabCountEqualsZero, "Tabs.Count = 0");
CX_RESOURCE_STRING(scxPCTabIndexError, "Tab's index (%d) out of bounds");
CX_RESOURCE_STRING(scxPCTabVisibleIndexOutsOfBounds, "TabVisibleIndex (%d) must be between 0 and %d");
CX_RESOURCE_STRING(scxPCVisibleTabListEmpty, "There are no visible tabs");
CX_RESOURCE_STRING(scxPCAllowRotateError, "%s style does not support rotation of tabs");

// Adds the strings to the repository under cxPCProductKey, and takes them out again.
void RegisterPCResourceStrings();
void UnregisterPCResourceStrings();

}  // namespace cx
