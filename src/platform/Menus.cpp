/*
 * Builds trees of menu items and shows them through Qt. TMenuItem owns its sub-items by unique_ptr
 * and links each one to its parent, so ImageList is looked up along the parent chain up to the
 * popup menu's root item. Popup rebuilds a fresh QMenu from the visible items on each call. Each
 * action remembers its item as a path of indexes from the root and resolves it only when
 * triggered. IsShortCut turns a key message into a TShortCut and clicks the first matching
 * visible, enabled leaf, searching depth first.
 */
#include "platform/Menus.h"

#include "platform/ImgList.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>

namespace platform {

TShortCut ShortCutFromMessage(const TMessage& keyMessage)
{
    // WParam holds the virtual key and LParam the key data with the shift state. A WParam above
    // one byte comes back as scNone from ShortCut.
    return ShortCut(std::uint16_t(keyMessage.WParam), KeyDataToShiftState(keyMessage.LParam));
}

// ---- menu items -----------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem()
{
    BeforeDestruction();
    Clear();
}

TMenuItem* TMenuItem::Items(int index) const
{
    // An out-of-range index throws rather than reading outside the vector.
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    return m_items[index].get();
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> item) { return Insert(Count(), std::move(item)); }

TMenuItem* TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item)
{
    if (!item) return nullptr;
    // An item that already has a parent is refused.
    if (item->m_parent) throw EComponentError("Menu inserted twice");
    // Here index may equal Count(), which appends; Add relies on exactly that.
    if (index < 0 || index > Count()) ThrowListIndexError(index);
    item->m_parent = this;
    // The returned pointer is only borrowed, since ownership stays with m_items.
    return m_items.insert(m_items.begin() + index, std::move(item))->get();
}

void TMenuItem::Delete(int index)
{
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    // Erasing destroys the sub-item together with its whole subtree, and any pointers to them held
    // elsewhere dangle.
    m_items.erase(m_items.begin() + index);
}

void TMenuItem::Clear()
{
    while (!m_items.empty()) m_items.pop_back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    // Matches by identity and only among direct sub-items. The result is -1 for nullptr or for a
    // deeper descendant.
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].get() == item) return i;
    return -1;
}

