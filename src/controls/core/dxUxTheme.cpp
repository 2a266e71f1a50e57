/*
 * Forwards each theme call to the backend held by a process-wide pointer, which always holds one:
 * a default is made on first use and put back when SetThemeBackend is given nullptr. Most wrappers
 * pass their arguments straight through. The few that do more either check the library before
 * asking the backend, refuse buffer 0 without a backend call, convert ANSI text, or restore the
 * selected font. The unit's initializer and finalizer do nothing.
 */
#include "controls/core/dxUxTheme.h"

#include "platform/CodePages.h"

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

std::unique_ptr<TdxThemeBackend>& Backend()
{
    // Handed out by reference so SetThemeBackend can replace it in place.
    static std::unique_ptr<TdxThemeBackend> backend = std::make_unique<TdxThemeBackend>();
    return backend;
}

}  // namespace

TdxThemeBackend& ThemeBackend() { return *Backend(); }

void SetThemeBackend(std::unique_ptr<TdxThemeBackend> backend)
{
    // The previous backend is destroyed here, so a reference taken earlier from ThemeBackend must
    // not be kept past this call.
    Backend() = backend ? std::move(backend) : std::make_unique<TdxThemeBackend>();
}

bool ThemeLibraryLoaded() { return ThemeBackend().LibraryLoaded(); }
// The backend is not asked whether a theme is active while its library is reported missing.
bool IsThemeActive() { return ThemeLibraryLoaded() && ThemeBackend().IsThemeActive(); }

TdxTheme OpenThemeData(const QString& classList) { return ThemeBackend().OpenThemeData(classList); }
int CloseThemeData(TdxTheme theme) { return ThemeBackend().CloseThemeData(theme); }

bool DrawThemePartBackground(TdxTheme theme, TDeviceContext& dc, int part, int state, const TRect& rect,
                             const TRect* clip)
{
    return ThemeBackend().DrawThemeBackground(theme, dc, part, state, rect, clip);
}

bool DrawThemeText(TdxTheme theme, TDeviceContext& dc, int part, int state, const QString& text, unsigned flags,
                   unsigned flags2, const TRect& rect)
{
    return ThemeBackend().DrawThemeText(theme, dc, part, state, text, flags, flags2, rect);
}

bool DrawThemeTextA(TdxTheme theme, TDeviceContext& dc, int part, int state, const QByteArray& text, int count,
                    unsigned flags, unsigned flags2, const TRect& rect)
{
    // A negative count stops at the first NUL, or takes the whole text when there is none; a count
    // larger than the text is capped. For "AB\0C", -1 gives "AB" and 3 gives "AB\0".
    const qsizetype end = count < 0 ? text.indexOf('\0') : std::min<qsizetype>(count, text.size());
    const QByteArray used = end < 0 ? text : text.left(end);
    return DrawThemeText(theme, dc, part, state, AnsiToWide(used, CP_ACP), flags, flags2, rect);
}

bool GetThemeBackgroundRegion(TdxTheme theme, TDeviceContext* dc, int part, int state, const TRect& rect,
                              QRegion& region)
{
    return ThemeBackend().GetThemeBackgroundRegion(theme, dc, part, state, rect, region);
}

TdxPaintBuffer BeginBufferedPaint(TDeviceContext& target, const TRect& rect, TDeviceContext*& paintDC)
{
    // Cleared first so that a backend which starts no buffer leaves the caller with nullptr.
    paintDC = nullptr;
    return ThemeBackend().BeginBufferedPaint(target, rect, paintDC);
}

bool EndBufferedPaint(TdxPaintBuffer buffer, bool updateTarget)
{
    // Buffer 0 fails without reaching the backend.
    return buffer != 0 && ThemeBackend().EndBufferedPaint(buffer, updateTarget);
}

bool BufferedPaintSetAlpha(TdxPaintBuffer buffer, const TRect* rect, std::uint8_t alpha)
{
    return buffer != 0 && ThemeBackend().BufferedPaintSetAlpha(buffer, rect, alpha);
}

bool ThemePartContentBounds(TdxTheme theme, TDeviceContext* dc, int part, int state, const TRect& bounds,
                            TRect& content)
{
    return ThemeBackend().GetThemeBackgroundContentRect(theme, dc, part, state, bounds, content);
}

bool GetThemePartSize(TdxTheme theme, TDeviceContext* dc, int part, int state, const TRect* rect, TdxThemeSize kind,
                      TSize& size)
{
    return ThemeBackend().GetThemePartSize(theme, dc, part, state, rect, kind, size);
}

bool ThemePartDimensions(TdxTheme theme, TDeviceContext* dc, int part, int state, TdxThemeSize kind, TSize& size)
{
    // Same as GetThemePartSize with no rectangle.
    return GetThemePartSize(theme, dc, part, state, nullptr, kind, size);
}

bool DrawThemeEdge(TdxTheme theme, TDeviceContext& dc, int part, int state, const TRect& rect, unsigned edge,
                   unsigned flags, TRect* content)
{
    return ThemeBackend().DrawThemeEdge(theme, dc, part, state, rect, edge, flags, content);
}

bool ThemePartHasTransparency(TdxTheme theme, int part, int state)
{
    return ThemeBackend().IsThemeBackgroundPartiallyTransparent(theme, part, state);
}

bool ThemePartColor(TdxTheme theme, int part, int state, int property, TColor& color)
{
    return ThemeBackend().GetThemeColor(theme, part, state, property, color);
}

bool GetCurrentThemeName(QString& fileName, QString& colorName, QString& sizeName)
{
    return ThemeLibraryLoaded() && ThemeBackend().GetCurrentThemeName(fileName, colorName, sizeName);
}

bool DrawThemeParentBackground(TDeviceContext& dc, const TRect* rect)
{
    // The font is copied before the call and reselected after it, so whatever the backend selects
    // does not stay in the context.
    const TLogFont font = dc.Font();
    const bool done = ThemeBackend().DrawThemeParentBackground(dc, rect);
    dc.SelectFont(font);
    return done;
}

TUnitInitialization dxUxThemeUnit()
{
    return {"dxUxTheme", [] {}, [] {}};
}

}  // namespace cx
