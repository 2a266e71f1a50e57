/*
 * An image combo box editor: each item pairs a description, an image index, a tag and a value, and
 * the edit value selects the item whose image and description the field and its drop-down list
 * show. The properties hold the items and two watched image lists, and they rebuild the base
 * combo's lookup strings from the descriptions whenever the items change. The view data asks the
 * properties' lookup for the shown item's text and image and splits the field with
 * ImageComboBoxLayout; the view info then paints the image clipped to its rectangle. The lookup
 * data and the editor keep the current key in step with the edit value and repaint when the key
 * moves without a new value. A filter helper, a unit registration and a counted binary "Items"
 * block connect the editor to filter fields, the repository and streaming.
 */
#include "controls/editors/cxImageComboBox.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/editors/cxEditorsSettings.h"

#include "controls/core/cxGraphics.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEditPaintUtils.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxTextEdit_Lookup.h"

#include <QFontMetrics>
#include <QScopeGuard>

namespace cx {

using platform::TCustomImageList;
using platform::TPersistent;
using platform::Variant;

namespace {

// The current item follows the edit value, never the text: two items may share a description.
class TcxImageComboBoxLookupData : public TcxCustomTextEditLookupData {
public:
    // Built by CreateLookupData with the editor serving as both the lookup owner and the edit.
    TcxImageComboBoxLookupData(IcxLookupDataOwner& owner, TcxCustomImageComboBox& edit)
        : TcxCustomTextEditLookupData(owner), m_edit(edit)
    {
    }
    // The text shows the current item (chosen, not yet the value): it stays; else the value decides.
    void SyncWithEditText() override
    {
        // The bounds check rejects a key of -1 (no current item) and a key left stale after the
        // items shrink.
        const int key = CurrentKey();
        if (key >= 0 && key < ItemCount() && ItemText(key) == m_edit.Text()) return;
        // For example, with items "A"=1 and "A"=2, key 1 and text "A", the text matches, so the
        // chosen second item stays even though IndexOfValue might find the first.
        SyncWithValue();
    }
    // Keys, the wheel and typed letters move the item without a new value: its image shows at once.
    void MoveCurrentItem(TcxLookupMove direction, bool cycle) override
    {
        // The base moves the key first, so FollowShownItemImage reads the new key.
        TcxCustomTextEditLookupData::MoveCurrentItem(direction, cycle);
        m_edit.FollowShownItemImage();
    }
    bool LocateByText(QString& text, QString& tail, bool exact, bool fromNext) override
    {
        const bool found = TcxCustomTextEditLookupData::LocateByText(text, tail, exact, fromNext);
        // Runs whether or not the text was found, because a failed search may still have moved the
        // key.
        m_edit.FollowShownItemImage();
        return found;
    }
    void SyncWithValue()
    {
        // Public so that SyncDisplayFromEditValue can reset the key before the base class updates
        // the display.
        ChangeCurrentKey(m_edit.ImageComboProperties().Lookup().IndexOfValue(m_edit.EditValue()));
    }

private:
    // A reference: the editor must outlive this lookup data.
    TcxCustomImageComboBox& m_edit;
};

// The list's rows: each item's image (from the large images when there are any) in a column
// beside its description; rows are at least as high as the images. With MultiLineText a
// description wraps within the list's width and its row grows to hold it.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
public:
    TcxImageComboBoxListBox(QWidget* parent, TcxCustomImageComboBox* combo) : TcxComboBoxListBox(parent, combo), m_combo(combo)
    {
    }
    bool MeasuresEachRow() const override
    {
        // Wrapped descriptions differ in height, so every row must be measured separately.
        return m_combo->ImageComboProperties().MultiLineText() || TcxComboBoxListBox::MeasuresEachRow();
    }
    // Wrapped text always fits the width, so horizontal scrolling is needed only for single lines.
    bool ScrollsSideways() const override { return !m_combo->ImageComboProperties().MultiLineText(); }
    int RowHeight(int index) override
    {
        const TcxCustomImageComboBoxProperties& p = m_combo->ImageComboProperties();
        // Single-line rows and out-of-range indexes use the base height, raised to the image
        // height plus 2; for example, a base of 16 with 24-pixel images gives 26.
        if (!p.MultiLineText() || index < 0 || index >= int(p.Items().size())) {
            const int height = TcxComboBoxListBox::RowHeight(index);
            const TCustomImageList* images = p.ListImages();
            return images ? std::max(height, images->Height() + 2) : height;
        }
        int height = WrappedRowHeight(p.Items()[std::size_t(index)].Description);
        // When a measure-item handler is set, it is fired with the wrapped height before that
        // height is returned.
        if (m_combo->HasMeasureItemHandler()) {
            TcxCanvas canvas(&ItemCanvas());
            m_combo->FireMeasureItem(canvas, index, height);
        }
        return height;
    }
    // The width descriptions wrap in: the list's client width.
    void SetTextWidth(int value) { m_textWidth = value; }
    // Wide enough for the widest description beside its image.
    int PreferredWidth()
    {
        const TCustomImageList* images = m_combo->ImageComboProperties().ListImages();
        // The image width plus 8, or 4 with no images; for example, 16-pixel images and a widest
        // description of 100 give 124.
        const int base = images ? images->Width() + 8 : 4;
        const QFontMetrics metrics(font());
        int widest = 0;
        for (const TcxImageComboBoxItem& item : m_combo->ImageComboProperties().Items())
            widest = std::max(widest, metrics.horizontalAdvance(item.Description));
        return base + widest;
    }

protected:
    void DrawItem(int index, const TRect& rect, platform::TOwnerDrawState state) override
    {
        // A draw-item handler replaces the image layout entirely.
        if (m_combo->HasDrawItemHandler()) return TcxComboBoxListBox::DrawItem(index, rect, state);
        platform::TCanvas& canvas = ItemCanvas();
        // The whole row is filled before the index check, so an out-of-range row shows only the
        // background.
        canvas.FillRect(rect);
        const TcxCustomImageComboBoxProperties& p = m_combo->ImageComboProperties();
        if (index < 0 || index >= int(p.Items().size())) return;
        const TcxImageComboBoxItem& item = p.Items()[std::size_t(index)];
        TRect text{rect.Left + 2, rect.Top, rect.Right, rect.Bottom};
        if (TCustomImageList* images = p.ListImages()) {
            // The image column is the image width plus 4. For a row from 0 to 200 with 16-pixel
            // images, the column is 20; right alignment places the image at 180 and ends the text
            // there, while left alignment starts the text at 20.
            const int column = images->Width() + 4;
            const bool right = p.ImageAlign() == iaRight;
            const int left = right ? rect.Right - column : rect.Left;
            // An invalid image index draws no image, but the column stays reserved so the
            // descriptions line up.
            if (ImageIndexValid(images, item.ImageIndex)) {
                TcxCanvas cx(&canvas);
                // The image is centred vertically: in a row from 0 to 26, a 16-pixel image starts
                // at 5.
                cx.DrawImageListImage(*images, left + 1, (rect.Top + rect.Bottom - images->Height()) / 2, item.ImageIndex,
                                      Enabled());
            }
            if (right)
                text.Right = left;
            else
                text.Left = left + column;
        }
        // The text rectangle is empty when the image column takes up the whole row.
        if (text.IsEmpty()) return;
        // A clear brush keeps the text from repainting the background that FillRect already drew.
        canvas.Brush().SetStyle(platform::TBrushStyle::bsClear);
        if (p.MultiLineText()) {
            // Centred in its row like a single line: a row is at least as high as an image.
            TRect block{text.Left, 0, text.Right, 0};
            // DT_CALCRECT only measures: block keeps the text width and receives the wrapped
            // height without drawing anything.
            canvas.DrawText(item.Description, block, platform::DT_CALCRECT | kWrappedTextFormat);
            // Shifts the text down by half the spare height; the max(0) keeps text taller than its
            // row anchored at the top.
            text.Top += std::max(0, (text.Height() - block.Height()) / 2);
            canvas.DrawText(item.Description, text, kWrappedTextFormat);
            return;
        }
        // A single line is centred using the height of "Wg", and TextRect clips it to the text
        // rectangle.
        canvas.TextRect(text, text.Left, text.Top + (text.Height() - canvas.TextHeight(QStringLiteral("Wg"))) / 2,
                        item.Description);
    }

private:
    // Words wrap, tabs expand and '&' is drawn literally rather than as a prefix; measuring and
    // drawing share these flags so their heights agree.
    static constexpr unsigned kWrappedTextFormat = platform::DT_WORDBREAK | platform::DT_EXPANDTABS | platform::DT_NOPREFIX;

