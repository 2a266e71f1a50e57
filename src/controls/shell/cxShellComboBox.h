// The shell combo box: a popup editor whose value is a folder stored as text and whose popup is
// a shell tree. The stored text is a path on disk (relative to the root's path when the
// properties say so) or, for a folder that has no path of its own, a marker path of names level
// by level. The edit shows the folder's name (or its full path) after the folder's icon, and a
// linked shell list view or tree view follows the folder chosen here, and this box follows them.
//
// Typed text is resolved when the edit validates it; text that names no folder under the root is
// refused with an error, and the folder shown before stays the value.
#pragma once

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxPopupEdit.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"
#include "controls/shell/cxShellListView_Paths.h"
#include "controls/shell/cxShellViewControls.h"

#include <QPointer>

namespace cx {

class TcxCustomShellComboBox;
class TcxCustomShellComboBoxProperties;

enum class TcxShellComboBoxShowFullPath { sfpNever, sfpAlways, sfpNotFocused };

// The popup tree's settings, one bit each.
using TcxPopupShellTreeViewOptions = unsigned;
constexpr TcxPopupShellTreeViewOptions tvoContextMenus = 1;
constexpr TcxPopupShellTreeViewOptions tvoHotTrack = 2;
constexpr TcxPopupShellTreeViewOptions tvoShowButtons = 4;
constexpr TcxPopupShellTreeViewOptions tvoShowInfoTips = 8;
constexpr TcxPopupShellTreeViewOptions tvoShowLines = 16;
constexpr TcxPopupShellTreeViewOptions tvoShowRoot = 32;
constexpr TcxPopupShellTreeViewOptions tvoShowToolTip = 64;
constexpr TcxPopupShellTreeViewOptions tvoRightClickSelect = 128;
constexpr TcxPopupShellTreeViewOptions cxDefaultPopupShellTreeViewOptions =
    tvoContextMenus | tvoHotTrack | tvoShowButtons | tvoShowLines | tvoShowRoot | tvoShowToolTip;

// Files and hidden items in the popup tree and in typed paths.
using TcxShellComboBoxViewOptions = unsigned;
constexpr TcxShellComboBoxViewOptions scvoShowFiles = 1;
constexpr TcxShellComboBoxViewOptions scvoShowHidden = 2;

// What the edit shows for a folder: its text, its small icon and the icon's overlay (-1: none).
struct TcxShellFolderDisplay {
    QString Text;
    int IconIndex = -1;
    int Overlay = -1;
};

// The small icon of an absolute identifier and its overlay (link or share, -1 for none).
std::pair<int, int> ShellSmallIconAndOverlay(const TItemIDList& absolute);

// The root of the folders offered; tells its properties when it was resolved anew.
class TcxShellComboBoxRoot : public TcxCustomShellRoot {
    PLATFORM_CLASS(TcxShellComboBoxRoot, TcxCustomShellRoot)
public:
    explicit TcxShellComboBoxRoot(TcxCustomShellComboBoxProperties* owner);
    // The root was resolved anew (after the properties heard of it).
    platform::TNotifyEvent OnResolved;

protected:
    void RootResolved() override;

private:
    TcxCustomShellComboBoxProperties* m_properties;
};

class TcxShellComboBoxViewData;

class TcxCustomShellComboBoxProperties : public TcxCustomPopupEditProperties {
public:
    class TClass : public TcxCustomPopupEditProperties::TClass {
    public:
        using TcxCustomPopupEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override;
    };
    PLATFORM_CLASS(TcxCustomShellComboBoxProperties, TcxCustomPopupEditProperties)

public:
    explicit TcxCustomShellComboBoxProperties(platform::TPersistent* owner);
    ~TcxCustomShellComboBoxProperties() override;

    TcxShellComboBoxRoot& Root() const { return *m_root; }
    bool FastSearch() const { return m_fastSearch; }
    void SetFastSearch(bool value);
    TcxShellComboBoxShowFullPath ShowFullPath() const { return m_showFullPath; }
    void SetShowFullPath(TcxShellComboBoxShowFullPath value);
    bool StoreRelativePath() const { return m_storeRelativePath; }
    void SetStoreRelativePath(bool value);
    TcxPopupShellTreeViewOptions TreeViewOptions() const { return m_treeViewOptions; }
    void SetTreeViewOptions(TcxPopupShellTreeViewOptions value);
    TcxShellComboBoxViewOptions ViewOptions() const { return m_viewOptions; }
    void SetViewOptions(TcxShellComboBoxViewOptions value);
    // DropDownWidth and DropDownSizeable are the popup's width and sizeable frame.
    int DropDownWidth() const { return PopupWidth(); }
    void SetDropDownWidth(int value) { SetPopupWidth(value); }
    bool DropDownSizeable() const { return PopupSizeable(); }
    void SetDropDownSizeable(bool value) { SetPopupSizeable(value); }

