// The library's image list: the information each image was added with, its stored form, and
// drawing through the alpha-aware glyph painting.
#include "controls/core/cxGraphics.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <optional>

namespace cx {

using namespace platform;

// ---- image information ----------------------------------------------------------------------

TcxImageInfo::TcxImageInfo() : m_image(std::make_unique<TcxBitmap>()), m_mask(std::make_unique<TcxBitmap>()) {}
TcxImageInfo::~TcxImageInfo() = default;

void TcxImageInfo::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxImageInfo*>(source);
    // Sources of any other kind go to the base class.
    if (!other) return TPersistent::Assign(source);
    AssignImage(other->Image());
    AssignMask(other->Mask());
    m_maskColor = other->m_maskColor;
}

void TcxImageInfo::AssignImage(const TBitmap& image)
{
    m_image->Assign(&image);
    m_image->Dormant();
}

void TcxImageInfo::AssignMask(const TBitmap& mask)
{
    m_mask->Assign(&mask);
    m_mask->Dormant();
}

TcxImageInfoItem::TcxImageInfoItem(TCollection* collection)
    : TCollectionItem(collection), m_info(std::make_unique<TcxImageInfo>())
{
    // An item inside an info collection takes on that collection's compression setting when it is
    // created.
    if (auto* infos = dynamic_cast<TcxImageInfoCollection*>(collection)) SetCompressData(infos->CompressData());
}

TcxImageInfoItem::~TcxImageInfoItem() = default;

void TcxImageInfoItem::Assign(const TPersistent* source)
{
    // Only the image information is copied from another item.
    if (const auto* item = dynamic_cast<const TcxImageInfoItem*>(source)) return m_info->Assign(&item->ImageInfo());
    TCollectionItem::Assign(source);
}

void TcxImageInfoItem::SetCompressData(bool value)
{
    Image().SetCompressData(value);
    Mask().SetCompressData(value);
}

TcxImageInfoCollection::TcxImageInfoCollection(TcxImageList* imageList)
    : TCollection(TcxImageInfoItem::StaticClass(), imageList), m_imageList(imageList)
{
}

TcxImageInfoItem* TcxImageInfoCollection::Add(const TBitmap& image, const TBitmap* mask, TColor maskColor)
{
    auto* item = static_cast<TcxImageInfoItem*>(TCollection::Add());
    item->ImageInfo().AssignImage(image);
    if (mask) item->ImageInfo().AssignMask(*mask);
    item->SetMaskColor(maskColor);
    return item;
}

void TcxImageInfoCollection::SetCompressData(bool value)
{
    m_compressData = value;
    // Existing items are updated here, and items added later read the flag in their constructor.
    for (int i = 0; i < Count(); ++i) Items(i)->SetCompressData(value);
}

// ---- helpers --------------------------------------------------------------------------------

int CellCount(const TBitmap& bitmap, int cellWidth, int cellHeight)
{
    // Anything other than an exact tiling counts as a single image: 48×16 with 16×16 cells gives
    // 3, and 50×16 gives 1.
    if (cellWidth <= 0 || cellHeight <= 0 || bitmap.Width() % cellWidth != 0 || bitmap.Height() % cellHeight != 0)
        return 1;
    return std::max(1, (bitmap.Width() / cellWidth) * (bitmap.Height() / cellHeight));
}

void CopyBitmapInto(TBitmap& dest, TBitmap& source)
{
    // The source is blitted across dest's whole rect at dest's current size, and the bitmap is
    // then notified of the change.
    BlitBitmap(*dest.Canvas().Handle(), source, Rect(0, 0, dest.Width(), dest.Height()));
    dest.Changed();
}

std::unique_ptr<TBitmap> CloneBitmap(const TBitmap& bitmap)
{
    auto clone = std::make_unique<TBitmap>();
    clone->Assign(&bitmap);
    return clone;
}

bool ImageIndexValid(const TCustomImageList* list, int index) { return list && index >= 0 && index < list->Count(); }

void ReplaceImageListReference(TCustomImageList* list, TCustomImageList*& field, TChangeLink* link, TComponent* owner)
{
    // Setting the same list again does nothing and does not fire OnChange.
    if (list == field) return;
    if (field) {
        if (owner) field->RemoveFreeNotification(owner);
        // The old list no longer notifies the owner when freed, and the link stops listening to
        // it.
        if (link) link->Connection.Disconnect();
    }
    field = list;
    if (list) {
        if (owner) list->FreeNotification(owner);
        if (link)
            link->Connection = list->OnChange.Connect([link](TCustomImageList*) {
                if (link->OnChange) link->OnChange();
            });
    }
    // Fired once after the swap, including when the new list is null.
    if (link && link->OnChange) link->OnChange();
}