void TMenuItem::Click()
{
    // A disabled item, or one without a handler, does nothing. Visible is not checked here.
    if (m_enabled && OnClick) OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas& canvas, int& width, int& height)
{
    // Example: with a 16-pixel text height, a separator is 8 high and a caption 20. With 16x16
    // images, the width grows by 20 and the height becomes max(20, 20).
    const TSize size = canvas.TextExtent(IsLine() ? QStringLiteral(" ") : m_caption);
    width = size.cx;
    height = IsLine() ? size.cy / 2 : size.cy + 4;
    if (const TCustomImageList* images = ImageList(); images && !IsLine()) {
        width += images->Width() + 4;
        height = std::max(height, images->Height() + 4);
    }
    // The handler runs last, so it sees the default size and may overwrite it.
    if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

// ---- popup menu -----------------------------------------------------------------------------

void TPopupMenu::DeleteLater::operator()(QMenu* menu) const
{
    if (menu) menu->deleteLater();
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu()
{
    BeforeDestruction();
    SetPopupComponent(nullptr);
}

void TPopupMenu::SetPopupComponent(TComponent* component)
{
    if (component == m_popupComponent) return;
    // The link is kept: the component may hold this menu as its popup menu through it.
    m_popupComponent = component;
    // FreeNotification makes Notification clear the pointer when the component is freed.
    if (m_popupComponent) m_popupComponent->FreeNotification(this);
}

void TPopupMenu::SetImages(TCustomImageList* images)
{
    if (images == m_images) return;
    m_images = images;
    if (m_images) m_images->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The two fields are checked independently, so a component serving as both is dropped from
    // both.
    if (operation != TOperation::opRemove) return;
    if (component == m_popupComponent) m_popupComponent = nullptr;
    if (component == m_images) m_images = nullptr;
}

namespace {

// The item at a path of indexes from the root, found again when the action fires: the menu may
// have changed since it was shown.
TMenuItem* ItemAt(TMenuItem& root, const std::vector<int>& path)
{
    // Example: the path {2, 0} is the first sub-item of the root's third item. A path that no
    // longer fits the current tree gives nullptr, and its action does nothing.
    TMenuItem* item = &root;
    for (int index : path) {
        if (index >= item->Count()) return nullptr;
        item = item->Items(index);
    }
    return item;
}

// The item's image from its image list, none without one.
QIcon ItemIcon(const TMenuItem& item)
{
    TCustomImageList* images = item.ImageList();
    // An ImageIndex outside the list gives no icon instead of a failed draw.
    if (!images || item.ImageIndex() < 0 || item.ImageIndex() >= images->Count()) return {};
    QImage image(images->Width(), images->Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The canvas lives only in this block, so it is gone before the image becomes a pixmap.
        TCanvas canvas(&image);
        images->Draw(canvas, 0, 0, item.ImageIndex(), item.Enabled());
    }
    return QIcon(QPixmap::fromImage(image));
}

void FillMenu(QMenu& menu, TMenuItem& root, TMenuItem& items, std::vector<int>& path)
{
    for (int i = 0; i < items.Count(); ++i) {
        TMenuItem* item = items.Items(i);
        // Hidden items and their subtrees are left out, but i still counts them. Paths therefore
        // hold raw indexes, which is what ItemAt expects.
        if (!item->Visible()) continue;
        path.push_back(i);
        if (item->IsLine()) {
            menu.addSeparator();
        } else if (item->Count() > 0) {
            // An item with sub-items becomes a submenu without an action, so its own OnClick never
            // runs from the menu.
            QMenu* sub = menu.addMenu(ItemIcon(*item), item->Caption());
            sub->setEnabled(item->Enabled());
            FillMenu(*sub, root, *item, path);
        } else {
            QAction* action = menu.addAction(ItemIcon(*item), item->Caption());
            action->setEnabled(item->Enabled());
            // Only a checked item is made checkable, and a toggle by Qt is not written back to
            // Checked.
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            action->setShortcut(ShortCutToKeySequence(item->ShortCut()));
            // The path is captured by value and the root by reference. Using &menu as the context
            // ends the connection when that QMenu is destroyed.
            QObject::connect(action, &QAction::triggered, &menu, [&root, path] {
                if (TMenuItem* target = ItemAt(root, path)) target->Click();
            });
        }
        path.pop_back();
    }
}

}  // namespace

void TPopupMenu::Popup(int x, int y)
{
    m_popupPoint = {x, y};
    // OnPopup runs before the QMenu is built, so changes it makes to the items are shown.
    if (OnPopup) OnPopup(this);
    m_menu.reset(new QMenu);
    std::vector<int> path;
    FillMenu(*m_menu, m_items, m_items, path);
    // Returns at once; Click runs later from the triggered signal.
    m_menu->popup(QPoint(x, y));
}

void TPopupMenu::CloseMenu()
{
    // Only closes the menu; the QMenu object remains until the next Popup replaces it.
    if (m_menu) m_menu->close();
}

namespace {

bool RunShortCut(TMenuItem& items, TShortCut shortCut)
{
    for (int i = 0; i < items.Count(); ++i) {
        TMenuItem* item = items.Items(i);
        // A hidden or disabled item blocks its whole subtree, so its children's short-cuts do not
        // fire either.
        if (!item->Visible() || !item->Enabled()) continue;
        if (item->Count() > 0) {
            // The search runs depth first in order, and the first match wins. An item with
            // sub-items never matches its own ShortCut.
            if (RunShortCut(*item, shortCut)) return true;
        } else if (item->ShortCut() == shortCut) {
            item->Click();
            return true;
        }
    }
    return false;
}

}  // namespace

bool TPopupMenu::IsShortCut(const TMessage& keyMessage)
{
    const TShortCut shortCut = ShortCutFromMessage(keyMessage);
    // Checking for scNone keeps items without a short-cut from answering a key whose code does not
    // fit in a byte.
    return shortCut != scNone && RunShortCut(m_items, shortCut);
}

}  // namespace platform
