// The visual-styles binding. Visual styles do not exist here: the binding goes through an
// injectable backend whose default reports the library missing and no theme active, so every
// painter takes its own fallback. Tests inject a backend that records what painters ask for.
#pragma once

#include "platform/Graphics.h"
#include "platform/UnitInit.h"

#include <QByteArray>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <memory>

namespace cx {

using TdxTheme = std::intptr_t;        // an open theme; 0 when none
using TdxPaintBuffer = std::intptr_t;  // a buffered paint under way; 0 when none

// Size kinds of GetThemePartSize.
enum TdxThemeSize { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

class TdxThemeBackend {
public:
    virtual ~TdxThemeBackend() = default;
    virtual bool LibraryLoaded() const { return false; }
    virtual bool IsThemeActive() const { return false; }
    virtual TdxTheme OpenThemeData(const QString& /*classList*/) { return 0; }
    virtual int CloseThemeData(TdxTheme /*theme*/) { return 0; }
    virtual bool DrawThemeBackground(TdxTheme, platform::TDeviceContext&, int /*part*/, int /*state*/,
                                     const platform::TRect& /*rect*/, const platform::TRect* /*clip*/)
    {
        return false;
    }
    virtual bool DrawThemeText(TdxTheme, platform::TDeviceContext&, int /*part*/, int /*state*/,
                               const QString& /*text*/, unsigned /*flags*/, unsigned /*flags2*/,
                               const platform::TRect& /*rect*/)
    {
        return false;
    }
    virtual bool GetThemeBackgroundContentRect(TdxTheme, platform::TDeviceContext*, int /*part*/, int /*state*/,
                                               const platform::TRect& /*bounds*/, platform::TRect& /*content*/)
    {
        return false;
    }
    virtual bool GetThemePartSize(TdxTheme, platform::TDeviceContext*, int /*part*/, int /*state*/,
                                  const platform::TRect* /*rect*/, TdxThemeSize /*kind*/, platform::TSize& /*size*/)
    {
        return false;
    }
    virtual bool DrawThemeEdge(TdxTheme, platform::TDeviceContext&, int /*part*/, int /*state*/,
                               const platform::TRect& /*rect*/, unsigned /*edge*/, unsigned /*flags*/,
                               platform::TRect* /*content*/)
    {
        return false;
    }
    virtual bool IsThemeBackgroundPartiallyTransparent(TdxTheme, int /*part*/, int /*state*/) { return false; }
    virtual bool GetThemeColor(TdxTheme, int /*part*/, int /*state*/, int /*property*/, platform::TColor& /*color*/)
    {
        return false;
    }
    virtual bool GetCurrentThemeName(QString& /*fileName*/, QString& /*colorName*/, QString& /*sizeName*/)
    {
        return false;
    }
    virtual bool DrawThemeParentBackground(platform::TDeviceContext&, const platform::TRect* /*rect*/)
    {
        return false;
    }
    virtual bool GetThemeBackgroundRegion(TdxTheme, platform::TDeviceContext*, int /*part*/, int /*state*/,
                                          const platform::TRect& /*rect*/, QRegion& /*region*/)
    {
        return false;
    }
    // A buffer over the target's rectangle; its context is drawn on until EndBufferedPaint.
    virtual TdxPaintBuffer BeginBufferedPaint(platform::TDeviceContext& /*target*/, const platform::TRect& /*rect*/,
                                              platform::TDeviceContext*& /*paintDC*/)
    {
        return 0;
    }
    virtual bool EndBufferedPaint(TdxPaintBuffer, bool /*updateTarget*/) { return false; }
    virtual bool BufferedPaintSetAlpha(TdxPaintBuffer, const platform::TRect* /*rect*/, std::uint8_t /*alpha*/)
    {
        return false;
    }
};

// The backend in use; SetThemeBackend(nullptr) returns to the default.
TdxThemeBackend& ThemeBackend();
void SetThemeBackend(std::unique_ptr<TdxThemeBackend> backend);

bool ThemeLibraryLoaded();
bool IsThemeActive();

// Thin wrappers, called only after the theme manager said themes are usable.
TdxTheme OpenThemeData(const QString& classList);
int CloseThemeData(TdxTheme theme);
bool DrawThemePartBackground(TdxTheme theme, platform::TDeviceContext& dc, int part, int state,
                             const platform::TRect& rect, const platform::TRect* clip = nullptr);
bool DrawThemeText(TdxTheme theme, platform::TDeviceContext& dc, int part, int state, const QString& text,
                   unsigned flags, unsigned flags2, const platform::TRect& rect);
// ANSI text (the default code page) is widened first; a count of -1 takes the text up to its first
// NUL, any other the first `count` bytes.
bool DrawThemeTextA(TdxTheme theme, platform::TDeviceContext& dc, int part, int state, const QByteArray& text,
                    int count, unsigned flags, unsigned flags2, const platform::TRect& rect);
// The region the part's background covers in the rectangle (its outline for a partly transparent part).
bool GetThemeBackgroundRegion(TdxTheme theme, platform::TDeviceContext* dc, int part, int state,
                              const platform::TRect& rect, QRegion& region);
// Drawing through an off-screen buffer: paintDC receives the buffer's context; 0 when there is none.
TdxPaintBuffer BeginBufferedPaint(platform::TDeviceContext& target, const platform::TRect& rect,
                                  platform::TDeviceContext*& paintDC);
bool EndBufferedPaint(TdxPaintBuffer buffer, bool updateTarget);
// A rectangle of nullptr is the whole buffer.
bool BufferedPaintSetAlpha(TdxPaintBuffer buffer, const platform::TRect* rect, std::uint8_t alpha);
bool ThemePartContentBounds(TdxTheme theme, platform::TDeviceContext* dc, int part, int state,
                            const platform::TRect& bounds, platform::TRect& content);
bool GetThemePartSize(TdxTheme theme, platform::TDeviceContext* dc, int part, int state, const platform::TRect* rect,
                      TdxThemeSize kind, platform::TSize& size);
bool ThemePartDimensions(TdxTheme theme, platform::TDeviceContext* dc, int part, int state, TdxThemeSize kind,
                         platform::TSize& size);
bool DrawThemeEdge(TdxTheme theme, platform::TDeviceContext& dc, int part, int state, const platform::TRect& rect,
                   unsigned edge, unsigned flags, platform::TRect* content = nullptr);
bool ThemePartHasTransparency(TdxTheme theme, int part, int state);
bool ThemePartColor(TdxTheme theme, int part, int state, int property, platform::TColor& color);
bool GetCurrentThemeName(QString& fileName, QString& colorName, QString& sizeName);
// Keeps the font selected into the context across the call.
bool DrawThemeParentBackground(platform::TDeviceContext& dc, const platform::TRect* rect);

platform::TUnitInitialization dxUxThemeUnit();

}  // namespace cx