bool ImageListsEqual(const TCustomImageList* a, const TCustomImageList* b)
{
    // Two nulls are equal. One null and one list are not.
    if (!a || !b) return a == b;
    if (a->Count() != b->Count()) return false;
    if (a->Count() == 0) return true;
    TMemoryStream sa, sb;
    // Non-empty lists of the same count are compared by the bytes of their written system lists.
    a->Handle().Write(sa);
    b->Handle().Write(sb);
    return sa.Data() == sb.Data();
}

// ---- the list -------------------------------------------------------------------------------

TcxImageList::TcxImageList(TComponent* owner)
    : TCustomImageList(owner), m_infoItems(std::make_unique<TcxImageInfoCollection>(this))
{
    // The system list starts at the list's current size, in 32-bit colour with a mask.
    ReplaceHandle(std::make_unique<TImageListHandle>(Width(), Height(), ILC_COLOR32 | ILC_MASK));
}

TcxImageList::~TcxImageList() = default;

void TcxImageList::Initialize()
{
    if (m_infoItems) m_infoItems->Clear();
}

void TcxImageList::Change()
{
    // Suppressed while a lock is held. UnlockList signals once when the last lock is released.
    if (m_changeLockDepth == 0) TCustomImageList::Change();
}

void TcxImageList::UnlockList(bool signalChange)
{
    // Extra unlocks are ignored, so the depth never goes negative.
    if (m_changeLockDepth == 0) return;
    if (--m_changeLockDepth == 0 && signalChange) Change();
}