    // A wrapped description's height and a pixel above and below, at least an image's.
    int WrappedRowHeight(const QString& description)
    {
        const TCustomImageList* images = m_combo->ImageComboProperties().ListImages();
        // The list width minus the 2-pixel margin and the image column; for example, 200 with
        // 16-pixel images leaves 178.
        const int usable = m_textWidth - 2 - (images ? images->Width() + 4 : 0);
        const int minimum = images ? images->Height() + 2 : 0;
        platform::TCanvas& canvas = ItemCanvas();
        // The list's font is copied onto the item canvas so that the measurement matches the
        // drawing.
        canvas.Font().Assign(&Font());
        // A width of zero or less, for example before SetTextWidth has run, falls back to one
        // line's height.
        if (usable <= 0) return std::max(minimum, canvas.TextHeight(QStringLiteral("Wg")) + 2);
        TRect measured{0, 0, usable, 0};
        // An empty description is measured as "Wg", so its row keeps one line's height.
        canvas.DrawText(description.isEmpty() ? QStringLiteral("Wg") : description, measured,
                        platform::DT_CALCRECT | kWrappedTextFormat);
        return std::max(minimum, measured.Height() + 2);
    }

    TcxCustomImageComboBox* m_combo;
    // The width stays 0 until ComputePopupSize sets it on the multi-line path.
    int m_textWidth = 0;
};

}  // namespace

