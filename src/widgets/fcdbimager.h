// TfcImager: shows a picture after a fixed chain of image effects. The source picture stays
// untouched; every change of a setting re-runs the whole chain from it on a processed bitmap.
#pragma once

#include "platform/Controls.h"
#include "widgets/fcBitmap.h"

#include <array>
#include <cstdint>

namespace widgets {

enum class TfcImagerDrawStyle { dsNormal, dsCenter, dsStretch, dsTile, dsProportional };

class TfcBitmapOptions;
class TfcCustomImager;

// Blends a second bitmap over the picture.
class TfcAlphaBlend : public platform::TPersistent {
public:
    explicit TfcAlphaBlend(TfcBitmapOptions& options) : m_options(options) {}

    uint8_t Amount() const { return m_amount; }
    void SetAmount(uint8_t value);
    TfcBitmap& Bitmap() { return m_bitmap; }
    const TfcBitmap& Bitmap() const { return m_bitmap; }
    void SetBitmap(const TfcBitmap* value);  // copied
    bool Transparent() const { return m_bitmap.Transparent(); }
    void SetTransparent(bool value);

private:
    TfcBitmapOptions& m_options;
    uint8_t m_amount = 0;
    TfcBitmap m_bitmap;
};

// Rotation about a centre; -1 stands for the middle of the picture.
class TfcRotate : public platform::TPersistent {
public:
    explicit TfcRotate(TfcBitmapOptions& options) : m_options(options) {}

    int CenterX() const { return m_centerX; }
    void SetCenterX(int value);
    int CenterY() const { return m_centerY; }
    void SetCenterY(int value);
    int Angle() const { return m_angle; }  // degrees
    void SetAngle(int value);

private:
    TfcBitmapOptions& m_options;
    int m_centerX = -1;
    int m_centerY = -1;
    int m_angle = 0;
};

class TfcWave : public platform::TPersistent {
public:
    explicit TfcWave(TfcBitmapOptions& options) : m_options(options) {}

    int XDiv() const { return m_xDiv; }
    void SetXDiv(int value);
    int YDiv() const { return m_yDiv; }
    void SetYDiv(int value);
    int Ratio() const { return m_ratio; }
    void SetRatio(int value);
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value);

private:
    TfcBitmapOptions& m_options;
    int m_xDiv = 0;
    int m_yDiv = 0;
    int m_ratio = 0;
    bool m_wrap = false;
};

// The effect settings of an imager. Each changed value re-runs the chain.
class TfcBitmapOptions : public platform::TPersistent {
public:
    // Indexes of the shared write accessors.
    enum IntegerOption { ioLightness, ioSaturation, ioSponge, ioGaussianBlur, ioContrast, ioSharpen };
    enum BooleanOption { boEmbossed, boInverted, boGrayScale, boHorizontallyFlipped, boVerticallyFlipped };

    // `dest` receives the processed picture of `source`.
    TfcBitmapOptions(TfcCustomImager& imager, TfcBitmap& dest, const platform::TPicture& source);

    TfcAlphaBlend& AlphaBlend() { return m_alphaBlend; }
    TColor Color() const { return m_color; }  // clNone: off
    void SetColor(TColor value);
    int Contrast() const { return m_integers[ioContrast]; }
    void SetContrast(int value) { WriteIntegerOption(ioContrast, value); }
    bool Embossed() const { return m_booleans[boEmbossed]; }
    void SetEmbossed(bool value) { WriteBooleanOption(boEmbossed, value); }
    int GaussianBlur() const { return m_integers[ioGaussianBlur]; }
    void SetGaussianBlur(int value) { WriteIntegerOption(ioGaussianBlur, value); }
    bool GrayScale() const { return m_booleans[boGrayScale]; }
    void SetGrayScale(bool value) { WriteBooleanOption(boGrayScale, value); }
    bool HorizontallyFlipped() const { return m_booleans[boHorizontallyFlipped]; }
    void SetHorizontallyFlipped(bool value) { WriteBooleanOption(boHorizontallyFlipped, value); }
    bool VerticallyFlipped() const { return m_booleans[boVerticallyFlipped]; }
    void SetVerticallyFlipped(bool value) { WriteBooleanOption(boVerticallyFlipped, value); }
    bool Inverted() const { return m_booleans[boInverted]; }
    void SetInverted(bool value) { WriteBooleanOption(boInverted, value); }
    int Lightness() const { return m_integers[ioLightness]; }
    void SetLightness(int value) { WriteIntegerOption(ioLightness, value); }
    TfcRotate& Rotation() { return m_rotation; }
    int Saturation() const { return m_integers[ioSaturation]; }  // -1: off
    void SetSaturation(int value) { WriteIntegerOption(ioSaturation, value); }
    int Sharpen() const { return m_integers[ioSharpen]; }
    void SetSharpen(int value) { WriteIntegerOption(ioSharpen, value); }
    int Sponge() const { return m_integers[ioSponge]; }
    void SetSponge(int value) { WriteIntegerOption(ioSponge, value); }
    TColor TintColor() const { return m_tintColor; }  // clNone: off
    void SetTintColor(TColor value);
    TfcWave& Wave() { return m_wave; }

