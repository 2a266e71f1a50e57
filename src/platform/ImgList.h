// Image lists: the system list (cells of one size, each a 32-bit image whose fourth byte is its
// alpha and a mask) and the component over it that forms use, with change notices.
#pragma once

#include "platform/Classes.h"
#include "platform/Graphics.h"

#include <memory>
#include <vector>

namespace platform {

constexpr unsigned ILC_MASK = 0x0001, ILC_COLOR32 = 0x0020;

struct TImageInfo {
    TRect Image;  // the cell in the list's bitmaps
};

// The system image list. Images are cut into cells from the left of the bitmap added; a mask
// is white where the image is transparent (a 1-bit mask's set bits).
class TImageListHandle {
public:
    TImageListHandle(int width, int height, unsigned flags = ILC_COLOR32 | ILC_MASK);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    unsigned Flags() const { return m_flags; }
    int BitsPerPixel() const { return 32; }
    int Count() const { return int(m_cells.size()); }

    // Answers the index of the first image added, -1 when nothing could be added.
    int Add(const TBitmap& image, const TBitmap* mask);
    // Pixels of the colour become transparent and black in the image.
    int AddMasked(const TBitmap& image, TColor maskColor);
    bool Remove(int index);  // -1 removes all
    bool Swap(int a, int b);
    bool GetImageInfo(int index, TImageInfo& info) const;
    // The list's bitmaps: every cell side by side, images (32-bit) and masks (1-bit).
    std::unique_ptr<TBitmap> ImageBitmap() const;
    std::unique_ptr<TBitmap> MaskBitmap() const;
    // Draws cell `index` at the logical point through its mask; alpha images are blended, their
    // colours premultiplied by their alpha as every 32-bit pixel's are.
    void Draw(TDeviceContext& dc, int index, int x, int y, bool enabled = true) const;

    // The list as bytes and back (ImageList_Write / ImageList_Read): raises EReadError for
    // data that is cut short or sizes beyond it.
    void Write(TStream& stream) const;
    static std::unique_ptr<TImageListHandle> Read(TStream& stream);

private:
    struct Cell {
        QImage image;  // Format_ARGB32: the fourth byte as stored
        QImage mask;   // Format_Mono-like booleans as 0x00/0xFF bytes: 0xFF transparent
    };
    int m_width, m_height;
    unsigned m_flags;
    std::vector<Cell> m_cells;
};

enum class TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };

// The image-list component: a system list of Width x Height cells.
class TCustomImageList : public TComponent {
    PLATFORM_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* owner = nullptr);
    ~TCustomImageList() override;

    int Width() const { return m_handle->Width(); }
    int Height() const { return m_handle->Height(); }
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void SetSize(int width, int height);  // a new size empties the list
    int Count() const { return m_handle->Count(); }
    TColor BkColor() const { return m_bkColor; }
    void SetBkColor(TColor color) { m_bkColor = color; }
    TDrawingStyle DrawingStyle() const { return m_drawingStyle; }
    void SetDrawingStyle(TDrawingStyle style) { m_drawingStyle = style; }
    int AllocBy() const { return m_allocBy; }
    std::intptr_t DesignInfo() const { return m_designInfo; }
    void SetDesignInfo(std::intptr_t info) { m_designInfo = info; }

    TImageListHandle& Handle() const { return *m_handle; }
    // Takes a new system list (the size follows it).
    void SetHandle(std::unique_ptr<TImageListHandle> handle);

    int Add(const TBitmap& image, const TBitmap* mask);
    int AddMasked(const TBitmap& image, TColor maskColor);
    virtual void Delete(int index);  // -1: all
    void Clear() { Delete(-1); }
    void Assign(const TPersistent* source) override;

    // Draws image `index` at (x, y); nothing for an index out of range.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true);
    void Draw(TCanvas& canvas, int x, int y, int index, TDrawingStyle style, bool enabled);

    TNotice<TCustomImageList*> OnChange;

protected:
    virtual void DoDraw(int index, TCanvas& canvas, int x, int y, TDrawingStyle style, bool enabled);
    virtual void Change();
    // Called when the list was made anew (a new size).
    virtual void Initialize();
    void ReplaceHandle(std::unique_ptr<TImageListHandle> handle) { m_handle = std::move(handle); }

private:
    std::unique_ptr<TImageListHandle> m_handle;
    TColor m_bkColor = clNone;
    TDrawingStyle m_drawingStyle = TDrawingStyle::dsNormal;
    int m_allocBy = 4;
    std::intptr_t m_designInfo = 0;
};

// A component's reference to an image list, told of its changes.
struct TChangeLink {
    std::function<void()> OnChange;
    TNotice<TCustomImageList*>::Connection Connection;
};

}  // namespace platform