// Splits a client rectangle into image and text rectangles. The image sits in a 2-pixel-inset area
// and is separated from the text by gap.
TcxImageComboBoxLayout ImageComboBoxLayout(const TRect& client, TSize image, TcxImageAlign align, bool showDescriptions,
                                           int gap)
{
    TcxImageComboBoxLayout layout{client, client};
    TRect area = client;
    area.Inflate(-2, 0);
    // An image as wide as the area, or wider, takes the whole area and leaves an empty text
    // rectangle at the right edge; for example, a client from 0 to 20 gives an area of 16, so a
    // 16-pixel image fills it.
    if (image.cx >= area.Width()) {
        layout.Image = area;
        layout.Text = {client.Right, client.Top, client.Right, client.Bottom};
        return layout;
    }
    int left = area.Left;
    if (!showDescriptions) {
        // Without descriptions the image is centred: an area from 2 to 98 with a 16-pixel image
        // gives left = 2 + 80/2 = 42.
        left = area.Left + (area.Width() - image.cx) / 2;
        layout.Text = {client.Right, client.Top, client.Right, client.Bottom};
    } else if (align == iaLeft) {
        layout.Text.Left = left + image.cx + gap;
    } else {
        // With right alignment the image is flush with the area's right edge, and the text ends
        // gap pixels before it.
        left = area.Right - image.cx;
        layout.Text.Right = left - gap;
    }
    // The image is centred vertically when there is room; otherwise it is top-aligned and may run
    // past the bottom.
    const int top = area.Height() > image.cy ? area.Top + (area.Height() - image.cy) / 2 : area.Top;
    layout.Image = platform::Bounds(left, top, image.cx, image.cy);
    return layout;
}

// ---- view info and view data ----------------------------------------------------------------

void TcxImageComboBoxViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomTextEditViewInfo::CopyFrom(viewInfo);
    // The image fields are copied only from another image combo box view info; any other source
    // copies only the base fields.
    const auto* other = dynamic_cast<const TcxImageComboBoxViewInfo*>(&viewInfo);
    if (!other) return;
    Images = other->Images;
    ImageIndex = other->ImageIndex;
    ImageRect = other->ImageRect;
}

void TcxImageComboBoxViewInfo::MoveBy(int dx, int dy)
{
    TcxCustomTextEditViewInfo::MoveBy(dx, dy);
    // The image rectangle moves with the rest of the view info, or it would be painted at its old
    // place.
    ImageRect.Offset(dx, dy);
}

