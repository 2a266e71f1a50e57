/*
 * Provides the image-support API on top of Qt's image plug-ins. It offers status checks that throw
 * EdxGdipException carrying the code, an encoder lookup by MIME type, and a clipped alpha draw. It
 * also provides a loader that runs unit start-up at once and runs the unit stops in reverse on
 * release. The loader and an availability flag live in function-local statics. The unit's
 * finalization frees the loader, whose destructor runs the stops still registered.
 */
#include "controls/core/dxGDIPlusAPI.h"

#include <QImageWriter>

#include <memory>

namespace cx {

using namespace platform;

EdxGdipException::EdxGdipException(int status)
    : EdxException("Invalid operation in GDI+ (Code: " + std::to_string(status) + ")"), m_status(status)
{
}

namespace {

bool& Available()
{
    static bool available = false;
    return available;
}

std::unique_ptr<TdxUnitsLoader>& Loader()
{
    static std::unique_ptr<TdxUnitsLoader> loader;
    return loader;
}

}  // namespace

// Qt's image plug-ins are there whenever the program runs.
bool GdiPlusAvailable()
{
    Available() = true;
    return true;
}

void UnloadGdiPlus() { Available() = false; }

void CheckGdipStatus(int status)
{
    if (status != gpOk) throw EdxGdipException(status);
}

void CheckGdipSuccess(bool success)
{
    if (!success) throw EdxGdipException(gpInvalidParameter);
}

int FindImageEncoder(const QString& mimeType, QByteArray& format)
{
    if (!GdiPlusAvailable()) return gpGenericError;
    const QList<QByteArray> mimes = QImageWriter::supportedMimeTypes();
    for (const QByteArray& mime : mimes) {
        // MIME types match ignoring case, and the first format Qt lists for the match is returned.
        if (QString::fromLatin1(mime).compare(mimeType, Qt::CaseInsensitive) != 0) continue;
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mime);
        if (formats.isEmpty()) continue;
        format = formats.front();
        return gpOk;
    }
    return gpGenericError;
}

void DrawGdipImage(TDeviceContext& graphics, const TRect& dest, const TRect& source, int alpha, const QImage& image)
{
    if (source.Width() < 1 || source.Height() < 1 || dest.Width() < 1 || dest.Height() < 1) return;
    TRect src = source;
    // When a source of more than one pixel is stretched, one pixel is taken off its right or
    // bottom edge; for example, a 10-wide source drawn 20 wide uses 9 columns.
    if (src.Width() < dest.Width() && src.Width() > 1) --src.Right;
    if (src.Height() < dest.Height() && src.Height() > 1) --src.Bottom;
    if (!graphics.RectVisible(dest)) return;
    // Alpha is clamped, so 300 draws as 255 and -5 as 0.
    AlphaDraw(graphics, dest, image, src, std::clamp(alpha, 0, 255));
}

TdxUnitsLoader::~TdxUnitsLoader() { RunUnitStops(); }

// The code never lives in a plain shared library here, so start-up runs at once.
void TdxUnitsLoader::RegisterUnitProcs(TdxUnitProc initialize, TdxUnitProc finalize)
{
    // Start-up runs at once, and m_initialized then lets RunUnitStops call the stops.
    if (initialize) initialize();
    m_initialized = true;
    if (finalize) m_stops.push_back(finalize);
}

void TdxUnitsLoader::ReleaseUnitProcs(TdxUnitProc finalize)
{
    const auto it = std::find(m_stops.begin(), m_stops.end(), finalize);
    // A stop that is not registered is ignored; a found one is removed before it runs, so it
    // cannot run twice.
    if (it == m_stops.end()) return;
    m_stops.erase(it);
    finalize();
}

void TdxUnitsLoader::RunUnitStops()
{
    // Stops run in reverse order of registration, and clearing them afterwards makes a second call
    // do nothing.
    if (m_initialized)
        for (auto it = m_stops.rbegin(); it != m_stops.rend(); ++it) (*it)();
    m_initialized = false;
    m_stops.clear();
}

TdxUnitsLoader& UnitsLoaderInstance()
{
    if (!Loader()) Loader() = std::make_unique<TdxUnitsLoader>();
    return *Loader();
}

TUnitInitialization dxGDIPlusAPIUnit()
{
    return {"dxGDIPlusAPI",
            [] {
                // The initialize proc runs at once and clears the availability flag; UnloadGdiPlus
                // runs when the loader's stops run.
                UnitsLoaderInstance().RegisterUnitProcs([] { Available() = false; }, [] { UnloadGdiPlus(); });
            },
            [] { Loader().reset(); }};
}

}  // namespace cx
