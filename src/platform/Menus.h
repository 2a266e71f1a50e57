// Menus: items with captions, short-cuts and click handlers, and the popup menu that shows them
// in a QMenu (without waiting for it: the menu reports the chosen item later).
#pragma once

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Keys.h"
#include "platform/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace platform {

class TCustomImageList;

// The short-cut (Keys.h) a key message (WM_KEYDOWN, CN_KEYDOWN, ...) stands for.
TShortCut ShortCutFromMessage(const TMessage& keyMessage);

enum class TMenuBreak { mbNone, mbBreak, mbBarBreak };

using TMenuMeasureItemEvent = std::function<void(TObject* sender, TCanvas& canvas, int& width, int& height)>;

class TMenuItem : public TComponent {
    PLATFORM_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner = nullptr);
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    TShortCut ShortCut() const { return m_shortCut; }
    void SetShortCut(TShortCut shortCut) { m_shortCut = shortCut; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value) { m_checked = value; }
    TMenuBreak Break() const { return m_break; }
    void SetBreak(TMenuBreak value) { m_break = value; }
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint) { m_hint = hint; }
    // A caption of one "-" is a separator line.
    bool IsLine() const { return m_caption == QStringLiteral("-"); }
    // The image beside the caption: an index into ImageList (-1: none).
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    // Where the item's image comes from: its menu's image list (nullptr when it has none).
    virtual TCustomImageList* ImageList() const { return m_parent ? m_parent->ImageList() : nullptr; }

    // Sub-items, owned.
    int Count() const { return int(m_items.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return m_parent; }
    TMenuItem* Add(std::unique_ptr<TMenuItem> item);
    TMenuItem* Insert(int index, std::unique_ptr<TMenuItem> item);
    void Delete(int index);
    void Clear();
    int IndexOf(const TMenuItem* item) const;

    // Runs OnClick when the item is enabled.
    virtual void Click();
    // The item's size in the menu: OnMeasureItem decides; without it, the caption in the canvas's
    // font, 4 pixels higher than its text, and with an image list room for an image beside it.
    virtual void MeasureItem(TCanvas& canvas, int& width, int& height);

    TNotifyEvent OnClick;
    TMenuMeasureItemEvent OnMeasureItem;

private:
    QString m_caption;
    QString m_hint;
    TShortCut m_shortCut = scNone;
    int m_imageIndex = -1;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    TMenuBreak m_break = TMenuBreak::mbNone;
    TMenuItem* m_parent = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> m_items;
};

class TPopupMenu : public TComponent {
    PLATFORM_CLASS(TPopupMenu, TComponent)
public:
    explicit TPopupMenu(TComponent* owner = nullptr);
    ~TPopupMenu() override;

    TMenuItem& Items() { return m_items; }
    const TMenuItem& Items() const { return m_items; }
    // The items' images (ImageIndex); a list that is freed is let go.
    TCustomImageList* Images() const { return m_images; }
    void SetImages(TCustomImageList* images);
    bool AutoPopup() const { return m_autoPopup; }
    void SetAutoPopup(bool value) { m_autoPopup = value; }
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool value) { m_ownerDraw = value; }
    TComponent* PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(TComponent* component);
    TPoint PopupPoint() const { return m_popupPoint; }

    // Shows the menu with its top-left corner at a screen point and returns at once; a chosen
    // item's Click runs from the event loop.
    virtual void Popup(int x, int y);
    // The menu on the screen, nullptr when it was never shown.
    QMenu* Menu() const { return m_menu.get(); }
    void CloseMenu();
    // Runs the item whose short-cut the key message gives, when it is visible and enabled (with
    // its parents); answers whether there was one.
    bool IsShortCut(const TMessage& keyMessage);

    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The top of the items: the menu's image list serves every item below it.
    class RootItem : public TMenuItem {
    public:
        explicit RootItem(const TPopupMenu& menu) : m_menu(menu) {}
        TCustomImageList* ImageList() const override { return m_menu.Images(); }

    private:
        const TPopupMenu& m_menu;
    };

    RootItem m_items{*this};
    TCustomImageList* m_images = nullptr;
    bool m_autoPopup = true;
    bool m_ownerDraw = false;
    TComponent* m_popupComponent = nullptr;
    TPoint m_popupPoint{-1, -1};
    // A menu may be replaced from inside one of its own signals: the old one goes later.
    struct DeleteLater {
        void operator()(QMenu* menu) const;
    };
    std::unique_ptr<QMenu, DeleteLater> m_menu;
};

}  // namespace platform