    void WriteIntegerOption(int index, int value);
    void WriteBooleanOption(int index, bool value);

    // While locked, changes are stored but the chain is not run; EndUpdate runs it once.
    virtual void BeginUpdate();
    // Copies the source into the processed bitmap and applies every effect in order.
    virtual void Changed();
    void EndUpdate();

    // Tile the source instead of stretching it when the sizes differ.
    bool Tile() const { return m_tile; }
    void SetTile(bool value) { m_tile = value; }
    // Raised after each run of the chain.
    platform::TNotifyEvent OnChange;

private:
    void CopySource(const platform::TGraphic& source);
    void ApplyEffects();

    TfcCustomImager& m_imager;
    TfcBitmap& m_dest;
    const platform::TPicture& m_source;
    TfcAlphaBlend m_alphaBlend{*this};
    TfcRotate m_rotation{*this};
    TfcWave m_wave{*this};
    TColor m_color = platform::clNone;
    TColor m_tintColor = platform::clNone;
    std::array<int, 6> m_integers = {0, -1, 0, 0, 0, 0};
    std::array<bool, 5> m_booleans = {};
    bool m_tile = false;
    int m_updateLock = 0;
};

class TfcCustomImager : public platform::TGraphicControl {
public:
    explicit TfcCustomImager(QWidget* parent = nullptr);
    ~TfcCustomImager() override;

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    TfcBitmapOptions& BitmapOptions() { return m_options; }
    TfcImagerDrawStyle DrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(TfcImagerDrawStyle value);
    // The source; changing it re-runs the chain.
    platform::TPicture& Picture() { return m_picture; }
    void SetPicture(const platform::TPicture* value);
    // Off: the processed bitmap takes the control's size for the stretching styles and is drawn as it is.
    bool PreProcess() const { return m_preProcess; }
    void SetPreProcess(bool value);
    bool RespectPalette() const { return m_respectPalette; }
    void SetRespectPalette(bool value);
    bool SmoothStretching() const { return m_bitmap.SmoothStretching(); }
    void SetSmoothStretching(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    TColor TransparentColor() const { return m_bitmap.TransparentColor(); }
    void SetTransparentColor(TColor value);
    // The picture after the effects.
    TfcBitmap& Bitmap() { return m_bitmap; }

    void SetBounds(int left, int top, int width, int height) override;

    virtual void BitmapOptionsChanged();
    virtual void AdjustSize();
    virtual bool PictureEmpty() const;
    virtual void RegisterChanges(TfcChangeLink* link);
    virtual void UpdateBitmapSize();
    virtual void ApplyOptions();
    virtual void UnRegisterChanges(TfcChangeLink* link);
    virtual void CopyToClipboard();

protected:
    void Paint() override;
    void Loaded() override;

private:
    void PictureChanged();
    bool Loading() const { return ComponentState() & platform::csLoading; }
    platform::TRect DrawRect() const;
    void PaintDesignFrame();
    void PaintBitmap(const platform::TRect& rect);

    TfcBitmap m_bitmap;
    platform::TPicture m_picture;
    TfcBitmapOptions m_options{*this, m_bitmap, m_picture};
    TfcChangeLinks m_changeLinks;
    TfcImagerDrawStyle m_drawStyle = TfcImagerDrawStyle::dsNormal;
    bool m_preProcess = true;
    bool m_autoSize = false;
    bool m_respectPalette = true;
    bool m_transparent = false;
    bool m_adjustingSize = false;
    bool m_updatingSize = false;
};

class TfcImager : public TfcCustomImager {
public:
    using TfcCustomImager::TfcCustomImager;
};

}  // namespace widgets
