// Glyph drawing in states: a bitmap or an image-list image blended with its alpha, or through its
// mask, onto what lies under it.
#include "controls/core/cxGraphics.h"

namespace cx {

using namespace platform;

TcxGlyphDrawHook& CustomGlyphDrawHook()
{
    // One hook is shared by every caller and created on first use. While it is empty, glyphs are
    // painted by the code below.
    static TcxGlyphDrawHook hook;
    return hook;
}

void BuildMaskBitmap(const TBitmap& bitmap, TBitmap& dest)
{
    TcxAlphaBitmap mask(bitmap.Width(), bitmap.Height());
    mask.CopyBitmap(const_cast<TBitmap&>(bitmap));
    // A bitmap without alpha uses its own transparent colour as the key. The mask is white where
    // the key or background is and black elsewhere, and it is drawn across dest's whole rect.
    if (!mask.HasAlpha()) mask.SetTransparentColor(bitmap.TransparentColor());
    mask.ApplyEffect(aeMask);
    BlitBitmap(*dest.Canvas().Handle(), mask, Rect(0, 0, dest.Width(), dest.Height()));
    dest.Changed();
}

namespace {

void AddTransparentColor(TcxAlphaBitmap& bitmap, TColor color)
{
    const TRGBQuad q = ColorAsRGBQuad(color);
    // Appends to the list without clearing it and without running any effect, unlike
    // SetTransparentColor. The colour is packed as Rgb24 does, with blue low.
    bitmap.TransparentColors().push_back(q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16));
}

// A pixel of no alpha shows nothing, but it may keep a colour (the key colour an image was drawn
// on, often): blended as it is, that colour would be added to what lies under it.
void ClearWhollyTransparentPixels(TcxAlphaBitmap& image)
{
    TRGBColors pixels;
    image.GetPixels(pixels);
    bool cleared = false;
    for (TRGBQuad& p : pixels) {
        // Pixels that still have alpha, or are already all zero, are left alone. If nothing
        // changed, the pixels are not written back and no notice is sent.
        if (p.rgbReserved != 0 || (p.rgbBlue | p.rgbGreen | p.rgbRed) == 0) continue;
        p = TRGBQuad{0, 0, 0, 0};
        cleared = true;
    }
    if (!cleared) return;
    image.SetPixels(pixels);
    image.Changed();
}

}  // namespace

