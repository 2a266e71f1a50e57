// The image combo box's items and the lookups over them, without widgets: an item is a description,
// an image index and a value; the editor's value is the chosen item's value, and the current item
// is the first whose value matches the edit value. The combo box's properties build on this.
#pragma once

#include "platform/Variants.h"

#include <QString>

#include <vector>

namespace cx {

struct TcxImageComboBoxItem {
    QString Description;
    int ImageIndex = -1;
    int Tag = 0;
    platform::Variant Value = platform::Variant::Null();
};

class TcxImageComboBoxItemLookup {
public:
    std::vector<TcxImageComboBoxItem> Items;
    QString DefaultDescription;  // for a value that matches no item
    int DefaultImageIndex = -1;
    bool ShowDescriptions = true;

    // The first item, in order, whose value matches exactly (a Boolean never equals a number); -1 when none.
    int IndexOfValue(const platform::Variant& value) const;
    // The first item whose description equals the text ignoring case; -1 when none or descriptions are off.
    int IndexOfDescription(const QString& text) const;
    // The item's text (the default description for -1) when forced or descriptions are shown, and
    // its image (the default image for -1).
    void ItemTextAndImage(int index, bool forceText, QString& text, int& imageIndex) const;
    void ValueTextAndImage(const platform::Variant& value, QString& text, int& imageIndex) const;
    // The description of the value's item, or the default description.
    QString DisplayTextOfValue(const platform::Variant& value) const;
    // Two values are equal when they match each other exactly, or both are empty; two different
    // values that match no item are not equal.
    bool ValuesAreEqual(const platform::Variant& a, const platform::Variant& b) const;

    // The image a new item at `index` gets: its own index when the image list holds that many.
    static int NewItemImageIndex(int itemIndex, int itemCountAfterAdding, int imageCount);
};

}  // namespace cx