    TcxShellViewFlags ViewFlags() const;
    // The folder a stored value stands for; nil for Null, for text naming nothing and for a
    // folder outside the root. The empty text is the root.
    TItemIDList EditValueToPidl(const platform::Variant& value) const;
    // The full path is shown always, or while not focused when so set.
    bool ShowsFullPath(bool focused) const;
    TcxShellFolderDisplay DisplayInfoOfValue(const platform::Variant& value, bool focused) const;

    // Two values are equal when they show the same text (with case: on this system "/data/A"
    // and "/data/a" are two folders) and, unless FastSearch, the same icon and overlay.
    bool ValuesAreEqual(const platform::Variant& a, const platform::Variant& b) const override;
    void DisplayTextOfValue(const platform::Variant& value, QString& text, bool fullText) const override;
    bool AcceptsEditValue(const platform::Variant&, bool) const override { return true; }
    void EditValueToDisplayValue(const platform::Variant& editValue, platform::Variant& displayValue,
                                 bool focused) const override;
    bool FormatsDisplayValue(bool) const override { return false; }
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;

    // The popup tree's filter of items.
    TcxShellAddFolderEvent OnAddFolder;

private:
    // A changed setting is stored and signalled.
    template <class T>
    void StoreSetting(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        SignalChanged();
    }

    std::unique_ptr<TcxShellComboBoxRoot> m_root;
    bool m_fastSearch = false;
    TcxShellComboBoxShowFullPath m_showFullPath = TcxShellComboBoxShowFullPath::sfpNever;
    bool m_storeRelativePath = true;
    TcxPopupShellTreeViewOptions m_treeViewOptions = cxDefaultPopupShellTreeViewOptions;
    TcxShellComboBoxViewOptions m_viewOptions = 0;
};

class TcxShellComboBoxProperties : public TcxCustomShellComboBoxProperties {
    PLATFORM_CLASS(TcxShellComboBoxProperties, TcxCustomShellComboBoxProperties)
public:
    using TcxCustomShellComboBoxProperties::TcxCustomShellComboBoxProperties;
};

// The folder icon before the text.
class TcxShellComboBoxViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxShellComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxShellComboBoxViewInfo() = default;
    int FolderIconIndex = -1;
    int FolderIconOverlay = -1;
    TPoint FolderIconOrigin;

    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void MoveBy(int dx, int dy) override;
    void PaintCore(TcxCanvas& canvas) override;
};

class TcxShellComboBoxViewData : public TcxCustomDropDownEditViewData {
    PLATFORM_CLASS(TcxShellComboBoxViewData, TcxCustomDropDownEditViewData)
public:
    using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
    static constexpr int kIconSize = 16;
    static constexpr int kIconExtent = kIconSize + 4;  // the icon and its gap before the text

    // The edit's own icon (the folder it holds); otherwise the icon comes with the value painted.
    bool HasEditIcon = false;
    int EditIconIndex = -1;
    int EditIconOverlay = -1;

    void Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button, platform::TShiftState shift,
                   TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
    void PrepareViewInfoValue(const platform::Variant& value, TcxCustomEditViewInfo& viewInfo) override;
    QString DisplayTextForValue(const platform::Variant& value) override;
    TRect TextRectangle() const override;
    TSize ContentSize(TcxCanvas& canvas, const platform::Variant& value, const TcxEditSizeProperties& params) override;

private:
    bool ShowsIcon() const;
};

// The shell tree in the popup. Enter on a node and a click on a node accept, Escape cancels,
// F4 and Alt+Up/Down close as toggles.
class TcxPopupShellTreeView : public TcxShellTreeView {
    PLATFORM_CLASS(TcxPopupShellTreeView, TcxShellTreeView)
public:
    void AfterConstruction() override;
    // The edit whose popup this is; it closes the popup with the code.
    void SetComboBox(TcxCustomShellComboBox* combo) { m_combo = combo; }
    void ClosePopupWithCode(TcxPopupCloseReason code);

protected:
    using TcxShellTreeView::TcxShellTreeView;

private:
    class InputFilter;
    // Whether a key or a mouse release closes the popup (and is used up).
    bool HandlePopupKey(int key, Qt::KeyboardModifiers modifiers);
    bool HandlePopupMouseUp(Qt::MouseButton button, QPoint viewportPoint);

    TcxCustomShellComboBox* m_combo = nullptr;
};

