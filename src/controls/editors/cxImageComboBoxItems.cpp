/*
 * Implements the lookups over the image combo box's items. Each search walks the items in order
 * and returns the first hit. The text-and-image queries all go through ItemTextAndImage, which
 * falls back to the default description and image when the index is out of range.
 */
#include "controls/editors/cxImageComboBoxItems.h"

#include "controls/data/cxVariants.h"

namespace cx {

using namespace platform;

int TcxImageComboBoxItemLookup::IndexOfValue(const Variant& value) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (VariantsMatchExactly(Items[i].Value, value)) return int(i);
    return -1;
}

int TcxImageComboBoxItemLookup::IndexOfDescription(const QString& text) const
{
    // With descriptions turned off, no typed text can name an item.
    if (!ShowDescriptions) return -1;
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Description.compare(text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void TcxImageComboBoxItemLookup::ItemTextAndImage(int index, bool forceText, QString& text, int& imageIndex) const
{
    const bool found = index >= 0 && index < int(Items.size());
    // forceText lets DisplayTextOfValue get a description even while descriptions are hidden;
    // ValueTextAndImage passes false, so it then gets an empty text and only the image.
    text = forceText || ShowDescriptions ? (found ? Items[size_t(index)].Description : DefaultDescription) : QString();
    imageIndex = found ? Items[size_t(index)].ImageIndex : DefaultImageIndex;
}

void TcxImageComboBoxItemLookup::ValueTextAndImage(const Variant& value, QString& text, int& imageIndex) const
{
    ItemTextAndImage(IndexOfValue(value), false, text, imageIndex);
}

QString TcxImageComboBoxItemLookup::DisplayTextOfValue(const Variant& value) const
{
    QString text;
    int imageIndex = -1;
    ItemTextAndImage(IndexOfValue(value), true, text, imageIndex);
    return text;
}

bool TcxImageComboBoxItemLookup::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    const bool aEmpty = a.IsNull() || a.IsEmpty(), bEmpty = b.IsNull() || b.IsEmpty();
    // A Null or Empty value equals only another Null or Empty one, never a real value.
    if (aEmpty || bEmpty) return aEmpty == bEmpty;
    return VariantsMatchExactly(a, b);
}

int TcxImageComboBoxItemLookup::NewItemImageIndex(int itemIndex, int itemCountAfterAdding, int imageCount)
{
    // Example: adding a third item (index 2, count 3) with 3 images gives image 2; with only 2
    // images it gives -1.
    return imageCount >= itemCountAfterAdding ? itemIndex : -1;
}

}  // namespace cx