void TcxImageComboBoxViewInfo::PaintCore(TcxCanvas& canvas)
{
    TcxCustomTextEditViewInfo::PaintCore(canvas);
    // Nothing is painted beyond the base paint unless ImageIndexValid accepts the list and the
    // index.
    if (!ImageIndexValid(Images, ImageIndex)) return;
    canvas.PushClipRegion();
    // The guard pops the clip on every exit, including an exception thrown while drawing.
    const auto restore = qScopeGuard([&canvas] { canvas.PopClipRegion(); });
    canvas.IntersectClip(ImageRect);
    // The image is clipped to both its own rectangle and the border rectangle, so it never spills
    // over the border.
    canvas.IntersectClip(BorderRect);
    const bool enabled = !(ContainerState & csfDisabled);
    // A transparent editor draws the image directly; otherwise PaintImageListGlyph draws it on the
    // background colour.
    if (Transparent)
        canvas.DrawImageListImage(*Images, ImageRect.Left, ImageRect.Top, ImageIndex, enabled);
    else
        PaintImageListGlyph(canvas, *Images, ImageIndex, enabled, BackgroundColor, ImageRect);
}

void TcxImageComboBoxViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                         TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    // The base calculates TextRect and ClientRect first; the layout below splits one of them.
    TcxCustomDropDownEditViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    auto* info = dynamic_cast<TcxImageComboBoxViewInfo*>(&viewInfo);
    if (!info) return;
    const auto& properties = static_cast<const TcxCustomImageComboBoxProperties&>(*Properties);
    // The field uses Images; only the drop-down list uses ListImages.
    info->Images = properties.Images();
    if (const auto* edit = dynamic_cast<const TcxCustomImageComboBox*>(Edit)) {
        QString text;
        // ShownItemIndex prefers the current key, so an item chosen in the list appears before it
        // becomes the value.
        properties.Lookup().ItemTextAndImage(edit->ShownItemIndex(), false, text, info->ImageIndex);
        info->Text = text;
    }
    // Without images the base rectangles stay as they are.
    if (!info->Images) return;
    // An in-place editor splits its text rectangle with a gap of 4; a standalone editor splits its
    // client rectangle with a gap of 2 and then insets the text.
    const TRect working = InPlace ? info->TextRect : info->ClientRect;
    const TcxImageComboBoxLayout layout =
        ImageComboBoxLayout(working, {info->Images->Width(), info->Images->Height()}, properties.ImageAlign(),
                            properties.ShowDescriptions(), InPlace ? 4 : 2);
    info->ImageRect = layout.Image;
    info->TextRect = layout.Text;
    if (!InPlace) info->TextRect.Inflate(-2, -1);
}

void TcxImageComboBoxViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    TcxCustomDropDownEditViewData::PrepareViewInfoValue(value, viewInfo);
    auto* info = dynamic_cast<TcxImageComboBoxViewInfo*>(&viewInfo);
    if (!info) return;
    QString text;
    // The text is discarded; only the value's image index reaches the view info.
    static_cast<const TcxCustomImageComboBoxProperties&>(*Properties).Lookup().ValueTextAndImage(value, text,
                                                                                               info->ImageIndex);
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomImageComboBoxProperties::TClass::EditClass() const
{
    return TcxImageComboBox::StaticClass();
}

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* owner)
    : TcxCustomComboBoxProperties(owner)
{
    // Matches the DropDownListStyle default declared in RedeclaredDefault.
    SetDropDownListStyle(lsFixedList);
    SetImmediateDropDown(true);
    SetValidateOnEnter(true);
}

void TcxCustomImageComboBoxProperties::Watch(WatchedImages& watched, TCustomImageList* value)
{
    // The same list again does nothing and signals no change.
    if (value == watched.List) return;
    // One list may be both the small and the large images: it stays watched while either holds it.
    const WatchedImages& other = &watched == &m_images ? m_largeImages : m_images;
    if (watched.List && watched.List != other.List) FreeNotificator().UnwatchComponent(watched.List);
    // Each slot has its own change connection, so it is dropped whether or not the list stays
    // watched.
    watched.Change.Disconnect();
    watched.List = value;
    if (value) {
        FreeNotificator().WatchComponent(value);
        // Any change inside the list marks these properties as changed.
        watched.Change = value->OnChange.Connect([this](TCustomImageList*) { SignalChanged(); });
    }
    SignalChanged();
}

void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* value) { Watch(m_images, value); }
void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* value) { Watch(m_largeImages, value); }

