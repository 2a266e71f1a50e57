// A stand-in for visual styles, for the gallery only: while one is alive every theme class opens
// and every part is drawn plainly (a face by state, a frame, an arrow or a check mark), so that a
// sheet can show which parts and states the controls ask for. It is no platform's look.
#pragma once

#include "controls/core/dxUxTheme.h"

namespace gallery {

class ScopedPlainTheme {
public:
    ScopedPlainTheme();
    ~ScopedPlainTheme();
    ScopedPlainTheme(const ScopedPlainTheme&) = delete;
    ScopedPlainTheme& operator=(const ScopedPlainTheme&) = delete;
};

// The label the sheets put on sections drawn with it.
inline constexpr const char* kPlainThemeNote = " (drawn by the gallery's plain stand-in theme)";

}  // namespace gallery
