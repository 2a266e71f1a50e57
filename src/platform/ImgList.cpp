/*
 * Keeps image lists as equal-sized cells, each an ARGB32 image paired with a greyscale mask in
 * which nonzero means transparent. Add cuts bitmaps into cells, and AddMasked derives the mask
 * from one colour. Draw blends a cell, or its shadow-coloured shape when disabled, onto a device
 * context. Write and Read store the cells in a tagged, versioned stream layout. TCustomImageList
 * owns one handle, forwards each edit to it and fires OnChange afterwards; its Assign copies by
 * writing and rereading the handle through a memory stream.
 */
#include "platform/ImgList.h"
#include "platform/GraphicsRaster.h"

#include <algorithm>
#include <cstring>

namespace platform {

using raster::BgrOf;
using raster::QRgbOf;
using raster::ReadBgr;

// ---- the system list ------------------------------------------------------------------------

TImageListHandle::TImageListHandle(int width, int height, unsigned flags)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_flags(flags)
{
}

namespace {

// The fourth byte of a 32-bit bitmap's pixel, 0 for the other kinds.
std::uint8_t FourthByte(const QImage& image, int x, int y)
{
    // Only ARGB32 sources carry a fourth byte. Other formats give 0, which CellUsesAlpha later
    // treats as an opaque cell.
    if (image.format() != QImage::Format_ARGB32) return 0;
    return std::uint8_t(qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]));
}

// A cell with any nonzero alpha uses per-pixel alpha. An all-zero cell is drawn fully opaque apart
// from its mask.
bool CellUsesAlpha(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) return true;
    }
    return false;
}

}  // namespace

int TImageListHandle::Add(const TBitmap& image, const TBitmap* mask)
{
    if (image.Empty()) return -1;
    const int first = Count();
    // Whole cells are taken row by row, each row from the left; anything else is one image.
    const bool cut = image.Width() % m_width == 0 && image.Height() % m_height == 0;
    const int columns = cut ? image.Width() / m_width : 1, rows = cut ? image.Height() / m_height : 1;
    const QImage& source = image.Image();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Cells start zeroed, so parts the source does not cover stay clear and unmasked.
            Cell cell{QImage(m_width, m_height, QImage::Format_ARGB32), QImage(m_width, m_height, QImage::Format_Grayscale8)};
            cell.image.fill(0);
            cell.mask.fill(0);
            for (int y = 0; y < m_height; ++y) {
                const int sy = r * m_height + y;
                if (sy >= image.Height()) break;
                auto* line = reinterpret_cast<QRgb*>(cell.image.scanLine(y));
                uchar* maskLine = cell.mask.scanLine(y);
                for (int x = 0; x < m_width; ++x) {
                    const int sx = c * m_width + x;
                    if (sx >= image.Width()) break;
                    // The colour from ReadBgr fills the low 24 bits, and the source's fourth byte
                    // becomes the alpha.
                    line[x] = (QRgbOf(ReadBgr(source, sx, sy)) & 0xFFFFFFu) | (std::uint32_t(FourthByte(source, sx, sy)) << 24);
                    // A mask pixel is read at the same source coordinates, and a nonzero one marks
                    // the cell pixel transparent. Without a mask, no pixel is masked.
                    if (mask && sx < mask->Width() && sy < mask->Height() && ReadBgr(mask->Image(), sx, sy) != 0)
                        maskLine[x] = 0xFF;
                }
            }
            m_cells.push_back(std::move(cell));
        }
    }
    return first;
}

int TImageListHandle::AddMasked(const TBitmap& image, TColor maskColor)
{
    // Pixels equal to the key become white in the mask and black in a copy of the image, so the
    // masked colour leaves nothing behind.
    const std::uint32_t key = std::uint32_t(ColorToRGB(maskColor)) & 0xFFFFFF;
    TBitmap mask(image.Width(), image.Height(), TPixelFormat::pf1bit);
    TBitmap cleared;
    cleared.Assign(&image);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const bool transparent = ReadBgr(image.Image(), x, y) == key;
            mask.Canvas().SetPixel(x, y, transparent ? clWhite : clBlack);
            if (transparent) cleared.Canvas().SetPixel(x, y, clBlack);
        }
    return Add(cleared, &mask);
}