void TcxCustomImageComboBoxProperties::ComponentFreed(platform::TComponent* component)
{
    TcxCustomComboBoxProperties::ComponentFreed(component);
    // Both slots are checked, because one freed list may be both the small and the large images;
    // each slot that held it is cleared and signals.
    for (WatchedImages* watched : {&m_images, &m_largeImages}) {
        if (watched->List != component) continue;
        watched->Change.Disconnect();
        watched->List = nullptr;
        SignalChanged();
    }
}

void TcxCustomImageComboBoxProperties::ItemsChanged()
{
    QStringList descriptions;
    descriptions.reserve(qsizetype(m_lookup.Items.size()));
    // The lookup strings follow item order, so a lookup key is the same as an item index.
    for (const TcxImageComboBoxItem& item : m_lookup.Items) descriptions.append(item.Description);
    LockChanges();
    // The guard unlocks even if SetLookupItems throws.
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    SetLookupItems(descriptions);
    SignalChanged();
}

void TcxCustomImageComboBoxProperties::SetItems(const std::vector<TcxImageComboBoxItem>& items)
{
    // Replaces all the items; the lookup strings are rebuilt from them.
    m_lookup.Items = items;
    ItemsChanged();
}

void TcxCustomImageComboBoxProperties::AddItem(const QString& description, const Variant& value)
{
    // Counts only the small images; with no list the count is 0.
    const int imageCount = Images() ? Images()->Count() : 0;
    TcxImageComboBoxItem item;
    item.Description = description;
    item.Value = value;
    const int index = int(m_lookup.Items.size());
    // NewItemImageIndex picks the image index from the new item's position and that count.
    item.ImageIndex = TcxImageComboBoxItemLookup::NewItemImageIndex(index, index + 1, imageCount);
    m_lookup.Items.push_back(item);
    ItemsChanged();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const QString& value)
{
    StoreEditorSetting(*this, m_lookup.DefaultDescription, value);
}

void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(int value)
{
    StoreEditorSetting(*this, m_lookup.DefaultImageIndex, value);
}

void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool value)
{
    StoreEditorSetting(*this, m_lookup.ShowDescriptions, value);
}

void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign value) { StoreEditorSetting(*this, m_imageAlign, value); }

void TcxCustomImageComboBoxProperties::SetMultiLineText(bool value) { StoreEditorSetting(*this, m_multiLineText, value); }

bool TcxCustomImageComboBoxProperties::IsLookupItemText(const QString& text) const
{
    // Any item whose description matches counts, even when several items share it.
    return m_lookup.IndexOfDescription(text) >= 0;
}

bool TcxCustomImageComboBoxProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    return m_lookup.ValuesAreEqual(a, b);
}

void TcxCustomImageComboBoxProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                               bool) const
{
    // The display value is the lookup's text for the edit value.
    displayValue = Variant(m_lookup.DisplayTextOfValue(editValue));
}

void TcxCustomImageComboBoxProperties::Assign(const TPersistent* source)
{
    // Locked so that the whole copy signals as one change.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomComboBoxProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomImageComboBoxProperties*>(source);
    // A source of another type copies only the base properties.
    if (!other) return;
    // Copies the items together with the default description, default image index and
    // ShowDescriptions, which all live in the lookup.
    m_lookup = other->m_lookup;
    // The lists go through the setters so that the watches and connections are rebuilt for this
    // object.
    SetImages(other->Images());
    SetLargeImages(other->LargeImages());
    m_imageAlign = other->m_imageAlign;
    m_multiLineText = other->m_multiLineText;
    // Rebuilds the base lookup strings from the copied items.
    ItemsChanged();
}

// ---- the editor -----------------------------------------------------------------------------

std::unique_ptr<TcxCustomTextEditLookupData> TcxCustomImageComboBox::CreateLookupData()
{
    return std::make_unique<TcxImageComboBoxLookupData>(*this, *this);
}

Variant TcxCustomImageComboBox::CurrentItemValue() const
{
    const int key = LookupData() ? LookupData()->CurrentKey() : -1;
    const std::vector<TcxImageComboBoxItem>& items = ImageComboProperties().Items();
    // Null when there is no lookup data or the key is outside the items.
    return key >= 0 && key < int(items.size()) ? items[std::size_t(key)].Value : Variant::Null();
}