namespace {

// Locks a list for the length of a scope and signals one change at its end.
class ListLock {
public:
    explicit ListLock(TcxImageList& list) : m_list(list) { m_list.LockList(); }
    ~ListLock() { m_list.UnlockList(true); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    TcxImageList& m_list;
};

// Part of a bitmap in a new bitmap of the same kind.
std::unique_ptr<TcxBitmap> CellOf(const TBitmap& bitmap, const TRect& cell)
{
    // Same pixel format as the source, with the cell's size, copied from the cell's top-left.
    auto part = std::make_unique<TcxBitmap>(cell.Width(), cell.Height(), bitmap.PixelFormat());
    part->CopyBitmapRect(const_cast<TBitmap&>(bitmap), part->ImageRect(), cmSrcCopy, cell.TopLeft());
    return part;
}

}  // namespace

int TcxImageList::AddBitmapWithMask(const TBitmap& image, const TBitmap* mask)
{
    const int index = Handle().Add(image, mask);
    // Info is recorded only when the system list accepted the image. While synchronizing, images
    // are re-added from existing info, and recording them would duplicate it.
    if (index >= 0 && !m_synchronizing) RecordImageInfo(image, mask, clNone);
    Change();
    return index;
}

int TcxImageList::AddBitmapMasked(const TBitmap& image, TColor maskColor)
{
    ListLock lock(*this);
    // Without a key colour, the image is added with no mask.
    if (maskColor == clNone) return AddBitmapWithMask(image, nullptr);
    // AddMasked receives a copy, so the caller's bitmap is not passed to the system list. This
    // path calls no Change itself: the lock's end signals it.
    const int index = Handle().AddMasked(*CloneBitmap(image), maskColor);
    if (index >= 0 && !m_synchronizing) RecordImageInfo(image, nullptr, maskColor);
    return index;
}

void TcxImageList::RecordImageInfo(const TBitmap& image, const TBitmap* mask, TColor maskColor)
{
    const int w = Width(), h = Height();
    const int cells = CellCount(image, w, h);
    // A bitmap that does not tile the cell size exactly is recorded as a single item.
    if (cells == 1) {
        m_infoItems->Add(image, mask, maskColor)->Image().Dormant();
        return;
    }
    // Row by row, and within a row column by column, as the system list cuts it.
    for (int y = 0; y < image.Height(); y += h) {
        for (int x = 0; x < image.Width(); x += w) {
            const TRect cell = Bounds(x, y, w, h);
            const std::unique_ptr<TcxBitmap> part = CellOf(image, cell);
            const std::unique_ptr<TcxBitmap> maskPart = mask && !mask->Empty() ? CellOf(*mask, cell) : nullptr;
            m_infoItems->Add(*part, maskPart.get(), maskColor)->Image().Dormant();
        }
    }
}

void TcxImageList::MoveImage(int currentIndex, int newIndex)
{
    if (currentIndex == newIndex || !ImageIndexValid(this, currentIndex) || !ImageIndexValid(this, newIndex)) return;
    ListLock lock(*this);
    const int step = newIndex > currentIndex ? 1 : -1;
    // Adjacent swaps shift the images in between by one. Moving 1 to 4 swaps 1/2, 2/3 and 3/4, so
    // 2 to 4 end up at 1 to 3.
    for (int b = currentIndex; b != newIndex; b += step) Handle().Swap(b, b + step);
    // The info item is reordered the same way when it exists.
    if (!m_synchronizing && currentIndex < m_infoItems->Count()) m_infoItems->Items(currentIndex)->SetIndex(newIndex);
}

void TcxImageList::DeleteImage(int index)
{
    ListLock lock(*this);
    Handle().Remove(index);
    // An index of -1 removes every image and clears all info.
    if (index == -1)
        m_infoItems->Clear();
    else if (index >= 0 && index < m_infoItems->Count())
        m_infoItems->Delete(index);
}

void TcxImageList::InsertBitmap(int index, const TBitmap& bitmap, const TBitmap* mask)
{
    // An index equal to Count appends.
    if (index < 0 || index > Count()) return;
    ListLock lock(*this);
    const int added = AddBitmapWithMask(bitmap, mask);
    if (added < 0) return;
    const int cells = CellCount(bitmap, Width(), Height());
    // The image is added at the end, and each cell is then moved into place in order. With a count
    // of 5, a 2-cell bitmap inserted at 1 is added at 5, then 5 moves to 1 and 6 moves to 2.
    for (int k = 0; k < cells; ++k) MoveImage(added + k, index + k);
}

void TcxImageList::ReplaceBitmap(int index, const TBitmap& bitmap, const TBitmap* mask)
{
    ListLock lock(*this);
    // Under one lock, so the delete and the insert signal a single change.
    DeleteImage(index);
    InsertBitmap(index, bitmap, mask);
}

void TcxImageList::GetImageBitmaps(int index, TBitmap* image, TBitmap* mask) const
{
    if (!ImageIndexValid(this, index)) return;
    // Images without recorded info come from the system list. Note that that helper takes the mask
    // before the image.
    if (index >= m_infoItems->Count()) return ExtractImageBitmaps(Handle(), index, mask, image);
    TcxImageInfoItem* item = m_infoItems->Items(index);
    // Recorded 32-bit images are copied directly, and their alpha survives. Other formats are
    // taken from the system list.
    if (BitmapBitsPerPixel(item->Image()) == 32) {
        if (image) {
            image->SetSize(item->Image().Width(), item->Image().Height());
            CopyBitmapInto(*image, item->Image());
        }
        if (mask) {
            mask->SetSize(item->Mask().Width(), item->Mask().Height());
            CopyBitmapInto(*mask, item->Mask());
        }
    } else {
        ExtractImageBitmaps(Handle(), index, mask, image);
    }
    item->Image().Dormant();
}

void TcxImageList::GetImageInfoAt(int index, TcxImageInfo& info) const
{
    // An index outside the recorded info yields empty info instead of an error.
    if (index >= 0 && index < m_infoItems->Count()) return info.Assign(&m_infoItems->Items(index)->ImageInfo());
    TcxImageInfo empty;
    info.Assign(&empty);
}

void TcxImageList::ExtractImageBitmaps(const TImageListHandle& list, int index, TBitmap* mask, TBitmap* image)
{
    TImageInfo info;
    // With -1, image 0 is looked up only to confirm the list is not empty. Then the whole bitmaps
    // are assigned.
    if (!list.GetImageInfo(index == -1 ? 0 : index, info)) return;
    const auto extract = [&](TBitmap* dest, std::unique_ptr<TBitmap> whole) {
        if (!dest) return;
        if (index == -1) {
            dest->Assign(whole.get());
            return;
        }
        // Otherwise the image's rect is cut out of the list's full image and mask bitmaps.
        dest->SetSize(info.Image.Width(), info.Image.Height());
        BitBlt(*dest->Canvas().Handle(), 0, 0, info.Image.Width(), info.Image.Height(), *whole->Canvas().Handle(),
               info.Image.Left, info.Image.Top, cmSrcCopy);
        dest->Changed();
    };
    extract(mask, list.MaskBitmap());
    extract(image, list.ImageBitmap());
}

void TcxImageList::AddImageInfo(const TcxImageInfo& info)
{
    // A stored mask is preferred. Without one, the image is added with its key colour, and clNone
    // means no mask at all.
    if (!info.Mask().Empty())
        AddBitmapWithMask(info.Image(), &info.Mask());
    else
        AddBitmapMasked(info.Image(), info.MaskColor());
    info.Image().Dormant();
}

void TcxImageList::SynchronizeFromInfo()
{
    ListLock lock(*this);
    // Set while the list is rebuilt from its info, so the adds below record nothing new. Each
    // item's image is re-added and its cells become separate images again.
    m_synchronizing = true;
    Handle().Remove(-1);
    for (int i = 0; i < m_infoItems->Count(); ++i) AddImageInfo(m_infoItems->Items(i)->ImageInfo());
    m_synchronizing = false;
}

void TcxImageList::RebuildImageInfo()
{
    // Inside BeginUpdate and EndUpdate. Each image is extracted at the cell size as 32-bit colour
    // with a 1-bit mask.
    m_infoItems->BeginUpdate();
    m_infoItems->Clear();
    for (int i = 0; i < Count(); ++i) {
        TcxBitmap image(Width(), Height(), TPixelFormat::pf32bit);
        TcxBitmap mask(Width(), Height(), TPixelFormat::pf1bit);
        ExtractImageBitmaps(Handle(), i, &mask, &image);
        m_infoItems->Add(image, &mask, clNone);
    }
    m_infoItems->EndUpdate();
}

void TcxImageList::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TCustomImageList*>(source);
    if (!other) return TCustomImageList::Assign(source);
    ListLock lock(*this);
    TCustomImageList::Assign(source);
    Handle().Remove(-1);
    m_infoItems->Clear();
    // For a list of this library, the info is copied and then rebuilt into the system list, so
    // 32-bit images keep their stored form. Other lists are read image by image from their system
    // list.
    if (const auto* cxOther = dynamic_cast<const TcxImageList*>(other)) {
        for (int i = 0; i < cxOther->m_infoItems->Count(); ++i) {
            TcxImageInfo info;
            cxOther->GetImageInfoAt(i, info);
            m_infoItems->Add(info.Image(), &info.Mask(), info.MaskColor());
        }
        SynchronizeFromInfo();
        return;
    }
    for (int i = 0; i < other->Count(); ++i) {
        TcxBitmap image(other->Width(), other->Height(), TPixelFormat::pf32bit);
        TcxBitmap mask(other->Width(), other->Height(), TPixelFormat::pf1bit);
        ExtractImageBitmaps(other->Handle(), i, &mask, &image);
        AddBitmapWithMask(image, &mask);
    }
}