bool TImageListHandle::Remove(int index)
{
    // An index of -1 clears every cell, while any other out-of-range index is refused.
    if (index == -1) {
        m_cells.clear();
        return true;
    }
    if (index < 0 || index >= Count()) return false;
    m_cells.erase(m_cells.begin() + index);
    return true;
}

bool TImageListHandle::Swap(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count()) return false;
    std::swap(m_cells[size_t(a)], m_cells[size_t(b)]);
    return true;
}

bool TImageListHandle::GetImageInfo(int index, TImageInfo& info) const
{
    // Index 0 is accepted even for an empty list. The rectangle is the cell's place in the strip
    // that ImageBitmap builds.
    if (index < 0 || index >= std::max(Count(), 1)) return false;
    info.Image = Bounds(index * m_width, 0, m_width, m_height);
    return true;
}

std::unique_ptr<TBitmap> TImageListHandle::ImageBitmap() const
{
    auto bitmap = std::make_unique<TBitmap>(m_width * Count(), m_height, TPixelFormat::pf32bit);
    // The strip is at least one cell wide so the QImage is valid when the list is empty, but it is
    // handed to the bitmap only when there are cells.
    QImage strip(m_width * std::max(Count(), 1), m_height, QImage::Format_ARGB32);
    strip.fill(0);
    for (int c = 0; c < Count(); ++c)
        for (int y = 0; y < m_height; ++y)
            std::memcpy(strip.scanLine(y) + size_t(c) * size_t(m_width) * 4, m_cells[size_t(c)].image.constScanLine(y),
                        size_t(m_width) * 4);
    if (Count() > 0) bitmap->SetImage(strip);
    return bitmap;
}

std::unique_ptr<TBitmap> TImageListHandle::MaskBitmap() const
{
    auto bitmap = std::make_unique<TBitmap>(m_width * Count(), m_height, TPixelFormat::pf1bit);
    for (int c = 0; c < Count(); ++c)
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                bitmap->Canvas().SetPixel(c * m_width + x, y, m_cells[size_t(c)].mask.constScanLine(y)[x] ? clWhite : clBlack);
    return bitmap;
}

void TImageListHandle::Draw(TDeviceContext& dc, int index, int x, int y, bool enabled) const
{
    if (index < 0 || index >= Count()) return;
    const Cell& cell = m_cells[size_t(index)];
    const bool alpha = CellUsesAlpha(cell.image);
    const QRgb shadow = ColorToQRgb(clBtnShadow);
    QImage drawn(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < m_height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(cell.image.constScanLine(row));
        const uchar* maskLine = cell.mask.constScanLine(row);
        auto* out = reinterpret_cast<QRgb*>(drawn.scanLine(row));
        for (int col = 0; col < m_width; ++col) {
            // The mask wins over everything. Otherwise an alpha cell keeps its own alpha, and any
            // other cell is opaque.
            const int a = maskLine[col] ? 0 : alpha ? qAlpha(line[col]) : 255;
            // A 32-bit image's colours are premultiplied already; the shadow colour is not. A
            // wholly clear pixel shows nothing of the colour left in it.
            if (a == 0)
                out[col] = 0;
            else if (enabled)
                out[col] = qRgba(qRed(line[col]), qGreen(line[col]), qBlue(line[col]), a);
            else
                out[col] = qPremultiply(qRgba(qRed(shadow), qGreen(shadow), qBlue(shadow), a));
        }
    }
    // The composed cell is blended at (x, y) at its full size.
    AlphaDraw(dc, Bounds(x, y, m_width, m_height), drawn, Rect(0, 0, m_width, m_height));
}

namespace {

constexpr char kMagic[2] = {'I', 'L'};
// Upper bound on a stored cell side, checked by Read before anything is allocated.
constexpr int kMaxSide = 4096;

}  // namespace

// Layout: tag, version 1 as 16 bits, then width, height, flags and count. Each cell follows as
// width × height 32-bit pixels, then height rows of width mask bytes, which is 5 bytes per pixel.
void TImageListHandle::Write(TStream& stream) const
{
    stream.WriteBuffer(kMagic, 2);
    stream.WriteValue<std::uint16_t>(1);
    stream.WriteValue<std::int32_t>(m_width);
    stream.WriteValue<std::int32_t>(m_height);
    stream.WriteValue<std::uint32_t>(m_flags);
    stream.WriteValue<std::int32_t>(Count());
    for (const Cell& cell : m_cells) {
        for (int y = 0; y < m_height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(cell.image.constScanLine(y));
            for (int x = 0; x < m_width; ++x) stream.WriteValue<std::uint32_t>(line[x]);
        }
        for (int y = 0; y < m_height; ++y) stream.WriteBuffer(cell.mask.constScanLine(y), m_width);
    }
}

