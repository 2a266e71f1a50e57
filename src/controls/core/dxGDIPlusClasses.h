// Images with alpha (PNG and whatever else Qt reads) and the PNG picture format. Pixels with alpha
// are premultiplied everywhere: the image keeps QImage::Format_ARGB32_Premultiplied and its
// 32-bit colours (blue, green, red, alpha) are premultiplied the same way.
#pragma once

#include "controls/core/dxCoreGraphics.h"
#include "controls/core/dxGDIPlusAPI.h"

#include <QIODevice>

#include <memory>

namespace cx {

class TdxGPImage : public platform::TObject {
    PLATFORM_CLASS(TdxGPImage, platform::TObject)
public:
    TdxGPImage() = default;

    // The image of the class in use, made by one of the virtual constructors below.
    static std::unique_ptr<TdxGPImage> NewFromBitmap(const platform::TBitmap& bitmap);
    static std::unique_ptr<TdxGPImage> NewFromBits(int width, int height, const TRGBColors& bits, bool hasAlpha);
    static std::unique_ptr<TdxGPImage> NewFromStream(QIODevice& stream);

    virtual void FreeHandle();
    virtual void LoadFromStream(QIODevice& stream);  // the rest of the stream; bad data raises EdxGdipException
    virtual void CreateFromBitmap(const platform::TBitmap& bitmap);
    virtual void CreateFromBits(int width, int height, const TRGBColors& bits, bool hasAlpha);
    // A bitmap stream ("BM") goes through the platform bitmap; fewer than 14 bytes leave no image.
    virtual void CreateFromStream(QIODevice& stream);
    virtual std::unique_ptr<platform::TBitmap> GetAsBitmap() const;  // composed on black, 32 bits

    void SetBits(int width, int height, const TRGBColors& bits, bool hasAlpha);
    std::unique_ptr<TdxGPImage> Clone() const;
    void SaveToStreamAsPng(QIODevice& stream) const;
    void GetColors(TRGBColors& colors) const;
    const QImage& Handle() const { return m_handle; }
    bool HasHandle() const { return !m_handle.isNull(); }
    int Width() const { return m_handle.width(); }
    int Height() const { return m_handle.height(); }
    platform::TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    virtual void DrawTo(platform::TDeviceContext& graphics, const platform::TRect& dest, int alpha,
                        const platform::TRect& source) const;

protected:
    QImage m_handle;  // premultiplied
    mutable TRGBColors m_bits;
};

// The image class while the image library is unavailable: it holds nothing and draws nothing.
class TdxGPNullImage : public TdxGPImage {
    PLATFORM_CLASS(TdxGPNullImage, TdxGPImage)
public:
    void LoadFromStream(QIODevice&) override {}
    void CreateFromBitmap(const platform::TBitmap&) override {}
    void CreateFromBits(int, int, const TRGBColors&, bool) override {}
    void CreateFromStream(QIODevice&) override {}
    void DrawTo(platform::TDeviceContext&, const platform::TRect&, int, const platform::TRect&) const override {}
};

// The class every new image is made of: TdxGPImage once the PNG format is registered.
const platform::TObject::TClass* dxGPImageClass();

class TdxPNGImage : public platform::TGraphic {
    PLATFORM_CLASS(TdxPNGImage, platform::TGraphic)
public:
    TdxPNGImage();
    ~TdxPNGImage() override;

    TdxGPImage* Image() const { return m_image.get(); }
    void SetImage(std::unique_ptr<TdxGPImage> image);  // signals a change when it differs

    virtual bool MatchesImage(const TdxPNGImage* other) const;
    virtual std::unique_ptr<platform::TBitmap> ExportBitmap() const;
    virtual void LoadFromBitmap(const platform::TBitmap& bitmap);
    virtual void PaintToDevice(platform::TDeviceContext& dc, const platform::TRect& dest);
    virtual void PaintPartToDevice(platform::TDeviceContext& dc, const platform::TRect& dest,
                                   const platform::TRect& source);
    virtual void PaintPartToGraphics(platform::TDeviceContext& graphics, const platform::TRect& dest,
                                     const platform::TRect& source);

    void Assign(const platform::TPersistent* source) override;
    void AssignTo(platform::TPersistent* dest) const override;
    bool Empty() const override { return Width() < 1 || Height() < 1; }
    int Width() const override { return m_image ? m_image->Width() : 0; }
    int Height() const override { return m_image ? m_image->Height() : 0; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Transparent() const override { return true; }
    void Draw(platform::TCanvas& canvas, const platform::TRect& rect) override;
    void LoadFromStream(QIODevice& stream) override;  // an empty stream leaves no image
    void SaveToStream(QIODevice& stream) const override;
    // The clipboard holds a bitmap: a copy is the picture drawn on white.
    void LoadFromClipboard();
    void SaveToClipboard() const;

private:
    std::unique_ptr<TdxGPImage> m_image;
    mutable bool m_alphaStateKnown = false;
};

// Registers the PNG format with the picture class ("PNG") and for streaming; shut-down removes it.
platform::TUnitInitialization dxGDIPlusClassesUnit();

}  // namespace cx