void TcxImageList::DoDraw(int index, TCanvas& canvas, int x, int y, TDrawingStyle style, bool enabled)
{
    // Images are drawn in their own cell: no stretching, so no centring either.
    const TRect rect = Bounds(x, y, Width(), Height());
    // With alpha drawing on, the image is painted in its cell, disabled when not enabled, and the
    // drawing style is not used.
    if (m_drawWithAlpha) {
        PaintGlyphWithState(*canvas.Handle(), rect, rect, enabled ? gdsNormal : gdsDisabled, this, index, nullptr);
        return;
    }
    TCustomImageList::DoDraw(index, canvas, x, y, style, enabled);
}

// ---- the stored form ------------------------------------------------------------------------

namespace {

void WriteName(TStream& stream, const char* name)
{
    // The length is one byte, so names must be shorter than 256 characters.
    const auto length = std::uint8_t(std::strlen(name));
    stream.WriteValue(length);
    stream.WriteBuffer(name, length);
}

QByteArray ReadName(TStream& stream)
{
    const auto length = stream.ReadValue<std::uint8_t>();
    return stream.ReadBytes(length);
}

void WriteBitmap(TStream& stream, const TcxBitmap& bitmap)
{
    QByteArray data;
    if (!bitmap.Empty()) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        bitmap.SaveToStream(buffer);
    }
    // An empty bitmap is written as a length of 0 with no data. ReadBitmap then leaves the target
    // as it is.
    stream.WriteValue<std::int32_t>(std::int32_t(data.size()));
    stream.WriteBuffer(data.constData(), data.size());
}