void PaintGlyphWithState(TDeviceContext& dc, const TRect& destRect, const TRect& glyphRect, TcxGlyphDrawState state,
                         const TCustomImageList* images, int imageIndex, const TBitmap* glyph, TColor maskColor,
                         bool smooth, const TcxGlyphBackground& background)
{
    // A glyph bitmap takes precedence over the list. The list is used only when no glyph is
    // present, and then the index must be valid.
    const bool fromList = !GlyphPresent(glyph);
    if (fromList && !ImageIndexValid(images, imageIndex)) return;
    if (destRect.IsEmpty()) return;
    // Three scratch bitmaps, numbered 1, 2 and 3, hold the background, the image and the mask.
    TcxAlphaBitmap* under = GlyphScratchBitmap(1, destRect.Width(), destRect.Height());
    if (!under) return;
    TDeviceContext& underDC = *under->Canvas().Handle();
    // The background comes from the brush, else from the given DC at Origin, else from what the
    // target DC already shows under destRect. All blending is done in this copy.
    if (background.Brush)
        underDC.FillRect(under->ImageRect(), *background.Brush);
    else if (background.DC)
        BitBlt(underDC, 0, 0, under->Width(), under->Height(), *background.DC, background.Origin.X, background.Origin.Y,
               cmSrcCopy);
    else
        BitBlt(underDC, 0, 0, under->Width(), under->Height(), dc, destRect.Left, destRect.Top, cmSrcCopy);

    // The glyph rect is moved into the scratch bitmap's coordinates: with destRect at (10,20), a
    // glyph left of 14 becomes 4.
    TRect target = OffsetRect(glyphRect, -destRect.Left, -destRect.Top);
    const TcxGlyphDrawHook& hook = CustomGlyphDrawHook();
    // A hook that returns true has drawn the glyph itself, and the default drawing is skipped.
    // Either way, the scratch background is blitted at the end.
    if (!hook || !hook(underDC, images, imageIndex, state, target, glyph)) {
        const TSize size = fromList ? TSize{images->Width(), images->Height()} : TSize{glyph->Width(), glyph->Height()};
        TcxAlphaBitmap* image = GlyphScratchBitmap(2, size.cx, size.cy);
        const auto* cxList = dynamic_cast<const TcxImageList*>(images);
        if (!fromList)
            image->CopyBitmap(const_cast<TBitmap&>(*glyph));
        else if (cxList)
            cxList->GetImageBitmaps(imageIndex, image, nullptr);
        else
            TcxImageList::ExtractImageBitmaps(images->Handle(), imageIndex, nullptr, image);
        // List images report their own alpha. A glyph counts as having alpha only when it is
        // 32-bit and BitmapUsesAlpha says it uses alpha.
        const bool alpha = fromList ? image->HasAlpha() : BitmapBitsPerPixel(*glyph) == 32 && BitmapUsesAlpha(*glyph);
        if (alpha)
            ClearWhollyTransparentPixels(*image);
        else
            image->ApplyEffect(aeOpaque);

        TcxAlphaBitmap* mask = GlyphScratchBitmap(3, image->Width(), image->Height());
        mask->CopyBitmap(*image);
        if (!alpha) {
            // Without alpha, the mask is built from the list's own mask. If this library's list
            // gives an empty mask, the system list is asked for one. A key colour and the glyph's
            // transparent colour are also added.
            if (fromList) {
                TcxAlphaBitmap listMask(image->Width(), image->Height());
                if (cxList)
                    cxList->GetImageBitmaps(imageIndex, nullptr, &listMask);
                else
                    TcxImageList::ExtractImageBitmaps(images->Handle(), imageIndex, &listMask, nullptr);
                // A 32-bit item added with a mask colour keeps no mask of its own: the system list's holds it.
                if (listMask.Empty() && cxList)
                    TcxImageList::ExtractImageBitmaps(images->Handle(), imageIndex, &listMask, nullptr);
                if (!listMask.Empty()) {
                    listMask.ApplyEffect(aeTransparentFromColor);
                    // The list mask's drawn pixels are made opaque, and ropDSna (dest AND NOT
                    // source) then clears them from the mask copy.
                    mask->CopyBitmap(listMask, ropDSna);
                }
            }
            if (maskColor != clNone) AddTransparentColor(*mask, maskColor);
            if (!fromList && glyph->Transparent()) AddTransparentColor(*mask, glyph->TransparentColor());
        }
        mask->ApplyEffect(aeMask);
        // The mask's white pixels zero the same pixels of the image, so they add nothing when
        // blended.
        image->CopyBitmap(*mask, ropDSna);

        std::uint8_t constantAlpha = 255;
        switch (state) {
        case gdsNormal: break;
        case gdsDisabled:
            if (alpha) {
                image->ApplyEffect(aeDisabled);
                // Disabled alpha images are blended at a constant alpha of 151 out of 255. Images
                // without alpha are soiled instead and given a 1-pixel highlight shadow drawn
                // through the mask.
                constantAlpha = 151;
            } else {
                image->ApplyEffect(aeSoiled);
                image->DrawDropShadow(*mask, 1, false, clBtnHighlight);
            }
            break;
        case gdsFaded:
            image->ApplyEffect(aeFaded);
            constantAlpha = 64;
            break;
        case gdsGrayScale: image->ApplyEffect(aeGray); break;
        case gdsWashedOut: image->ApplyEffect(aeWashedOut); break;
        case gdsShadowed:
            image->DrawDropShadow(*mask, 2, true, clBtnShadow);
            // The shadow makes the image larger, so the target grows by one pixel on each side.
            target = Rect(target.Left - 1, target.Top - 1, target.Right + 1, target.Bottom + 1);
            break;
        }
        // An item of no whole cells shows, at its own size, the part its cell holds.
        TRect source = image->ImageRect();
        if (fromList && (source.Width() != size.cx || source.Height() != size.cy)) {
            source = IntersectRect(source, Rect(0, 0, size.cx, size.cy));
            // The target shrinks in proportion to the clipped source: with a 16×16 cell and a 16×8
            // image, the target keeps its width and takes half its height.
            target.Right = target.Left + MulDiv(target.Width(), source.Width(), size.cx);
            target.Bottom = target.Top + MulDiv(target.Height(), source.Height(), size.cy);
        }
        BlendBitmaps(*under, *image, target, source, constantAlpha, smooth);
    }
    // The composed background goes back to destRect in one blit, whether the hook or the default
    // path drew the glyph.
    BlitBitmap(dc, *under, destRect);
}

}  // namespace cx
