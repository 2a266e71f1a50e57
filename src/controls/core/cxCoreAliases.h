// The names the editors use for services of the control foundation. Each is the foundation's own
// operation or value under a second name, not a second implementation.
#pragma once

#include "controls/core/cxContainer.h"
#include "controls/core/cxControls.h"
#include "controls/core/dxCore.h"
#include "controls/core/dxOffice11.h"

namespace cx {

// The system's hand cursor, shown over a link.
inline constexpr TCursor LinkHandCursor = crcxHandPoint;

// Windows-version switches: this system runs as one fixed platform profile (dxCore.h).
inline constexpr bool IsWindowsXPOrLater = IsPlatformXPOrLater;
inline constexpr bool IsWindows6OrLater = IsPlatformVistaOrLater;
inline constexpr bool IsWindows61 = IsPlatform7;

// The Office 11 colour set the look-and-feel unit keeps and refills on a colour-scheme change.
inline const TdxOffice11ColorSet& Office11ColorSet() { return Office11Colors(); }

// Whether an open popup holds back the input of the other windows. A modal popup is a state of the
// popups' event filter here, not a message loop of its own.
inline bool RunsModalLoop(const TcxCustomPopupWindow& popup) { return popup.ModalMode(); }
inline void SetRunsModalLoop(TcxCustomPopupWindow& popup, bool value) { popup.SetModalMode(value); }

// The editors' spell-checker hook is the library's spell-checker slot.
inline IcxSpellChecker* SpellCheckerHook() { return SpellChecker(); }
inline void SetSpellCheckerHook(IcxSpellChecker* checker) { SetSpellChecker(checker); }

// The window's creation step that descendants extend is TcxControl::CreateWnd (CreateHandle).

// The container an inner control belongs to.
inline TcxContainer* ContainerControl(const IcxContainerInnerControl& inner) { return inner.OwnerContainer(); }

}  // namespace cx