void ReadBitmap(TStream& stream, TcxBitmap& bitmap)
{
    const auto length = stream.ReadValue<std::int32_t>();
    QByteArray data = stream.ReadBytes(length);  // checked against the data first
    if (data.isEmpty()) return;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    bitmap.LoadFromStream(buffer);
}

// Each item: image, mask, mask colour; an item takes at least this many bytes.
constexpr std::int64_t kSmallestItem = 12;

}  // namespace

void TcxImageList::WriteStoredProperties(TStream& stream, const TcxImageList* ancestor) const
{
    WriteName(stream, "FormatVersion");
    // FormatVersion is always written, and always as 1.
    stream.WriteValue<std::int32_t>(1);
    if (!ancestor || ancestor->DesignInfo() != DesignInfo()) {
        WriteName(stream, "DesignInfo");
        stream.WriteValue<std::int32_t>(std::int32_t(DesignInfo()));
    }
    // With an ancestor, the info is written only when the two system lists differ. Without one, it
    // is written only when the list has images.
    if (ancestor ? !ImageListsEqual(this, ancestor) : Count() > 0) {
        WriteName(stream, "ImageInfo");
        stream.WriteValue<std::int32_t>(m_infoItems->Count());
        for (int i = 0; i < m_infoItems->Count(); ++i) {
            const TcxImageInfoItem* item = m_infoItems->Items(i);
            WriteBitmap(stream, item->Image());
            WriteBitmap(stream, item->Mask());
            stream.WriteValue<std::int32_t>(item->MaskColor());
        }
    }
}

void TcxImageList::ReadStoredProperties(TStream& stream)
{
    // Everything is read before anything changes, so bad data leaves the list as it was.
    std::optional<int> formatVersion, designInfo;
    std::vector<std::unique_ptr<TcxImageInfo>> infos;
    bool hasInfo = false;
    std::unique_ptr<TImageListHandle> systemList;
    while (stream.Remaining() > 0) {
        const QByteArray name = ReadName(stream);
        if (name == "FormatVersion") {
            formatVersion = stream.ReadValue<std::int32_t>();
        } else if (name == "DesignInfo") {
            designInfo = stream.ReadValue<std::int32_t>();
        } else if (name == "ImageInfo") {
            const auto count = stream.ReadValue<std::int32_t>();
            if (count < 0) throw EReadError("Invalid image list data");
            // Before anything is allocated, 1000 items must have at least 12000 bytes left in the
            // stream.
            stream.CheckAvailable(kSmallestItem * count);
            hasInfo = true;
            // A later ImageInfo replaces an earlier one.
            infos.clear();
            for (int i = 0; i < count; ++i) {
                auto info = std::make_unique<TcxImageInfo>();
                ReadBitmap(stream, info->Image());
                ReadBitmap(stream, info->Mask());
                info->SetMaskColor(stream.ReadValue<std::int32_t>());
                infos.push_back(std::move(info));
            }
        } else if (name == "Bitmap") {
            const auto length = stream.ReadValue<std::int32_t>();
            TMemoryStream data(stream.ReadBytes(length));
            systemList = TImageListHandle::Read(data);
        } else {
            // Any unknown name ends the read without changing the list.
            throw EReadError("Invalid property " + name.toStdString());
        }
    }
    ListLock lock(*this);
    if (formatVersion) m_formatVersion = *formatVersion;
    if (designInfo) SetDesignInfo(*designInfo);
    if (systemList) {
        // The system list is applied first, and its images become the info. ImageInfo read from
        // the same stream then replaces it.
        ReplaceHandle(std::move(systemList));
        RebuildImageInfo();
    }
    if (hasInfo) {
        m_infoItems->Clear();
        for (const auto& info : infos) {
            // The plain collection Add is used, and the item is then filled from the read info
            // with its image, mask and mask colour.
            auto* item = static_cast<TcxImageInfoItem*>(m_infoItems->TCollection::Add());
            item->ImageInfo().Assign(info.get());
        }
        SynchronizeFromInfo();
    }
}

}  // namespace cx