class TcxCustomShellComboBox : public TcxCustomPopupEdit, public IcxShellComboBoxLink {
    PLATFORM_CLASS(TcxCustomShellComboBox, TcxCustomPopupEdit)
public:
    ~TcxCustomShellComboBox() override;
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomShellComboBoxProperties::StaticClass();
    }
    TcxCustomShellComboBoxProperties& ShellProperties() const
    {
        return static_cast<TcxCustomShellComboBoxProperties&>(EffectiveProperties());
    }

    // The folder the value stands for (nil when it stands for none).
    const TItemIDList& CurrentPidl() const { return m_currentPidl; }
    // The folder's icon as shown before the text (-1 for none) and its overlay.
    int FolderIconIndex() const { return m_iconIndex; }
    int FolderIconOverlay() const { return m_overlay; }
    TcxPopupShellTreeView* PopupTree() const { return m_popupTree; }

    // Makes a folder the value: the stored text by the properties' rules (relative to the root,
    // full, or a marker path); `text` is what is shown when the identifier is nil.
    virtual void SetEditValueFromPidl(const TItemIDList& pidl, const QString& text);
    // The text typed resolved to a folder under the root; nil when it names none.
    TItemIDList ResolveDisplayText(const QString& text) const;

    TcxCustomShellListView* ShellListView() const { return m_listView; }
    void SetShellListView(TcxCustomShellListView* view);
    TcxCustomShellTreeView* ShellTreeView() const { return m_treeView; }
    void SetShellTreeView(TcxCustomShellTreeView* view);
    // A linked view moved to a folder: it becomes the value when it lies under the root.
    void LinkedViewFolderChanged(const TItemIDList& absolute) override;
    // A linked view's root was set: the box's properties take it (and the other linked view).
    void LinkedViewRootChanged(const TcxCustomShellRoot& root) override;

    // With IncrementalSearch, typing completes from the popup tree's nodes as shown (the first
    // level is opened for it); choosing one makes its folder the value.
    int LookupItemCount() const override;
    QString LookupItemText(int index) const override;

    bool CanDropDown() const override;
    void InitializePopup() override;
    void PopupWindowShown() override;
    void PopupWindowClosed() override;
    platform::TControl* PopupFocusedControl() override;
    void ConfigurePopupWindow() override;
    void AdjustInnerEditBounds() override;

protected:
    using TcxCustomPopupEdit::TcxCustomPopupEdit;

    void InitializeEdit() override;
    void InitializeViewData(TcxCustomEditViewData& viewData) override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void SyncDisplayFromEditValue() override;
    // Showing the full path only while not focused makes the focused name another form.
    bool ShowsAnotherFormWhileFocused() const override;
    void CheckDisplayValue(platform::Variant& value, QString& errorText, bool& error) override;
    void ApplyDisplayValue(const platform::Variant& value) override;
    // Typed characters go to the edit's own text while the popup is closed.
    void HandleKeyPress(QChar& key) override;
    virtual void PopupNodeChanged(TcxShellTreeNode* node);

private:
    void SetCurrentPidl(const TItemIDList& pidl);
    void ShowFolder(const TItemIDList& pidl, const QString& textWithoutFolder);
    // Tells the linked views and the open popup tree of the current folder.
    void NotifyLinkedViews();
    // The linked views take the root of the box's properties (and the other way round).
    void PropertiesRootChanged();
    bool m_exchangingRoot = false;
    void SyncPopupTree();
    // The popup tree takes the settings.
    void ApplyPopupSettings();
    // The popup tree is the popup control of the properties in effect again.
    void ClaimPopupControl();
    // The nodes incremental search goes through, read afresh before each typed character.
    void RefreshSearchNodes();
    void SearchNodeChosen();
    // A node of the popup tree shown with the text: the selected one, else the first in display
    // order; exact letter case first, then any.
    TItemIDList FindNodeByText(const QString& text) const;
    // The popup tree's filter: the edit's own properties, then a repository item's.
    void ForwardAddFolder(const TcxShellFolder& folder, bool& canAdd);
    // The stored text of a folder by the properties' rules.
    QString StoredTextOfPidl(const TItemIDList& pidl) const;
    QString MarkerPathOf(const TItemIDList& pidl) const;

    struct TSearchNode {
        std::uint64_t Id;
        QString Text;
    };
    std::vector<TSearchNode> m_searchNodes;
    TcxPopupShellTreeView* m_popupTree = nullptr;  // held by the popup window
    TItemIDList m_currentPidl;
    int m_iconIndex = -1;
    int m_overlay = -1;
    bool m_nodeChangeLocked = false;
    bool m_notifyingLinked = false;
    bool m_notifiedByLinked = false;
    QPointer<TcxCustomShellListView> m_listView;
    QPointer<TcxCustomShellTreeView> m_treeView;
};

class TcxShellComboBox : public TcxCustomShellComboBox {
    PLATFORM_CLASS(TcxShellComboBox, TcxCustomShellComboBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxShellComboBoxProperties::StaticClass(); }
    TcxShellComboBoxProperties& Properties() const
    {
        return static_cast<TcxShellComboBoxProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomShellComboBox::TcxCustomShellComboBox;
};

// The shell combo box as a filter field: a drop-down field that keeps its button.
class TcxFilterShellComboBoxHelper : public TcxFilterDropDownEditHelper {
public:
    class TClass : public TcxFilterDropDownEditHelper::TClass {
    public:
        using TcxFilterDropDownEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
    };
    PLATFORM_CLASS(TcxFilterShellComboBoxHelper, TcxFilterDropDownEditHelper)
};

// Registers the properties as an editor with their filter helper (start-up) and unregisters them
// (shut-down).
platform::TUnitInitialization cxShellComboBoxUnit();

}  // namespace cx
