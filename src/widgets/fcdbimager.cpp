/*
 * Keeps the effect settings of an imager and repaints a bitmap from them, and drives that bitmap
 * from the imager control. Any setter that really changes a value calls the options' Changed,
 * which copies the untouched source picture into the destination bitmap, applies the effects in a
 * fixed order and raises OnChange. The imager sizes its bitmap by draw style and pre-processing,
 * reruns the options, and paints the result by draw style. Picture and option changes both
 * invalidate the control and notify the imager's registered change links.
 */
#include "widgets/fcdbimager.h"

#include "widgets/fcUtils.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace widgets {

using platform::TRect;

namespace {

// Stores a changed value and re-runs the chain; an unchanged value does nothing.
template <typename T>
void Store(T& field, T value, TfcBitmapOptions& options)
{
    // T needs an equality operator; an equal value costs no recompute.
    if (field == value) return;
    field = value;
    options.Changed();
}

}  // namespace

// ---- Option groups ----

void TfcAlphaBlend::SetAmount(uint8_t value) { Store(m_amount, value, m_options); }

void TfcAlphaBlend::SetBitmap(const TfcBitmap* value)
{
    // There is no equality check, so every call reruns the chain; a null value clears the blend
    // bitmap, and an empty one turns blending off in ApplyEffects.
    m_bitmap.Assign(value);
    m_options.Changed();
}

void TfcAlphaBlend::SetTransparent(bool value)
{
    // Compared against the blend bitmap's own flag, since no separate field is kept.
    if (value == m_bitmap.Transparent()) return;
    m_bitmap.SetTransparent(value);
    m_options.Changed();
}

void TfcRotate::SetCenterX(int value) { Store(m_centerX, value, m_options); }
void TfcRotate::SetCenterY(int value) { Store(m_centerY, value, m_options); }
void TfcRotate::SetAngle(int value) { Store(m_angle, value, m_options); }

void TfcWave::SetXDiv(int value) { Store(m_xDiv, value, m_options); }
void TfcWave::SetYDiv(int value) { Store(m_yDiv, value, m_options); }
void TfcWave::SetRatio(int value) { Store(m_ratio, value, m_options); }
void TfcWave::SetWrap(bool value) { Store(m_wrap, value, m_options); }

// ---- Options ----

TfcBitmapOptions::TfcBitmapOptions(TfcCustomImager& imager, TfcBitmap& dest, const platform::TPicture& source)
    : m_imager(imager), m_dest(dest), m_source(source)
{
}

void TfcBitmapOptions::SetColor(TColor value) { Store(m_color, value, *this); }
void TfcBitmapOptions::SetTintColor(TColor value) { Store(m_tintColor, value, *this); }
// at() throws std::out_of_range for an index outside the table, before anything is stored.
void TfcBitmapOptions::WriteIntegerOption(int index, int value) { Store(m_integers.at(index), value, *this); }
void TfcBitmapOptions::WriteBooleanOption(int index, bool value) { Store(m_booleans.at(index), value, *this); }

// Locks nest; Changed does nothing while any lock is held.
void TfcBitmapOptions::BeginUpdate() { ++m_updateLock; }

void TfcBitmapOptions::EndUpdate()
{
    // An unbalanced EndUpdate is ignored; only the one that releases the last lock recomputes,
    // once.
    if (m_updateLock == 0) return;
    if (--m_updateLock == 0) Changed();
}

void TfcBitmapOptions::Changed()
{
    // Skipped runs are not queued: the dest bitmap must already have a size, and Loaded or
    // EndUpdate must call Changed again.
    const platform::TGraphic* source = m_source.Graphic();
    if ((m_imager.ComponentState() & platform::csLoading) || m_dest.Empty() || !source || source->Empty() ||
        m_updateLock > 0)
        return;
    CopySource(*source);
    ApplyEffects();
    if (OnChange) OnChange(this);
}