int TcxCustomImageComboBox::ShownItemIndex() const
{
    const int key = LookupData() ? LookupData()->CurrentKey() : -1;
    // A negative key falls back to the item holding the edit value.
    return key >= 0 ? key : ImageComboProperties().Lookup().IndexOfValue(ReadEditValue());
}

void TcxCustomImageComboBox::FollowShownItemImage()
{
    // Skipped while the editor is being created.
    if (IsCreating()) return;
    QString text;
    int image = -1;
    ImageComboProperties().Lookup().ItemTextAndImage(ShownItemIndex(), false, text, image);
    // Repaints only when the shown image differs from the painted one; the text is not compared.
    if (static_cast<const TcxImageComboBoxViewInfo&>(EditViewInfo()).ImageIndex != image) RefreshViewInfoAtCursor();
}

void TcxCustomImageComboBox::SetItemIndex(int index)
{
    if (!LookupData()) return;
    LookupData()->WriteCurrentKey(index);
    const Variant value = CurrentItemValue();
    // An equal value is not set again.
    if (!ImageComboProperties().ValuesAreEqual(ReadEditValue(), value)) SetEditValue(value);
    // The image follows the new key even when the value stays the same.
    FollowShownItemImage();
}

TcxComboBoxListBox* TcxCustomImageComboBox::CreateListBox()
{
    // The list is created with the popup window as its parent.
    return platform::CreateHeld<TcxImageComboBoxListBox>(PopupWindow(), this);
}

void TcxCustomImageComboBox::ComputePopupSize(TSize& size)
{
    auto* list = dynamic_cast<TcxImageComboBoxListBox*>(ListBox());
    if (list && ImageComboProperties().MultiLineText()) {
        // As wide as the editor; the rows wrap in that width, less a scroll bar when not all of
        // them fit.
        TcxCustomEditPopupWindow& w = *PopupWindow();
        const TRect e = w.Extents();
        // The popup width is the editor's screen width less the window's extents.
        const int width = w.OwnerScreenBounds().Width() - e.Left - e.Right;
        // The font is set before measuring so that the row heights match the drawn rows.
        list->SetFont(Style().DisplayFont());
        list->SetTextWidth(width);
        TcxCustomComboBox::ComputePopupSize(size);
        const int count = LookupItemCount();
        int all = 0;
        for (int i = 0; i < count; ++i) all += list->RowHeight(i);
        // Rows appear hidden when there are more items than drop-down rows or the computed height
        // is below their total height. A scroll bar will then take width, so the rows are
        // rewrapped narrower and the size is recomputed, since narrower rows may be taller.
        if (ComboProperties().DropDownRows() < count || size.cy < all) {
            list->SetTextWidth(width - StandardScrollBarSize(sbVertical));
            TcxCustomComboBox::ComputePopupSize(size);
        }
        size.cx = 0;
        list->UpdateItemStyle();
        return;
    }
    TcxCustomComboBox::ComputePopupSize(size);
    if (list) {
        int width = list->PreferredWidth();
        // The scroll bar width is added when more items exist than drop-down rows.
        if (ComboProperties().DropDownRows() < LookupItemCount()) width += StandardScrollBarSize(sbVertical);
        // The popup is never narrower than the base size.
        size.cx = std::max(size.cx, width);
    }
}

// The line shows the description beside the image, never over it.
void TcxCustomImageComboBox::AdjustInnerEditBounds()
{
    TcxCustomComboBox::AdjustInnerEditBounds();
    TcxCustomInnerTextEdit* inner = InnerLineEdit();
    const auto& info = static_cast<const TcxImageComboBoxViewInfo&>(EditViewInfo());
    // Without images, or without an inner edit, the base bounds stay.
    if (!inner || !info.Images) return;
    const TRect text = info.TextRect;
    const TRect bounds = inner->BoundsRect();
    // Only the horizontal extent follows TextRect; the top and height stay, and a negative width
    // is clamped to 0.
    inner->SetBounds(text.Left, bounds.Top, std::max(0, text.Width()), bounds.Height());
}

void TcxCustomImageComboBox::SyncDisplayFromEditValue()
{
    // The key is reset to the value's item before the base class updates the display from it.
    if (auto* lookup = dynamic_cast<TcxImageComboBoxLookupData*>(LookupData())) lookup->SyncWithValue();
    TcxCustomComboBox::SyncDisplayFromEditValue();
    // The image follows the value at once.
    if (!IsCreating()) RefreshViewInfoAtCursor();
}