std::unique_ptr<TImageListHandle> TImageListHandle::Read(TStream& stream)
{
    char magic[2];
    stream.ReadBuffer(magic, 2);
    const auto version = stream.ReadValue<std::uint16_t>();
    if (std::memcmp(magic, kMagic, 2) != 0 || version != 1) throw EReadError("Invalid image list data");
    const auto width = stream.ReadValue<std::int32_t>(), height = stream.ReadValue<std::int32_t>();
    const auto flags = stream.ReadValue<std::uint32_t>();
    const auto count = stream.ReadValue<std::int32_t>();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || count < 0)
        throw EReadError("Invalid image list data");
    // Five bytes per pixel match Write's layout. For example, 16×16 cells take 1280 bytes each,
    // and 10 of them need 12800. The product is computed in 64 bits so large counts cannot
    // overflow.
    const std::int64_t cellBytes = std::int64_t(width) * height * 5;
    stream.CheckAvailable(cellBytes * count);
    auto list = std::make_unique<TImageListHandle>(width, height, flags);
    for (int c = 0; c < count; ++c) {
        Cell cell{QImage(width, height, QImage::Format_ARGB32), QImage(width, height, QImage::Format_Grayscale8)};
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(cell.image.scanLine(y));
            for (int x = 0; x < width; ++x) line[x] = stream.ReadValue<std::uint32_t>();
        }
        for (int y = 0; y < height; ++y) stream.ReadBuffer(cell.mask.scanLine(y), width);
        list->m_cells.push_back(std::move(cell));
    }
    return list;
}

// ---- the component --------------------------------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* owner)
    : TComponent(owner), m_handle(std::make_unique<TImageListHandle>(16, 16))
{
}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::Initialize() {}

void TCustomImageList::SetSize(int width, int height)
{
    // A new size replaces the handle and so drops every image, keeping only the flags, then calls
    // Initialize and Change. The same size does nothing.
    if (width == Width() && height == Height()) return;
    m_handle = std::make_unique<TImageListHandle>(width, height, m_handle->Flags());
    Initialize();
    Change();
}

void TCustomImageList::SetHandle(std::unique_ptr<TImageListHandle> handle)
{
    // A null handle is ignored and the current one kept.
    if (!handle) return;
    m_handle = std::move(handle);
    Change();
}

int TCustomImageList::Add(const TBitmap& image, const TBitmap* mask)
{
    const int index = m_handle->Add(image, mask);
    Change();
    return index;
}

int TCustomImageList::AddMasked(const TBitmap& image, TColor maskColor)
{
    const int index = m_handle->AddMasked(image, maskColor);
    Change();
    return index;
}

void TCustomImageList::Delete(int index)
{
    if (m_handle->Remove(index)) Change();
}

void TCustomImageList::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TCustomImageList*>(source);
    // Sources other than image lists go to the base class. For image lists, the properties are
    // copied and the cells are deep-copied through Write and Read.
    if (!other) return TComponent::Assign(source);
    m_bkColor = other->m_bkColor;
    m_drawingStyle = other->m_drawingStyle;
    m_allocBy = other->m_allocBy;
    TMemoryStream copy;
    other->Handle().Write(copy);
    copy.SetPosition(0);
    m_handle = TImageListHandle::Read(copy);
    Change();
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled)
{
    Draw(canvas, x, y, index, m_drawingStyle, enabled);
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, TDrawingStyle style, bool enabled)
{
    // Out-of-range indexes draw nothing. RequiredState is called before the canvas handle is used.
    if (index < 0 || index >= Count()) return;
    canvas.RequiredState();
    DoDraw(index, canvas, x, y, style, enabled);
}

void TCustomImageList::DoDraw(int index, TCanvas& canvas, int x, int y, TDrawingStyle, bool enabled)
{
    // The drawing style is not used here; only the enabled flag changes the result.
    m_handle->Draw(*canvas.Handle(), index, x, y, enabled);
}

// Every change notifies OnChange with this list as the sender.
void TCustomImageList::Change() { OnChange(this); }

}  // namespace platform