// Every pixel comes from the untouched source, so effects never build on an earlier run.
void TfcBitmapOptions::CopySource(const platform::TGraphic& source)
{
    // Same size: a plain assign, with no drawing or stretching.
    if (source.Width() == m_dest.Width() && source.Height() == m_dest.Height()) {
        m_dest.Assign(&source);
        return;
    }
    // Different size: a temporary copy, smoothed as the imager asks, is drawn over the whole dest,
    // stretched or tiled.
    TfcBitmap copy;
    copy.SetSmoothStretching(m_imager.SmoothStretching());
    copy.Assign(&source);
    // Drawn opaque: a transparent source would otherwise let the last run show through.
    copy.SetTransparent(false);
    const TRect all{0, 0, m_dest.Width(), m_dest.Height()};
    if (m_tile)
        copy.TileDraw(m_dest.Canvas(), all);
    else
        copy.Draw(m_dest.Canvas(), all);
    m_dest.SetTransparent(source.Transparent());
    m_dest.Changed();
}

// The order matters: colorizing after grayscale tints a grey picture, and rotation runs last so it
// turns the finished result.
void TfcBitmapOptions::ApplyEffects()
{
    if (GrayScale()) m_dest.GrayScale();
    if (Lightness() != 0) m_dest.Lightness(Lightness());
    if (m_alphaBlend.Amount() != 0 && !m_alphaBlend.Bitmap().Empty())
        m_dest.AlphaBlend(m_alphaBlend.Bitmap(), m_alphaBlend.Amount(), true);
    if (m_color != platform::clNone) {
        // ColorToRGB resolves system colours before the channels are split.
        const TColor c = platform::ColorToRGB(m_color);
        m_dest.Colorize(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
    }
    if (m_tintColor != platform::clNone) {
        const TColor c = platform::ColorToRGB(m_tintColor);
        // The tint goes in at half strength: a tint of (200, 100, 0) adds (100, 50, 0).
        m_dest.AddRGB(platform::GetRValue(c) / 2, platform::GetGValue(c) / 2, platform::GetBValue(c) / 2);
    }
    if (Sponge() != 0) m_dest.Sponge(Sponge());
    // -1 here is the setting that leaves saturation alone, and 0 is applied like any other value.
    if (Saturation() != -1) m_dest.Saturation(Saturation());
    if (GaussianBlur() != 0) m_dest.GaussianBlur(GaussianBlur());
    if (Embossed()) m_dest.Emboss();
    if (Inverted()) m_dest.Invert();
    if (Contrast() != 0) m_dest.Contrast(Contrast());
    if (Sharpen() != 0) m_dest.Sharpen(Sharpen());
    if (HorizontallyFlipped()) m_dest.Flip(true);
    if (VerticallyFlipped()) m_dest.Flip(false);
    // All three wave values must be non-zero; the Y divisor is passed before the X divisor, in the
    // order Wave declares.
    if (m_wave.Ratio() != 0 && m_wave.XDiv() != 0 && m_wave.YDiv() != 0)
        m_dest.Wave(m_wave.Wrap(), m_wave.Ratio(), m_wave.YDiv(), m_wave.XDiv());
    if (m_rotation.Angle() != 0) m_dest.Rotate(m_rotation.CenterX(), m_rotation.CenterY(), m_rotation.Angle());
}

// ---- Imager ----

TfcCustomImager::TfcCustomImager(QWidget* parent) : TGraphicControl(parent)
{
    SetOpaque(true);
    resize(100, 100);
    m_bitmap.SetRespectPalette(true);
    m_bitmap.SetUseHalftonePalette(true);
    // These links are what make picture and option changes reach this control.
    m_picture.OnChange = [this](platform::TObject*) { PictureChanged(); };
    m_options.OnChange = [this](platform::TObject*) { BitmapOptionsChanged(); };
}

TfcCustomImager::~TfcCustomImager()
{
    // Cleared first so that members torn down after this body cannot call back into the imager.
    m_picture.OnChange = nullptr;
    m_options.OnChange = nullptr;
}

void TfcCustomImager::SetAutoSize(bool value)
{
    if (value == m_autoSize) return;
    m_autoSize = value;
    AdjustSize();
}

void TfcCustomImager::SetDrawStyle(TfcImagerDrawStyle value)
{
    if (value == m_drawStyle) return;
    m_drawStyle = value;
    // The options tile the picture across the bitmap only in the tile style.
    m_options.SetTile(value == TfcImagerDrawStyle::dsTile);
    UpdateBitmapSize();
    Invalidate();
}

void TfcCustomImager::SetPicture(const platform::TPicture* value) { m_picture.Assign(value); }

void TfcCustomImager::SetPreProcess(bool value)
{
    if (value == m_preProcess) return;
    m_preProcess = value;
    UpdateBitmapSize();
    Invalidate();
}

// The palette is only reconsidered when this setter runs, not when the colour or tint changes
// later.
void TfcCustomImager::SetRespectPalette(bool value)
{
    if (value == m_respectPalette) return;
    m_respectPalette = value;
    // Colouring effects change the colours a palette would be built from.
    m_bitmap.SetRespectPalette(value && m_options.Color() == platform::clNone &&
                               m_options.TintColor() == platform::clNone);
}

void TfcCustomImager::SetSmoothStretching(bool value)
{
    if (value == m_bitmap.SmoothStretching()) return;
    m_bitmap.SetSmoothStretching(value);
    // The stretched copy in CopySource uses this setting, so the options run again.
    ApplyOptions();
    Invalidate();
}

void TfcCustomImager::SetTransparent(bool value)
{
    if (value == m_transparent) return;
    m_transparent = value;
    // Where a transparent picture leaves pixels, the parent shows through.
    SetOpaque(!value);
    if (platform::TGraphic* graphic = m_picture.Graphic()) graphic->SetTransparent(value);
    Invalidate();
}

void TfcCustomImager::SetTransparentColor(TColor value)
{
    if (value == m_bitmap.TransparentColor()) return;
    m_bitmap.SetTransparentColor(value);
    ApplyOptions();
    Invalidate();
}

void TfcCustomImager::SetBounds(int left, int top, int width, int height)
{
    // Taken before the base call, which changes Width and Height.
    const bool resized = width != Width() || height != Height();
    TGraphicControl::SetBounds(left, top, width, height);
    // A move alone needs nothing more; while AdjustSize sets the bounds, this stops AdjustSize,
    // UpdateBitmapSize and SetBounds from calling each other round.
    if (!resized || m_adjustingSize) return;
    UpdateBitmapSize();
    if (Visible()) Repaint();
}

void TfcCustomImager::BitmapOptionsChanged()
{
    Invalidate();
    m_changeLinks.Notify(this);
}

void TfcCustomImager::AdjustSize()
{
    // Only an unaligned, auto-sized control with a picture is fitted, and never while loading.
    if (!m_autoSize || PictureEmpty() || Loading() || Align() != platform::TAlign::alNone) return;
    m_adjustingSize = true;
    SetBounds(Left(), Top(), m_picture.Width(), m_picture.Height());
    m_adjustingSize = false;
}

bool TfcCustomImager::PictureEmpty() const { return !m_picture.Graphic() || m_picture.Graphic()->Empty(); }

void TfcCustomImager::RegisterChanges(TfcChangeLink* link) { m_changeLinks.Register(link); }

void TfcCustomImager::UnRegisterChanges(TfcChangeLink* link) { m_changeLinks.UnRegister(link); }

void TfcCustomImager::UpdateBitmapSize()
{
    if (Loading()) return;
    const bool fillsControl = m_drawStyle == TfcImagerDrawStyle::dsStretch ||
                              m_drawStyle == TfcImagerDrawStyle::dsTile ||
                              m_drawStyle == TfcImagerDrawStyle::dsProportional;
    // Tells ApplyOptions not to call back into this method while the bitmap is being sized.
    m_updatingSize = true;
    // Without pre-processing, the filling styles get effects at the shown size; otherwise the
    // bitmap keeps the picture's size and Paint scales it.
    if (!m_preProcess && fillsControl) {
        m_bitmap.Resize(Width(), Height());
    } else if (m_options.Rotation().Angle() != 0) {
        // Room for every turn of the picture.
        const int side = std::max(m_picture.Width(), m_picture.Height());
        m_bitmap.Resize(side, side);
    } else {
        m_bitmap.Resize(m_picture.Width(), m_picture.Height());
    }
    ApplyOptions();
    m_updatingSize = false;
    // Runs after the flag is cleared, so the control can then follow the picture's size.
    AdjustSize();
}

void TfcCustomImager::ApplyOptions()
{
    if (PictureEmpty() || Loading()) return;
    // A bitmap still empty after sizing (a control of no size) must not size it again.
    if (m_bitmap.Empty() && !m_updatingSize) {
        UpdateBitmapSize();
        return;
    }
    m_options.Changed();
}

void TfcCustomImager::CopyToClipboard()
{
    platform::TBitmap bitmap;
    // The clipboard gets the processed bitmap, not the source picture.
    m_bitmap.AssignTo(&bitmap);
    QGuiApplication::clipboard()->setImage(bitmap.Image());
}

void TfcCustomImager::PictureChanged()
{
    // A new graphic takes the imager's transparency; setting it reports the change again.
    platform::TGraphic* graphic = m_picture.Graphic();
    if (graphic && graphic->Transparent() != m_transparent) {
        graphic->SetTransparent(m_transparent);
        return;
    }
    UpdateBitmapSize();
    Invalidate();
    m_changeLinks.Notify(this);
}

void TfcCustomImager::Loaded()
{
    // Both steps were skipped while loading, so they run once it ends.
    AdjustSize();
    ApplyOptions();
}

// ---- Painting ----

void TfcCustomImager::Paint()
{
    if (ComponentState() & platform::csDestroying) return;
    if (m_bitmap.Empty() && !PictureEmpty()) {
        ApplyOptions();  // the options' change event paints again
        return;
    }
    // At design time an imager with nothing to show gets a dashed frame.
    if (Designing() && m_bitmap.Empty()) {
        PaintDesignFrame();
        return;
    }
    if (Opaque()) TGraphicControl::Paint();  // what the picture leaves uncovered
    PaintBitmap(DrawRect());
}

TRect TfcCustomImager::DrawRect() const
{
    switch (m_drawStyle) {
    // The normal style uses the picture's size, not the bitmap's.
    case TfcImagerDrawStyle::dsNormal: return {0, 0, m_picture.Width(), m_picture.Height()};
    case TfcImagerDrawStyle::dsCenter:
        // A bitmap larger than the control gets a negative origin: a 140-wide bitmap in a 100-wide
        // control starts at -20.
        return platform::Bounds((Width() - m_bitmap.Width()) / 2, (Height() - m_bitmap.Height()) / 2,
                                m_bitmap.Width(), m_bitmap.Height());
    case TfcImagerDrawStyle::dsStretch:
    case TfcImagerDrawStyle::dsTile: return ClientRect();
    case TfcImagerDrawStyle::dsProportional:
        return fcProportionalRect(ClientRect(), m_bitmap.Width(), m_bitmap.Height());
    }
    // Reached only for a value outside the named styles.
    return ClientRect();
}

void TfcCustomImager::PaintDesignFrame()
{
    platform::TCanvas& canvas = Canvas();
    canvas.Brush().SetStyle(platform::TBrushStyle::bsSolid);
    canvas.Brush().SetColor(platform::clWhite);
    canvas.FillRect(ClientRect());
    canvas.Pen().SetColor(platform::clBlack);
    canvas.Pen().SetStyle(platform::TPenStyle::psDash);
    canvas.Brush().SetStyle(platform::TBrushStyle::bsClear);
    canvas.Rectangle(ClientRect());
}

void TfcCustomImager::PaintBitmap(const TRect& rect)
{
    platform::TCanvas& canvas = Canvas();
    // Without pre-processing the bitmap is already at its shown size, so it is drawn unscaled at
    // the rectangle's corner.
    if (!m_preProcess) {
        canvas.Draw(rect.Left, rect.Top, m_bitmap);
        return;
    }
    switch (m_drawStyle) {
    case TfcImagerDrawStyle::dsStretch:
    // The proportional style stretches into the fitted rectangle from DrawRect.
    case TfcImagerDrawStyle::dsProportional: canvas.StretchDraw(rect, m_bitmap); break;
    case TfcImagerDrawStyle::dsTile: m_bitmap.TileDraw(canvas, rect); break;
    case TfcImagerDrawStyle::dsNormal:
    case TfcImagerDrawStyle::dsCenter: canvas.Draw(rect.Left, rect.Top, m_bitmap); break;
    }
}

}  // namespace widgets