// ---- the filter field -----------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterImageComboBoxHelper::TClass::EditClassForFilter() const
{
    return TcxImageComboBox::StaticClass();
}

void TcxFilterImageComboBoxHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*,
                                                             TcxFilterOperators& operators, bool extended) const
{
    // Only equality operators are offered for this editor's filter fields.
    operators = EqualityFilterOperators(extended);
}

void TcxFilterImageComboBoxHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                                 const TcxCustomEditProperties& source,
                                                                 bool keepButtons) const
{
    TcxFilterComboBoxHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    auto* images = dynamic_cast<TcxCustomImageComboBoxProperties*>(&properties);
    if (!images) return;
    // A filter field always uses a fixed list, an immediate drop-down and visible descriptions,
    // whatever the source properties say.
    images->SetDropDownListStyle(lsFixedList);
    images->SetImmediateDropDown(true);
    images->SetShowDescriptions(true);
}

platform::TUnitInitialization cxImageComboBoxUnit()
{
    return {"cxImageComboBox",
            [] {
                // Registration and unregistration name the same properties and helper classes.
                RegisterEditorUnit(TcxImageComboBoxProperties::StaticClass(), scxSEditRepositoryImageComboBoxItem,
                                   TcxFilterImageComboBoxHelper::StaticClass());
            },
            [] {
                UnregisterEditorUnit(TcxImageComboBoxProperties::StaticClass(),
                                     TcxFilterImageComboBoxHelper::StaticClass());
            }};
}


std::optional<std::int64_t> TcxCustomImageComboBoxProperties::RedeclaredDefault(std::string_view name) const
{
    // Matches the list style set in the constructor.
    static constexpr TcxRedeclaredDefault kDefaults[] = {{"DropDownListStyle", lsFixedList}};
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomComboBoxProperties::RedeclaredDefault(name);
}

void TcxCustomImageComboBoxProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomImageComboBoxProperties;
    TcxCustomComboBoxProperties::DefineProperties(filer);
    // Each setting is given with its getter, its setter and its default: an empty description,
    // image -1, left alignment, single lines and visible descriptions.
    TcxStoredSettings<P>(filer, *this)
        .Add("DefaultDescription", &P::DefaultDescription, &P::SetDefaultDescription, QString())
        .Add("DefaultImageIndex", &P::DefaultImageIndex, &P::SetDefaultImageIndex, -1)
        .AddEnum("ImageAlign", &P::ImageAlign, &P::SetImageAlign, iaLeft, iaRight)
        .Add("MultiLineText", &P::MultiLineText, &P::SetMultiLineText, false)
        .Add("ShowDescriptions", &P::ShowDescriptions, &P::SetShowDescriptions, true);
    // Each item: its description, image index, tag and value.
    filer.DefineBinaryProperty(
        "Items",
        [this](platform::TStream& stream) {
            std::vector<TcxImageComboBoxItem> items;
            // An Int32 count comes first; a count of zero or less reads no items.
            for (std::int32_t count = ReadStreamInt32(stream); count > 0; --count) {
                TcxImageComboBoxItem item;
                item.Description = ReadStreamWideText(stream);
                item.ImageIndex = ReadStreamInt32(stream);
                item.Tag = ReadStreamInt32(stream);
                item.Value = ReadStoredVariant(stream);
                items.push_back(std::move(item));
            }
            // Trailing bytes reject the block before SetItems runs, so a bad block leaves the
            // current items unchanged.
            if (stream.Position() != stream.Size()) throw platform::EReadError("Invalid property value: data after the items");
            SetItems(items);
        },
        [this](platform::TStream& stream) {
            // Writes the same layout the reader expects: the count, then for each item its
            // description, image index, tag and value.
            WriteStreamInt32(stream, std::int32_t(Items().size()));
            for (const TcxImageComboBoxItem& item : Items()) {
                WriteStreamWideText(stream, item.Description);
                WriteStreamInt32(stream, item.ImageIndex);
                WriteStreamInt32(stream, item.Tag);
                WriteStoredVariant(stream, item.Value);
            }
        },
        !Items().empty());
}

}  // namespace cx
