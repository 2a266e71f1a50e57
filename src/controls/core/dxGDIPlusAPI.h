// The image library binding. Images are decoded, encoded and drawn with Qt, so the binding is
// always available; what remains is its status codes and errors, the units loader that runs the
// image units' start-up and shut-down, and drawing an image with a constant alpha.
#pragma once

#include "controls/core/dxCore.h"
#include "platform/Graphics.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace cx {

enum TdxGpStatus {
    gpOk = 0, gpGenericError = 1, gpInvalidParameter = 2, gpOutOfMemory = 3, gpObjectBusy = 4,
    gpInsufficientBuffer = 5, gpNotImplemented = 6, gpWin32Error = 7, gpWrongState = 8, gpAborted = 9,
    gpFileNotFound = 10, gpValueOverflow = 11, gpAccessDenied = 12, gpUnknownImageFormat = 13
};

class EdxGdipException : public EdxException {
public:
    explicit EdxGdipException(int status);
    int GdipStatus() const { return m_status; }

private:
    int m_status;
};

bool GdiPlusAvailable();
void UnloadGdiPlus();
void CheckGdipStatus(int status);     // raises EdxGdipException unless gpOk
void CheckGdipSuccess(bool success);  // raises with gpInvalidParameter when false
// gpOk and the writer's format name when an encoder writes that MIME type, else gpGenericError.
int FindImageEncoder(const QString& mimeType, QByteArray& format);

// Draws the source part of `image` stretched to `dest` with a constant alpha (0 to 255). A source
// narrower (lower) than the destination and wider (higher) than one pixel loses its last column
// (row), so stretching never reaches past the last source pixel.
void DrawGdipImage(platform::TDeviceContext& graphics, const platform::TRect& dest, const platform::TRect& source,
                   int alpha, const QImage& image);

using TdxUnitProc = void (*)();

// Runs the start-up procedures of the image units at once and their shut-down procedures in
// reverse order at the end.
class TdxUnitsLoader : public platform::TObject {
public:
    ~TdxUnitsLoader() override;
    void RegisterUnitProcs(TdxUnitProc initialize, TdxUnitProc finalize);
    void ReleaseUnitProcs(TdxUnitProc finalize);  // runs it when it was registered
    void RunUnitStops();
    bool Initialized() const { return m_initialized; }

private:
    std::vector<TdxUnitProc> m_stops;
    bool m_initialized = false;
};

TdxUnitsLoader& UnitsLoaderInstance();

platform::TUnitInitialization dxGDIPlusAPIUnit();

}  // namespace cx
